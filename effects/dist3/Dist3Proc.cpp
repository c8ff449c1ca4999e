/*
 * Distorts up to two channels, one sub-block at a time. Setters store targets and flags or
 * redesign filters; process_sub_block then advances the shared ramps and takes the channels
 * through filtering, bias and drive into separate 4x buffers, where the recursions and the shaping
 * run before the return to the host rate. With feedback on, a ring per channel hands the
 * compensated output to the envelope 16 samples later. reset has to come before the first
 * sub-block, because it sizes the buffers and supplies the rate that the filter designs need.
 */
#include "effects/dist3/Dist3Proc.h"

#include "mfx/dsp/dly/RingBufVectorizer.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace dist3
{

namespace
{

constexpr float   _hpf5_freq   = 5;      // Hz
// At 4x this cuts at 40 Hz.
constexpr float   _dc_hpf_freq = 10;     // Hz at the host rate

// Soft half-wave rectifier: 0 below -1/16, identity above 1/16, a parabola
// between with matching slopes
inline float rectify (float v)
{
   // The factor 4 below is 1 / (4 h). It makes the parabola meet the identity at v = h, where u =
   // 1/8 gives 4 / 64 = 1/16 with slope 8 u = 1. At v = 0 the result is 1/64. Changing h without
   // the factor would open a step there.
   constexpr float   h = 1.f / 16;
   if (v < -h)
   {
      return 0;
   }
   if (v < h)
   {
      const float    u = v + h;
      return 4 * u * u;
   }
   return v;
}

} // namespace



Dist3Proc::Dist3Proc ()
{
   dsp::mix::Align::setup ();

   const dsp::iir::Coefs4x &  coefs = dsp::iir::Coefs4x::use_std ();
   for (auto &chn : _chn_arr)
   {
      chn._us.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   }
}



void  Dist3Proc::reset (double sample_freq, int max_buf_len)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   _sample_freq = float (sample_freq);
   _inv_fs      = float (1 / sample_freq);
   // Rounds up to a multiple of 4: a maximum of 50 samples gives 52, and 208 in the 4x buffers.
   const size_t   len = (size_t (max_buf_len) + 3) & ~size_t (3);
   _buf_sig.resize (len);
   _buf_bias.resize (len);
   for (int chn_idx = 0; chn_idx < _max_nbr_chn; ++chn_idx)
   {
      _buf_sig_ovr_arr [size_t (chn_idx)].resize (len * 4);
      _buf_bias_ovr_arr [size_t (chn_idx)].resize (len * 4);
   }

   // Must follow the storing of _sample_freq, which the design reads, and precede update_flt_out,
   // which folds this section into the output filter.
   design_first_order (_hpf5_b, _hpf5_a, _hpf5_freq, 1, 0);

   const float    fs4 = 4 * _sample_freq;
   // Ends on the smallest power of two that holds the delay plus a full sub-block: 64 samples need
   // 64 + 16 = 80, hence 128. The power of two is what lets ring_size - 1 act as a mask.
   int            ring_size = 1;
   while (ring_size <= max_buf_len + _fdbk_dly - 1)
   {
      ring_size *= 2;
   }
   for (auto &chn : _chn_arr)
   {
      chn._slew_in.set_sample_freq (fs4);
      chn._slew_out.set_sample_freq (fs4);
      chn._shaper_a.set_sample_freq (fs4);
      chn._shaper_b.set_sample_freq (fs4);
      chn._psu.set_sample_freq (fs4);

      chn._ring.resize (size_t (ring_size));
      chn._ring_size = ring_size;
      chn._ring_mask = ring_size - 1;
      chn._pos_w     = chn._pos_w & chn._ring_mask;
      chn._pos_r     = (chn._pos_r + chn._ring_dly - _fdbk_dly) & chn._ring_mask;
      // Has to be set before clear_buffers runs below, which uses the delay to zero the ring and
      // to place the write position.
      chn._ring_dly  = _fdbk_dly;
   }
   update_dc_hpf ();
   update_bias_lpf ();
   update_flt_out ();

   clear_buffers ();
}



