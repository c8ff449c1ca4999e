#pragma once

#include "effects/phase1/Phase90Simd.h"
#include "fstb/Vf32.h"
#include "mfx/dsp/iir/AllPass1pChain.h"
#include "mfx/dsp/iir/Biquad.h"

#include <algorithm>
#include <array>

namespace mfx
{
namespace pi
{
namespace phase1
{

// One channel of the Hilbert phaser. The input plus the feedback runs
// through an all-pass delay chain and a quadrature network; the pair (re,
// im) is rotated by the oscillator angle t: out0 = re cos t + im sin t,
// out1 = re cos t - im sin t, each then band-passed (when on) and
// saturated. The feedback takes the input and the rotated pair, its im
// term turned by the colour angle, through a cubic soft clipper.
class alignas (16) PhasedVoice
{
public:
   static constexpr int _nbr_depths = 4;

                  PhasedVoice ();

   // table_ptr: 4 * N4 floats shared with other voices, N4 the maximum
   // block length rounded up to a multiple of 4. Clears the buffers.
   void           prepare (float sample_freq, int max_block_len, float *table_ptr);

   // depth_idx: 0 to 3 (4, 8, 16 or 32 coefficients). Angles in turns.
   void           set_osc (float speed, int depth_idx, float phase_ofs, bool hold_flag, bool dir_up_flag);
   void           set_feedback (float level, float color);
   void           set_bpf (float freq, float q);
   void           set_phase_set (float phase);
   // delay in seconds, 0 to 0.001
   void           set_allpass (float delay, float coef);

   // Signal history only: the oscillator phase, the feedback gain and the
   // settings stay.
   void           clear_buffers ();
   // As construction and the last prepare leave it: oscillator, colour and
   // settings at their start, buffers silent. Allocates nothing.
   void           restart ();

   // 1 <= nbr_spl <= the maximum block length
   void           process_block (float dst0 [], float dst1 [], const float src [], int nbr_spl);
   // Two voices on tables of their own, side by side: the same results as
   // one block after the other, with their sample loops overlapping when
   // both have the same depth and delay.
   static void    process_block_pair (PhasedVoice &voice_a, float dst_a0 [], float dst_a1 [], const float src_a [], PhasedVoice &voice_b, float dst_b0 [], float dst_b1 [], const float src_b [], int nbr_spl);

   // Clipped feedback sample that goes into the next input sample
   float          get_feedback () const { return _fb; }
   const dsp::iir::AllPass1pChain &
                  use_chain () const { return _chain; }

   // Flat at both ends: 2 gives 1, -5 gives -2.5.
   static inline float
                  saturate (float x);
   // v - (4/27) v^3 on v limited to +/-1.5, so |result| <= 1.
   static inline float
                  clip_feedback (float v);

private:
   class Phasor
   {
   public:
      float       _cos = 1;
      float       _sin = 0;
   };

   // What the sample loop reads and carries for one voice during a block
   class LoopState
   {
   public:
      const float *  _cos_ptr;
      const float *  _sin_ptr;
      const float *  _ccos_ptr;
      const float *  _csin_ptr;
      float       _g0;
      float       _dg;
      float       _fb;
   };

   void           begin_block (int nbr_spl);
   void           end_block (float dst0 [], float dst1 [], int nbr_spl);
   void           update_chain ();
   static void    fill_phasor (float cos_ptr [], float sin_ptr [], int nbr_spl, double angle, Phasor step, Phasor step4);
   LoopState      make_loop_state (int nbr_spl) const;
   template <class P90>
   static inline void
                  run_sample (LoopState &st, P90 &phase90, int pos, float x, float u, float &out0, float &out1);
   template <class P90, bool CHAIN>
   void           run_loop (P90 &phase90, float dst0 [], float dst1 [], const float src [], int nbr_spl);
   void           run_loop_any (float dst0 [], float dst1 [], const float src [], int nbr_spl);
   template <bool CHAIN>
   void           run_loop_depth (float dst0 [], float dst1 [], const float src [], int nbr_spl);
   template <class P90, bool CHAIN>
   static void    run_loop_pair (PhasedVoice &voice_a, P90 &phase90_a, float dst_a0 [], float dst_a1 [], const float src_a [], PhasedVoice &voice_b, P90 &phase90_b, float dst_b0 [], float dst_b1 [], const float src_b [], int nbr_spl);
   template <bool CHAIN>
   static void    run_loop_pair_depth (PhasedVoice &voice_a, float dst_a0 [], float dst_a1 [], const float src_a [], PhasedVoice &voice_b, float dst_b0 [], float dst_b1 [], const float src_b [], int nbr_spl);
   void           update_bpf ();

   float          _sample_freq   = 44100;
   float          _inv_fs        = float (1.0 / 44100);
   float          _speed         = 0;
   bool           _hold_flag     = false;
   bool           _dir_up_flag   = false;
   float          _fdbk_level    = 0;
   float          _color         = 0;   // Turns
   float          _color_old     = 0;
   float          _ap_delay      = 0;   // s
   float          _ap_coef       = 0;
   double         _phase         = 0;   // Radians, kept within one turn
   double         _inc           = 0;   // Radians per sample, signed
   double         _ofs_angle     = 0;
   double         _set_angle     = 0;
   double         _omega         = 0;   // Offset + phase-set angles
   double         _omega_old     = 0;
   float          _fdbk_gain     = 0;
   float          _fb            = 0;
   Phasor         _color_phasor;
   float          _bpf_freq      = 640;
   float          _bpf_q         = 0.1f;
   bool           _step_recompute_flag = true;
   bool           _bpf_dirty_flag      = true;
   bool           _bpf_flag            = false;

   Phase90Simd <4>
                  _phase90_4;
   Phase90Simd <8>
                  _phase90_8;
   Phase90Simd <16>
                  _phase90_16;
   Phase90Simd <32>
                  _phase90_32;
   int            _depth_idx     = 0;

   Phasor         _osc_step;     // One sample
   Phasor         _osc_step4;    // Four samples

   float *        _table_ptr     = nullptr;
   int            _max_block_len = 0;
   int            _n4            = 0;
   int            _chain_max     = 0;

   std::array <dsp::iir::Biquad, 2>
                  _bpf_arr;
   dsp::iir::AllPass1pChain
                  _chain;

}; // class PhasedVoice



float PhasedVoice::saturate (float x)
{
   const float    xc = std::min (2.f, std::max (-5.f, x));
   const float    k  = (xc < 0) ? 0.1f : -0.25f;

   return xc + xc * xc * k;
}



float PhasedVoice::clip_feedback (float v)
{
   const float    vc = std::min (1.5f, std::max (-1.5f, v));

   return (1 - 0.14814815f * vc * vc) * vc;
}

} // namespace phase1
} // namespace pi
} // namespace mfx
