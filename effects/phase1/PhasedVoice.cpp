/*
 * Splits a signal into two outputs shifted in opposite directions by an oscillator, with feedback
 * around the shifter. For each sample, input plus feedback goes through an optional all-pass chain
 * and a 90-degree network, whose two outputs are multiplied by the oscillator's cosine and sine.
 * Setters mostly record targets; begin_block turns them into tables and ramps, the loop reads
 * these, and end_block filters, saturates and stores the values reached. prepare comes first, as
 * the other steps need its sample rate and table memory.
 */
#include "effects/phase1/PhasedVoice.h"

#include "fstb/def.h"
#include "fstb/fnc.h"
#include "hiir/PolyphaseIir2Designer.h"
#include "mfx/dsp/iir/BilinDbl.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace phase1
{

namespace
{

constexpr double  _two_pi = 2 * fstb::PI;

// The array fits the largest network, 32 coefficients; a longer one needs a larger array.
void  design (Phase90Interface &phase90, double transition)
{
   std::array <double, 32> coef_arr {};
   const int      nbr_coefs = phase90.get_nbr_coefs ();
   assert (nbr_coefs <= int (coef_arr.size ()));
   hiir::PolyphaseIir2Designer::compute_coefs_spec_order_tbw (
      coef_arr.data (), nbr_coefs, transition
   );
   phase90.set_coefs (coef_arr.data ());
}

} // namespace



PhasedVoice::PhasedVoice ()
{
   // A narrower transition extends the band where the outputs stay in quadrature, at the price of
   // more coefficients. The last two networks share a transition, so the longer one gains phase
   // accuracy instead.
   design (_phase90_4 , 0.01 );
   design (_phase90_8 , 0.001);
   design (_phase90_16, 5e-05);
   design (_phase90_32, 5e-05);
}



// table_ptr must give room for four tables of max_block_len rounded up to a multiple of 4: 208
// floats for 50 samples. The voice keeps the pointer and rewrites the tables in each block. Values
// already derived from the old rate are not updated here, so set_osc and set_bpf must follow a
// rate change.
void  PhasedVoice::prepare (float sample_freq, int max_block_len, float *table_ptr)
{
   assert (sample_freq > 0);
   assert (max_block_len > 0);
   assert (table_ptr != nullptr);

   _sample_freq   = sample_freq;
   _inv_fs        = 1 / sample_freq;
   _max_block_len = max_block_len;
   _n4            = fstb::round_up_4 (max_block_len);
   _table_ptr     = table_ptr;

   // Room for the longest all-pass delay, so that changing it never
   // allocates.
   _chain_max = int (std::ceil (0.001f * sample_freq));
   // The limit is 1 ms, so 45 stages at 44100 Hz.
   _chain.reserve (_chain_max);

   clear_buffers ();
}



// speed is in Hz and phase_ofs in turns. The running phase is left alone, so a new speed changes
// the slope of the oscillator without a jump.
void  PhasedVoice::set_osc (float speed, int depth_idx, float phase_ofs, bool hold_flag, bool dir_up_flag)
{
   assert (depth_idx >= 0 && depth_idx < _nbr_depths);

   _speed       = speed;
   _inc         = _two_pi * double (speed) / double (_sample_freq);
   // A negative step reverses the rotation, which swaps the shift directions of the two outputs.
   if (dir_up_flag)
   {
      _inc = -_inc;
   }
   _depth_idx   = depth_idx;
   _ofs_angle   = _two_pi * double (phase_ofs);
   _omega       = _set_angle + _ofs_angle;
   _hold_flag   = hold_flag;
   _dir_up_flag = dir_up_flag;
   _step_recompute_flag = true;
}



// color is in turns: 0.25 gives a phasor of cosine 0 and sine 1. The phasor serves blocks where
// the colour is steady; the level is reached by a ramp.
void  PhasedVoice::set_feedback (float level, float color)
{
   _fdbk_level = level;
   _color      = color;
   const double   psi = _two_pi * double (color);
   _color_phasor._cos = float (cos (psi));
   _color_phasor._sin = float (sin (psi));
}



void  PhasedVoice::set_bpf (float freq, float q)
{
   _bpf_freq       = freq;
   _bpf_q          = q;
   // A q below the threshold bypasses the filter, which also keeps the division by q in update_bpf
   // away from zero.
   _bpf_flag       = (q >= 0.101f);
   _bpf_dirty_flag = true;
}



// phase is in turns and adds to the offset from set_osc. The next block glides to the new sum.
void  PhasedVoice::set_phase_set (float phase)
{
   _set_angle = _two_pi * double (phase);
   _omega     = _ofs_angle + _set_angle;
   _step_recompute_flag = true;
}



// delay is in seconds and must not be negative. Both values take effect in update_chain at the
// start of the next block.
void  PhasedVoice::set_allpass (float delay, float coef)
{
   _ap_delay = delay;
   _ap_coef  = coef;
}



// Returns to the state before any setter call but keeps what prepare gave. The networks need their
// own restart, since clear_buffers leaves their previous input and bank index. The all-pass chain
// empties at the next block, when update_chain finds a zero delay.
void  PhasedVoice::restart ()
{
   _speed        = 0;
   _hold_flag    = false;
   _dir_up_flag  = false;
   _fdbk_level   = 0;
   _color        = 0;
   _ap_delay     = 0;
   _ap_coef      = 0;
   _phase        = 0;
   _inc          = 0;
   _ofs_angle    = 0;
   _set_angle    = 0;
   _omega        = 0;
   _omega_old    = 0;
   _fdbk_gain    = 0;
   _color_phasor = Phasor ();
   _bpf_freq     = 640;
   _bpf_q        = 0.1f;
   _step_recompute_flag = true;
   _bpf_dirty_flag      = true;
   _bpf_flag            = false;
   _depth_idx    = 0;
   _osc_step     = Phasor ();
   _osc_step4    = Phasor ();
   _phase90_4.restart ();
   _phase90_8.restart ();
   _phase90_16.restart ();
   _phase90_32.restart ();
   // Comes after _color is reset, because it copies _color to _color_old.
   clear_buffers ();
}



// Silences the signal path only: oscillator phase, offsets and feedback gain carry on.
void  PhasedVoice::clear_buffers ()
{
   _phase90_4.clear_buffers ();
   _phase90_8.clear_buffers ();
   _phase90_16.clear_buffers ();
   _phase90_32.clear_buffers ();
   for (auto &bpf : _bpf_arr)
   {
      bpf.clear_buffers ();
   }
   _fb = 0;
   _chain.clear_buffers ();
   // Equal values mean no colour ramp in the next block.
   _color_old = _color;
}



void  PhasedVoice::process_block (float dst0 [], float dst1 [], const float src [], int nbr_spl)
{
   assert (dst0 != nullptr);
   assert (dst1 != nullptr);
   assert (src != nullptr);

   begin_block (nbr_spl);
   run_loop_any (dst0, dst1, src, nbr_spl);
   end_block (dst0, dst1, nbr_spl);
}



// Same result as one process_block call per voice, with both voices advanced together when their
// depth and chain length match. Each voice needs its own tables, as both sets are filled before
// the loop reads them.
void  PhasedVoice::process_block_pair (PhasedVoice &voice_a, float dst_a0 [], float dst_a1 [], const float src_a [], PhasedVoice &voice_b, float dst_b0 [], float dst_b1 [], const float src_b [], int nbr_spl)
{
   assert (&voice_a != &voice_b);
   assert (voice_a._table_ptr != voice_b._table_ptr);
   assert (dst_a0 != nullptr);
   assert (dst_a1 != nullptr);
   assert (src_a != nullptr);
   assert (dst_b0 != nullptr);
   assert (dst_b1 != nullptr);
   assert (src_b != nullptr);

   voice_a.begin_block (nbr_spl);
   voice_b.begin_block (nbr_spl);

   // Lengths are compared only now because begin_block may change them.
   const int      len = voice_a._chain.get_length ();
   if (   voice_a._depth_idx != voice_b._depth_idx
       || len != voice_b._chain.get_length ())
   {
      // Voice A finishes its block before voice B reads any input, so the outputs of A must not
      // overlap src_b.
      voice_a.run_loop_any (dst_a0, dst_a1, src_a, nbr_spl);
      voice_b.run_loop_any (dst_b0, dst_b1, src_b, nbr_spl);
   }
   else if (len > 0)
   {
      run_loop_pair_depth <true> (
         voice_a, dst_a0, dst_a1, src_a, voice_b, dst_b0, dst_b1, src_b, nbr_spl
      );
   }
   else
   {
      run_loop_pair_depth <false> (
         voice_a, dst_a0, dst_a1, src_a, voice_b, dst_b0, dst_b1, src_b, nbr_spl
      );
   }

   voice_a.end_block (dst_a0, dst_a1, nbr_spl);
   voice_b.end_block (dst_b0, dst_b1, nbr_spl);
}



// All-pass chain, oscillator and colour tables of the block
void  PhasedVoice::begin_block (int nbr_spl)
{
   assert (_table_ptr != nullptr);
   assert (nbr_spl > 0 && nbr_spl <= _max_block_len);

   update_chain ();

   // Oscillator: the tables run from the phase before this block's advance.
   // A change of the offsets is spread over the block by the step.
   const double   angle = _phase + _omega_old;
   // Hold freezes the running phase, though offset changes still move the oscillator. The
   // remainder keeps the phase within +/-pi, so precision does not fade as time goes on.
   if (! _hold_flag)
   {
      _phase = std::remainder (_phase + double (nbr_spl) * _inc, _two_pi);
   }
   if (_step_recompute_flag)
   {
      _step_recompute_flag = false;
      double         d = _hold_flag ? 0.0 : _inc;
      if (_omega != _omega_old)
      {
         // A quarter turn spread over 64 samples adds 1.5708 / 64, about 0.0245 rad per sample.
         // The next block then starts exactly at the new offset.
         d += (_omega - _omega_old) / double (nbr_spl);
         // This step includes a glide that belongs to the current block only, so the next block
         // must compute it again without the glide.
         _step_recompute_flag = true;
      }
      _osc_step  = Phasor { float (cos (d    )), float (sin (d    )) };
      _osc_step4 = Phasor { float (cos (d * 4)), float (sin (d * 4)) };
   }
   // Four tables of _n4 values lie end to end: oscillator cosine and sine, then colour cosine and
   // sine. fill_phasor may write up to three values past nbr_spl, which the rounding of _n4
   // absorbs.
   fill_phasor (_table_ptr, _table_ptr + _n4, nbr_spl, angle, _osc_step, _osc_step4);

   // Colour, ramped over the block when it changed
   float *        ccos_ptr = _table_ptr + 2 * _n4;
   float *        csin_ptr = _table_ptr + 3 * _n4;
   // The ramp runs straight between the two values and does not wrap: going from 0.9 to 0.1 turn
   // passes through 0.5.
   if (_color != _color_old)
   {
      const double   a0 = _two_pi * double (_color_old);
      const double   a1 = _two_pi * double (_color);
      const double   d  = (a1 - a0) / double (nbr_spl);
      fill_phasor (
         ccos_ptr, csin_ptr, nbr_spl, a0,
         Phasor { float (cos (d    )), float (sin (d    )) },
         Phasor { float (cos (d * 4)), float (sin (d * 4)) }
      );
   }
   else
   {
      std::fill (ccos_ptr, ccos_ptr + nbr_spl, _color_phasor._cos);
      std::fill (csin_ptr, csin_ptr + nbr_spl, _color_phasor._sin);
   }
}



// After the sample loop: band-pass, saturator, the block's values kept
void  PhasedVoice::end_block (float dst0 [], float dst1 [], int nbr_spl)
{
   // The loop has ramped from the old gain, so the target becomes the next starting point only
   // here.
   _fdbk_gain = _fdbk_level;

   if (_bpf_flag)
   {
      // Coefficients are computed when the filter is in use; while it is bypassed, the request
      // stays pending.
      if (_bpf_dirty_flag)
      {
         update_bpf ();
         _bpf_dirty_flag = false;
      }
      _bpf_arr [0].process_block (dst0, dst0, nbr_spl);
      _bpf_arr [1].process_block (dst1, dst1, nbr_spl);
   }

   // Band-pass and saturator sit outside the feedback loop, whose last value was stored before
   // this step.
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      dst0 [pos] = saturate (dst0 [pos]);
      dst1 [pos] = saturate (dst1 [pos]);
   }

   // Closes the colour and offset glides: until the setters change them again, the next blocks see
   // no difference.
   _color_old = _color;
   _omega_old = _omega;
}



