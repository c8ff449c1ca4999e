#pragma once

#include <cmath>
#include <cstdint>

// Reads a ring of len samples (len >= 4) at a fractional position with
// 4-point cubic interpolation through the samples at i - 1, i, i + 1 and
// i + 2, i = floor(pos), each wrapped into the ring. pos lies in
// [-len, len]; a negative position counts back from the ring's end. The
// fraction is taken in single precision, so far into a long ring it moves
// in steps of the float resolution there.
inline float FX_Cubic_Read (const float *ring, int64_t len, double pos)
{
   if (pos < 0.0)
   {
      pos += double (len);
   }
   int64_t i = int64_t (std::floor (pos));
   const float f = float (pos) - float (i);
   // Rounding can put a position just below 0 onto the ring's end.
   if (i >= len)
   {
      i -= len;
   }
   const int64_t im1 = (i == 0) ? len - 1 : i - 1;
   const int64_t ip1 = (i + 1 >= len) ? i + 1 - len : i + 1;
   const int64_t ip2 = (i + 2 >= len) ? i + 2 - len : i + 2;
   const float ym1 = ring [im1];
   const float y0 = ring [i];
   const float y1 = ring [ip1];
   const float y2 = ring [ip2];
   const float c1 = 0.5f * (y1 - ym1);
   const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
   const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym1);
   return ((c3 * f + c2) * f + c1) * f + y0;
}