void  Dist3Proc::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._flt_in.clear_buffers ();
      chn._bias_lpf.clear_buffers ();
      chn._dc_hpf.clear_buffers ();
      chn._flt_out.clear_buffers ();
      chn._slew_in._y  = 0;
      chn._slew_out._y = 0;
      chn._bias_last   = 0;
      chn._us.clear_buffers ();
      chn._ds.clear_buffers ();
      chn._shaper_a.clear_buffers ();
      chn._shaper_b.clear_buffers ();
      chn._psu.clear_buffers ();
      // Zeroing the stretch between the read and write positions is enough. After reset, the first
      // 16 samples read are these zeros, and whatever lies further on is overwritten before the
      // read position gets there.
      std::fill (chn._ring.begin (), chn._ring.begin () + chn._ring_dly, 0.f);
      chn._pos_r = 0;
      chn._pos_w = chn._ring_dly;
   }
   for (Ramp *r_ptr : { &_gain, &_comp, &_bias_stat, &_bias_dyn })
   {
      r_ptr->snap ();
   }
   // The input filter is designed in process_sub_block, so after a reset this flag is what makes
   // it pick up the new rate.
   _flt_in_dirty_flag = true;
}



void  Dist3Proc::set_hpf_freq (float freq)
{
   assert (freq > 0);

   _hpf_freq          = freq;
   _flt_in_dirty_flag = true;
}



void  Dist3Proc::set_lpf_freq (float freq)
{
   assert (freq > 0);

   _lpf_freq = freq;
   update_flt_out ();
}



void  Dist3Proc::set_bias_lpf_freq (float freq)
{
   assert (freq > 0);

   _bias_lpf_freq = freq;
   update_bias_lpf ();
}



void  Dist3Proc::set_slew_rate_in (float rate)
{
   for (auto &chn : _chn_arr)
   {
      chn._slew_in.set_rate (rate);
   }
}



void  Dist3Proc::set_slew_rate_out (float rate)
{
   for (auto &chn : _chn_arr)
   {
      chn._slew_out.set_rate (rate);
   }
}



void  Dist3Proc::set_bias_stat (float bias)
{
   _bias_stat._tgt = bias;
}



void  Dist3Proc::set_bias_dyn (float bias)
{
   _bias_dyn._tgt = bias;
}



void  Dist3Proc::set_bias_fdbk (bool fdbk_flag)
{
   _bias_fdbk_flag = fdbk_flag;
}



bool  Dist3Proc::is_bias_fdbk () const
{
   return _bias_fdbk_flag;
}



// Drive x compensation is 1 below a gain of 1, the gain from 1 on.
void  Dist3Proc::set_gain (float gain)
{
   // A gain of 0.5 gives a drive of 4 and a compensation of 0.25, product 1; a gain of 10 gives 80
   // and 0.125, product 10. The shelf of the input filter depends on the drive, hence the flag.
   _gain._tgt = 8 * gain;
   _comp._tgt = (gain < 1) ? 0.125f / gain : 0.125f;
   _flt_in_dirty_flag = true;
}



void  Dist3Proc::set_class_b (bool class_b_flag)
{
   _class_b_flag = class_b_flag;
}



void  Dist3Proc::set_type (int type)
{
   for (auto &chn : _chn_arr)
   {
      chn._shaper_a.set_type (type);
      chn._shaper_b.set_type (type);
   }
}



void  Dist3Proc::set_psu_overload (bool ovrl_flag)
{
   _psu_ovrl_flag = ovrl_flag;
}



void  Dist3Proc::set_psu_load (float load)
{
   assert (load > 0);

   for (auto &chn : _chn_arr)
   {
      chn._psu.set_amp (1 / load);
   }
}



void  Dist3Proc::set_psu_freq (float freq)
{
   for (auto &chn : _chn_arr)
   {
      chn._psu.set_mains_freq (freq);
   }
}



