#pragma once

#include "modulation/TAVO_SHAPE_Store.h"

#include <cstddef>
#include <vector>

// A shape with room for a fixed number of segments, made once and filled
// again and again without allocating: the audio thread's copies of curves
// for the editor. Its segments are kept when it is cleared.
class TAVO_SHAPE_Store_Buffer
{
public:
   // Allocates the segments; not for the audio thread.
   explicit TAVO_SHAPE_Store_Buffer (size_t capacity);
   ~TAVO_SHAPE_Store_Buffer ();
   TAVO_SHAPE_Store_Buffer (const TAVO_SHAPE_Store_Buffer &) = delete;
   TAVO_SHAPE_Store_Buffer &operator = (const TAVO_SHAPE_Store_Buffer &) = delete;

   size_t capacity () const { return _capacity; }
   // No segments left; flags and values stay.
   void clear ();
   // False, with nothing added, once the buffer is full. Inline: a curve
   // for the editor adds one per point it keeps.
   bool add_segment (float X1, float Y1, float CX, float CY, float X2, float Y2)
   {
      if (_spare.empty ())
         return false;
      TAVO_SHAPE_SEGMENT_Store *seg = _spare.back ();
      _spare.pop_back ();
      *seg = TAVO_SHAPE_SEGMENT_Store { X1, Y1, CX, CY, X2, Y2 };
      shape.segments.push_back (seg);
      return true;
   }
   // Gives the shape its first n segments (at most the capacity), taken
   // from or given back to the spare ones, their contents as they were;
   // returns how many it holds.
   size_t set_segment_count (size_t n);
   // The source's segments, flags and values; false, with the shape left
   // without segments, when they do not fit.
   bool copy_from (const TAVO_SHAPE_Store &source);

   TAVO_SHAPE_Store shape;

private:
   size_t _capacity;
   std::vector <TAVO_SHAPE_SEGMENT_Store *> _spare;
};
