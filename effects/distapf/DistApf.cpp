/*
 * Distortion by moving the break frequency of a first-order all-pass with the audio itself. For
 * each block, parameter changes are turned into per-sample constants, the signal is upsampled if
 * required, and the scaled input is clamped, slew-limited and mapped to filter coefficients. The
 * all-pass then processes the original input with them. One coefficient buffer per channel is
 * rewritten in place by each stage, so the stages must keep their order. Slew and filter states
 * carry over between blocks.
 */
#include "effects/distapf/DistApf.h"

#include "fstb/ToolsSimd.h"
#include "fstb/fnc.h"
#include "fstb/Vf32.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace distapf
{

namespace
{

// Break frequency 11025 + 21050 * k Hz, k in [-0.5, 0.5]
constexpr float   _freq_mid   = 11025;
// At the limits of k the break frequency is 500 Hz and 21550 Hz, so it stays positive and below
// half of a 44.1 kHz rate.
constexpr float   _freq_range = 21050;
constexpr float   _pi_f       = 3.1415927f;
constexpr float   _pi_4       = 0.7853982f;

constexpr float   _k_max    = 0.5f;
// The pole of the all-pass sits at minus the coefficient, so its magnitude has to stay below 1. At
// 32 kHz, k = 0.5 gives u near 1.33, which only this clamp keeps stable.
constexpr float   _coef_max = 0.999f;

} // namespace



DistApf::DistApf (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, DistApfDesc::Param_GAIN  , 1);
   _state_set.set_val_nat (desc_set, DistApfDesc::Param_SRL   , 2000);
   _state_set.set_val_nat (desc_set, DistApfDesc::Param_OVRSPL, 0);

   _state_set.set_ramp_time (DistApfDesc::Param_GAIN, 0.01);

   // Each parameter raises the flag of its group, and the group flags feed the common one.
   // update_param() can then leave after a single test when nothing has moved.
   _param_change_flag_gain_srl.add_observer (_param_change_flag);
   _param_change_flag_ovrspl.add_observer (_param_change_flag);
   _state_set.add_observer (DistApfDesc::Param_GAIN  , _param_change_flag_gain_srl);
   _state_set.add_observer (DistApfDesc::Param_SRL   , _param_change_flag_gain_srl);
   _state_set.add_observer (DistApfDesc::Param_OVRSPL, _param_change_flag_ovrspl);

   // The common half-band sets, designed once per process
   const dsp::iir::Coefs4x &  coefs = dsp::iir::Coefs4x::use_std ();
   for (auto &chn : _chn_arr)
   {
      chn._us.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   }
}



// u approximates pi * f * T - pi / 4 and the polynomial its tangent.
void  DistApf::compute_coef_block (float data [], int nbr_spl, float a, float b)
{
   assert (data != nullptr);
   assert ((nbr_spl & 3) == 0);

   const fstb::Vf32  va  = { a, a, a, a };
   const fstb::Vf32  vb  = { b, b, b, b };
   const fstb::Vf32  c3  = { 0.3345f, 0.3345f, 0.3345f, 0.3345f };
   const fstb::Vf32  c5  = { 0.121f, 0.121f, 0.121f, 0.121f };
   const fstb::Vf32  c7  = { 0.0884f, 0.0884f, 0.0884f, 0.0884f };
   const fstb::Vf32  lim = { _coef_max, _coef_max, _coef_max, _coef_max };
   for (int pos = 0; pos < nbr_spl; pos += 4)
   {
      fstb::Vf32     k;
      std::memcpy (&k, data + pos, sizeof (k));
      // tan (pi * f * T - pi / 4) equals (t - 1) / (t + 1) with t = tan (pi * f * T), the usual
      // first-order all-pass coefficient, so no division is needed. A break frequency at a quarter
      // of the rate gives u = 0 and a coefficient of 0, which is a plain one-sample delay.
      const fstb::Vf32  u  = k * va + vb;
      const fstb::Vf32  u2 = u * u;
      fstb::Vf32     c  = u + u * u2 * (c3 + u2 * (c5 + u2 * c7));
      c = fstb::select (c < -lim, -lim, c);
      c = fstb::select (c >  lim,  lim, c);
      std::memcpy (data + pos, &c, sizeof (c));
   }
}



piapi::PluginInterface::State DistApf::do_get_state () const
{
   return _state;
}



