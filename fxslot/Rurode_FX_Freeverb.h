#pragma once

#include "classic/revmodel.h"
#include "fxslot/FX_Color_Filter.h"
#include "fxslot/FX_Dry_Wet_Frame.h"
#include "fxslot/FX_Slot_Engine.h"

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Reverb" type: per channel a colour stage and a mono
// reverb that returns its wet signal only. Switching off fades out without
// silencing the reverbs, so their tails come back when switched on again.
class Rurode_FX_Freeverb : public FX_Slot_Engine
{
public:
   static constexpr float DAMPING = 0.2f;
   static constexpr float WET = 3.0f;
   static constexpr float ROOM_SCALE = 0.28f;
   static constexpr float ROOM_MIN = 0.7f;
   // Outside 0 .. 1: the first slice sets room size and width
   static constexpr float SIZE_UNSET = 5000.0f;

   // Parameter indexes of the type.
   enum Param { P_SIZE = 0, P_COLOR, P_DRY_WET, P_ON };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   // Starts plain: colour 0.5.
   explicit Rurode_FX_Freeverb (double sample_rate);

   // The colour at the new rate; the tails are silenced.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Silences both reverbs.
   void Clear_Buffers () override;
   // Also silences the colour stage.
   void Reset_DSP_State () override;
   // Reverbs and colour at rest, the colour and sizes as built, fade 0.
   void Reset_As_New () override;

   // c in 0 .. 1: 0 is all low-pass, 0.5 the plain signal, 1 all high-pass.
   void set_color (float c);

   // One slice in place; params holds the four parameters by index.
   void filter_Reverb (float *left, float *right, const FX_Param_Values *params, int n);

   float get_fade () const { return _frame.get_fade (); }

   double sample_rate = 0;
   revmodel reverb_left;
   revmodel reverb_right;
   float last_color = 0.5f;           // the value last passed to set_color
   float last_size = SIZE_UNSET;      // "Size" last applied to the room size
   float last_width = SIZE_UNSET;     // "Size" last applied to the width
   FX_Color_Filter color;

private:
   FX_Dry_Wet_Frame _frame;
};
