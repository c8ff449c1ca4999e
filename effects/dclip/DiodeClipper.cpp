/*
 * Distorts up to _max_nbr_chn channels with a diode clipper model running at four times the sample
 * rate. Each sub-block is amplified by the drive, upsampled, pre-clipped, passed through the
 * diodes, downsampled, scaled back and freed from its DC offset. The drive follows a linear ramp
 * kept in _gain_cur, _gain_tgt, _gain_step and _ramp_rem, which update_param () starts,
 * set_ramp_len () adapts and do_process_block () advances. do_reset () must run first, as it sets
 * the rate-dependent coefficients.
 */
#include "effects/dclip/DiodeClipper.h"

#include "effects/common/EnumIndex.h"
#include "fstb/def.h"
#include "fstb/fnc.h"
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
namespace dclip
{

namespace
{

constexpr double  _ramp_time   = 0.01;   // s, drive
constexpr float   _resistor    = 2200;   // Ohm, as in DiodeModel
constexpr float   _dc_cutoff   = 5;      // Hz
// The input gain is 8 x drive; the output gain 1/8, or 1 / (8 x drive)
// below 1, so that small signals keep their level there.
constexpr float   _gain_in     = 8;
constexpr float   _gain_out    = 0.125f;

// A drive of 2 gives 16 in and 1/8 out, so small signals gain a factor of 2. A drive of 0.5 gives
// 4 in and 1/4 out, a factor of 1. g must not be 0, because it is a divisor.
float compute_gain_out (float g)
{
   return (g < 1) ? _gain_out / g : _gain_out;
}

} // namespace



// Saturation current and emission coefficient, positive then negative
// half-wave
const std::array <DiodeModel::DiodeParam, DiodeClipperDesc::Shape_NBR_ELT>
   DiodeClipper::_diode_param_arr =
{{
   {{ 1e-16f, 1.3793103f, 1e-16f, 1.3793103f }},
   {{ 1e-16f, 1.3793103f, 1e-7f , 5.5172410f }},
   {{ 8e-6f , 13.793102f, 8e-6f , 13.793102f }},
   {{ 5e-6f , 13.793102f, 1e-5f , 27.586205f }}
}};



DiodeClipper::DiodeClipper (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);
   // The state set spreads a drive change over this time; the ramp of this class then joins the
   // values found at the block ends.
   _state_set.set_ramp_time (DiodeClipperDesc::Param_GAIN, _ramp_time);
   _state_set.set_val_nat (desc_set, DiodeClipperDesc::Param_GAIN, 1);
   _state_set.set_val_nat (desc_set, DiodeClipperDesc::Param_CUTOFF, 20480);
   _state_set.set_val_nat (desc_set, DiodeClipperDesc::Param_SHAPE, DiodeClipperDesc::Shape_SYM_HARD);
   _state_set.set_val_nat (desc_set, DiodeClipperDesc::Param_PRECLIP, 100);
   // A single flag serves all the parameters, so any change recomputes everything in update_param
   // ().
   for (int index = 0; index < DiodeClipperDesc::Param_NBR_ELT; ++index)
   {
      _state_set.add_observer (index, _param_change_flag);
   }

   const dsp::iir::Coefs4x &  coefs = dsp::iir::Coefs4x::use_ladder ();
   for (auto &chn : _chn_arr)
   {
      chn._us.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   }
   _diode.set_diodes (_diode_param_arr [DiodeClipperDesc::Shape_SYM_HARD]);
}



piapi::PluginInterface::State DiodeClipper::do_get_state () const
{
   return _state;
}



double   DiodeClipper::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   DiodeClipper::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   _sample_freq = float (sample_freq);
   _inv_fs      = float (1 / sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // First-order bilinear high-pass
   double         b [2];
   double         a [2];
   dsp::iir::BilinDbl::butterworth_1p (b, a, _dc_cutoff, sample_freq, true);
   for (auto &chn : _chn_arr)
   {
      chn._dc_block.set_z_eq (b, a);
   }
   // The diodes work on the upsampled signal, hence the factor 4.
   _diode.set_sample_freq (4 * _sample_freq);

   // The pre-clipper adds 3 samples at the 4x rate.
   const double   dly =
      dsp::iir::Coefs4x::use_ladder ().compute_delay_1k (sample_freq) + 0.75;
   // The 3 samples at the high rate are 3 / 4 = 0.75 sample here. The latency is a whole number,
   // so the sum is rounded.
   latency = int (std::nearbyint (dly));

   _param_change_flag.set ();
   // Has to come before clear_buffers (), which copies the _gain_tgt computed here into _gain_cur
   // and cancels the ramp.
   update_param (true);
   _param_proc.req_snap_params ();
   clear_buffers ();

   _state = State_ACTIVE;

   return 0;
}



