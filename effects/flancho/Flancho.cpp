/*
 * Runs a flanger/chorus over two channels, each with its own FlanchoChn, and copies the first
 * output to outputs beyond the second. Blocks are cut into runs of up to 64 samples; each run
 * advances the parameter ramps, passes changes to the channels through update_param, renders the
 * voices and blends them with the input. With oversampling on, rendering and blending happen at
 * four times the rate, between an upsampler and a downsampler. do_reset must come before
 * processing, since it gives the channels their rate and a full set of parameters.
 */
#include "effects/flancho/Flancho.h"

#include "effects/common/EnumIndex.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace flancho
{



Flancho::Flancho (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_SPEED     , 0.5);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_DEPTH     , 0.5);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_DELAY     , 0.004);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_FDBK      , 0);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_WF_TYPE   , WfType_SINE);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_WF_SHAPE  , 0);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_NBR_VOICES, 1);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_MIX       , 0.5);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_NEGATIVE  , 0);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_PHASE_SET , 0);
   _state_set.set_val_nat (desc_set, FlanchoDesc::Param_OVRSPL    , 0);

   // Parameters that update_param handles in the same branch share a flag: depth with feedback,
   // waveform type with shape, and mix with polarity.
   _state_set.add_observer (FlanchoDesc::Param_DEPTH     , _param_change_flag_depth_fdbk);
   _state_set.add_observer (FlanchoDesc::Param_FDBK      , _param_change_flag_depth_fdbk);
   _state_set.add_observer (FlanchoDesc::Param_WF_TYPE   , _param_change_flag_wf);
   _state_set.add_observer (FlanchoDesc::Param_WF_SHAPE  , _param_change_flag_wf);
   _state_set.add_observer (FlanchoDesc::Param_SPEED     , _param_change_flag_speed);
   _state_set.add_observer (FlanchoDesc::Param_DELAY     , _param_change_flag_delay);
   _state_set.add_observer (FlanchoDesc::Param_NBR_VOICES, _param_change_flag_voices);
   _state_set.add_observer (FlanchoDesc::Param_PHASE_SET , _param_change_flag_phase);
   _state_set.add_observer (FlanchoDesc::Param_MIX       , _param_change_flag_mix);
   _state_set.add_observer (FlanchoDesc::Param_NEGATIVE  , _param_change_flag_mix);
   _state_set.add_observer (FlanchoDesc::Param_OVRSPL    , _param_change_flag_ovrspl);

   // Raising a group flag also raises the common one, so update_param can tell from a single test
   // that nothing has changed.
   for (auto *flag_ptr : {
      &_param_change_flag_depth_fdbk, &_param_change_flag_wf,
      &_param_change_flag_speed, &_param_change_flag_delay,
      &_param_change_flag_voices, &_param_change_flag_phase,
      &_param_change_flag_mix, &_param_change_flag_ovrspl })
   {
      flag_ptr->add_observer (_param_change_flag);
   }

   // The channels built below receive the addresses of these two buffers, so they must be sized
   // first and not resized afterwards.
   _buf_a.resize (_buf_len);
   _buf_b.resize (_buf_len);
   // Sub-blocks never exceed 64 samples.
   _buf_ovr_in.resize (_sub_blk * _ovrspl);
   // 64 x 4 = 256 samples, a full sub-block at the high rate.
   _buf_ovr_out.resize (_sub_blk * _ovrspl);

   const dsp::iir::Coefs4x &  coefs = dsp::iir::Coefs4x::use_std ();
   for (auto &chn : _chn_arr)
   {
      // Both channels get the same two work buffers. They can share them because do_process_block
      // runs the channels one after the other.
      chn._chn_uptr = std::make_unique <FlanchoChn> (
         _interp_h, _buf_a.data (), _buf_len, _buf_b.data (), _buf_len
      );
      // Provisional: the real offsets depend on the number of outputs, known only when a block
      // arrives.
      chn._chn_uptr->set_chn_phase_ofs (0);
      chn._us.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   }
}



piapi::PluginInterface::State Flancho::do_get_state () const
{
   return _state;
}



