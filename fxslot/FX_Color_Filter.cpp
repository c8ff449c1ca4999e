/*
 * Turns a colour setting into blend weights and filter coefficients, then filters one sample at a
 * time. The settings are shared, while the state sits in the Channel passed to process, so each
 * channel needs its own.
 */
#include "fxslot/FX_Color_Filter.h"

#include "fxslot/FX_Flush.h"

#include <algorithm>

void FX_Color_Filter::set_color (float c, double sample_rate)
{
   // Colour 0.25 gives half low-pass and half plain signal, and 0.75 half plain and half
   // high-pass; the weights add up to 1.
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
   f = ((0.00761f * w2 - 0.16605f) * w2 + 1) * w * 2;

   q = std::min (std::min (2 / f - f / 2, 2.f), Q_MAX);
   // Keeps a tiny q from turning denormal
   q = FX_Flush (q);
}

float FX_Color_Filter::process (Channel &chn, float x) const
{
   const float v = std::clamp (FX_Flush (x), -1.0f, 1.0f);
   chn.pre_high = v - q * chn.band;
   chn.low      = chn.low + f * chn.band;
   // Uses the low value just updated, and the band line then uses this high value, so the order
   // matters.
   chn.high     = chn.pre_high - chn.low;
   chn.band     = chn.band + f * chn.high - limiter * (chn.band * chn.band * chn.band);
   chn.low      = FX_Flush (chn.low);
   chn.band     = FX_Flush (chn.band);
   return FX_Flush (weight_low * chn.low + weight_high * chn.high + weight_dry * x);
}
