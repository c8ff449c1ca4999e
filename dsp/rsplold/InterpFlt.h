#pragma once

#include <cstdint>

#if defined (__SSE2__)
#include <emmintrin.h>
#endif

namespace rsplold
{

// Polyphase FIR interpolator: 64 phases, coefficients linearly interpolated
// between neighbouring phases. OVRSPL 1 reads at the output rate (24 taps),
// OVRSPL 2 at twice the output rate (12 taps, a wider transition band that
// the following decimator hides).
template <int OVRSPL>
class InterpFlt
{
   static_assert (OVRSPL == 1 || OVRSPL == 2, "1x or 2x");

public:
   static constexpr int NBR_PHASES_L2 = 6;
   static constexpr int NBR_PHASES = 1 << NBR_PHASES_L2;
   static constexpr int NBR_TAPS = 24 / OVRSPL;
   // Samples read before the integer position; the rest lie at and after it.
   static constexpr int NBR_TAPS_BEFORE = NBR_TAPS / 2 - 1;

   virtual ~InterpFlt () = default;

   // table: NBR_TAPS × 64 values; entry f × 64 + ph is the impulse response
   // (f + ph/64) samples from its start.
   void build (const double table []);

   // Value at the integer position pos_ptr [0] plus frac / 2^32, reading
   // pos_ptr [-NBR_TAPS_BEFORE] .. pos_ptr [NBR_TAPS - NBR_TAPS_BEFORE - 1].
   float interpolate (const float pos_ptr [], uint32_t frac) const;
#if defined (__SSE2__)
   float interpolate_sse (const float pos_ptr [], uint32_t frac) const;
#endif

   float get_coef (int phase, int tap) const { return _phase_arr [phase]._coef [tap]; }
   float get_dif (int phase, int tap) const { return _phase_arr [phase]._dif [tap]; }

private:
   // Stored in reverse tap order: tap j multiplies the j-th sample of the
   // input window.
   struct alignas (16) Phase
   {
      float _coef [NBR_TAPS];
      float _dif [NBR_TAPS];
   };

   static float phase_fraction (uint32_t frac)
   {
      return float (uint32_t (frac << NBR_PHASES_L2)) * (1.0f / 4294967296.0f);
   }

   Phase _phase_arr [NBR_PHASES] {};
};

template <int OVRSPL>
void InterpFlt <OVRSPL>::build (const double table [])
{
   constexpr int last = NBR_TAPS - 1;
   double next = 0;
   for (int f = last; f >= 0; --f)
   {
      for (int ph = NBR_PHASES - 1; ph >= 0; --ph)
      {
         const double c = table [f * NBR_PHASES + ph];
         _phase_arr [ph]._coef [last - f] = float (c);
         _phase_arr [ph]._dif [last - f] = float (next - c);
         next = c;
      }
   }
}

template <int OVRSPL>
float InterpFlt <OVRSPL>::interpolate (const float pos_ptr [], uint32_t frac) const
{
   const Phase &p = _phase_arr [frac >> (32 - NBR_PHASES_L2)];
   const float q = phase_fraction (frac);
   const float *src = pos_ptr - NBR_TAPS_BEFORE;
   float sum = 0;
   for (int j = 0; j < NBR_TAPS; ++j)
   {
      sum += src [j] * (p._coef [j] + q * p._dif [j]);
   }
   return sum;
}

#if defined (__SSE2__)
template <int OVRSPL>
float InterpFlt <OVRSPL>::interpolate_sse (const float pos_ptr [], uint32_t frac) const
{
   const Phase &p = _phase_arr [frac >> (32 - NBR_PHASES_L2)];
   const __m128 q = _mm_set1_ps (phase_fraction (frac));
   const float *src = pos_ptr - NBR_TAPS_BEFORE;
   __m128 sum = _mm_setzero_ps ();
   for (int j = 0; j < NBR_TAPS; j += 4)
   {
      const __m128 c = _mm_add_ps (_mm_load_ps (p._coef + j), _mm_mul_ps (q, _mm_load_ps (p._dif + j)));
      sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (src + j), c));
   }
   sum = _mm_add_ps (sum, _mm_movehl_ps (sum, sum));
   sum = _mm_add_ss (sum, _mm_shuffle_ps (sum, sum, 1));
   return _mm_cvtss_f32 (sum);
}
#endif

} // namespace rsplold
