/*
 * Takes one or two channels through a drive gain, a hard limit and a nonlinear resonant filter
 * running at four times the rate, then back to the base rate with an output gain. Parameter
 * changes raise flags; for each slice of at most 64 samples the state set advances, update_param
 * turns the flags into coefficients and gains, and process_slice makes the sound. Each channel
 * owns a filter per fold type, but just the one selected by the current fold runs and receives
 * settings. do_reset must size the buffers and set the rates before the first block.
 */
#include "effects/lpfs/Squeezer.h"

#include "effects/common/EnumIndex.h"
#include "fstb/fnc.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace mfx
{
namespace pi
{
namespace lpfs
{

namespace
{

constexpr double  _ramp_time = 0.01;   // s
// Input level after the drive
constexpr float   _in_limit  = 2;

} // namespace



// The defaults written here reach the filters and gains through the forced update in do_reset,
// which does not depend on the flags.
Squeezer::Squeezer (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, SqueezerDesc::Param_FREQ , 5120);
   _state_set.set_val_nat (desc_set, SqueezerDesc::Param_RESO , 0.25);
   _state_set.set_val_nat (desc_set, SqueezerDesc::Param_COLOR, 0.75);
   // About +12 dB, which update_drive answers with an output gain of 1/4.
   _state_set.set_val_nat (desc_set, SqueezerDesc::Param_DRIVE, 4);
   _state_set.set_val_nat (desc_set, SqueezerDesc::Param_FOLD , SqueezerDesc::Fold_HARD);

   // Frequency and resonance share a flag because set_freq_reso computes its coefficients from
   // both together.
   _state_set.add_observer (SqueezerDesc::Param_FREQ , _param_change_flag_flt);
   _state_set.add_observer (SqueezerDesc::Param_RESO , _param_change_flag_flt);
   _state_set.add_observer (SqueezerDesc::Param_COLOR, _param_change_flag_col);
   _state_set.add_observer (SqueezerDesc::Param_DRIVE, _param_change_flag_drv);
   _state_set.add_observer (SqueezerDesc::Param_FOLD , _param_change_flag_fold);
   // Every group flag is forwarded to a common one, so update_param can dismiss an unchanged slice
   // with a single test.
   _param_change_flag_flt.add_observer (_param_change_flag);
   _param_change_flag_col.add_observer (_param_change_flag);
   _param_change_flag_drv.add_observer (_param_change_flag);
   _param_change_flag_fold.add_observer (_param_change_flag);

   // 10 ms is 480 samples at 48 kHz, or seven and a half full slices, so a change is spread over
   // several updates.
   _state_set.set_ramp_time (SqueezerDesc::Param_FREQ , _ramp_time);
   _state_set.set_ramp_time (SqueezerDesc::Param_DRIVE, _ramp_time);
}



piapi::PluginInterface::State Squeezer::do_get_state () const
{
   return _state;
}



double   Squeezer::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // This is the value being aimed at, not the current position of a ramp.
   return _state_set.get_val_tgt (index);
}



int   Squeezer::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   const dsp::iir::Coefs4x &  coefs = dsp::iir::Coefs4x::use_std ();
   // The filters work on the oversampled signal, so their cutoff is relative to this rate: 192 kHz
   // for a 48 kHz host.
   const float    fs4 = float (4 * sample_freq);
   for (auto &chn : _chn_arr)
   {
      chn._us.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      std::apply ([fs4] (auto &... flt) { (flt.set_sample_freq (fs4), ...); }, chn._flt_tpl);
   }

   // Groups of four may run past the end of a slice.
   _len_base = fstb::round_up_4 (std::min (max_buf_len, int (_max_slice)));
   // The length is a multiple of four floats, which keeps the second channel's stretch on a
   // 16-byte boundary. A max_buf_len of 30 gives 32, and 1000 gives 64.
   _buf_base.assign (size_t (_len_base * _nbr_chn), 0.f);
   _buf_ovr.assign (size_t (_len_base * 4 * _nbr_chn), 0.f);

   // The order matters: coefficients depend on the rate set above, and clearing a filter copies
   // the level compensation target that this update computes. The previous gains are then aligned
   // so the first slice does not ramp.
   update_param (true);
   clear_buffers ();
   _gain_drv_prev = _gain_drv_cur;
   _gain_out_prev = _gain_out_cur;
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   // Latency is reported in whole samples, hence the rounding to nearest.
   latency = int (std::nearbyint (float (coefs.compute_delay_1k (sample_freq))));

   return 0;
}