void  Dist3Proc::process_sub_block (float * const dst_arr [], const float * const src_arr [], int nbr_spl, int nbr_chn)
{
   assert (nbr_spl >= 0);
   assert (nbr_spl <= int (_buf_sig.size ()));
   // process_envelope reads nbr_spl samples of the ring before write_ring adds those of this
   // sub-block. Past 16 samples, it would read positions not yet written.
   assert (! _bias_fdbk_flag || nbr_spl <= _fdbk_dly);
   assert (nbr_chn <= _max_nbr_chn);

   const float    inv_len = (nbr_spl > 0) ? 1.f / float (nbr_spl) : 0.f;
   // Advanced once per sub-block and not per channel, so that both channels follow the same
   // curves. This also has to precede update_flt_in, which reads the new _gain._cur.
   for (Ramp *r_ptr : { &_gain, &_comp, &_bias_stat, &_bias_dyn })
   {
      r_ptr->advance (inv_len);
   }
   if (_flt_in_dirty_flag)
   {
      update_flt_in ();
      _flt_in_dirty_flag = false;
   }

   // Channel by channel up to the oversampling; the recursions at 4x run
   // for both channels at once.
   const int      len4    = nbr_spl * 4;
   float *        sig_ptr = _buf_sig.data ();
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [size_t (chn_idx)];
      // _buf_sig and _buf_bias are shared, so a channel's results must reach its own 4x buffers
      // before the next channel starts. The source is consumed here first, because
      // process_envelope may overwrite the destination, which can be the same memory.
      chn._flt_in.process_block (sig_ptr, src_arr [chn_idx], nbr_spl);
      process_envelope (chn, dst_arr [chn_idx], nbr_spl);
      dsp::mix::Align::scale_1_vlrauto (sig_ptr, nbr_spl, _gain._old, _gain._cur);
      chn._us.process_block (_buf_sig_ovr_arr [size_t (chn_idx)].data (), sig_ptr, nbr_spl);
      spread_bias (chn, _buf_bias_ovr_arr [size_t (chn_idx)].data (), nbr_spl);
   }

   process_pair (&Channel::_slew_in, nbr_chn, len4);
   process_pair (&Channel::_dc_hpf, nbr_chn, len4);
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      shape (
         _chn_arr [size_t (chn_idx)],
         _buf_sig_ovr_arr [size_t (chn_idx)].data (),
         _buf_bias_ovr_arr [size_t (chn_idx)].data (),
         len4
      );
   }
   process_pair (&Channel::_slew_out, nbr_chn, len4);

   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn     = _chn_arr [size_t (chn_idx)];
      float *        ovr_ptr = _buf_sig_ovr_arr [size_t (chn_idx)].data ();
      if (_psu_ovrl_flag)
      {
         chn._psu.process_block (ovr_ptr, len4);
      }
      chn._ds.process_block (sig_ptr, ovr_ptr, nbr_spl);
      dsp::mix::Align::scale_1_vlrauto (sig_ptr, nbr_spl, _comp._old, _comp._cur);
      // Stored after the compensation but ahead of the output filter, so the low-pass setting does
      // not affect the feedback envelope.
      if (_bias_fdbk_flag)
      {
         write_ring (chn, sig_ptr, nbr_spl);
      }
      chn._flt_out.process_block (dst_arr [chn_idx], sig_ptr, nbr_spl);
   }
}



// Butterworth by the bilinear transform
void  Dist3Proc::DcHpf::set_freq (double freq, double sample_freq)
{
   // Puts s = k (1 - 1/z) / (1 + 1/z) into s^2 / (s^2 + sqrt (2) s + 1) and divides by a0. For k =
   // 1, a0 is 3.414, which gives _gain = 0.293, _a1 = 0 and _a2 = 0.172.
   const double   k   = dsp::iir::BilinDbl::prewarp (freq, sample_freq);
   const double   k2  = k * k;
   const double   sq2 = std::sqrt (2.0);
   const double   a0  = k2 + sq2 * k + 1;
   _gain = k2 / a0;
   _a1   = 2 * (1 - k2) / a0;
   _a2   = (k2 - sq2 * k + 1) / a0;
}



void  Dist3Proc::DcHpf::clear_buffers ()
{
   _mem_x [0] = 0;
   _mem_x [1] = 0;
   _mem_y [0] = 0;
   _mem_y [1] = 0;
}



void  Dist3Proc::DcHpf::process_block (float data [], int nbr_spl)
{
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      data [pos] = float (process_sample (data [pos]));
   }
}



void  Dist3Proc::DcHpf::process_block_2 (DcHpf &f0, DcHpf &f1, float data_0 [], float data_1 [], int nbr_spl)
{
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      data_0 [pos] = float (f0.process_sample (data_0 [pos]));
      data_1 [pos] = float (f1.process_sample (data_1 [pos]));
   }
}



