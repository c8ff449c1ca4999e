#pragma once

#include "classic/FilterInt.h"
#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Slot_Engine.h"

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Filter" type: one resonant state-variable filter per
// channel, blending low-pass, band-pass and high-pass by "Type", with a
// stereo offset of the cutoff and a linear dry/wet crossfade.
class Rurode_FX_Filter : public FX_Slot_Engine
{
public:
   static constexpr int MAX_BLOCK = 64;
   static constexpr float CUTOFF_SPAN = 2891.0f;   // Hz above the lowest cutoff
   static constexpr float CUTOFF_MIN = 9.0f;       // Hz
   static constexpr float RES_SCALE = 0.95f;

   // Parameter indexes of the type.
   enum Param { P_CUTOFF = 0, P_RESONANCE, P_TYPE, P_LR, P_DRY_WET, P_ON };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit Rurode_FX_Filter (double sample_rate);

   // A new rate gives both filters a fresh start; the same rate keeps them.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Filters at rest, fade 0.
   void Reset_As_New () override;

   // One slice in place; params holds the six parameters by index.
   void filter_Filter (float *left, float *right, const FX_Param_Values *params, int n);

   double get_sample_rate () const { return _sample_rate; }
   float get_fade () const { return _fade.get_fade (); }
   const FilterInt &get_filter_left () const { return _filter_left; }
   const FilterInt &get_filter_right () const { return _filter_right; }

private:
   void compute_cutoffs (const FX_Param_Values &cutoff, const FX_Param_Values &lr, int n);

   double _sample_rate;
   FX_On_Fade _fade;
   FilterInt _filter_left;
   FilterInt _filter_right;
   float _cutoff_left [MAX_BLOCK] {};
   float _cutoff_right [MAX_BLOCK] {};
};
