/*
 * Replaces the signal with a short loop of recent input, retuned to the note and scaled by its
 * peak. Each processed slice is recorded, may cut a new loop, is overwritten by playback, then
 * passes through the level correction, the noise and the closing Dry/Wet mix. The held frequency,
 * the loop and the start flags persist between slices. The loop object is owned here and freed in
 * the destructor.
 */
#include "fxslot/Rurode_FX_Flux.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FLUX_Loop.h"
#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_Param_Values.h"
#include "fxslot/Rurode_FX_RingMod.h"

// Entry 0 has no bit, so it matches no trigger. Entries 1 to 12 select bits 2 to 13 and the last
// selects bit 0.
const int32_t Rurode_FX_Flux::TAVO_TRIG_RESULT [NBR_TRIGS] =
{
   0, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x1
};

FX_Slot_Engine *Rurode_FX_Flux::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Flux (sample_rate);
}

Rurode_FX_Flux::Rurode_FX_Flux (double sample_rate)
:  _sample_rate (sample_rate)
,  _inv_rate (1.0f / float (sample_rate))
,  _loop (new FLUX_for_flux (sample_rate))
{
}

Rurode_FX_Flux::~Rurode_FX_Flux ()
{
   delete _loop;
   _loop = nullptr;
}

void Rurode_FX_Flux::set_Samplerate (double sample_rate, int /* latency */)
{
   _sample_rate = sample_rate;
   _inv_rate = 1.0f / float (sample_rate);
   _loop->Set_Samplerate (sample_rate);
}

void Rurode_FX_Flux::Reset_As_New ()
{
   _frame = FX_Dry_Wet_Frame ();
   // A negative frequency means nothing is held, so the next processed slice takes its own.
   _held_freq = -1.0e7;
   _start_word = -1;
   _start_armed = true;
   _loop->Reset_As_New ();
   _variz = Variz_Noise ();
}

int Rurode_FX_Flux::get_Trigs_Index (float value)
{
   return FX_Param_Values::choice_index (value, 0.03846154f, NBR_TRIGS - 1);
}

void Rurode_FX_Flux::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [NBR_PARAMS];
   for (int i = 0; i < NBR_PARAMS; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Flux (slice.left, slice.right, params, slice.trigger_words, slice.n);
}

void Rurode_FX_Flux::filter_Flux (float *left, float *right, const FX_Param_Values *params, const int *trigger_words, int n)
{
   const int32_t mask = TAVO_TRIG_RESULT [get_Trigs_Index (params [P_TRIGS].first ())];
   const int scale = Ring_Pitch::get_Scale (params [P_SCALE].first ());
   if (n < 1 || n > MAX_BLOCK)
   {
      return;
   }
   const FX_Param_Values &dry_wet = params [P_DRY_WET];
   if (FX_Dry_Wet::is_bypass (dry_wet.values, dry_wet.stride))
   {
      return;
   }
   const bool on = params [P_ON].is_on ();
   if (! _frame.begin (left, right, n, on))
   {
      return;
   }

   // True for one slice only, the first to pass the bypass and the gate. Reset_As_New arms it
   // again, a rate change does not.
   const bool start = (_start_word != 3 && _start_armed);
   if (start)
   {
      _start_word = 3;
      _start_armed = false;
   }

   // A per-sample "Pitch" is sampled where the trigger cuts the loop.
   int trig_pos = 0;
   const bool trig = FLUX_Loop::find_trigger (trigger_words, n, mask, trig_pos);
   const FX_Param_Values &pitch = params [P_PITCH];
   // If the word at trig_pos lacks the chosen bit, the slice's last value counts, index 63 of 64
   // for example.
   const float p = (pitch.stride == 0) ? pitch.values [0] : pitch.values [(trig && (trigger_words [trig_pos] & mask) != 0) ? trig_pos : n - 1];

   const int note = Ring_Pitch::get_Note (params [P_NOTE].at (n - 1));
   const double frequency = _pitch.get_Frequency (note, p, scale, 0);
   const float lr = params [P_LR].at (n - 1);
   const float factor_left = Ring_Pitch::get_Factor_Left (lr);
   const float factor_right = Ring_Pitch::get_Factor_Right (lr);

   const bool release = trigger_words != nullptr && (trigger_words [66] & HOLD_RELEASE_BIT) != 0;
   // Without a scale the pitch follows every slice. With one it moves only when nothing is held or
   // the release bit is set.
   if (scale == 0 || _held_freq < 0.0 || release)
   {
      _held_freq = frequency;
   }
   const double f = _held_freq;

   FLUX_for_flux &loop = *_loop;
   // Recording comes first because playback overwrites the slice, and a cut at trig_pos needs this
   // input already in the loop's memory.
   loop.record (left, right, n);
   if (f >= 1.0)
   {
      if (trig)
      {
         loop.FLUX_Trig (f, trig_pos, 1.0f);
      }
      else
      {
         const float x = FX_Param_Values::sanitize_01 (params [P_FLUX].first ());
         // Without a trigger the "Flux" amount goes in where a trigger passes 1: a value of 0.5
         // gives 0.015625, and the full setting only 0.25.
         loop.FLUX_Trig (f, 0, ((x * x) * x) * x * 0.25f);
      }
   }
   loop.level = params [P_VOLUME].first_01 ();
   // Which peak scales the slice: slot 1's only while it plays alone.
   const int peak_slot = (loop.is_alone () && loop.current_slot == 1) ? 1 : 0;
   loop.play (left, right, n, f, factor_left, factor_right);

   const float peak = loop.peak [peak_slot];
   // Near silence the gain stays at 1, as dividing by such a small peak would blow up the residue.
   if (peak > 1.0000000116860974e-07f)
   {
      // "Volume" moves the gain from 1 to 1 / peak: level 0.5 with a peak of 0.25 gives 0.5 + 0.5
      // * 4 = 2.5.
      const float g = (1.0f - loop.level) + loop.level * (1.0f / peak);
      if (g != 1.0f)
      {
         for (int k = 0; k < n; ++k)
         {
            left [k] *= g;
            right [k] *= g;
         }
      }
   }

   _variz.apply (left, right, params [P_VARIZ], n);
   if (start)
   {
      // The start fade comes before the frame's end, so it shapes the loop and not the dry signal
      // mixed in there.
      Rurode_FX_RingMod::Slice_Fade (left, right, n, true);
   }
   _frame.end (left, right, dry_wet, n, on);
}
