#pragma once

// The On fade that every effect engine runs around its processing: the
// effect fades in and out over 200 samples (0.005 per sample), and a slot
// that is off with its fade at rest passes its input without running.
class FX_On_Fade
{
public:
   static constexpr int MAX_BLOCK = 64;
   static constexpr float STEP = 0.005f;

   // Starts a slice. False when the slot is off and the fade is at 0: the
   // slice passes unchanged and nothing else happens in it.
   bool begin (bool on);

   // True while the output has to be mixed with the input (fading, or off).
   bool is_mixing (bool on) const { return _fade < 1.0f || ! on; }

   // Keeps the slice's input aside when is_mixing; n at most MAX_BLOCK.
   void keep_input (const float *left, const float *right, int n, bool on);

   // Mixes the processed slice with the kept input and moves the fade,
   // when the input was kept for this slice.
   void apply (float *left, float *right, int n, bool on);

   float get_fade () const { return _fade; }

   // The fade after one sample: up by STEP to 1 while on, down by STEP to 0
   // while off.
   static float next (float fade, bool on);

private:
   float _fade = 0.0f;
   bool _kept = false;
   float _input_left [MAX_BLOCK] {};
   float _input_right [MAX_BLOCK] {};
};