double   Dist3Proc::DcHpf::process_sample (double x)
{
   // The input terms are summed before scaling, so a constant input c yields c - 2 c + c = 0 and
   // DC cancels exactly. The older memories must be shifted first below, or both would hold the
   // same sample.
   const double   y =
      _gain * ((x - 2 * _mem_x [0]) + _mem_x [1]) - _a1 * _mem_y [0] - _a2 * _mem_y [1];
   _mem_x [1] = _mem_x [0];
   _mem_x [0] = x;
   _mem_y [1] = _mem_y [0];
   _mem_y [0] = y;

   return y;
}



int   Dist3Proc::get_ring_size () const
{
   return _chn_arr [0]._ring_size;
}



void  Dist3Proc::SlewLim::set_sample_freq (float sample_freq)
{
   _sample_freq = sample_freq;
   _inv_fs      = 1 / sample_freq;
   // Turns units per second into units per sample: 1000 at 176400 Hz is about 0.0057. Rate and
   // sample frequency are both kept, so their setters can be called in either order.
   _step_rise   = _rate_rise * _inv_fs;
   _step_fall   = _rate_fall * _inv_fs;
}



void  Dist3Proc::SlewLim::set_rate (float rate)
{
   _rate_rise = rate;
   _rate_fall = rate;
   _step_rise = rate * _inv_fs;
   _step_fall = rate * _inv_fs;
}



void  Dist3Proc::SlewLim::process_block (float data [], int nbr_spl)
{
   const float    step_rise = _step_rise;
   const float    step_fall = _step_fall;
   float          y = _y;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      // With both steps at 0.1 and y at 0, inputs 1, 0.15 and -1 give 0.1, 0.15 and 0.05: the
      // first and last are limited, the second is within reach.
      y = std::max (y - step_fall, std::min (data [pos], y + step_rise));
      data [pos] = y;
   }
   _y = y;
}



void  Dist3Proc::SlewLim::process_block_2 (SlewLim &s0, SlewLim &s1, float data_0 [], float data_1 [], int nbr_spl)
{
   // Gives the same result as process_block on each limiter. The states stay in locals until the
   // end, so s0 and s1 must be distinct objects.
   float          y0 = s0._y;
   float          y1 = s1._y;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      y0 = std::max (y0 - s0._step_fall, std::min (data_0 [pos], y0 + s0._step_rise));
      y1 = std::max (y1 - s1._step_fall, std::min (data_1 [pos], y1 + s1._step_rise));
      data_0 [pos] = y0;
      data_1 [pos] = y1;
   }
   s0._y = y0;
   s1._y = y1;
}



void  Dist3Proc::Ramp::advance (float inv_len)
{
   // Setters touch just _tgt, so a change waits for the next sub-block. Going from 1 to 3 over 16
   // samples gives a step of 0.125: the first sample gets 1, the last 2.875, and the next
   // sub-block starts at 3.
   _old  = _cur;
   _cur  = _tgt;
   _step = (_cur - _old) * inv_len;
}



void  Dist3Proc::Ramp::snap ()
{
   _old  = _tgt;
   _cur  = _tgt;
   _step = 0;
}



// Shelf at the high-pass frequency, down by the drive beyond 1 at low
// frequencies
void  Dist3Proc::update_flt_in ()
{
   // _gain._cur is the drive, 8 times the gain. A gain of 1 therefore lowers the bottom of the
   // shelf to 1/8, while a gain of 1/8 or less makes g = 1 and leaves just the 5 Hz high-pass.
   const double   g = 1 / std::max (1.0, double (_gain._cur));
   set_with_hpf5 (&Channel::_flt_in, _hpf_freq, 1, g);
}



// First-order low-pass
void  Dist3Proc::update_flt_out ()
{
   // Before reset the rate is 0 and no filter can be designed. The frequency is kept, and reset
   // calls this again.
   if (_sample_freq > 0)
   {
      set_with_hpf5 (&Channel::_flt_out, _lpf_freq, 0, 1);
   }
}