double   DistApf::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   DistApf::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   _sample_freq = float (sample_freq);
   _inv_fs      = float (1 / sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // Room for the oversampled signal, in whole groups of four
   const size_t   buf_len = size_t (fstb::round_up_4 (max_buf_len)) * 4;
   for (int chn_idx = 0; chn_idx < _max_nbr_chn; ++chn_idx)
   {
      _buf_coef_arr [chn_idx].resize (buf_len);
      _buf_sig_arr [chn_idx].resize (buf_len);
   }

   // This needs the new _inv_fs, and has to come before _gain_prev is copied from _gain_tgt below,
   // so that the first block starts without a gain ramp.
   update_param (true);

   clear_buffers ();
   _gain_prev = _gain_tgt;

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;
   latency = 0;

   return 0;
}



void  DistApf::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  DistApf::do_process_block (piapi::ProcInfo &proc)
{
   const int      nbr_spl = proc.nbr_spl;
   assert (nbr_spl > 0);
   assert (nbr_spl * 4 <= int (_buf_sig_arr [0].size ()));

   _param_proc.handle_msg (proc);
   _state_set.process_block (nbr_spl);
   // Messages and ramps have to be handled first, so that the constants for this block follow the
   // latest parameter values.
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
      // Equal start and end gains give a flat ramp, so the new gain applies from the first sample.
      _gain_prev = _gain_tgt;
   }
   else if (_param_proc.is_snap_params ())
   {
      _gain_prev = _gain_tgt;
   }

   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_max_nbr_chn)
   );
   if (nbr_chn > 0)
   {
      if (_ovrspl_flag)
      {
         float *        sig_ptr_arr [_max_nbr_chn] = {};
         for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
         {
            sig_ptr_arr [chn_idx] = _buf_sig_arr [chn_idx].data ();
            _chn_arr [chn_idx]._us.process_block (
               sig_ptr_arr [chn_idx], proc.src_arr [chn_idx], nbr_spl
            );
         }
         // The upsampled signal is filtered in place. This works because all coefficients are
         // computed before the filter overwrites anything.
         process_channels (sig_ptr_arr, sig_ptr_arr, nbr_chn, nbr_spl * 4);
         for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
         {
            _chn_arr [chn_idx]._ds.process_block (
               proc.dst_arr [chn_idx], sig_ptr_arr [chn_idx], nbr_spl
            );
         }
      }
      else
      {
         process_channels (proc.dst_arr, proc.src_arr, nbr_chn, nbr_spl);
      }
   }
   // The next ramp starts where this one was heading.
   _gain_prev = _gain_tgt;

   // Outputs beyond the processed channels repeat the first one.
   if (nbr_chn > 0)
   {
      for (int chn_idx = nbr_chn; chn_idx < proc.nbr_chn_out; ++chn_idx)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn_idx], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  DistApf::Channel::clear_buffers ()
{
   // Zero here stands for k = 0, the middle break frequency.
   _slew_state = 0;
   _x1         = 0;
   _y1         = 0;
   _us.clear_buffers ();
   _ds.clear_buffers ();
}



void  DistApf::update_param (bool force_flag)
{
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   bool           gain_srl_flag = force_flag;
   if (_param_change_flag_ovrspl.get_state () || force_flag)
   {
      _param_change_flag_ovrspl.reset ();
      const double   ovrspl =
         _state_set.get_val_end_nat (DistApfDesc::Param_OVRSPL);
      _ovrspl_flag = (ovrspl >= 0.5);
      _t           = _ovrspl_flag ? _inv_fs * 0.25f : _inv_fs;
      _pi_t        = _t * _pi_f;
      // The sample period enters the coefficient scale, the offset and the slew limit, so a change
      // of oversampling forces all three to be worked out again.
      gain_srl_flag = true;
   }

   if (_param_change_flag_gain_srl.get_state ())
   {
      _param_change_flag_gain_srl.reset ();
      gain_srl_flag = true;
   }
   if (gain_srl_flag)
   {
      _gain_tgt = float (_state_set.get_val_end_nat (DistApfDesc::Param_GAIN));
      _coef_a   = _freq_range * _pi_t;
      _coef_b   = _freq_mid * _pi_t - _pi_4;
      // Scaling by the period keeps the speed per second the same at both rates. At 44.1 kHz, 2000
      // gives about 0.045 per sample, so k needs about 22 samples to cross its full range of 1;
      // with oversampling the step is about 0.011.
      _slew_lim =
         float (_state_set.get_val_end_nat (DistApfDesc::Param_SRL)) * _t;
   }
}



void  DistApf::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn.clear_buffers ();
   }
}



