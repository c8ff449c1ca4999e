/*
 * Collects meter readings of eight bands in turn, one band per call, and turns that history into
 * one threshold per band. record_reading writes at a band and column cursor that it moves itself;
 * analyse gives nothing until is_full finds every entry written, which takes 8 x 256 = 2048
 * readings after a reset. The peak holds are separate state that the thresholds do not use.
 */
#include "fxslot/Noise_Band_Statistics.h"

#include <xmmintrin.h>

#include <algorithm>

namespace
{

// A stored high is never below 0, so -1 marks an empty entry there; for the lows this needs meters
// that do not go negative.
constexpr float unwritten = -1.0f;

// The lowest band needs the most headroom above its noise floor.
constexpr float noise_gate_factors [Noise_Band_Statistics::NBR_BANDS] = { 2.0f, 1.8f, 1.6f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f };
constexpr float cleaning_factors [Noise_Band_Statistics::NBR_BANDS] = { 2.3f, 1.85f, 1.7f, 1.5f, 1.25f, 1.15f, 1.1f, 1.0f };
constexpr float transient_factors [Noise_Band_Statistics::NBR_BANDS] = { 2.26f, 1.8f, 1.6f, 1.4f, 1.24f, 1.15f, 1.11f, 0.9f };

} // namespace

Noise_Band_Statistics::Noise_Band_Statistics ()
{
   Reset_As_New ();
}

void Noise_Band_Statistics::Reset_As_New ()
{
   std::fill (&_low [0] [0], &_low [0] [0] + NBR_BANDS * HISTORY_LEN, unwritten);
   std::fill (&_high [0] [0], &_high [0] [0] + NBR_BANDS * HISTORY_LEN, unwritten);
   clear_peak_holds ();
   _display_band = 0;
   _column = 0;
}

void Noise_Band_Statistics::record_reading (float meter)
{
   // A reading of 12 is stored as low 10 and high 12; within 0 to 10 both get the same value.
   _low [_display_band] [_column] = std::min (meter, 10.0f);
   _high [_display_band] [_column] = std::max (meter, 0.0f);
   _display_band = (_display_band + 1) % NBR_BANDS;
   if (_display_band == 0)
   {
      _column = (_column + 1) % HISTORY_LEN;
   }
}

void Noise_Band_Statistics::update_peak_holds (const float meters [NBR_BANDS], int n, float inverse_rate)
{
   // Four bands at a time: a meter above its hold takes it, else the hold
   // falls by n / rate, not below 0 (a NaN hold stays).
   static_assert (NBR_BANDS % 4 == 0, "");
   const __m128 fall = _mm_set1_ps (static_cast <float> (n) * inverse_rate);
   const __m128 zero = _mm_setzero_ps ();
   for (int b = 0; b < NBR_BANDS; b += 4)
   {
      const __m128 m = _mm_loadu_ps (meters + b);
      const __m128 h = _mm_loadu_ps (_peak_hold + b);
      const __m128 rise = _mm_cmpgt_ps (m, h);
      __m128 t = _mm_sub_ps (h, fall);
      t = _mm_andnot_ps (_mm_cmplt_ps (t, zero), t);
      // Picks per band without a branch: the meter where it rose, else the fallen hold. A NaN
      // meter compares false, so the hold just falls.
      _mm_storeu_ps (_peak_hold + b, _mm_or_ps (_mm_and_ps (rise, m), _mm_andnot_ps (rise, t)));
   }
}

void Noise_Band_Statistics::clear_peak_holds ()
{
   std::fill (_peak_hold, _peak_hold + NBR_BANDS, 0.0f);
}

bool Noise_Band_Statistics::is_full () const
{
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      for (int c = 0; c < HISTORY_LEN; ++c)
      {
         if (_low [b] [c] == unwritten || _high [b] [c] == unwritten)
         {
            return false;
         }
      }
   }
   return true;
}

bool Noise_Band_Statistics::analyse (Rule rule, const bool solo [NBR_BANDS], float values [NBR_BANDS]) const
{
   if (! is_full ())
   {
      return false;
   }
   const bool any_solo = std::any_of (solo, solo + NBR_BANDS, [] (bool s) { return s; });

   const float *factors = noise_gate_factors;
   float k = 0.4f;
   if (rule == Rule::cleaning)
   {
      factors = cleaning_factors;
      k = 0.33f;
   }
   else if (rule == Rule::transient)
   {
      factors = transient_factors;
      k = 0.46f;
   }

   for (int b = 0; b < NBR_BANDS; ++b)
   {
      values [b] = 0.0f;
      float sum = 0.0f;
      float highest = 0.0f;
      float lowest = 100.0f;
      for (int c = 0; c < HISTORY_LEN; ++c)
      {
         sum += _high [b] [c];
         highest = std::max (highest, _high [b] [c]);
         lowest = std::min (lowest, _low [b] [c]);
      }
      // 1 / 256, exact in a float; it has to follow HISTORY_LEN if that changes.
      const float mean = sum * 0.00390625f;

      // A band that stayed silent or never varied keeps 0.
      if (! (mean > 0.001f) || ! (highest > lowest))
      {
         continue;
      }
      // Tested after silence, so a silent band outside the solos keeps 0 rather than -1.
      if (any_solo && ! solo [b])
      {
         values [b] = -1.0f;
         continue;
      }
      // The gate rule follows the average, the others the peak: for cleaning, a highest of 0.5 in
      // band 0 gives 0.5 x 2.3 x 0.33 = 0.38, and 2 gives 1.518, cut to 1.
      const float statistic = (rule == Rule::noise_gate) ? mean : highest;
      values [b] = std::min (1.0f, (statistic * factors [b]) * k);
      if (values [b] < 0.0f)
      {
         values [b] = 0.0f;
      }
   }
   return true;
}
