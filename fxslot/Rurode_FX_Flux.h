#pragma once

#include "fxslot/FX_Dry_Wet_Frame.h"
#include "fxslot/FX_Slot_Engine.h"
#include "fxslot/Ring_Pitch.h"
#include "fxslot/Variz_Noise.h"

#include <cstdint>

class FLUX_for_flux;
class fast_Bezier;
struct FX_Param_Values;

// The "Flux" type: replaces the signal by a loop of two periods cut from
// the recent input at a trigger of the chosen kind, replayed at the note's
// pitch and normalised in loudness. With a scale chosen, the pitch is
// sampled and held at bar-level trigger flags.
class Rurode_FX_Flux : public FX_Slot_Engine
{
public:
   static constexpr int MAX_BLOCK = 64;
   static constexpr int NBR_TRIGS = 14;
   // Trigger-word bits that each "Trigs" choice selects; "Off" none.
   static const int32_t TAVO_TRIG_RESULT [NBR_TRIGS];
   // The summary bit that lets a held pitch move.
   static constexpr int32_t HOLD_RELEASE_BIT = 0x100;

   // Parameter indexes of the type.
   enum Param
   {
      P_NOTE = 0, P_PITCH, P_OSC, P_VARIZ, P_LR, P_TRIGS, P_SCALE, P_FLUX, P_VOLUME, P_DRY_WET, P_ON,
      NBR_PARAMS
   };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit Rurode_FX_Flux (double sample_rate);
   ~Rurode_FX_Flux () override;
   Rurode_FX_Flux (const Rurode_FX_Flux &) = delete;
   Rurode_FX_Flux &operator = (const Rurode_FX_Flux &) = delete;

   // The loop empties; the held frequency stays.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // No loop, nothing held, the noise sequence at its start, fade 0.
   void Reset_As_New () override;

   // One slice of n <= 64 frames in place. params holds the eleven
   // parameters by index; trigger_words: 67, may be null.
   void filter_Flux (float *left, float *right, const FX_Param_Values *params, const int *trigger_words, int n);

   static int get_Trigs_Index (float value);

   double get_Held_Frequency () const { return _held_freq; }
   float get_Fade () const { return _frame.get_fade (); }
   FLUX_for_flux &use_Loop () { return *_loop; }

private:
   double _sample_rate;
   float _inv_rate;
   FX_Dry_Wet_Frame _frame;
   double _held_freq = -1.0e7;
   int32_t _start_word = -1;
   bool _start_armed = true;
   Ring_Pitch _pitch;
   FLUX_for_flux *_loop = nullptr;
   Variz_Noise _variz;
};
