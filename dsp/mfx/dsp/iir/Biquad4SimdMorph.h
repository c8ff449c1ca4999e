#pragma once

#include "mfx/dsp/iir/Biquad4SimdData.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace iir
{

// A four-lane biquad unit of a filter pack, whose coefficients can glide
// to new values over a ramp of fixed length. A change asked for while a
// ramp runs waits for it to end and then starts at once.
class alignas (16) Biquad4SimdMorph
{
public:
   static constexpr int _default_ramp_len = 64;

   // Identity filters with empty histories, no ramp, the given ramp length
   void reset (int ramp_len);
   void set_ramp_time (int nbr_spl);
   void clear_buffers ();

   // Immediate change of one lane; a running ramp leaves that lane alone.
   // Ramped change: the lane glides to the new values.
   void set_z_eq_one (int lane, const float b [3], const float a [3], bool ramp_flag);
   void get_z_eq_one (int lane, float b [3], float a [3]) const;
   // Histories of one lane: x1, x2, y1, y2 (most recent first)
   void get_state_one (int lane, float mem [4]) const;
   void set_state_one (int lane, const float mem [4]);
   bool is_ramping () const { return _ramp_pos > 0; }

   // The three kernels without latency; dst may equal src.
   void process_block_serial_immediate (float dst [], const float src [], int nbr_spl);
   void process_block_2x2_immediate (float dst [], const float src [], int nbr_spl);
   void process_block_parallel (float dst [], const float src [], int nbr_spl);

private:
   // b0, b1, b2, a1, a2
   static constexpr int _nbr_coefs = 5;
   typedef fstb::Vf32 CoefSet [_nbr_coefs];

   template <typename K>
   void process_ramped (float dst [], const float src [], int nbr_spl, int frame_len, K kernel);
   void step_ramp ();
   fstb::Vf32 & use_coef (int index);
   static void set_lane (CoefSet &cs, int lane, const float b [3], const float a [3]);

   Biquad4SimdData _data;
   CoefSet _step {};
   CoefSet _target [2] {};
   int32_t _target_run = 0;         // Index of the running target
   bool _queued_flag = false;       // The other target waits
   int32_t _ramp_pos = 0;           // Samples left in the running ramp
   int32_t _ramp_len = _default_ramp_len;
};

} // namespace iir
} // namespace dsp
} // namespace mfx