// Both channels side by side: their sample-by-sample recurrences overlap
// in the processor.
void  DistApf::process_channels (float * const dst_arr [], const float * const src_arr [], int nbr_chn, int nbr_spl)
{
   assert (nbr_chn > 0 && nbr_chn <= _max_nbr_chn);

   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      fill_coef (_buf_coef_arr [chn_idx].data (), src_arr [chn_idx], nbr_spl);
   }
   if (nbr_chn == 2)
   {
      // The limit acts on k, before the tangent mapping, so it bounds how fast the break frequency
      // moves and not the coefficient. It is kept apart from the four-lane passes because each
      // value depends on the previous one.
      slew_limit <2> (nbr_spl);
   }
   else
   {
      slew_limit <1> (nbr_spl);
   }
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      compute_coef_block (
         _buf_coef_arr [chn_idx].data (), fstb::round_up_4 (nbr_spl), _coef_a, _coef_b
      );
   }
   if (nbr_chn == 2)
   {
      filter <2> (dst_arr, src_arr, nbr_spl);
   }
   else
   {
      filter <1> (dst_arr, src_arr, nbr_spl);
   }
}



// k = clamp (g * x), g ramping from the previous block's gain to the target
// across the block
void  DistApf::fill_coef (float coef_ptr [], const float src [], int nbr_spl) const
{
   const float    inv_4 =
        (nbr_spl <= 1024)
      ? fstb::ToolsSimd::_inv_table_4 [size_t (nbr_spl)]
      : 4.f / float (nbr_spl);
   // The ramp stops one step short of the target, which the next block then starts from. From 1 to
   // 2 over 8 samples, step_1 is 0.125 and the gains run from 1 to 1.875.
   const float    step_4 = (_gain_tgt - _gain_prev) * inv_4;
   const float    step_1 = step_4 * 0.25f;
   const float    g0     = _gain_prev;
   fstb::Vf32     g      = { g0, g0 + step_1, g0 + 2 * step_1, g0 + 3 * step_1 };
   const fstb::Vf32  g_inc = { step_4, step_4, step_4, step_4 };
   const fstb::Vf32  lim   = { _k_max, _k_max, _k_max, _k_max };

   const int      nbr_full = nbr_spl & ~3;
   int            pos = 0;
   for ( ; pos < nbr_full; pos += 4)
   {
      fstb::Vf32     x;
      std::memcpy (&x, src + pos, sizeof (x));
      fstb::Vf32     k = g * x;
      k = fstb::select (k < -lim, -lim, k);
      k = fstb::select (k >  lim,  lim, k);
      std::memcpy (coef_ptr + pos, &k, sizeof (k));
      g += g_inc;
   }
   for (int lane = 0; pos < nbr_spl; ++pos, ++lane)
   {
      // After the last full group g already holds the gains of the next four samples, so its lanes
      // continue the ramp without a break.
      const float    k = g [lane] * src [pos];
      coef_ptr [pos] = std::max (std::min (k, _k_max), -_k_max);
   }
}



template <int NC>
void  DistApf::slew_limit (int nbr_spl)
{
   float *        coef_ptr_arr [NC];
   float          s [NC];
   for (int c = 0; c < NC; ++c)
   {
      coef_ptr_arr [c] = _buf_coef_arr [c].data ();
      s [c]            = _chn_arr [c]._slew_state;
   }
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      for (int c = 0; c < NC; ++c)
      {
         float          d = coef_ptr_arr [c] [pos] - s [c];
         // With a limit of 0.045, a jump of k from 0 to 0.5 is spread over 12 samples.
         d = std::min (d, _slew_lim);
         d = std::max (d, -_slew_lim);
         s [c] += d;
         coef_ptr_arr [c] [pos] = s [c];
      }
   }
   for (int c = 0; c < NC; ++c)
   {
      _chn_arr [c]._slew_state = s [c];
   }
}



// The all-pass runs on the unamplified signal.
template <int NC>
void  DistApf::filter (float * const dst_arr [], const float * const src_arr [], int nbr_spl)
{
   const float *  coef_ptr_arr [NC];
   float          x1 [NC];
   float          y1 [NC];
   for (int c = 0; c < NC; ++c)
   {
      coef_ptr_arr [c] = _buf_coef_arr [c].data ();
      x1 [c]           = _chn_arr [c]._x1;
      y1 [c]           = _chn_arr [c]._y1;
   }
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      for (int c = 0; c < NC; ++c)
      {
         const float    x = src_arr [c] [pos];
         // Transfer function (c + z^-1) / (1 + c * z^-1): for a steady c the level is unchanged at
         // all frequencies and only the phase moves. x is read before dst is written, as both may
         // be the same buffer.
         const float    y = coef_ptr_arr [c] [pos] * (x - y1 [c]) + x1 [c];
         x1 [c] = x;
         y1 [c] = y;
         dst_arr [c] [pos] = y;
      }
   }
   for (int c = 0; c < NC; ++c)
   {
      _chn_arr [c]._x1 = x1 [c];
      _chn_arr [c]._y1 = y1 [c];
   }
}



} // namespace distapf
} // namespace pi
} // namespace mfx