// A first-order section (design_first_order) with the 5 Hz high-pass, as
// one biquad of every channel
void  Dist3Proc::set_with_hpf5 (dsp::iir::BiquadDbl Channel::*biq_ptr, double freq, double beta_1, double beta_0)
{
   double         b1 [2];
   double         a1 [2];
   design_first_order (b1, a1, freq, beta_1, beta_0);
   double         b [3];
   double         a [3];
   dsp::iir::BilinDbl::combine (b, a, b1, a1, _hpf5_b, _hpf5_a);
   for (auto &chn : _chn_arr)
   {
      (chn.*biq_ptr).set_z_eq (b, a);
   }
}



void  Dist3Proc::update_bias_lpf ()
{
   if (_sample_freq > 0)
   {
      double         b [3];
      double         a [3];
      dsp::iir::BilinDbl::butterworth_2p (b, a, _bias_lpf_freq, _sample_freq, false);
      for (auto &chn : _chn_arr)
      {
         chn._bias_lpf.set_z_eq (b, a);
      }
   }
}



void  Dist3Proc::update_dc_hpf ()
{
   for (auto &chn : _chn_arr)
   {
      // The design depends on the ratio of the two frequencies, so 10 Hz at the host rate gives
      // the coefficients of 40 Hz at four times that rate.
      chn._dc_hpf.set_freq (_dc_hpf_freq, _sample_freq);
   }
}



// First-order section of H (s) = (beta_1 s + beta_0) / (s + 1) at the host
// rate. b: b0, b1; a: 1, a1
void  Dist3Proc::design_first_order (double b [2], double a [2], double freq, double beta_1, double beta_0) const
{
   // Constant terms come first. At low frequencies the response tends to beta_0 and at high ones
   // to beta_1: { 0, 1 } is a high-pass, { 1, 0 } a low-pass and { g, 1 } a shelf.
   const double   b_s [2] = { beta_0, beta_1 };
   const double   a_s [2] = { 1, 1 };
   dsp::iir::BilinDbl::map_1p (b, a, b_s, a_s, dsp::iir::BilinDbl::prewarp (freq, _sample_freq));
}



// How much the envelope lowers the bias. From the output the envelope
// already carries the drive.
float Dist3Proc::compute_bias_mod (float gain, float bias_dyn) const
{
   // The gain passed in is the drive. With a drive of 8 and bias_dyn at 0.5, class B gives 4,
   // class A from the input 16 and class A from the output 8.
   if (_class_b_flag)
   {
      return gain * bias_dyn;
   }
   if (_bias_fdbk_flag)
   {
      return 16 * bias_dyn;
   }
   return 4 * gain * bias_dyn;
}



// Bias at the host rate in _buf_bias, from the envelope of the filtered
// input or of the ring. dst serves as scratch.
void  Dist3Proc::process_envelope (Channel &chn, float dst [], int nbr_spl)
{
   float *        bias_ptr = _buf_bias.data ();
   if (_bias_fdbk_flag)
   {
      // The read may cross the end of the ring, so it is copied in contiguous pieces: 16 samples
      // from position 120 of 128 take two pieces of 8, and the next read starts at 8.
      dsp::dly::RingBufVectorizer   rbv (chn._ring_size);
      int            done = 0;
      for (rbv.start (nbr_spl, chn._pos_r); rbv.is_rem_elt (); rbv.next ())
      {
         const int      seg_len = rbv.get_seg_len ();
         const float *  ring_ptr = chn._ring.data () + rbv.get_curs_pos (0);
         std::copy (ring_ptr, ring_ptr + seg_len, dst + done);
         done += seg_len;
      }
      chn._pos_r = rbv.get_curs_pos (0);
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         bias_ptr [pos] = std::fabs (dst [pos]);
      }
   }
   else
   {
      const float *  sig_ptr = _buf_sig.data ();
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         bias_ptr [pos] = std::fabs (sig_ptr [pos]);
      }
   }
   chn._bias_lpf.process_block (bias_ptr, bias_ptr, nbr_spl);
   process_bias (bias_ptr, nbr_spl);
}



