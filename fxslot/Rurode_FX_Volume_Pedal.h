#pragma once

#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Slot_Engine.h"

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Volume" type: level and pan, with a Dry/Wet whose dry
// signal can be the plug-in's own input ("Main D/W"), so that turning it
// down fades from the processed chain back to the untouched input. It also
// reports its "SYNC" switch to the chain on every slice.
class Rurode_FX_Volume_Pedal : public FX_Slot_Engine
{
public:
   static constexpr int MAX_BLOCK = 64;

   // Parameter indexes of the type.
   enum Param { P_LEVEL = 0, P_PAN, P_MAIN_DW, P_DRY_WET, P_ON, P_SYNC };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit Rurode_FX_Volume_Pedal (double sample_rate) : _sample_rate (sample_rate) {}

   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Fade 0.
   void Reset_As_New () override;

   // One slice in place; params holds the six parameters by index. Either
   // plug-in input channel may be null; sync_flag may be null.
   void filter_Volume (float *left, float *right, const float *main_dry_left, const float *main_dry_right,
                       const FX_Param_Values *params, bool *sync_flag, int n);

   double get_sample_rate () const { return _sample_rate; }
   float get_fade () const { return _fade.get_fade (); }

private:
   // False when the slice is done after the gate and the shortcuts.
   bool gate_and_shortcuts (float *left, float *right, const float *main_dry_left, const float *main_dry_right,
                            const FX_Param_Values *params, int n);

   double _sample_rate;
   FX_On_Fade _fade;
   float _dry_left [MAX_BLOCK] {};
   float _dry_right [MAX_BLOCK] {};
};
