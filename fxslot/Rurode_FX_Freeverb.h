#pragma once

#include <cstdint>

// The engine of the "Reverb" type, as far as its colour stage goes: the
// "colour" control becomes a state-variable filter cutoff and three blend
// weights (high-pass, plain, low-pass) that the slot applies to the input
// before each reverb.
class Rurode_FX_Freeverb
{
public:
   // One channel's state-variable filter
   struct Color_Filter
   {
      float low = 0;
      float band = 0;
      float high = 0;
      float input = 0;
      float f = 0;                    // frequency coefficient
   };

   static constexpr float CUTOFF_MIN = 41;
   static constexpr float CUTOFF_MAX = 10000;
   static constexpr float Q_MAX = 0.66251934f;

   // Starts plain: colour 0.5.
   explicit Rurode_FX_Freeverb (double sample_rate);

   // c in 0 .. 1: 0 is all low-pass, 0.5 the plain signal, 1 all high-pass.
   void set_color (float c);

   double sample_rate = 0;
   float last_color = 0.5f;           // the value last passed to set_color
   Color_Filter filter_left;
   Color_Filter filter_right;
   float cutoff = 0;                  // Hz, clamped
   float cutoff_raw = 0;              // Hz
   float sample_rate_flt = 0;
   float q = 0;                       // band damping
   float limiter = 0.05f;             // cubic term on the band state
   int32_t filter_mode = 2;
   float weight_high = 0;
   float weight_dry = 1;
   float weight_low = 0;
};
