#pragma once

// One sample of the dry/wet glide of the modulated-delay and phaser types:
// w moves toward the target t by 0.0001, up only while the step stays
// within t, down while above t (it may end just below t).
inline float FX_Wet_Glide (float w, float t)
{
   constexpr float STEP = 0.0001f;
   if (w < t && w + STEP <= t)
   {
      return w + STEP;
   }
   if (w > t)
   {
      return w - STEP;
   }
   return w;
}