// Stage count ceil (x_d - 0.001): a delay just above a whole number of
// samples adds no stage. The last stage takes the fraction, bent from the
// pass-through coefficient +/-1 towards c.
void  PhasedVoice::update_chain ()
{
   const float    x_d = _ap_delay * _sample_freq;
   const float    lim = x_d - 0.001f;
   int            len = 0;
   if (lim > 0)
   {
      // The cap keeps the chain within the reserved capacity. A capped delay exceeds len, so the
      // fractional step below does not apply.
      len = int (std::min (std::ceil (lim), float (_chain_max)));
   }

   const int      len_old = _chain.get_length ();
   if (len > len_old)
   {
      // Added stages start from the memory of the last one, near the running signal, as starting
      // from zero would cause a jump. An empty chain has no such stage and uses 0.
      const float    mem =
         (len_old > 0) ? _chain.use_stage (len_old - 1)._mem : 0.f;
      _chain.set_length (len);
      for (int k = len_old; k < len; ++k)
      {
         _chain.use_stage (k)._mem = mem;
      }
   }
   else if (len < len_old)
   {
      _chain.set_length (len);
   }

   // Sets every stage first, so that the last one can then be overridden.
   _chain.set_coef_all (_ap_coef);
   if (x_d < float (len))
   {
      const float    c0 = (_ap_coef >= 0) ? 1.f : -1.f;
      // With 4.41 samples and c = 0.5, five stages run and the last gets 1 - 0.5 * 0.41 = 0.795. A
      // stage thus enters as a pass-through and reaches c when the delay becomes a whole number.
      _chain.set_coef (len - 1, c0 + (_ap_coef - c0) * (x_d - float (len - 1)));
   }
}



