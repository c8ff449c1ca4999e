#include "fxslot/Rurode_FX_Freeverb.h"

#include <algorithm>

Rurode_FX_Freeverb::Rurode_FX_Freeverb (double sample_rate_arg)
:  sample_rate (sample_rate_arg)
{
   set_color (0.5f);
}

void Rurode_FX_Freeverb::set_color (float c)
{
   last_color = c;
   if (c < 0.5f)
   {
      weight_high = 0;
      weight_dry  = 2 * c;
      weight_low  = 1 - 2 * c;
   }
   else if (c > 0.5f)
   {
      weight_dry  = 1 - ((c - 0.5f) + (c - 0.5f));
      weight_high = 1 - weight_dry;
      weight_low  = 0;
   }
   else
   {
      weight_high = 0;
      weight_dry  = 1;
      weight_low  = 0;
   }

   sample_rate_flt = float (sample_rate);
   filter_mode     = 2;
   const float rate = sample_rate_flt;
   const float t    = 0.3f * c + 0.19f;
   cutoff_raw = 0.22f * rate * (t * t) + 0.2f;
   cutoff     = std::max (CUTOFF_MIN, std::min (CUTOFF_MAX, cutoff_raw));

   const float w  = std::min (cutoff / (2 * rate), 0.25f) * 3.141f;
   const float w2 = w * w;
   const float f  = ((0.00761f * w2 - 0.16605f) * w2 + 1) * w * 2;
   filter_left.f  = f;
   filter_right.f = f;

   q = std::min (std::min (2 / f - f / 2, 2.f), Q_MAX);
   // Keeps a tiny q from turning denormal
   q = q + 1e-18f - 1e-18f;
}
