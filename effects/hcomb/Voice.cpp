#include "effects/hcomb/Voice.h"

#include "fstb/Approx.h"
#include "fstb/fnc.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/mix/Generic.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace hcomb
{

namespace
{

constexpr float   _freq_min  = 20;     // Hz
constexpr float   _freq_max  = 2000;   // Hz
constexpr float   _lim_time  = 0.03f;  // s
constexpr float   _lim_level = 0.125f;

} // namespace



Voice::Voice ()
{
   dsp::mix::Generic::setup ();
}



void  Voice::reset (double sample_freq, int max_buf_len, float *buf_in_ptr)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);
   assert (buf_in_ptr != nullptr);

   _sample_freq = float (sample_freq);
   _inv_fs      = 1 / _sample_freq;
   _max_buf_len = max_buf_len;
   _buf_in_ptr  = buf_in_ptr;

   for (auto &comb : _comb_arr)
   {
      comb.set_sample_freq (_sample_freq);
      comb.set_min_freq (_freq_min);
      dsp::dyn::LimiterRms &  lim = comb.use_filter_fdbk ().use_filter <2> ();
      lim.set_sample_freq (sample_freq);
      lim.set_time (_lim_time);
      lim.set_level (_lim_level);
   }

   update_pitch ();
   update_filter ();
   for (auto &comb : _comb_arr)
   {
      comb.set_freq (_freq);
      comb.set_feedback (_fdbk);
   }
   // The combs are already there: nothing to glide or ramp in the first
   // block.
   _in_gain_old = _in_gain;
   _fdbk_old    = _fdbk;
   _freq_old    = _freq;

   clear_buffers ();
}



void  Voice::set_note (float note)
{
   _note = note;
   _pitch_changed_flag = true;
}



void  Voice::set_decay (float t)
{
   _decay = t;
   _pitch_changed_flag = true;
}



void  Voice::set_polarity_neg (bool neg_flag)
{
   _neg_flag = neg_flag;
   _pitch_changed_flag = true;
}



void  Voice::set_filter (float freq, float reso, float damp, const FilterCoefs &coefs)
{
   _flt_freq = freq;
   _flt_reso = reso;
   _flt_damp = damp;
   apply_filter (coefs);
}



void  Voice::update_filter ()
{
   apply_filter (compute_filter (_flt_freq, _flt_reso, _flt_damp, _inv_fs));
}



// The histories stay, so a filter change does not click.
void  Voice::apply_filter (const FilterCoefs &coefs)
{
   for (auto &comb : _comb_arr)
   {
      auto &         cascade = comb.use_filter_fdbk ();
      cascade.use_filter <0> ().set_z_eq (coefs._bq_b, coefs._bq_a);
      cascade.use_filter <1> ().set_z_eq (coefs._op_b, coefs._op_a);
   }
}



void  Voice::clear_buffers ()
{
   for (auto &comb : _comb_arr)
   {
      comb.clear_buffers ();
   }
}



void  Voice::process_block (float * const dst_arr [], const float * const src_arr [], int nbr_chn, int nbr_spl)
{
   assert (nbr_chn <= _nbr_chn);
   assert (nbr_spl > 0 && nbr_spl <= _max_buf_len);

   if (_pitch_changed_flag)
   {
      update_pitch ();
   }
   const bool     glide_flag = (_fdbk != _fdbk_old || _freq != _freq_old);

   for (int chn = 0; chn < nbr_chn; ++chn)
   {
      // Scalar kernel: the source need not be aligned.
      dsp::mix::Generic::copy_1_1_vlrauto (
         _buf_in_ptr, src_arr [chn], nbr_spl, _in_gain_old, _in_gain
      );
      Comb &         comb    = _comb_arr [size_t (chn)];
      float *        dst_ptr = dst_arr [chn];
      if (glide_flag)
      {
         glide_comb (comb, dst_ptr, _buf_in_ptr, nbr_spl);
      }
      else
      {
         comb.process_block (dst_ptr, _buf_in_ptr, nbr_spl);
      }
   }

   _in_gain_old = _in_gain;
   _fdbk_old    = _fdbk;
   _freq_old    = _freq;
}



Voice::FilterCoefs   Voice::compute_filter (float freq, float reso, float damp, float inv_fs)
{
   const float    q     = fstb::Approx::exp2 (-2 * reso * reso);
   const float    damp2 = damp * damp;
   const float    d     = 1 - damp2 * damp2;
   // Keeps the peak's loop gain near 1 however sharp the peak
   const float    b     = std::min (1.f, std::sqrt (q * std::sqrt (2 / (1 + d * d))));

   const double   k  = dsp::iir::BilinDbl::prewarp (double (freq) * double (inv_fs), 1);
   const double   k2 = k * k;

   FilterCoefs    c;
   const double   a0 = 1 + q * k + k2;
   c._bq_b [0] = b * (1 + k + k2) / a0;
   c._bq_b [1] = 2 * b * (1 - k2) / a0;
   c._bq_b [2] = b * (1 - k + k2) / a0;
   c._bq_a [0] = 1;
   c._bq_a [1] = 2 * (1 - k2) / a0;
   c._bq_a [2] = (1 - q * k + k2) / a0;

   c._op_b [0] = float ((1 + d * k) / (1 + k));
   c._op_b [1] = float ((1 - d * k) / (1 + k));
   c._op_a [0] = 1;
   c._op_a [1] = float ((1 - k) / (1 + k));

   return c;
}



float Voice::get_freq () const
{
   return _freq;
}



float Voice::get_feedback () const
{
   return _fdbk;
}



float Voice::get_input_gain () const
{
   return _in_gain;
}



// The loop falls by 2^-10 over the decay time, never less per turn. The
// input gain keeps the resonance peak near the input's level.
void  Voice::update_pitch ()
{
   float          freq = 440 * fstb::Approx::exp2 ((_note - 69) / 12);
   if (_neg_flag)
   {
      // Only the odd harmonics of the note ring.
      freq *= 2;
   }
   freq = std::min (freq, _freq_max);
   if (freq < _freq_min)
   {
      freq = _freq_min;
   }

   const float    e = std::max (-10.f, -10 / (_decay * freq));
   const float    g = fstb::Approx::exp2 (e);
   _fdbk = _neg_flag ? -g : g;
   _freq = freq;

   const float    s = std::sqrt (1 - g * g);
   _in_gain = s + 0.09375f * (1 - s);

   _pitch_changed_flag = false;
}



// Delay and feedback move linearly from where the comb is to the new
// values, the weights following every sample; the comb ends exactly on the
// new settings.
void  Voice::glide_comb (Comb &comb, float dst [], const float src [], int nbr_spl)
{
   const float    inv_n    = fstb::rcp_uint <float> (nbr_spl);
   const float    dly_beg  = comb.get_delay ();
   const float    fdbk_beg = comb.get_feedback ();
   const float    dly_step  = (_sample_freq / _freq + 1 - dly_beg) * inv_n;
   const float    fdbk_step = (_fdbk - fdbk_beg) * inv_n;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      comb.set_delay_feedback (
         dly_beg + float (pos) * dly_step, fdbk_beg + float (pos) * fdbk_step
      );
      dst [pos] = comb.process_sample (src [pos]);
   }
   comb.set_freq (_freq);
   comb.set_feedback (_fdbk);
}



} // namespace hcomb
} // namespace pi
} // namespace mfx
