#pragma once

#include "fstb/ParkMiller.h"

#include <cstdint>

class fast_Bezier;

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

// The ring modulator's oscillator bank: 39 wavetable oscillators per
// channel, whose single-cycle frames come from a catalogue of basic shapes.
class Rurode_FX_RingMod
{
public:
   static constexpr int NBR_OSC = 39;
   static constexpr int NBR_BASIC_SHAPES = 54;
   // The basic shape each oscillator plays.
   static const int OSC_BASIC_SHAPE [NBR_OSC];

   // The curve table draws the shapes 10 to 17; not owned.
   explicit Rurode_FX_RingMod (fast_Bezier *table);
   virtual ~Rurode_FX_RingMod ();
   Rurode_FX_RingMod (const Rurode_FX_RingMod &) = delete;
   Rurode_FX_RingMod &operator = (const Rurode_FX_RingMod &) = delete;

   // Draws basic shape 0 .. 53 into the frame; 47 .. 52 leave it as it
   // was, and any other number does nothing.
   void Init_Frame_To_Basic_Shape (Frame_for_ring *frame, int shape);

   // Deletes every oscillator's interpolators, wavetable and resampler and
   // nulls the pointers; safe on empty slots and when called again.
   void delete_OSC ();

   // Per channel (0 left, 1 right) and oscillator; null: none. Owned.
   rsplold::InterpPack *OSC_Interp [2] [NBR_OSC] {};
   rsplold::MipMapFlt *OSC_Wavetable [2] [NBR_OSC] {};
   rsplold::ResamplerFlt *OSC_Resampler [2] [NBR_OSC] {};

private:
   void draw_curve (float frame [], int curve);
   void draw_noise (float frame []);

   fast_Bezier *_table;
   // Own generator for the noise frame: no shared state, reproducible.
   uint32_t _rnd_state = fstb::ParkMiller::SEED;
};
