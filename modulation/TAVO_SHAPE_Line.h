#pragma once

#include "modulation/TAVO_SHAPE_Store.h"

#include <cmath>

// A shape that is one straight segment over the whole range, without start
// offset or speed: read at x from 0 to 1 it gives exactly what the shape's
// lookup gives, with the lookup's own arithmetic in the same order, but
// without the search, so that a node can read it at every sample.
class TAVO_SHAPE_Line
{
public:
   // No line.
   TAVO_SHAPE_Line () = default;

   explicit TAVO_SHAPE_Line (const TAVO_SHAPE_Store &shape)
   {
      if (shape.ST != 0.f || shape.SP != 1.f || shape.segments.size () != 1)
      {
         return;
      }
      const TAVO_SHAPE_SEGMENT_Store &s = *shape.segments [0];
      on = s.X1 == 0.f && s.X2 == 1.f && std::fabs (s.CX - s.CY) < 0.0001f;
      Y1 = s.Y1;
      Y2 = s.Y2;
   }

   // x from 0 to 1.
   float at (float x) const
   {
      if (x == 0.f)
      {
         return Y1;
      }
      if (x == 1.f)
      {
         return Y2;
      }
      return (1.f - x) * Y1 + x * Y2;
   }

   // Whether the shape is such a line.
   bool on = false;

   // A line from +0 to 1: at gives x itself for every x from +0 to 1.
   bool is_identity () const
   {
      return on && Y1 == 0.f && ! std::signbit (Y1) && Y2 == 1.f;
   }

private:
   float Y1 = 0.f;
   float Y2 = 0.f;
};
