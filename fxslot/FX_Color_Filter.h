#pragma once

#include <cstdint>

// The colour stage of the reverb types: per channel a state-variable
// filter whose output blends from low-pass (colour 0) through the plain
// signal (0.5) to high-pass (1).
class FX_Color_Filter
{
public:
   // One channel's filter state
   struct Channel
   {
      float low = 0;
      float band = 0;
      float high = 0;
      float pre_high = 0;
   };

   static constexpr float CUTOFF_MIN = 41;
   static constexpr float CUTOFF_MAX = 10000;
   static constexpr float Q_MAX = 0.66251934f;

   // Weights, cutoff and coefficients for colour c in 0 .. 1 at the rate;
   // the filter states stay.
   void set_color (float c, double sample_rate);

   // One sample of a channel: the blend of its filter outputs, with the
   // input itself (unclamped) as the plain part.
   float process (Channel &chn, float x) const;

   // Both channels' filter states silenced; the settings stay.
   void clear_state () { left = Channel (); right = Channel (); }

   // Only the plain weight is set: the blend is the input itself.
   bool is_plain () const { return weight_high == 0 && weight_low == 0; }

   Channel left;
   Channel right;
   float f = 0;                       // frequency coefficient of both filters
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
