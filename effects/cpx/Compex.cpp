/*
 * Compresses or expands a signal with one gain shared by all its channels. For each sub-block, a
 * single buffer holds in turn the mean square of the input, its attack/release envelope, the
 * smoothed envelope and finally the linear gain, which multiplies the input into the output.
 * update_param () turns the parameters into filter coefficients and curve constants, in two groups
 * with a flag each. do_reset () must come before processing, because it sizes the buffer and
 * computes all the coefficients.
 */
#include "effects/cpx/Compex.h"

#include "fstb/Approx.h"
#include "fstb/Vf32.h"
#include "fstb/def.h"
#include "fstb/fnc.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace cpx
{

namespace
{

// Floor of the detector, so that silence keeps a finite level
constexpr float   _det_floor = 1e-30f;

// Damping of each smoother section
constexpr double  _smoother_damp = 1.85;

} // namespace



Compex::Compex (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _env_fol ()
,  _smoother ()
,  _buf ()
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, CompexDesc::Param_RATIO_H   , 1);
   _state_set.set_val_nat (desc_set, CompexDesc::Param_RATIO_L   , 1);
   _state_set.set_val_nat (desc_set, CompexDesc::Param_THRESH    , -2);
   _state_set.set_val_nat (desc_set, CompexDesc::Param_ATTACK    , 0.0001);
   _state_set.set_val_nat (desc_set, CompexDesc::Param_RELEASE   , 0.15);
   _state_set.set_val_nat (desc_set, CompexDesc::Param_GAIN      , 0);
   _state_set.set_val_nat (desc_set, CompexDesc::Param_KNEE_SHAPE, 0);

   // Only the two times need the filters to be designed again; the other parameters just change
   // the constants of the gain curve.
   _state_set.add_observer (CompexDesc::Param_ATTACK , _param_change_flag_time);
   _state_set.add_observer (CompexDesc::Param_RELEASE, _param_change_flag_time);
   for (int index : {
      CompexDesc::Param_RATIO_H, CompexDesc::Param_RATIO_L,
      CompexDesc::Param_THRESH, CompexDesc::Param_GAIN,
      CompexDesc::Param_KNEE_SHAPE
   })
   {
      _state_set.add_observer (index, _param_change_flag_lvl);
   }
}



// 1 - 2^(-ln 2 / n) for a time constant of n samples: the envelope covers
// half the distance to its input in about ln 2 / ln (1 / (1 - c)) samples.
float Compex::compute_env_coef (float t, float sample_freq)
{
   const float    n = sample_freq * t;
   // At 44100 Hz, 0.1 ms is 4.41 samples and gives a coefficient of about 0.103. Times of one
   // sample or less take the coefficient 1, which also keeps a zero time away from the division.
   if (n > 1)
   {
      return 1 - fstb::Approx::exp2 (float (-fstb::LN2) / n);
   }
   return 1;
}



piapi::PluginInterface::State Compex::do_get_state () const
{
   return _state;
}



double   Compex::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // The target of the parameter as a normalised value, not a value reached midway.
   return _state_set.get_val_tgt (index);
}



