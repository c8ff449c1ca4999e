#include "fxslot/FX_Dry_Wet.h"

#include "fxslot/FX_Param_Values.h"

void FX_Dry_Wet::mix (float *left, float *right, const float *dry_left, const float *dry_right,
                      const float *dw, int stride, int n)
{
   if (stride == 0)
   {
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

void FX_Dry_Wet::mix_01 (float *left, float *right, const float *dry_left, const float *dry_right,
                         const FX_Param_Values &dw, int n)
{
   constexpr int MAX_BLOCK = 64;
   float v [MAX_BLOCK];
   const int count = (dw.stride == 0) ? 1 : std::min (n, MAX_BLOCK);
   for (int k = 0; k < count; ++k)
   {
      v [k] = FX_Param_Values::sanitize_01 (dw.at (k));
   }
   mix (left, right, dry_left, dry_right, v, dw.stride, std::min (n, MAX_BLOCK));
}
