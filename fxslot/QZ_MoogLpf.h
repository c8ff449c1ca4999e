#pragma once

#include "fxslot/QZ_Module.h"

// The ladder filter slot (type 76). Beyond the module frame it picks the
// filter mode itself, with an eleventh mode "ENV" that runs no module and
// uses the squared Cutoff as gain; runs the module at a tenth of the level;
// sends a second Cutoff event when a per-sample Cutoff jumps; fades the old
// mode out and the new one in over one slice each; and holds the module's
// side-chain switch at 0, as nothing feeds its side-chain input.
class QZ_MoogLpf : public QZ_Module
{
public:
   static constexpr int MODE_ENV = 10;
   // Pairs of filter_MoogLpf: slot parameters 1 .. 9, then "Dry/Wet".
   static constexpr int NBR_PAIRS = 10;

   QZ_MoogLpf (const FX_Module_Builders &builders, double sample_rate);

   // The mode index 0 .. 10 of a "Mode" value.
   static int mode_Index (float value);

   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Also no mode yet, as built.
   void Reset_As_New () override;

   // One slice in place. pairs[4], the side-chain switch, is overwritten
   // with 0 in place.
   void filter_MoogLpf (float *left, float *right, int mode, FX_Param_Values *pairs, bool on, int n);

private:
   // mode: the index this slice computed, adopted after a fade-out.
   void apply_Mode_Fade (float *left, float *right, int mode, int n);

   int _mode_cur = -1;             // -1: no mode yet
   bool _fade_in_pending = true;   // the next processed slice fades in
   bool _fade_out_pending = false; // this slice fades out, then the mode switches
   float _cutoff_last = 0.0f;      // Cutoff at the last sample of the previous slice
};
