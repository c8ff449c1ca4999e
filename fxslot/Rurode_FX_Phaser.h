#pragma once

#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Slot_Engine.h"

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Phaser" type: per channel six first-order all-pass
// stages with feedback, added to the input. It has no oscillator:
// "Position" sweeps the stages' corner, per sample when modulated, and
// "L/R" pulls the two channels' corners apart.
class Rurode_FX_Phaser : public FX_Slot_Engine
{
public:
   static constexpr int NBR_STAGES = 6;
   static constexpr float MIN_CORNER_HZ = 50.0f;
   static constexpr float MAX_CORNER_HZ = 5000.0f;
   static constexpr float MAX_FEEDBACK = 0.9f;
   static constexpr float STATE_LIMIT = 10.0f;

   // Parameter indexes of the type.
   enum Param { P_POSITION = 0, P_FEEDBACK, P_LR, P_DRY_WET, P_ON };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit Rurode_FX_Phaser (double sample_rate);

   // Records the rate only: the corners keep the numbers they got at
   // construction, so their frequencies follow the rate. Below 2000 Hz
   // the engine stops processing.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Silences the stages and the feedback; the glide and fade stay.
   void Reset_DSP_State () override;
   // Stages at rest, Dry/Wet glide and fade at 0.
   void Reset_As_New () override;

   // One slice in place; params holds the five parameters by index.
   void filter_Phaser (float *left, float *right, const FX_Param_Values *params, int n);

   double get_sample_rate () const { return _sample_rate; }
   float get_min_corner () const { return _min_corner; }
   float get_max_corner () const { return _max_corner; }
   // The all-pass coefficient of a channel's stages (0 left, 1 right).
   float get_coef (int chn) const { return _chn [chn].coef; }
   float get_dry_wet () const { return _dry_wet; }
   float get_fade () const { return _fade.get_fade (); }

private:
   struct Channel
   {
      float process (float in, float corner_pos, float feedback, float min_corner, float corner_span);

      float coef = 0.0f;
      float state [NBR_STAGES] {};
      float fdbk_mem = 0.0f;   // last output of the stages
   };

   float _dry_wet = 0.0f;
   float _min_corner;
   float _max_corner;
   double _sample_rate;
   Channel _chn [2];
   FX_On_Fade _fade;
};
