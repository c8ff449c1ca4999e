#pragma once

#include "fxslot/FX_Color_Filter.h"
#include "fxslot/FX_Dry_Wet_Frame.h"
#include "fxslot/FX_Slot_Engine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "ZuviVove" type, a stereo diffusion reverb: per side a
// colour stage, four long diffusers in double precision on rings of 32768
// samples, and a tap ring of 8192 samples read at eight close taps whose
// sum is the wet signal. The sides differ slightly in length, and two
// "random" values per side move the lengths, so that they decorrelate.
// Everything is allocated at construction. Switching off clears the
// memory once the fade-out ends, so it restarts from silence.
class Rurode_FX_Reverb : public FX_Slot_Engine
{
public:
   static constexpr int RING_LEN = 32768;       // power of 2
   static constexpr int TAP_LEN = 8192;         // power of 2
   static constexpr int NBR_DIFFUSERS = 4;
   static constexpr int NBR_TAPS = 8;
   static constexpr float OFFSET_DIFFUSER = 51.838173f;
   static constexpr float OFFSET_TAP = 50.012253f;
   static constexpr float SIZE_SCALE = 17.0f;
   static constexpr float RND_SCALE = 125.22545f;
   static constexpr double TAP_GAIN = 0.075;
   static constexpr float WET_GAIN = 4.0f;
   // Base lengths added to the diffusers' offsets
   static const std::array<int, NBR_DIFFUSERS> DIFFUSER_BASE;
   // Added to the taps' offsets, in hundredths of a second
   static const std::array<double, NBR_TAPS> TAP_BASE;

   // Parameter indexes of the type.
   enum Param
   {
      P_SIZE = 0, P_SEND, P_COLOR, P_L_RND_1, P_L_RND_2, P_R_RND_1, P_R_RND_2, P_DRY_WET, P_ON
   };

   struct Diffuser
   {
      std::vector<double> buffer;             // RING_LEN
      double coef = 0.7071;
      int64_t length = 0;
      int64_t counter = 0;                    // write position
      double last = 0;
   };

   struct Side
   {
      std::vector<double> taps;               // TAP_LEN
      std::array<int64_t, NBR_TAPS> tap_length;
      double chain = 0;                       // last output of the diffusers
      std::array<float, NBR_DIFFUSERS> offset_diffuser;
      std::array<float, NBR_TAPS> offset_tap;
      float last_rnd_1 = 0.5f;
      float last_rnd_2 = 0.5f;
      std::array<Diffuser, NBR_DIFFUSERS> diffuser;
   };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   // Allocation failures throw std::bad_alloc.
   explicit Rurode_FX_Reverb (double sample_rate);
   Rurode_FX_Reverb (const Rurode_FX_Reverb &other) = delete;
   Rurode_FX_Reverb & operator = (const Rurode_FX_Reverb &other) = delete;

   // Recomputes the tap lengths from their offsets at the new rate; the
   // colour keeps its rate until "Color" next changes, the memory stays.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Silences every ring, write position, output and both chains; the tap
   // position, colour states and fade stay.
   void Clear_Buffers () override;
   // Also silences the colour states.
   void Reset_DSP_State () override;
   // Silent rings at their start, lengths, offsets and colour as built,
   // fade 0.
   void Reset_As_New () override;

   // size: the "Size" value scaled by SIZE_SCALE. Sets every diffuser's
   // length from its offset; the left side uses size + 0.01, the right
   // size + 0.011.
   void set_new_size (float size);

   // One slice in place; params holds the nine parameters by index.
   void filter_ZuviVove (float *left, float *right, const FX_Param_Values *params, int n);

   // Ring indices for any position or length, negative or beyond the ring:
   // the position modulo the ring's length, always inside it.
   static size_t ring_index (int64_t pos) { return size_t (uint64_t (pos) & uint64_t (RING_LEN - 1)); }
   static size_t tap_index (int64_t pos) { return size_t (uint64_t (pos) & uint64_t (TAP_LEN - 1)); }

   float get_fade () const { return _frame.get_fade (); }

   std::array<Side, 2> side;                  // left, right
   int64_t tap_position = 0;                  // write index of both tap rings
   double sample_rate;
   FX_Color_Filter color;
   // Below any "Color" value, so the first slice always sets the colour
   float last_color = -1.0f;
   float last_size = 4.0f;                    // the first slice sets the lengths, unless "Size" is 4/17

private:
   void set_lengths_as_built ();
   void set_tap_lengths ();
   // Moves a side's offsets when its random values changed.
   void set_random (Side &s, float rnd_1, float rnd_2);
   // One sample of a side: colour, diffusers, taps; returns the wet sample.
   float process_sample (Side &s, FX_Color_Filter::Channel &chn, float x, float send);

   FX_Dry_Wet_Frame _frame;
};
