#pragma once

#include "fstb/ParkMiller.h"
#include "fxslot/FX_Dry_Wet_Frame.h"
#include "fxslot/FX_Slot_Engine.h"
#include "fxslot/Ring_Pitch.h"
#include "fxslot/Variz_Noise.h"

#include <cstdint>

class FLUX_for_ring;
class fast_Bezier;
struct FX_Param_Values;

namespace rsplold
{
class InterpPack;
class MipMapFlt;
class ResamplerFlt;
}

// One period of a ring-modulator waveform.
struct Frame_for_ring
{
   static constexpr int LEN = 1024;
   float data [LEN];
};

// The "Ring/Amp Mod" type: multiplies the signal with a pitched oscillator,
// replaces it by the oscillator, or by a short loop of itself replayed at
// the oscillator's pitch. The oscillator is a bank of 39 band-limited
// wavetable oscillators per channel, one per waveform; the selected one
// fades in over 20 ms while the others fade out.
class Rurode_FX_RingMod : public FX_Slot_Engine
{
public:
   static constexpr int NBR_OSC = 39;
   static constexpr int NBR_BASIC_SHAPES = 54;
   static constexpr int MAX_BLOCK = 64;
   static constexpr int LOG_PITCH_LEN = 4080;
   // The basic shape each oscillator plays.
   static const int OSC_BASIC_SHAPE [NBR_OSC];

   // Parameter indexes of the type.
   enum Param
   {
      P_NOTE = 0, P_PITCH, P_OSC, P_VARIZ, P_LR, P_MODULATION, P_DRY_WET, P_ON, P_SCALE, P_FLUX, P_VOLUME,
      NBR_PARAMS
   };

   // "Modulation" modes; the even ones above 0 sound an octave lower.
   enum Mode
   {
      MODE_OFF = 0, MODE_RING, MODE_RING_12, MODE_FLUX, MODE_FLUX_12, MODE_OSC, MODE_OSC_12,
      MODE_LAST = MODE_OSC_12
   };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   // Builds every table, frame and oscillator. The curve table draws the
   // shapes 10 to 17; not owned.
   Rurode_FX_RingMod (double sample_rate, fast_Bezier *table);
   ~Rurode_FX_RingMod () override;
   Rurode_FX_RingMod (const Rurode_FX_RingMod &) = delete;
   Rurode_FX_RingMod &operator = (const Rurode_FX_RingMod &) = delete;

   // The oscillators keep their pitches until the next changed slice; the
   // loop empties.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Oscillators at their start and silent, no mode, no loop, the noise
   // sequence at its start, fade 0.
   void Reset_As_New () override;

   // One slice of n <= 64 frames in place. params holds the eleven
   // parameters by index; trigger_words (67, may be null) mark the loop's
   // captures with bit 0.
   void filter_RingMod (float *left, float *right, const FX_Param_Values *params, const int *trigger_words, int n);

   // Draws basic shape 0 .. 53 into the frame; 47 .. 52 leave it as it
   // was, and any other number does nothing.
   void Init_Frame_To_Basic_Shape (Frame_for_ring *frame, int shape);

   // Deletes every oscillator's interpolators, wavetable and resampler and
   // nulls the pointers; safe on empty slots and when called again.
   void delete_OSC ();

   static int get_Mode_Index (float value);
   static int get_Osc_Index (float value);

   // Frame samples per output sample that make the frame repeat at the
   // frequency, within 0.01 .. 1023.
   double get_Increment (double frequency) const;
   // Resampler pitch (1/65536 octave) of a frame increment.
   int64_t get_Resampler_Pitch (double increment) const;

   // Ramps a slice in from 1/n or out to 0, both channels.
   static void Slice_Fade (float *left, float *right, int n, bool fade_in);

   double get_Log_Pitch (int k) const { return _log_pitch [k]; }
   float get_Osc_Gain (int i) const { return _osc_gain [i]; }
   bool is_Osc_Selected (int i) const { return _osc_selected [i]; }
   float get_Fade () const { return _frame.get_fade (); }
   FLUX_for_ring &use_Loop () { return *_loop; }

   // Per channel (0 left, 1 right) and oscillator; null: none. Owned.
   rsplold::InterpPack *OSC_Interp [2] [NBR_OSC] {};
   rsplold::MipMapFlt *OSC_Wavetable [2] [NBR_OSC] {};
   rsplold::ResamplerFlt *OSC_Resampler [2] [NBR_OSC] {};

private:
   void build_OSC ();
   void run_Bank (int osc, double increment, float lr, float factor_left, float factor_right, bool changed, int n);
   void run_Loop (float *left, float *right, const FX_Param_Values *params, const int *trigger_words,
                  double frequency, float factor_left, float factor_right, int n);
   void draw_curve (float frame [], int curve);
   void draw_noise (float frame []);

   double _sample_rate;
   float _inv_rate;
   FX_Dry_Wet_Frame _frame;
   float _osc_out [2] [NBR_OSC] [MAX_BLOCK] {};
   float _mix [2] [MAX_BLOCK] {};
   float _osc_gain [NBR_OSC] {};
   bool _osc_selected [NBR_OSC] {};
   float _gain_step;
   fast_Bezier *_table;
   double _prev_increment = -1.0e7;
   int _prev_osc = -1;
   float _prev_lr = -2.0f;
   int _mode = -1;
   bool _mode_armed = true;
   double _log_pitch [LOG_PITCH_LEN] {};
   Ring_Pitch _pitch;
   FLUX_for_ring *_loop = nullptr;
   Frame_for_ring _frames [NBR_OSC] {};
   Variz_Noise _variz;
   // Own generator for the noise frame: no shared state, reproducible.
   uint32_t _rnd_state = fstb::ParkMiller::SEED;
};
