#pragma once

#include <cstdint>

// State-variable filter (low-pass, band-pass and high-pass outputs, a cubic
// soft limit on the band-pass state) whose output blends the three
// responses by a type value and mixes the result with the input. All in
// single precision; a state that is not finite restarts it from silence.
class FilterInt
{
public:
   // Prepares the filter for a sample rate; the system passes cutoff 0,
   // resonance 0 and 1, which gives the lowest cutoff.
   void Set (float cutoff_hz, float resonance, float sample_rate, int mode);
   // Cutoff in Hz, limited to 41 .. 0.2 * sample_rate; resonance 0 .. 1.
   // Returns at once when nothing changed.
   void Set_Exact (float cutoff_hz, float resonance, float sample_rate, int mode);
   // One sample; the outputs are read from the fields.
   void process (float x);

   // Filters buf in place. A stride of 0 gives one value for the block
   // (element 0); a cutoff or mix stride other than 0, and a type stride
   // of 1, one value per sample. type: 0 low-pass, 0.5 band-pass, 1
   // high-pass; mix: share of the filtered signal.
   void filter_Cutoff_Res_Type_Dry (float buf [], const float cutoff [], long cutoff_stride, const float type [], long type_stride, const float mix [], long mix_stride, float resonance, float sample_rate, int nbr_spl);

   float low   = 0;
   float band  = 0;
   float high  = 0;
   float notch = 0;        // x - q * band, twice
   float notch2 = 0;
   float f = 0;            // Frequency coefficient
   float cutoff = 0;       // Hz, after clamping
   float cutoff_req = 0;   // Hz, as requested
   float sample_rate = 44100;
   float drive = 0.05f;    // Cubic term of the band-pass state
   float q = 0.01f;        // Damping
   int32_t ovs = 2;        // Oversampling factor

   // Last arguments of Set_Exact
   float arg_cutoff = 0;
   float arg_resonance = 0;
   int32_t arg_mode = 0;
   float arg_sample_rate = 0;

private:
   bool is_same_args (float cutoff_hz, float resonance, float sample_rate_hz, int mode) const;
   void store_args (float cutoff_hz, float resonance, float sample_rate_hz, int mode);
   bool is_state_finite () const;
   void clear_state ();
   void Compute_Coefs (float resonance);
};