void  DiodeClipper::do_restart ()
{
   // The reset ramps the drive from where it stands and leaves the
   // pre-clippers' history.
   for (auto &chn : _chn_arr)
   {
      // A new object also loses its threshold; the forced update_param () of the reset sets it
      // again.
      chn._preclip = PreClipper ();
   }
   _ramp_rem  = 0;
   _gain_cur  = 1;
   _gain_tgt  = 1;
   _gain_step = 0;
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  DiodeClipper::do_process_block (piapi::ProcInfo &proc)
{
   namespace mix = dsp::mix;

   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }
   _state_set.process_block (nbr_spl);
   update_param (false);

   // Done after update_param (), so that a ramp it has just started is dropped and the cleared
   // block begins at the target drive.
   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // update_param () has used the length of the previous block; this corrects the ramp to end with
   // the current one.
   if (nbr_spl != _ramp_len)
   {
      set_ramp_len (nbr_spl);
   }

   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_max_nbr_chn)
   );
   float *        buf_ptr = _buf.data ();
   float *        ovr_ptr_arr [_max_nbr_chn] = { _buf_ovr [0].data (), _buf_ovr [1].data () };
   for (int pos = 0; pos < nbr_spl; pos += _max_sub_blk)
   {
      const int      len = std::min (nbr_spl - pos, int (_max_sub_blk));

      const float    g0 = _gain_cur;
      float          g1 = g0;
      // With a step of 1/64 and 32 samples, the drive goes from 1 to 1.5. The last sub-block takes
      // _gain_tgt itself, so that rounding errors do not build up.
      if (_ramp_rem > 0)
      {
         g1 = g0 + float (len) * _gain_step;
         _ramp_rem -= len;
         if (_ramp_rem < 1)
         {
            g1 = _gain_tgt;
            _gain_step = 0;
            _ramp_rem  = 0;
         }
      }
      _gain_cur = g1;
      const float    o0 = compute_gain_out (g0);
      const float    o1 = compute_gain_out (g1);

      // The diode stage takes all the channels in one call, so each needs its own oversampled
      // buffer and the work is split into three steps. buf_ptr can be shared, as its content is
      // used up within one turn of either channel loop.
      for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
      {
         Channel &      chn = _chn_arr [size_t (chn_idx)];
         mix::Align::copy_1_1_vlr (
            buf_ptr, proc.src_arr [chn_idx] + pos, len, _gain_in * g0, _gain_in * g1
         );
         chn._us.process_block (ovr_ptr_arr [chn_idx], buf_ptr, len);
         chn._preclip.process_block (ovr_ptr_arr [chn_idx], len * 4);
      }
      if (nbr_chn > 0)
      {
         _diode.process_block (ovr_ptr_arr, nbr_chn, len * 4);
      }
      for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
      {
         Channel &      chn = _chn_arr [size_t (chn_idx)];
         chn._ds.process_block (buf_ptr, ovr_ptr_arr [chn_idx], len);
         mix::Align::scale_1_vlrauto (buf_ptr, len, o0, o1);
         // Shapes with different diodes for the two half-waves shift the mean of the signal; the
         // high-pass removes this offset.
         chn._dc_block.process_block (proc.dst_arr [chn_idx] + pos, buf_ptr, len);
      }
   }

   if (nbr_chn > 0)
   {
      // Outputs beyond the processed channels repeat the first one, as with a mono input and a
      // stereo output.
      for (int chn_idx = nbr_chn; chn_idx < proc.nbr_chn_out; ++chn_idx)
      {
         std::copy (proc.dst_arr [0], proc.dst_arr [0] + nbr_spl, proc.dst_arr [chn_idx]);
      }
   }
}



void  DiodeClipper::update_param (bool force_flag)
{
   // The flag is tested first so that a forced call clears it too, and the next block does not
   // repeat the work.
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   const float    cutoff =
      float (_state_set.get_val_end_nat (DiodeClipperDesc::Param_CUTOFF));
   // Capacitor that puts the RC corner at the cutoff, C = 1 / (2 pi R f): about 72 nF for 1 kHz
   // with 2200 Ohm.
   const float    capa = 1 / (_resistor * float (2 * fstb::PI) * cutoff);

   // The descriptor does not clamp normalised values outside 0 to 1.
   const double   shape_nat = _desc.use_desc_set ().use_param (
      piapi::ParamCateg_GLOBAL, DiodeClipperDesc::Param_SHAPE
   ).conv_nrm_to_nat (_state_set.get_val_tgt (DiodeClipperDesc::Param_SHAPE));
   // The result indexes the diode table, so it must stay in range: a value past the last shape
   // selects the last one, and NaN the first.
   const int      shape = conv_enum_index (shape_nat, DiodeClipperDesc::Shape_NBR_ELT);

   const float    thr =
      float (_state_set.get_val_end_nat (DiodeClipperDesc::Param_PRECLIP));
   _diode.set_capa (capa);
   _diode.set_diodes (_diode_param_arr [size_t (shape)]);
   for (auto &chn : _chn_arr)
   {
      chn._preclip.set_threshold (thr);
   }

   _gain_tgt  = float (_state_set.get_val_end_nat (DiodeClipperDesc::Param_GAIN));
   // Starts from the current drive, so a change during a ramp bends it without a jump. If only
   // another parameter has changed, the difference is 0 and the drive stays put.
   _gain_step = (_gain_tgt - _gain_cur) * _ramp_inv;
   _ramp_rem  = _ramp_len;
}



// Filters and capacitor from silence, the drive at its target. The
// pre-clipper keeps its few samples of history.
void  DiodeClipper::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._us.clear_buffers ();
      chn._ds.clear_buffers ();
      chn._dc_block.clear_buffers ();
   }
   _diode.clear_buffers ();
   _gain_cur  = _gain_tgt;
   _gain_step = 0;
   _ramp_rem  = 0;
}



// A drive ramp under way restarts from the current gain over the new
// length.
void  DiodeClipper::set_ramp_len (int len)
{
   assert (len > 0);

   _ramp_len = len;
   _ramp_inv = fstb::rcp_uint <float> (len);
   // If the blocks go from 64 samples to 32, the remaining distance is covered in 32, so the
   // target is reached at the end of the block. A zero step has no distance to cover and is left
   // alone.
   if (_ramp_rem > 0 && _gain_step != 0)
   {
      _gain_step = (_gain_tgt - _gain_cur) * _ramp_inv;
      _ramp_rem  = len;
   }
}



} // namespace dclip
} // namespace pi
} // namespace mfx