// Four lanes start at angle, angle + d, angle + 2 d and angle + 3 d, then
// turn by 4 d per group. Writes whole groups of four.
void  PhasedVoice::fill_phasor (float cos_ptr [], float sin_ptr [], int nbr_spl, double angle, Phasor step, Phasor step4)
{
   fstb::Vf32     c;
   fstb::Vf32     s;
   // Each block starts from the double-precision angle, so the rounding drift of the recurrence
   // does not build up from block to block.
   c [0] = float (cos (angle));
   s [0] = float (sin (angle));
   for (int lane = 1; lane < 4; ++lane)
   {
      c [lane] = c [lane - 1] * step._cos - s [lane - 1] * step._sin;
      s [lane] = c [lane - 1] * step._sin + s [lane - 1] * step._cos;
   }

   const fstb::Vf32  c4 = { step4._cos, step4._cos, step4._cos, step4._cos };
   const fstb::Vf32  s4 = { step4._sin, step4._sin, step4._sin, step4._sin };
   for (int pos = 0; pos < nbr_spl; pos += 4)
   {
      // Copying bytes puts no alignment demand on the tables. Six samples write eight values.
      std::memcpy (cos_ptr + pos, &c, sizeof (c));
      std::memcpy (sin_ptr + pos, &s, sizeof (s));
      // Kept aside because the new sine still needs the old cosine.
      const fstb::Vf32  c_nxt = c * c4 - s * s4;
      s = c * s4 + s * c4;
      c = c_nxt;
   }
}



