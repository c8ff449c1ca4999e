#pragma once

#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Slot_Engine.h"

#include <array>
#include <cstdint>

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Flanger/Chorus" type: per channel a delay of 0.5 to
// 2.5 ms with feedback and optional polarity inversion. It has no
// oscillator: "Position" sweeps the delay, per sample when modulated, and
// "L/R" pulls the two channels' delays apart.
class Rurode_FX_Flanger : public FX_Slot_Engine
{
public:
   static constexpr int RING_LEN = 8192;           // power of 2
   static constexpr int LINE_LEN = RING_LEN + 10;
   static constexpr float MIN_DELAY_TIME = 0.5f;   // ms
   static constexpr float MAX_DELAY_TIME = 2.5f;   // ms
   static constexpr float MAX_FEEDBACK = 0.95f;
   static constexpr float MIN_POSITION = 0.001f;

   // Parameter indexes of the type.
   enum Param { P_POSITION = 0, P_FEEDBACK, P_INVERT, P_LR, P_DRY_WET, P_ON };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit Rurode_FX_Flanger (double sample_rate);

   // A new rate recomputes the delays and silences the lines, the feedback
   // and the dry/wet glide; the same rate changes nothing.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Silences the lines and the feedback; the glide and fade stay.
   void Reset_DSP_State () override;
   // Silent lines at their start, Dry/Wet glide and fade at 0.
   void Reset_As_New () override;

   // One slice in place; params holds the six parameters by index.
   void filter_Flanger (float *left, float *right, const FX_Param_Values *params, int n);

   double get_sample_rate () const { return _sample_rate; }
   float get_min_delay () const { return _min_delay; }
   float get_max_delay () const { return _max_delay; }
   float get_dry_wet () const { return _dry_wet; }
   float get_fade () const { return _fade.get_fade (); }

private:
   void set_delays (float rate);

   std::array <float, LINE_LEN> _line_left {};
   std::array <float, LINE_LEN> _line_right {};
   int64_t _write_pos = 0;
   float _fdbk_left = 0.0f;
   float _fdbk_right = 0.0f;
   float _dry_wet = 0.0f;
   double _sample_rate;
   float _min_delay = 0.0f;   // samples
   float _max_delay = 0.0f;
   float _range = 0.0f;
   FX_On_Fade _fade;
};
