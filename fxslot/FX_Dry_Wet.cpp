/*
 * Blends a processed stereo slice with its dry input in place, computing the two gains once for a
 * constant dw and per sample otherwise.
 */
#include "fxslot/FX_Dry_Wet.h"

void FX_Dry_Wet::mix (float *left, float *right, const float *dry_left, const float *dry_right,
                      const float *dw, int stride, int n)
{
   if (stride == 0)
   {
      // At 1 the gains are 1 and 0, so the processed slice already is the result.
      if (dw [0] == 1.0f)
      {
         return;
      }
      const float wet = wet_gain (dw [0]);
      const float dry = dry_gain (dw [0]);
      for (int k = 0; k < n; ++k)
      {
         left [k] = wet * left [k] + dry * dry_left [k];
         right [k] = wet * right [k] + dry * dry_right [k];
      }
      return;
   }
   for (int k = 0; k < n; ++k)
   {
      const float wet = wet_gain (dw [k]);
      const float dry = dry_gain (dw [k]);
      left [k] = wet * left [k] + dry * dry_left [k];
      right [k] = wet * right [k] + dry * dry_right [k];
   }
}
