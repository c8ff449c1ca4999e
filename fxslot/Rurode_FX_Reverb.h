#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The engine of the "ZuviVove" type, as far as its delay network is sized
// and cleared: per side four diffusers and eight delays on rings of 32768
// doubles and a tap ring of 8192 doubles, all allocated at construction.
class Rurode_FX_Reverb
{
public:
   static constexpr int RING_LEN = 32768;       // power of 2
   static constexpr int TAP_LEN = 8192;         // power of 2
   static constexpr int NBR_DIFFUSERS = 4;
   static constexpr int NBR_DELAYS = 8;
   static constexpr float OFFSET_DIFFUSER = 51.838173f;
   static constexpr float OFFSET_DELAY = 56.127243f;
   // Base lengths added to the offsets
   static const std::array<int, NBR_DIFFUSERS> DIFFUSER_BASE;
   static const std::array<int, NBR_DELAYS> DELAY_BASE;

   struct Diffuser
   {
      std::vector<double> buffer;             // RING_LEN
      double coef = 0.7071;
      int64_t length = 0;
      int64_t counter = 0;                    // write position
      double last = 0;
      double state = 0;
   };

   struct Delay
   {
      std::vector<double> buffer;             // RING_LEN
      double gain_a = 0;
      double gain_b = 0;
      int64_t length = 0;
      int64_t counter = 0;
      double last = 0;
   };

   struct Side
   {
      std::vector<double> taps;               // TAP_LEN
      double chain = 0;
      std::array<float, NBR_DIFFUSERS> offset_diffuser;
      std::array<float, NBR_DELAYS> offset_delay;
      std::array<Diffuser, NBR_DIFFUSERS> diffuser;
      std::array<Delay, NBR_DELAYS> delay;
   };

   // Allocation failures throw std::bad_alloc.
   Rurode_FX_Reverb ();
   Rurode_FX_Reverb (const Rurode_FX_Reverb &other) = delete;
   Rurode_FX_Reverb & operator = (const Rurode_FX_Reverb &other) = delete;

   // size: the normalised size parameter, scaled by the slot. Sets every
   // diffuser's and delay's length from its offset; the left side uses
   // size + 0.01, the right size + 0.011.
   void set_new_size (float size);
   // Silences every ring, counter, output and state, and both chains.
   void Clear_Buffers ();

   // Ring indices for any position or length, negative or beyond the ring:
   // the position modulo the ring's length, always inside it.
   static size_t ring_index (int64_t pos) { return size_t (uint64_t (pos) & uint64_t (RING_LEN - 1)); }
   static size_t tap_index (int64_t pos) { return size_t (uint64_t (pos) & uint64_t (TAP_LEN - 1)); }

   std::array<Side, 2> side;                  // left, right
   float last_size = 4.0f;                    // outside 0 .. 1: the first slice sets the lengths
};
