#pragma once

#include "fxslot/FX_On_Fade.h"

struct FX_Param_Values;

// What the classic types that mix by the Dry/Wet law do around their
// processing: the On gate and fade, and the slice's input kept as the dry
// signal of the mix.
class FX_Dry_Wet_Frame
{
public:
   static constexpr int MAX_BLOCK = FX_On_Fade::MAX_BLOCK;

   // Starts a slice of n samples, at most MAX_BLOCK. False, the slice left
   // as it is, for n <= 0 and while the slot is off with its fade at 0.
   bool begin (const float *left, const float *right, int n, bool on);

   // Mixes the processed slice with the kept input by Dry/Wet, each value
   // brought into 0 .. 1, then applies and moves the fade.
   void end (float *left, float *right, const FX_Param_Values &dry_wet, int n, bool on);

   float get_fade () const { return _fade.get_fade (); }

private:
   FX_On_Fade _fade;
   float _dry_left [MAX_BLOCK] {};
   float _dry_right [MAX_BLOCK] {};
};