// data: the smoothed envelope in, the bias out
void  Dist3Proc::process_bias (float data [], int nbr_spl)
{
   // Both weights use the present class and feedback flags, so a switch of either acts from the
   // first sample, while changes of gain and bias are ramped. With a static bias of 0.5, a weight
   // of 16 and an envelope of 0.05, the bias is 0.5 - 0.8 = -0.3.
   const float    w_old  = compute_bias_mod (_gain._old, _bias_dyn._old);
   const float    w_cur  = compute_bias_mod (_gain._cur, _bias_dyn._cur);
   const float    w_step = (w_cur - w_old) * ((nbr_spl > 0) ? 1.f / float (nbr_spl) : 0.f);
   const float    bs_old  = _bias_stat._old;
   const float    bs_step = _bias_stat._step;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    j = float (pos);
      data [pos] = (bs_old + bs_step * j) - (w_old + w_step * j) * data [pos];
   }
}



// The host-rate bias in 4x steps, each ramping from the previous value
void  Dist3Proc::spread_bias (Channel &chn, float dst [], int nbr_spl)
{
   const float *  bias_src = _buf_bias.data ();
   float          b = chn._bias_last;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      // From 0 to 1 the four steps are 0.25, 0.5, 0.75 and 1, so the host-rate value is reached on
      // the last one. _bias_last carries the end value over, which avoids a jump between
      // sub-blocks.
      const float    bn = bias_src [pos];
      const float    d  = bn - b;
      dst [pos * 4    ] = b + d * 0.25f;
      dst [pos * 4 + 1] = b + d * 0.5f;
      dst [pos * 4 + 2] = b + d * 0.75f;
      dst [pos * 4 + 3] = b + d;
      b = bn;
   }
   chn._bias_last = b;
}



// A recursion of each channel on its 4x signal; two channels run side by
// side.
template <class T>
void  Dist3Proc::process_pair (T Channel::*obj_ptr, int nbr_chn, int len)
{
   // With one channel, just channel 0 is run; with none, nothing happens.
   if (nbr_chn == 2)
   {
      T::process_block_2 (
         _chn_arr [0].*obj_ptr, _chn_arr [1].*obj_ptr,
         _buf_sig_ovr_arr [0].data (), _buf_sig_ovr_arr [1].data (), len
      );
   }
   else if (nbr_chn == 1)
   {
      (_chn_arr [0].*obj_ptr).process_block (_buf_sig_ovr_arr [0].data (), len);
   }
}



// Class A or class B on the 4x signal and bias of one channel
void  Dist3Proc::shape (Channel &chn, float sig_ptr [], float bias_ptr [], int len)
{
   namespace mix = dsp::mix;

   if (_class_b_flag)
   {
      // Each half-wave through its own shaper; the negative one counts
      // twice.
      mix::Align::add_sub_ip_2_2 (bias_ptr, sig_ptr, len);
      // The buffers now hold bias + signal and bias - signal, so one rectifier serves both halves
      // and the minus sign restores the negative one. With a bias of -0.25 and a signal of 0.5
      // they hold 0.25 and -0.75: the positive half passes 0.25 and the negative half is 0. A bias
      // below zero thus widens the silent zone around the crossover.
      for (int pos = 0; pos < len; ++pos)
      {
         bias_ptr [pos] = rectify (bias_ptr [pos]);
         sig_ptr [pos]  = -rectify (sig_ptr [pos]);
      }
      chn._shaper_a.process_block (sig_ptr, sig_ptr, len);
      chn._shaper_b.process_block (bias_ptr, bias_ptr, len);
      mix::Align::mix_2_1 (sig_ptr, sig_ptr, bias_ptr, len);
   }
   else
   {
      // The signal counts twice.
      mix::Align::mix_2_1 (sig_ptr, sig_ptr, bias_ptr, len);
      chn._shaper_a.process_block (sig_ptr, sig_ptr, len);
   }
}



void  Dist3Proc::write_ring (Channel &chn, const float src [], int nbr_spl)
{
   dsp::dly::RingBufVectorizer   rbv (chn._ring_size);
   int            done = 0;
   for (rbv.start (nbr_spl, chn._pos_w); rbv.is_rem_elt (); rbv.next ())
   {
      const int      seg_len = rbv.get_seg_len ();
      std::copy (src + done, src + done + seg_len, chn._ring.data () + rbv.get_curs_pos (0));
      done += seg_len;
   }
   // Read and write positions both advance by nbr_spl, and just while feedback is on, so the
   // distance of 16 between them holds.
   chn._pos_w = rbv.get_curs_pos (0);
}



} // namespace dist3
} // namespace pi
} // namespace mfx