// Feedback gain ramps linearly from its last value to the level.
PhasedVoice::LoopState  PhasedVoice::make_loop_state (int nbr_spl) const
{
   LoopState      st;
   st._cos_ptr  = _table_ptr;
   st._sin_ptr  = _table_ptr + _n4;
   st._ccos_ptr = _table_ptr + 2 * _n4;
   st._csin_ptr = _table_ptr + 3 * _n4;
   st._g0       = _fdbk_gain;
   // Going from 0 to 0.8 over 64 samples steps by 0.0125: the last sample uses 0.7875 and the next
   // block starts at 0.8.
   st._dg       = (_fdbk_level - _fdbk_gain) * fstb::rcp_uint <float> (nbr_spl);
   // The loops work on this copy and must store it back when they end.
   st._fb       = _fb;

   return st;
}



// u: input plus feedback, through the all-pass chain
template <class P90>
void  PhasedVoice::run_sample (LoopState &st, P90 &phase90, int pos, float x, float u, float &out0, float &out1)
{
   float          re;
   float          im;
   phase90.process_sample_inl (re, im, u);

   const float    c  = st._cos_ptr [pos];
   const float    s  = st._sin_ptr [pos];
   const float    rc = re * c;
   const float    is = im * s;
   // Sum and difference of the two products each keep one sideband, hence the opposite shifts.
   out0 = rc + is;
   out1 = rc - is;

   // Colour turns the im term only.
   const float    g = st._g0 + st._dg * float (pos);
   // The bracket with both phasors is cos (theta + psi), theta being the oscillator angle and psi
   // the colour; at a quarter turn it becomes -s. The dry input x joins the feedback too. The
   // result is added to the next input, so the loop delay is one sample plus that of the filters.
   const float    v = g * (x + rc + is * (c * st._ccos_ptr [pos] - s * st._csin_ptr [pos]));
   st._fb = clip_feedback (v);
}



