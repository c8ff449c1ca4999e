/*
 * Brackets an effect's in-place processing: begin keeps the input, end mixes it back and fades,
 * both with the same n and on.
 */
#include "fxslot/FX_Dry_Wet_Frame.h"

#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_Param_Values.h"

#include <algorithm>

bool FX_Dry_Wet_Frame::begin (const float *left, const float *right, int n, bool on)
{
   if (n <= 0 || ! _fade.begin (on))
   {
      return false;
   }
   std::copy (left, left + n, _dry_left);
   std::copy (right, right + n, _dry_right);
   _fade.keep_input (left, right, n, on);
   return true;
}

void FX_Dry_Wet_Frame::end (float *left, float *right, const FX_Param_Values &dry_wet, int n, bool on)
{
   float dw [MAX_BLOCK];
   dry_wet.copy_01 (dw, n);
   FX_Dry_Wet::mix (left, right, _dry_left, _dry_right, dw, dry_wet.stride, n);
   // Fading after the mix blends towards the raw input whatever Dry/Wet says.
   _fade.apply (left, right, n, on);
}
