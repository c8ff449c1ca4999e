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
      // fmin's answer, a value that is not a number included.
      const float v = 2.0f * window [i] + 0.5f;
      y [i] = (v < 1.0f) ? v : 1.0f;
      if (y [i] < 0.0f)
      {
         y [i] = 0.0f;
      }
   }

   // A point goes when the curve keeps its direction through it; a change
   // of sign always keeps it. The slope angles (atan of rise over run) of
   // two pieces differ by less than pi, always less than 3.38, and have the
   // signs of the rises: the x step is positive, and every height is 0 or a
   // multiple of 2^-25 of at least that, so a rise that is not 0 is too
   // large for its angle's product with another to underflow. The signs of
   // the rises decide alone; the last point stays in any case.
   bool kept [WINDOW];
   for (bool &k : kept)
   {
      k = true;
   }
   for (int i = 0; i < last - 1; ++i)
   {
      if (i == middle - 1)
      {
         continue;
      }
      const float a = y [i + 1] - y [i];
      const float b = y [i + 2] - y [i + 1];
      if (! ((a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f)))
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
