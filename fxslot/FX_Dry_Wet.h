#pragma once

#include <algorithm>

// The Dry/Wet law shared by the effect types: wet = min(1, 2 dw) and
// dry = min(1, 2 - 2 dw), so that 0.5 gives both at full level.
class FX_Dry_Wet
{
public:
   static float wet_gain (float dw) { return std::min (1.0f, 2.0f * dw); }
   static float dry_gain (float dw) { return std::min (1.0f, 2.0f - 2.0f * dw); }

   // A constant Dry/Wet of exactly 0: the types that skip such a slice
   // leave their buffers untouched.
   static bool is_bypass (const float *dw, int stride) { return stride == 0 && dw [0] == 0.0f; }

   // out = wet x processed + dry x input, in place on the processed slice.
   // dw holds one value (stride 0) or one per sample (stride 1); a constant
   // 1 leaves the processed slice as it is.
   static void mix (float *left, float *right, const float *dry_left, const float *dry_right,
                    const float *dw, int stride, int n);
};