void  Squeezer::do_restart ()
{
   // The filters skip settings they already hold: new ones compute them.
   for (auto &chn : _chn_arr)
   {
      std::apply ([] (auto &... flt) { ((flt = std::decay_t <decltype (flt)> ()), ...); }, chn._flt_tpl);
   }
   // The same values as the member initialisers.
   _gain_drv_cur = 1;
   _gain_out_cur = 1;
   _fold         = SqueezerDesc::Fold_HARD;
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Squeezer::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);
   if (_param_proc.is_snap_params ())
   {
      _gain_drv_prev = _gain_drv_cur;
      _gain_out_prev = _gain_out_cur;
   }

   const int      nbr_spl = proc.nbr_spl;
   const int      nbr_out = proc.nbr_chn_out;
   // One output per input, two channels at most
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, nbr_out), int (_nbr_chn)
   );
   for (int pos = 0; pos < nbr_spl; pos += _max_slice)
   {
      // A block of 150 samples is cut into 64, 64 and 22. Offsets stay multiples of 64, so they do
      // not change the alignment of the host's pointers.
      const int      len = std::min (nbr_spl - pos, int (_max_slice));
      _state_set.process_block (len);
      // Comes after the state set has advanced, because the updates read the values reached at the
      // end of the slice.
      update_param (false);
      // Once per block: the history of its first slices is kept.
      if (pos == 0 && _param_proc.is_clear_state ())
      {
         // Done after update_param so that the compensation restarts at its new target. The gains
         // jump too, instead of ramping from the old sound.
         clear_buffers ();
         _gain_drv_prev = _gain_drv_cur;
         _gain_out_prev = _gain_out_cur;
      }
      process_slice (proc, nbr_chn, pos, len);
      _gain_drv_prev = _gain_drv_cur;
      _gain_out_prev = _gain_out_cur;
   }

   // Outputs beyond the processed channels get a copy of the first one, so mono in and stereo out
   // gives the same signal twice. Without a processed channel there is nothing to copy and the
   // outputs are left alone.
   if (nbr_chn > 0)
   {
      for (int chn = nbr_chn; chn < nbr_out; ++chn)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  Squeezer::process_slice (const piapi::ProcInfo &proc, int nbr_chn, int pos, int nbr_spl)
{
   assert (nbr_spl <= _len_base);

   // The limiter may touch up to three leftover samples, 24 for a slice of 22, which still fit in
   // the stretch. The resampler gets the true length.
   const int      len_lim = fstb::round_up_4 (nbr_spl);
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      float *        base_ptr = _buf_base.data () + chn_idx * _len_base;
      float *        ovr_ptr  = _buf_ovr.data () + chn_idx * _len_base * 4;
      dsp::mix::Align::copy_1_1_vlrauto (
         base_ptr, proc.src_arr [chn_idx] + pos, nbr_spl,
         _gain_drv_prev, _gain_drv_cur
      );
      for (int i = 0; i < len_lim; ++i)
      {
         // Bounds what the filter can receive: a full-scale input at the top drive of 32 is cut
         // from 32 to 2.
         base_ptr [i] = std::max (std::min (base_ptr [i], _in_limit), -_in_limit);
      }
      _chn_arr [size_t (chn_idx)]._us.process_block (ovr_ptr, base_ptr, nbr_spl);
   }

   float *        ovr0_ptr = _buf_ovr.data ();
   float *        ovr1_ptr = ovr0_ptr + _len_base * 4;
   const int      nbr_spl4 = nbr_spl * 4;
   // All inputs of the slice have been read at this point and no output written yet, so a
   // destination may share memory with a source.
   with_fold ([&] (auto fold)
   {
      // The fold arrives as a type, so its value can index the tuple at compile time.
      constexpr int  f  = decltype (fold)::value;
      auto &         f0 = std::get <f> (_chn_arr [0]._flt_tpl);
      if (nbr_chn == 2)
      {
         auto &         f1 = std::get <f> (_chn_arr [1]._flt_tpl);
         f0.process_block_pair (f0, f1, ovr0_ptr, ovr1_ptr, nbr_spl4);
      }
      else if (nbr_chn == 1)
      {
         f0.process_block (ovr0_ptr, nbr_spl4);
      }
   });

   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      float *        base_ptr = _buf_base.data () + chn_idx * _len_base;
      const float *  ovr_ptr  = _buf_ovr.data () + chn_idx * _len_base * 4;
      // The base rate buffer is free again once upsampled, and serves here for the result.
      _chn_arr [size_t (chn_idx)]._ds.process_block (base_ptr, ovr_ptr, nbr_spl);
      dsp::mix::Align::copy_1_1_vlrauto (
         proc.dst_arr [chn_idx] + pos, base_ptr, nbr_spl,
         _gain_out_prev, _gain_out_cur
      );
   }
}



