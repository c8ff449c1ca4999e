#include "fxslot/Noise_Band_Shape.h"

#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <cmath>

namespace
{

constexpr int last = Noise_Band_Shape::WINDOW - 1;
// Kept whatever the slopes: the ends and the middle.
constexpr int middle = 33;

} // namespace

void Noise_Band_Shape::build_Waveform (const float window [WINDOW], TAVO_SHAPE_Store_Buffer &into)
{
   float x [WINDOW];
   float y [WINDOW];
   for (int i = 0; i < WINDOW; ++i)
   {
      x [i] = (i < last) ? static_cast <float> (i) * 0.015873017f : 1.0f;
      y [i] = std::fmin (2.0f * window [i] + 0.5f, 1.0f);
      if (y [i] < 0.0f)
      {
         y [i] = 0.0f;
      }
   }

   float slope [WINDOW];
   for (int i = 0; i < last; ++i)
   {
      slope [i] = std::atan ((y [i + 1] - y [i]) / (x [i + 1] - x [i]));
   }
   slope [last] = -20.0f;

   // A point goes when the curve keeps its direction through it; a change
   // of sign always keeps it.
   bool kept [WINDOW];
   for (bool &k : kept)
   {
      k = true;
   }
   for (int i = 0; i < last; ++i)
   {
      if (i == middle - 1)
      {
         continue;
      }
      if (std::fabs (slope [i + 1] - slope [i]) < 3.38f && slope [i] * slope [i + 1] >= 0.0f)
      {
         kept [i + 1] = false;
      }
   }
   kept [0] = true;
   kept [middle] = true;
   kept [last] = true;

   float cx [WINDOW];
   float cy [WINDOW];
   for (int i = 0; i < WINDOW; ++i)
   {
      cx [i] = 0.5f;
      cy [i] = 0.5f;
   }
   // A kept point followed by removed ones starts a curve through the
   // middle of the gap, up to the next kept point before the last one.
   for (int i = 0; i <= last - 3; ++i)
   {
      if (! kept [i] || kept [i + 1])
      {
         continue;
      }
      int j = i + 2;
      while (j < last && ! kept [j])
      {
         ++j;
      }
      if (j >= last)
      {
         continue;
      }
      const int m = i + 1 + (j - i - 1) / 2;
      float c = 0.5f;
      if (y [j] > y [i])
      {
         c = (y [m] - y [i]) / (y [j] - y [i]);
      }
      else if (y [i] > y [j])
      {
         c = (y [m] - y [j]) / (y [i] - y [j]);
      }
      c = std::fmin (c, 1.0f);
      if (c < 0.0f)
      {
         c = 0.0f;
      }
      cy [i] = c;
   }

   into.clear ();
   into.shape.LI = false;
   into.shape.ST = 0.0f;
   into.shape.SP = 1.0f;
   int from = 0;
   for (int i = 1; i < WINDOW; ++i)
   {
      if (kept [i])
      {
         into.add_segment (x [from], y [from], cx [from], cy [from], x [i], y [i]);
         from = i;
      }
   }
}

void Noise_Band_Shape::build_Flat (TAVO_SHAPE_Store_Buffer &into)
{
   into.clear ();
   into.shape.LI = false;
   into.shape.ST = 0.0f;
   into.shape.SP = 1.0f;
   into.add_segment (0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f);
}
