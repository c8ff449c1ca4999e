/*
 * Turns cutoff, resonance and sample rate into a frequency coefficient f and a damping q, then
 * runs a two-integrator filter one sample at a time. Both setters go through store_args and then
 * Compute_Coefs, and return early on repeated arguments. filter_Cutoff_Res_Type_Dry updates the
 * coefficients during a block, calls process for each sample and reads low, band and high from the
 * fields straight after. A state that stops being finite is cleared, after which the coefficients
 * must be computed again.
 */
#include "classic/FilterInt.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{

// Adding and then subtracting this rounds values far below it to exactly 0, so a decaying state
// does not linger in slow denormals; the two steps must not be folded together.
constexpr float _anti_denormal = 1e-18f;

inline float clamp_01 (float x)
{
   return std::min (std::max (x, 0.f), 1.f);
}

} // namespace

void FilterInt::Set (float cutoff_hz, float resonance, float sample_rate_hz, int mode)
{
   if (is_same_args (cutoff_hz, resonance, sample_rate_hz, mode))
   {
      return;
   }
   store_args (cutoff_hz, resonance, sample_rate_hz, mode);
   cutoff_req = std::max (cutoff_hz, 0.2f);
   Compute_Coefs (resonance);
}

void FilterInt::Set_Exact (float cutoff_hz, float resonance, float sample_rate_hz, int mode)
{
   if (is_same_args (cutoff_hz, resonance, sample_rate_hz, mode))
   {
      return;
   }
   store_args (cutoff_hz, resonance, sample_rate_hz, mode);
   cutoff_req = cutoff_hz;
   Compute_Coefs (resonance);
}

void FilterInt::process (float x)
{
   x = x + _anti_denormal - _anti_denormal;
   const float n        = x - q * band;
   const float low_new  = low + f * band;
   const float high_new = n - low_new;
   // The cubic term takes more from large band values, which limits the ringing when q is near 0.
   const float band_new = band + f * high_new - drive * band * band * band;

   notch  = n;
   notch2 = n;
   low    = low_new + _anti_denormal - _anti_denormal;
   band   = band_new + _anti_denormal - _anti_denormal;
   high   = high_new;

   if (! (   std::isfinite (low) && std::isfinite (band)
          && std::isfinite (high) && std::isfinite (n)))
   {
      clear_state ();
      // clear_state leaves q at 0.01, so the value for the current resonance has to be restored.
      Compute_Coefs (arg_resonance);
   }
}

void FilterInt::filter_Cutoff_Res_Type_Dry (float buf [], const float cutoff_arr [], long cutoff_stride, const float type [], long type_stride, const float mix [], long mix_stride, float resonance, float sample_rate_hz, int nbr_spl)
{
   assert (nbr_spl <= 0 || (buf != nullptr && cutoff_arr != nullptr && type != nullptr && mix != nullptr));
   if (nbr_spl <= 0)
   {
      return;
   }

   if (! is_state_finite ())
   {
      // As Set_Exact, without its early return
      clear_state ();
      store_args (cutoff_arr [0], resonance, sample_rate_hz, 1);
      cutoff_req = cutoff_arr [0];
      Compute_Coefs (resonance);
   }

   const bool cutoff_per_spl = (cutoff_stride != 0);
   const bool type_per_spl   = (type_stride == 1);
   const bool mix_per_spl    = (mix_stride != 0);
   if (! cutoff_per_spl)
   {
      Set_Exact (cutoff_arr [0], resonance, sample_rate_hz, 1);
   }

   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Every fourth sample, ending on the last one
      if (cutoff_per_spl && ((nbr_spl - 1 - i) & 3) == 0)
      {
         // With 10 samples this runs at 1, 5 and 9; sample 0 still uses the previous coefficients.
         Set_Exact (cutoff_arr [i], resonance, sample_rate_hz, 1);
      }

      const float t = type [type_per_spl ? i : 0];
      const float m = mix [mix_per_spl ? i : 0];
      const float g_low  = clamp_01 (2 * (0.5f - t));
      const float g_high = clamp_01 (2 * (t - 0.5f));
      // The three weights add up to 1: t = 0.25 gives 0.5 low, 0.5 band and 0 high.
      const float g_band = (1 - g_low) * (1 - g_high);

      const float x = buf [i];
      process (x);
      const float filtered = g_low * low + g_high * high + g_band * band;
      buf [i] = (1 - m) * x + m * filtered;
   }
}

bool FilterInt::is_same_args (float cutoff_hz, float resonance, float sample_rate_hz, int mode) const
{
   return (   arg_cutoff == cutoff_hz && arg_resonance == resonance
           && arg_mode == mode && arg_sample_rate == sample_rate_hz);
}

// Also the sample rate, and the oversampling factor that any setting resets
void FilterInt::store_args (float cutoff_hz, float resonance, float sample_rate_hz, int mode)
{
   arg_cutoff      = cutoff_hz;
   arg_resonance   = resonance;
   arg_mode        = mode;
   arg_sample_rate = sample_rate_hz;
   sample_rate     = sample_rate_hz;
   ovs             = 1;
}

bool FilterInt::is_state_finite () const
{
   return (   std::isfinite (low) && std::isfinite (band) && std::isfinite (high)
           && std::isfinite (notch) && std::isfinite (notch2));
}

void FilterInt::clear_state ()
{
   low    = 0;
   band   = 0;
   high   = 0;
   notch  = 0;
   notch2 = 0;
   q      = 0.01f;
}

// Cutoff, f and q from the requested cutoff, the sample rate and the
// oversampling factor
void FilterInt::Compute_Coefs (float resonance)
{
   cutoff = std::max (std::min (cutoff_req, 0.2f * sample_rate), 41.f);

   const float w  = std::min (cutoff / (sample_rate * float (ovs)), 0.25f);
   const float x  = 3.141f * w;
   const float x2 = x * x;
   // Polynomial approximation of 2 * sin (x).
   f = 2 * x * (1 - 0.16605f * x2 + 0.00761f * x2 * x2);

   const float q_res = 2 * (1 - std::sqrt (std::sqrt (resonance)));
   // The first bound lowers the damping at high cutoffs to keep the loop stable: at 0.2 *
   // sample_rate, f is about 1.18, so resonance 0 gets q near 1.11 instead of 2.
   q = std::min (std::min (2 / f - f / 2, 2.f), q_res);
   q = q + _anti_denormal - _anti_denormal;
}