// Groups in a fixed order: fold, filter, colour, drive. A new fold type
// brings its filter the current settings; its states are those it had
// when it last ran.
void  Squeezer::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   const bool     fold_flag = (_param_change_flag_fold.get_state () || force_flag);
   if (fold_flag)
   {
      _param_change_flag_fold.reset ();
      const auto &   desc = _desc.get_param_info (piapi::ParamCateg_GLOBAL, SqueezerDesc::Param_FOLD);
      _fold = conv_enum_index (
         desc.conv_nrm_to_nat (_state_set.get_val_tgt (SqueezerDesc::Param_FOLD)),
         SqueezerDesc::Fold_NBR_ELT
      );
   }
   // Settings go to the current fold type's filter alone, so a change of fold must send filter and
   // colour again even if neither moved.
   if (_param_change_flag_flt.get_state () || fold_flag)
   {
      _param_change_flag_flt.reset ();
      update_filter ();
   }
   if (_param_change_flag_col.get_state () || fold_flag)
   {
      _param_change_flag_col.reset ();
      update_colour ();
   }
   // The gains do not depend on the fold type, so a change of fold leaves them alone.
   if (_param_change_flag_drv.get_state () || force_flag)
   {
      _param_change_flag_drv.reset ();
      update_drive ();
   }
}



void  Squeezer::update_filter ()
{
   const float    freq = float (_state_set.get_val_end_nat (SqueezerDesc::Param_FREQ));
   const float    reso = float (_state_set.get_val_end_nat (SqueezerDesc::Param_RESO));
   with_fold ([this, freq, reso] (auto fold)
   {
      for (auto &chn : _chn_arr)
      {
         std::get <decltype (fold)::value> (chn._flt_tpl).set_freq_reso (freq, reso);
      }
   });
}



void  Squeezer::update_colour ()
{
   const float    colour = float (_state_set.get_val_end_nat (SqueezerDesc::Param_COLOR));
   with_fold ([this, colour] (auto fold)
   {
      for (auto &chn : _chn_arr)
      {
         std::get <decltype (fold)::value> (chn._flt_tpl).set_colour (colour);
      }
   });
}



// The output gain falls as the drive rises, within 1/4 to 1.
void  Squeezer::update_drive ()
{
   const float    drive = float (_state_set.get_val_end_nat (SqueezerDesc::Param_DRIVE));
   _gain_drv_cur = drive;
   // Drive 2 gives 1/2, anything from 4 up stays at 1/4, and drives below 1 are not made up for.
   // The range starts at 0.125, so the division is finite.
   _gain_out_cur = std::max (std::min (1 / drive, 1.f), 0.25f);
}



void  Squeezer::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._us.clear_buffers ();
      chn._ds.clear_buffers ();
      // Clears the idle fold types as well, otherwise selecting one later would bring back sound
      // from before the clear.
      std::apply ([] (auto &... flt) { (flt.clear_buffers (), ...); }, chn._flt_tpl);
   }
}



// Turns the runtime fold into a compile-time constant. fnc is instantiated for the three types, so
// its body must compile with each; a value matching no other case runs as hard fold.
template <class FNC>
void  Squeezer::with_fold (FNC fnc)
{
   typedef SqueezerDesc Desc;
   switch (_fold)
   {
   case Desc::Fold_SOFT: fnc (std::integral_constant <int, Desc::Fold_SOFT> ()); break;
   case Desc::Fold_NONE: fnc (std::integral_constant <int, Desc::Fold_NONE> ()); break;
   default:              fnc (std::integral_constant <int, Desc::Fold_HARD> ()); break;
   }
}



} // namespace lpfs
} // namespace pi
} // namespace mfx
