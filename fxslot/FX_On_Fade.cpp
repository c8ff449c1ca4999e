/*
 * Crossfades between a slice's input and its processed form, one step per sample; begin,
 * keep_input and apply run in that order for each slice.
 */
#include "fxslot/FX_On_Fade.h"

#include <algorithm>

bool FX_On_Fade::begin (bool on)
{
   _kept = false;
   if (_fade == 0.0f)
   {
      if (! on)
      {
         return false;
      }
      // The first sample after switching on is mixed at 0.005.
      _fade = STEP;
   }
   return true;
}

void FX_On_Fade::keep_input (const float *left, const float *right, int n, bool on)
{
   _kept = is_mixing (on);
   if (_kept)
   {
      std::copy (left, left + n, _input_left);
      std::copy (right, right + n, _input_right);
   }
}

void FX_On_Fade::apply (float *left, float *right, int n, bool on)
{
   if (! _kept)
   {
      return;
   }
   _kept = false;
   for (int k = 0; k < n; ++k)
   {
      left [k] = _fade * left [k] + (1.0f - _fade) * _input_left [k];
      right [k] = _fade * right [k] + (1.0f - _fade) * _input_right [k];
      _fade = next (_fade, on);
   }
}

float FX_On_Fade::next (float fade, bool on)
{
   if (on)
   {
      return std::min (1.0f, fade + STEP);
   }
   fade -= STEP;
   // Rounding can miss 0, and begin tests for exactly 0.
   return (fade <= 0.0f) ? 0.0f : fade;
}