double   Flancho::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   Flancho::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   latency      = 0;
   // Rounded to float precision, as are the oversampled rates derived from it.
   _sample_freq = double (float (sample_freq));
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // Room in the rings for four times the rate with the longer
   // interpolator, so that switching the oversampling never allocates.
   const double   fs_ovr = double (float (_ovrspl * _sample_freq));
   for (auto &chn : _chn_arr)
   {
      // Both interpolators are tried at the high rate, here 176400 Hz for a 44100 Hz host, so the
      // rings grow to the larger need. The expression for the rate is the same as in set_chn_rate.
      chn._chn_uptr->set_sample_freq (fs_ovr, true, _interp_h);
      chn._chn_uptr->set_sample_freq (fs_ovr, true, _interp_l);
   }
   // The sizing above leaves the channels at the high rate, so the rate really in use is put back.
   set_chn_rate ();

   // Makes the next block that has outputs set the phase offsets again.
   _nbr_chn_out = 0;
   // Forced, because a parameter that has not moved since the last reset raises no flag. It runs
   // before the clearing, as it may change the rate once more.
   update_param (true);
   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  Flancho::do_restart ()
{
   // Members that carry over between blocks go back to their initial values. The first parameter
   // values must be restored before the reset, where the forced update_param reads them.
   _mix         = 0.5f;
   _ovrspl_flag = false;
   for (auto &chn : _chn_arr)
   {
      chn._chn_uptr->restart ();
   }
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Flancho::do_process_block (piapi::ProcInfo &proc)
{
   const int      nbr_spl  = proc.nbr_spl;
   const int      nbr_in   = proc.nbr_chn_in;
   const int      nbr_out  = proc.nbr_chn_out;
   // Two channels at most: further outputs copy the first.
   const int      nbr_proc = std::min (nbr_out, int (_nbr_chn));

   if (nbr_out != _nbr_chn_out)
   {
      // Two processed channels give a shift of 0.25, so the second runs a quarter of a cycle from
      // the first. With one channel the test also avoids a division by zero.
      const double   shift = (nbr_proc >= 2) ? 0.25 / (nbr_proc - 1) : 0;
      for (int c = 0; c < nbr_proc; ++c)
      {
         _chn_arr [size_t (c)]._chn_uptr->set_chn_phase_ofs (c * shift);
      }
      _nbr_chn_out = nbr_out;
   }
   _param_proc.handle_msg (proc);
   // Kept until the first sub-block has updated its parameters, then lowered so that the buffers
   // are cleared once per block.
   bool           clear_flag = _param_proc.is_clear_state ();

   // Messages have already been handled, so parameter changes and clear requests still take effect
   // in a block with nothing to render.
   if (nbr_spl <= 0 || nbr_in < 1 || nbr_out < 1)
   {
      if (clear_flag)
      {
         clear_buffers ();
      }
      return;
   }

   for (int pos = 0; pos < nbr_spl; pos += _sub_blk)
   {
      // A block of 150 samples is cut into 64, 64 and 22.
      const int      len  = std::min (nbr_spl - pos, int (_sub_blk));
      // Has to be read before update_param moves _mix: the blend below then glides from the
      // previous mix to the new one over the run, without a step.
      const float    mix0 = _mix;
      _state_set.process_block (len);
      update_param (false);
      if (clear_flag)
      {
         clear_buffers ();
         clear_flag = false;
      }

      // Matches no input index, so the first output always upsamples its input.
      int            src_prev = -1;
      for (int c = 0; c < nbr_proc; ++c)
      {
         Channel &      chn = _chn_arr [size_t (c)];
         // Each output reads its own input, or the last one there is.
         const int      src_idx = std::min (c, nbr_in - 1);
         const float *  in_ptr  = proc.src_arr [src_idx] + pos;
         float *        out_ptr = proc.dst_arr [c] + pos;
         const float *  proc_in_ptr  = in_ptr;
         float *        proc_out_ptr = out_ptr;
         int            n = len;
         if (_ovrspl_flag)
         {
            // With one input and two outputs, both have index 0: the second output reuses the
            // samples the first has just upsampled. They must therefore stay intact in _buf_ovr_in
            // until the channel loop ends.
            if (src_idx != src_prev)
            {
               chn._us.process_block (_buf_ovr_in.data (), in_ptr, len);
            }
            proc_in_ptr  = _buf_ovr_in.data ();
            proc_out_ptr = _buf_ovr_out.data ();
            n            = len * _ovrspl;
         }
         src_prev = src_idx;

         chn._chn_uptr->process_block (proc_out_ptr, proc_in_ptr, n);
         // Blends the dry input into the voices in place. When oversampling, the dry signal is the
         // upsampled one, so it goes through the same filters as the voices and keeps in time with
         // them.
         dsp::mix::Align::copy_xfade_2_1_vlrauto (
            proc_out_ptr, proc_in_ptr, proc_out_ptr, n, mix0, _mix
         );

         if (_ovrspl_flag)
         {
            // The length counts output samples: four times as many are read.
            chn._ds.process_block (out_ptr, proc_out_ptr, len);
         }
      }
   }

   // Done once over the whole block, after its last sub-block has filled the first output.
   for (int c = nbr_proc; c < nbr_out; ++c)
   {
      dsp::mix::Align::copy_1_1 (proc.dst_arr [c], proc.dst_arr [0], nbr_spl);
   }
}



// Sends changed parameters to both channels, one flag group at a time. With force_flag, each group
// is sent whatever its flag says.
void  Flancho::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   FlanchoChn &   chn_0 = *_chn_arr [0]._chn_uptr;
   FlanchoChn &   chn_1 = *_chn_arr [1]._chn_uptr;

   if (_param_change_flag_ovrspl.get_state () || force_flag)
   {
      _param_change_flag_ovrspl.reset ();
      const bool     on_flag = (get_nat (FlanchoDesc::Param_OVRSPL) >= 0.5);
      // An unchanged switch leaves the rate alone, even in a forced call, which is why do_reset
      // sets the rate itself.
      if (on_flag != _ovrspl_flag)
      {
         _ovrspl_flag = on_flag;
         set_chn_rate ();
      }
   }

   if (_param_change_flag_speed.get_state () || force_flag)
   {
      _param_change_flag_speed.reset ();
      // A speed of 0.5 gives a period of 2. The speed must not be 0.
      const double   period = 1 / get_nat (FlanchoDesc::Param_SPEED);
      chn_0.set_period (period);
      chn_1.set_period (period);
   }

   if (_param_change_flag_delay.get_state () || force_flag)
   {
      _param_change_flag_delay.reset ();
      const double   dly = get_nat (FlanchoDesc::Param_DELAY);
      chn_0.set_delay (dly);
      chn_1.set_delay (dly);
   }

   if (_param_change_flag_depth_fdbk.get_state () || force_flag)
   {
      _param_change_flag_depth_fdbk.reset ();
      // A depth of 0.5 reaches the second channel as 0.375.
      const double   depth = get_nat (FlanchoDesc::Param_DEPTH);
      const double   fdbk  = get_nat (FlanchoDesc::Param_FDBK);
      chn_0.set_depth (depth);
      chn_0.set_fdbk (fdbk);
      // The second channel sweeps narrower, for width.
      chn_1.set_depth (0.75 * depth);
      chn_1.set_fdbk (fdbk);
   }

   if (_param_change_flag_wf.get_state () || force_flag)
   {
      _param_change_flag_wf.reset ();
      const WfType   wf = WfType (conv_enum_index (
         get_nat (FlanchoDesc::Param_WF_TYPE), WfType_NBR_ELT
      ));
      const double   shape = get_nat (FlanchoDesc::Param_WF_SHAPE);
      for (auto *chn_ptr : { &chn_0, &chn_1 })
      {
         chn_ptr->set_wf_type (wf);
         chn_ptr->set_wf_shape (shape);
      }
   }

   // The count is shifted to a zero-based index for the conversion and back: 3 voices go in as 2
   // and come out as 3.
   if (_param_change_flag_voices.get_state () || force_flag)
   {
      _param_change_flag_voices.reset ();
      // Counted from 1, NaN giving 1
      const int      nbr_voices = 1 + conv_enum_index (
         get_nat (FlanchoDesc::Param_NBR_VOICES) - 1, FlanchoChn::_max_nbr_voices
      );
      chn_0.set_nbr_voices (nbr_voices);
      chn_1.set_nbr_voices (nbr_voices);
   }

   if (_param_change_flag_phase.get_state () || force_flag)
   {
      _param_change_flag_phase.reset ();
      // Keeps the phase below a full cycle, so 1 becomes 0.999. With NaN as its first argument,
      // std::min returns NaN, which the next test catches.
      double         p = std::min (get_nat (FlanchoDesc::Param_PHASE_SET), 0.999);
      // Written as a negation so that NaN fails the comparison too and ends up as 0, like a
      // negative value.
      if (! (p >= 0))
      {
         p = 0;
      }
      chn_0.set_phase_set (p);
      chn_1.set_phase_set (p);
   }

   if (_param_change_flag_mix.get_state () || force_flag)
   {
      _param_change_flag_mix.reset ();
      // Only the target is set here; do_process_block does the glide towards it.
      _mix = float (get_nat (FlanchoDesc::Param_MIX));
      const bool     sub_flag = (get_nat (FlanchoDesc::Param_NEGATIVE) >= 0.5);
      chn_0.set_subtract (sub_flag);
      chn_1.set_subtract (sub_flag);
   }
}



void  Flancho::set_chn_rate ()
{
   // Oversampled channels read with linear interpolation, the others with the Hermite one. Rate
   // and interpolator change together.
   for (auto &chn : _chn_arr)
   {
      if (_ovrspl_flag)
      {
         chn._chn_uptr->set_sample_freq (
            double (float (_ovrspl * _sample_freq)), true, _interp_l
         );
      }
      else
      {
         chn._chn_uptr->set_sample_freq (_sample_freq, false, _interp_h);
      }
   }
}



void  Flancho::clear_buffers ()
{
   // The resamplers are cleared even when oversampling is off, so no old signal is left in them
   // for when it is switched on.
   for (auto &chn : _chn_arr)
   {
      chn._chn_uptr->clear_buffers ();
      chn._us.clear_buffers ();
      chn._ds.clear_buffers ();
   }
}



double   Flancho::get_nat (FlanchoDesc::Param param) const
{
   return _state_set.get_val_end_nat (param);
}



} // namespace flancho
} // namespace pi
} // namespace mfx
