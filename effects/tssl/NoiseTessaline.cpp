/*
 * Runs each channel through eight notches in series, the first reading the input and the others
 * working in place on the output. Parameter changes raise a flag per group, which cascades to one
 * common flag, so a block without changes costs a single test. do_reset () must come before any
 * processing: it sizes the scratch buffer that all the notches share, hands it to them and pushes
 * every setting. Each block then handles messages, advances the parameter states, updates the
 * notches and filters, in that order.
 */
#include "effects/tssl/NoiseTessaline.h"

#include "fstb/fnc.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace tssl
{

NoiseTessaline::NoiseTessaline (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   // Any group flag also raises the common flag, the one update_param () tests first. Without this
   // link a change would stay unnoticed until a forced update.
   for (auto &flag : _param_change_flag_grp)
   {
      flag.add_observer (_param_change_flag);
   }

   // 1e-5 is -100 dB, the middle of the parameter's travel.
   _state_set.set_val_nat (desc_set, NoiseTessalineDesc::Param_LVL_GLOB, 1e-5);
   _state_set.add_observer (
      NoiseTessalineDesc::Param_LVL_GLOB, _param_change_flag_grp [0]
   );
   for (int k = 0; k < _nbr_notches; ++k)
   {
      const int      idx_f = NoiseTessalineDesc::get_param_index (k, NoiseTessalineDesc::NotchParam_FREQ);
      const int      idx_q = NoiseTessalineDesc::get_param_index (k, NoiseTessalineDesc::NotchParam_Q);
      const int      idx_l = NoiseTessalineDesc::get_param_index (k, NoiseTessalineDesc::NotchParam_LVL);
      // One octave between neighbours: 80, 160, 320 Hz and so on up to 80 * 128 = 10240 Hz for the
      // last notch.
      _state_set.set_val_nat (desc_set, idx_f, 80.0 * double (1 << k));
      _state_set.set_val_nat (desc_set, idx_q, 1);
      // A level of 0 makes the threshold 0, below Notch::_thr_min, so a notch passes the signal
      // untouched until its level is raised.
      _state_set.set_val_nat (desc_set, idx_l, 0);
      for (int idx : { idx_f, idx_q, idx_l })
      {
         _state_set.add_observer (idx, _param_change_flag_grp [size_t (1 + k)]);
      }
   }
}



const Notch &  NoiseTessaline::use_notch (int chn, int k) const
{
   assert (chn >= 0 && chn < _nbr_chn);
   assert (k >= 0 && k < _nbr_notches);

   return _notch_arr [size_t (chn * _nbr_notches + k)];
}



piapi::PluginInterface::State NoiseTessaline::do_get_state () const
{
   return _state;
}



// Reports the target value, not the one a running transition has reached. The category is ignored
// because the descriptor registers global parameters only.
double   NoiseTessaline::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   NoiseTessaline::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _inv_fs      = 1 / _sample_freq;
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // Rounded up to a multiple of four, for example 130 to 132. The resize has to come before the
   // notches get the pointer, since it may move the storage.
   _buf_band.resize (size_t (fstb::round_up_4 (max_buf_len)));

   for (auto &notch : _notch_arr)
   {
      notch.set_sample_freq (_sample_freq, _inv_fs, max_buf_len);
      notch.set_band_buf (_buf_band.data ());
      notch.clear_buffers ();
   }

   for (auto &flag : _param_change_flag_grp)
   {
      flag.set ();
   }
   // Forced, so that thresholds are in place and coefficients are marked for update before the
   // first block, whatever the flags say.
   update_param (true);
   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  NoiseTessaline::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  NoiseTessaline::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   // An empty block still applies the parameter changes it brings, but must not reach the notches,
   // which require at least one sample.
   if (nbr_spl <= 0)
   {
      update_param (false);
      return;
   }
   // Must run before update_param (), which reads the values the parameters have at the end of
   // this block.
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // State is kept for two channels only.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   );
   for (int chn = 0; chn < nbr_chn; ++chn)
   {
      float *        dst_ptr = proc.dst_arr [chn];
      notch_at (chn, 0).process_block (dst_ptr, proc.src_arr [chn], nbr_spl);
      for (int k = 1; k < _nbr_notches; ++k)
      {
         notch_at (chn, k).process_block (dst_ptr, dst_ptr, nbr_spl);
      }
   }

   // Outputs beyond the processed channels get a copy of channel 0: a mono input with two outputs
   // gives the same signal on both.
   if (nbr_chn > 0)
   {
      const float *  out0_ptr = proc.dst_arr [0];
      for (int chn = nbr_chn; chn < proc.nbr_chn_out; ++chn)
      {
         std::copy (out0_ptr, out0_ptr + nbr_spl, proc.dst_arr [chn]);
      }
   }
}



void  NoiseTessaline::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   // Thresholds change at once; frequency and selectivity when the notch
   // next runs.
   if (_param_change_flag_grp [0].get_state () || force_flag)
   {
      _param_change_flag_grp [0].reset ();
      // Refreshed before the notch loop below, which multiplies by it. On a forced update the
      // thresholds set here may use old notch levels, and that loop then replaces them.
      _lvl_glob = float (
         _state_set.get_val_end_nat (NoiseTessalineDesc::Param_LVL_GLOB)
      );
      for (int chn = 0; chn < _nbr_chn; ++chn)
      {
         for (int k = 0; k < _nbr_notches; ++k)
         {
            notch_at (chn, k).set_thr (_lvl_notch [size_t (k)] * _lvl_glob);
         }
      }
   }

   for (int k = 0; k < _nbr_notches; ++k)
   {
      auto &         flag = _param_change_flag_grp [size_t (1 + k)];
      if (flag.get_state () || force_flag)
      {
         flag.reset ();
         const float    f = float (_state_set.get_val_end_nat (
            NoiseTessalineDesc::get_param_index (k, NoiseTessalineDesc::NotchParam_FREQ)
         ));
         const float    q = float (_state_set.get_val_end_nat (
            NoiseTessalineDesc::get_param_index (k, NoiseTessalineDesc::NotchParam_Q)
         ));
         // Kept so that a later change of the global level alone can rebuild the threshold. A
         // notch level of 2 with a global level of 1e-5 gives 2e-5.
         _lvl_notch [size_t (k)] = float (_state_set.get_val_end_nat (
            NoiseTessalineDesc::get_param_index (k, NoiseTessalineDesc::NotchParam_LVL)
         ));
         for (int chn = 0; chn < _nbr_chn; ++chn)
         {
            Notch &        notch = notch_at (chn, k);
            notch.set_freq (f);
            notch.set_q (q);
            notch.set_thr (_lvl_notch [size_t (k)] * _lvl_glob);
         }
      }
   }
}



// Zeroes the filters and the envelopes but no setting. A zero envelope counts as a quiet band, so
// an active notch starts again with full removal.
void  NoiseTessaline::clear_buffers ()
{
   for (auto &notch : _notch_arr)
   {
      notch.clear_buffers ();
   }
}



Notch &  NoiseTessaline::notch_at (int chn, int k)
{
   assert (chn >= 0 && chn < _nbr_chn);
   assert (k >= 0 && k < _nbr_notches);

   // Same layout as in use_notch (): notch 2 of channel 1 is at 1 * 8 + 2 = 10.
   return _notch_arr [size_t (chn * _nbr_notches + k)];
}



} // namespace tssl
} // namespace pi
} // namespace mfx