// CHAIN is fixed at compile time, so an empty chain costs nothing per sample. The input is read
// before the outputs are written, which lets one of them share its buffer.
template <class P90, bool CHAIN>
void  PhasedVoice::run_loop (P90 &phase90, float dst0 [], float dst1 [], const float src [], int nbr_spl)
{
   LoopState      st = make_loop_state (nbr_spl);
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    x = src [pos];
      float          u = st._fb + x;
      if (CHAIN)
      {
         u = _chain.process_sample (u);
      }
      run_sample (st, phase90, pos, x, u, dst0 [pos], dst1 [pos]);
   }
   _fb = st._fb;
}



void  PhasedVoice::run_loop_any (float dst0 [], float dst1 [], const float src [], int nbr_spl)
{
   if (_chain.get_length () > 0)
   {
      run_loop_depth <true> (dst0, dst1, src, nbr_spl);
   }
   else
   {
      run_loop_depth <false> (dst0, dst1, src, nbr_spl);
   }
}



template <bool CHAIN>
void  PhasedVoice::run_loop_depth (float dst0 [], float dst1 [], const float src [], int nbr_spl)
{
   // Each case names the concrete network type, so the loop calls its inline routine without
   // virtual dispatch. Depth index 3 falls to the default case.
   switch (_depth_idx)
   {
   case 0:  run_loop <Phase90Simd <4> , CHAIN> (_phase90_4 , dst0, dst1, src, nbr_spl); break;
   case 1:  run_loop <Phase90Simd <8> , CHAIN> (_phase90_8 , dst0, dst1, src, nbr_spl); break;
   case 2:  run_loop <Phase90Simd <16>, CHAIN> (_phase90_16, dst0, dst1, src, nbr_spl); break;
   default: run_loop <Phase90Simd <32>, CHAIN> (_phase90_32, dst0, dst1, src, nbr_spl); break;
   }
}



