#pragma once

#include "fstb/Vf32.h"
#include "fstb/def.h"

#if fstb_ARCH_X86
   #include <emmintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fstb
{

// Cheap stand-ins for library calls, off by 1e-3 to 1e-2: control paths
// and shapers use them where the exact curve does not matter but the cost
// does. The exact results are part of the behaviour, so they stay as written.
class Approx
{
public:
   // 2^x: a parabola through the mantissa, the integer part added to the
   // exponent field. Below the normal range it gives 0.
   static float exp2 (float x)
   {
      const float i_f = std::floor (x);
      if (! (i_f >= -126.0f))
      {
         return (x != x) ? x : 0.0f;
      }
      if (i_f > 127.0f)
      {
         return std::numeric_limits <float>::infinity ();
      }
      const float f = x - i_f;
      const float p = (f * 0.33333334f + 0.6666667f) * f + 1.0f;
      uint32_t bits;
      std::memcpy (&bits, &p, sizeof (bits));
      bits += uint32_t (int32_t (i_f)) << 23;
      float r;
      std::memcpy (&r, &bits, sizeof (r));
      return r;
   }

   // log2 of a positive float: the exponent field, plus a parabola through
   // the mantissa taken in [1, 2).
   static float log2 (float x)
   {
      uint32_t bits;
      std::memcpy (&bits, &x, sizeof (bits));
      const int expo = int ((bits >> 23) & 0xFFu) - 128;
      bits = (bits & ~(uint32_t (0xFF) << 23)) | (uint32_t (127) << 23);
      float m;
      std::memcpy (&m, &bits, sizeof (m));
      return float (expo) + (-m / 3.0f + 2.0f) * m - 2.0f / 3.0f;
   }

   // exp2 on four lanes, for -126 <= x < 128. The integer part is the
   // nearest integer to x - 1/2, which gives the values of the floor: the
   // parabola is exact at both ends of its interval.
   static Vf32 exp2 (Vf32 x)
   {
      const Vf32 y = x - 0.5f;
#if fstb_ARCH_X86
      const Vs32 n = Vs32 (_mm_cvtps_epi32 (__m128 (y)));
#else
      const Vs32 n = {
         int32_t (std::nearbyint (y [0])), int32_t (std::nearbyint (y [1])),
         int32_t (std::nearbyint (y [2])), int32_t (std::nearbyint (y [3]))
      };
#endif
      const Vf32 f = x - __builtin_convertvector (n, Vf32);
      const Vf32 p = (f * 0.33333334f + 0.6666667f) * f + 1.0f;
      return Vf32 (Vu32 (p) + (Vu32 (n) << 23));
   }

   // log2 on four lanes, as the scalar form
   static Vf32 log2 (Vf32 x)
   {
      const Vu32 bits = Vu32 (x);
      const Vs32 expo = Vs32 ((bits >> 23) & 0xFFu) - 128;
      const Vf32 m = Vf32 ((bits & ~(Vu32 {} + (0xFFu << 23))) | (127u << 23));
      return __builtin_convertvector (expo, Vf32) + (-m / 3.0f + 2.0f) * m - 2.0f / 3.0f;
   }

   // sin (2 pi x) for x in [-0.5, 0.5]: two parabolas, then a cubic-like
   // correction that brings the error to about 1e-3.
   static float sin_turn (float x)
   {
      float y = 8.0f * x - 16.0f * x * std::fabs (x);
      y += 0.224008f * (y * std::fabs (y) - y);
      return y;
   }

   // cot (pi x) for 0 < x <= 0.5, the prewarp of the bilinear transform,
   // from x and its reciprocal (exact or estimated, as the caller affords).
   // The frequency it maps to is off by at most 0.35 %.
   static float cot_pi (float x, float x_inv)
   {
      const float x2 = x * x;
      return ((-0.86128545f * x2 - 1.0471976f) * x2 + 0.31830987f) * x_inv;
   }

   // sin (2 pi p) for a phase p in [0, 1).
   static float sin_phase (float p)
   {
      return sin_turn (0.5f - p);
   }
};

} // namespace fstb