int   Compex::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency = 0;

   // Whole vectors of four samples, at most one sub-block
   _buf.resize (size_t (std::min (_sub_blk, fstb::round_up_4 (max_buf_len))));

   // Going through float gives the smoother design the same rate as the envelope coefficients,
   // which are computed in float.
   _sample_freq = double (float (sample_freq));
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   _param_change_flag_time.set ();
   _param_change_flag_lvl.set ();
   update_param (true);

   clear_buffers ();
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  Compex::do_restart ()
{
   // The first values have to be back before the reset, which derives the coefficients from them.
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Compex::do_process_block (piapi::ProcInfo &proc)
{
   namespace mix = dsp::mix;

   const int      nbr_spl = proc.nbr_spl;
   assert (nbr_spl > 0);
   assert (proc.nbr_chn_in > 0);

   _nbr_chn_out = proc.nbr_chn_out;
   _nbr_chn_in  = proc.nbr_chn_in;
   // Two inputs are measured together; with any other count the detector listens to the first
   // channel only.
   _nbr_chn_det = (_nbr_chn_in == 2) ? 2 : 1;

   _param_proc.handle_msg (proc);
   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   float *        buf_ptr = _buf.data ();
   for (int pos = 0; pos < nbr_spl; pos += _sub_blk)
   {
      const int      len = std::min (nbr_spl - pos, int (_sub_blk));

      // The states advance with each sub-block, so a parameter change takes effect in steps of at
      // most 64 samples.
      _state_set.process_block (len);
      update_param (false);

      // Mean square of the channels
      const float *  src_ptr_arr [2] =
      {
         proc.src_arr [0] + pos,
         (_nbr_chn_det == 2) ? proc.src_arr [1] + pos : nullptr
      };
      if (_nbr_chn_det == 2)
      {
         mix::Align::sum_square_n_1_v (buf_ptr, src_ptr_arr, len, 2, _det_floor, 0.5f);
      }
      else
      {
         mix::Align::sum_square_n_1 (buf_ptr, src_ptr_arr, len, 1, _det_floor);
      }

      _env_fol->process_block (buf_ptr, buf_ptr, len);
      dsp::iir::BiquadDbl::process_block_serial (_smoother, buf_ptr, len);
      compute_gain (buf_ptr, len);

      // With enough inputs, each output takes the input of the same index. Otherwise all the
      // outputs take input 0, even when there are two inputs, as for 2 in and 4 out.
      if (_nbr_chn_out <= _nbr_chn_in)
      {
         for (int chn = 0; chn < _nbr_chn_out; ++chn)
         {
            mix::Align::mult_1_1 (proc.dst_arr [chn] + pos, proc.src_arr [chn] + pos, buf_ptr, len);
         }
      }
      else
      {
         for (int chn = 0; chn < _nbr_chn_out; ++chn)
         {
            mix::Align::mult_1_1 (proc.dst_arr [chn] + pos, proc.src_arr [0] + pos, buf_ptr, len);
         }
      }
   }
}



void  Compex::update_param (bool force_flag)
{
   if (_param_change_flag_time.get_state () || force_flag)
   {
      _param_change_flag_time.reset ();

      const float    t_atk = float (_state_set.get_val_end_nat (CompexDesc::Param_ATTACK));
      const float    t_rls = float (_state_set.get_val_end_nat (CompexDesc::Param_RELEASE));
      const float    fs    = float (_sample_freq);
      _env_fol->set_atk_coef (compute_env_coef (t_atk, fs));
      _env_fol->set_rls_coef (compute_env_coef (t_rls, fs));

      // The smoother follows the faster of both times.
      const double   fc = std::clamp (1 / std::min (t_atk, t_rls), 1.f, 2000.f);
      // Analogue prototype 1 / (s^2 + 1.85 s + 1). Its gain is 1 at DC, so a steady level goes
      // through the four sections unchanged.
      static const double  b_s [3] = { 1, 0, 0 };
      static const double  a_s [3] = { 1, _smoother_damp, 1 };
      double         b [3];
      double         a [3];
      dsp::iir::BilinDbl::map_2p (b, a, b_s, a_s, dsp::iir::BilinDbl::prewarp (fc, _sample_freq));
      for (auto &biq : _smoother)
      {
         biq.set_z_eq (b, a);
      }
   }

   if (_param_change_flag_lvl.get_state () || force_flag)
   {
      _param_change_flag_lvl.reset ();

      _slope_hi = float (_state_set.get_val_end_nat (CompexDesc::Param_RATIO_H));
      _slope_lo = float (_state_set.get_val_end_nat (CompexDesc::Param_RATIO_L));
      _thresh   = float (_state_set.get_val_end_nat (CompexDesc::Param_THRESH));
      const float    gain = float (_state_set.get_val_end_nat (CompexDesc::Param_GAIN));
      const float    knee = float (_state_set.get_val_end_nat (CompexDesc::Param_KNEE_SHAPE));

      // The minimum width keeps the half-width at 0.005 or more, because _knee_c2 divides by it.
      _knee_hw = std::max (0.01f, knee) / 2;
      // Parabola that meets both lines with the same value and slope at the knee edges. At d = hw,
      // c0 + c1 * hw + c2 * hw^2 adds up to slope_hi * hw; at -hw it gives -slope_lo * hw.
      _knee_c0 = (_slope_hi - _slope_lo) / 4 * _knee_hw;
      _knee_c1 = (_slope_hi + _slope_lo) / 2;
      _knee_c2 = (_slope_hi - _slope_lo) / 4 / _knee_hw;

      // Low thresholds bring their own makeup.
      _makeup = gain;
      // Starts from zero at a threshold of -4, so there is no jump. A threshold of -6 with an
      // upper slope of 0.5 adds 2 * 0.5 = 1 unit, which doubles the amplitude.
      if (_thresh + 4 < 0)
      {
         _makeup = gain - (_thresh + 4) * (1 - _slope_hi);
      }
   }
}



void  Compex::clear_buffers ()
{
   _env_fol->clear_buffers ();
   for (auto &biq : _smoother)
   {
      biq.clear_buffers ();
   }
}



// In place, from the smoothed mean square to the gain, four samples at a
// time (the buffer holds whole vectors).
void  Compex::compute_gain (float buf [], int nbr_spl) const
{
   typedef fstb::Vf32 V;
   typedef fstb::Vs32 M;

   const V        thr   = V {} + _thresh;
   const V        mkup  = V {} + _makeup;
   const V        s_hi  = V {} + _slope_hi;
   const V        s_lo  = V {} + _slope_lo;
   const V        c0    = V {} + _knee_c0;
   const V        c1    = V {} + _knee_c1;
   const V        c2    = V {} + _knee_c2;
   const V        hw    = V {} + _knee_hw;
   const V        zero  = V {};
   const V        one   = V {} + 1.f;
   const V        g_min = V {} - 16.f;
   const V        g_max = V {} + 8.f;
   // When nbr_spl is not a multiple of 4, the last round reads and writes up to three floats past
   // it, within the rounded-up buffer size.
   for (int pos = 0; pos < nbr_spl; pos += 4)
   {
      V              x;
      std::memcpy (&x, buf + pos, sizeof (x));
      // Halving the log of a mean square gives the log2 of the RMS level.
      const V        l  = 0.5f * fstb::Approx::log2 (x);
      const V        d  = l - thr;
      const V        ad = fstb::select (M (d < zero), -d, d);
      // f is the wanted output level relative to the threshold, and f - d the gain to get there.
      // With a threshold of -2, an upper slope of 0.5 and a level of 0: d = 2, f = 1 and g = -1,
      // which halves the amplitude before makeup.
      const V        f_knee = c0 + (c1 + c2 * d) * d;
      const V        f_line = fstb::select (M (d < zero), s_lo * d, s_hi * d);
      const V        f  = fstb::select (M (ad < hw), f_knee, f_line);
      V              g  = f - d;
      g = fstb::select (M (g < g_min), g_min, g);
      g = fstb::select (M (g > g_max), g_max, g);
      // Fades the curve out for very low levels: full effect from -10 units up, none at -14 and
      // below. The makeup is added after the fade, so it still applies to silence.
      V              fade = (l + 14.f) * 0.25f;
      fade = fstb::select (M (fade < zero), zero, fade);
      fade = fstb::select (M (fade > one ), one , fade);
      const V        gain = fstb::Approx::exp2 (g * fade + mkup);
      std::memcpy (buf + pos, &gain, sizeof (gain));
   }
}



} // namespace cpx
} // namespace pi
} // namespace mfx