// Both inputs are read before any output of that position is written. The voices share no signal:
// each keeps its own feedback and network.
template <class P90, bool CHAIN>
void  PhasedVoice::run_loop_pair (PhasedVoice &voice_a, P90 &phase90_a, float dst_a0 [], float dst_a1 [], const float src_a [], PhasedVoice &voice_b, P90 &phase90_b, float dst_b0 [], float dst_b1 [], const float src_b [], int nbr_spl)
{
   LoopState      st_a = voice_a.make_loop_state (nbr_spl);
   LoopState      st_b = voice_b.make_loop_state (nbr_spl);
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    x_a = src_a [pos];
      const float    x_b = src_b [pos];
      float          u_a = st_a._fb + x_a;
      float          u_b = st_b._fb + x_b;
      if (CHAIN)
      {
         // Advances both chains in one call and updates u_a and u_b in place, which is why the
         // caller requires equal lengths.
         dsp::iir::AllPass1pChain::process_sample_pair (
            voice_a._chain, u_a, voice_b._chain, u_b
         );
      }
      run_sample (st_a, phase90_a, pos, x_a, u_a, dst_a0 [pos], dst_a1 [pos]);
      run_sample (st_b, phase90_b, pos, x_b, u_b, dst_b0 [pos], dst_b1 [pos]);
   }
   voice_a._fb = st_a._fb;
   voice_b._fb = st_b._fb;
}



template <bool CHAIN>
void  PhasedVoice::run_loop_pair_depth (PhasedVoice &voice_a, float dst_a0 [], float dst_a1 [], const float src_a [], PhasedVoice &voice_b, float dst_b0 [], float dst_b1 [], const float src_b [], int nbr_spl)
{
   PhasedVoice &  a = voice_a;
   PhasedVoice &  b = voice_b;
   // The depth of voice A selects the network for both voices, so the caller must have checked
   // that they agree.
   switch (a._depth_idx)
   {
   case 0:
      run_loop_pair <Phase90Simd <4> , CHAIN> (a, a._phase90_4 , dst_a0, dst_a1, src_a, b, b._phase90_4 , dst_b0, dst_b1, src_b, nbr_spl);
      break;
   case 1:
      run_loop_pair <Phase90Simd <8> , CHAIN> (a, a._phase90_8 , dst_a0, dst_a1, src_a, b, b._phase90_8 , dst_b0, dst_b1, src_b, nbr_spl);
      break;
   case 2:
      run_loop_pair <Phase90Simd <16>, CHAIN> (a, a._phase90_16, dst_a0, dst_a1, src_a, b, b._phase90_16, dst_b0, dst_b1, src_b, nbr_spl);
      break;
   default:
      run_loop_pair <Phase90Simd <32>, CHAIN> (a, a._phase90_32, dst_a0, dst_a1, src_a, b, b._phase90_32, dst_b0, dst_b1, src_b, nbr_spl);
      break;
   }
}



// Bilinear transform of k s / (s^2 + k s + 1) with k = 1 / q. The gain at the centre frequency is
// 1 for any q, with zeros at DC and at half the sample rate. For a quarter of the rate and q = 1,
// t = 1 and a0 = 3, so b = 1/3, 0, -1/3 and a = 1, 0, 1/3.
void  PhasedVoice::update_bpf ()
{
   const double   k   = 1 / double (_bpf_q);
   const double   t   = dsp::iir::BilinDbl::prewarp (double (_bpf_freq) * double (_inv_fs), 1);
   const double   kt  = k * t;
   const double   t2  = t * t;
   const double   a0  = 1 + kt + t2;
   const float    b [3] = { float (kt / a0), 0, float (-kt / a0) };
   const float    a [3] = { 1, float (2 * (1 - t2) / a0), float ((1 - kt + t2) / a0) };
   for (auto &bpf : _bpf_arr)
   {
      bpf.set_z_eq (b, a);
   }
}

} // namespace phase1
} // namespace pi
} // namespace mfx
