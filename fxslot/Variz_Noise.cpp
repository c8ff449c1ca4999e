/*
 * Blends noise into a stereo pair in place, drawing left before right for each sample from one
 * generator state.
 */
#include "fxslot/Variz_Noise.h"

#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_Param_Values.h"

#include <algorithm>

float Variz_Noise::draw ()
{
   // The low 15 bits scale to -1 up to just under 1: 0 gives -1, 16384 gives 0.
   return float (fstb::ParkMiller::draw (_state) & 0x7FFF) * 6.1035156e-5f - 1.0f;
}

void Variz_Noise::apply (float *left, float *right, const FX_Param_Values &variz, int n)
{
   // Returning here also skips the clamp and leaves the generator where it was.
   if (variz.stride == 0 && variz.values [0] == 0.0f)
   {
      return;
   }
   for (int k = 0; k < n; ++k)
   {
      const float v = FX_Param_Values::sanitize_01 (variz.at (k));
      const float noise_gain = FX_Dry_Wet::wet_gain (v);
      const float signal_gain = FX_Dry_Wet::dry_gain (v);
      const float l = draw () * noise_gain + left [k] * signal_gain;
      const float r = draw () * noise_gain + right [k] * signal_gain;
      left [k] = std::clamp (l, -1.0f, 1.0f);
      right [k] = std::clamp (r, -1.0f, 1.0f);
   }
}
