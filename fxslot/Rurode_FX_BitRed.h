#pragma once

#include "fxslot/FX_Dry_Wet_Frame.h"
#include "fxslot/FX_Slot_Engine.h"

#include <cstdint>

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Bit/Samplerate" type, a lo-fi stage: a waveshaper
// chosen from sixteen curves, an amplitude quantiser whose resolution
// follows "Bit", and a sample-and-hold whose rate follows "Sample". The
// two channels share one hold counter: the right channel continues where
// the left one stopped.
class Rurode_FX_BitRed : public FX_Slot_Engine
{
public:
   static constexpr int MODE_LAST = 16;

   // Parameter indexes of the type.
   enum Param { P_BIT = 0, P_SAMPLE, P_WS, P_LEVEL, P_DRY_WET, P_ON };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit Rurode_FX_BitRed (double sample_rate);

   // Records the rate; the hold state stays.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Hold at its start, fade 0.
   void Reset_As_New () override;

   // One slice in place; params holds the six parameters by index.
   void filter_BitRed (float *left, float *right, const FX_Param_Values *params, int n);

   // Shapes nbr_spl samples in place with one of sixteen fixed curves, every
   // result in -1 .. 1 (mode 14: -0.25 .. 0.25) and a result that is not a
   // number becoming 0. Other modes leave the samples unchanged.
   static void Process_Math (float *buf, int mode, int nbr_spl);

   // The shaping curve for a "WS" value in 0 .. 1: 0 (none) to 16, the
   // nearest of 16 steps.
   static int shape_mode (float ws);
   // Samples between two takes of the sample-and-hold, less 2, for a
   // "Sample" value in 0 .. 1.
   int64_t hold_length (float sample) const;

   double get_sample_rate () const { return _sample_rate; }
   float get_fade () const { return _frame.get_fade (); }

private:
   void hold (float *buf, int64_t len, int n);

   double _sample_rate;
   FX_Dry_Wet_Frame _frame;
   int64_t _hold_counter = 0;
   float _held_value = 0;
};
