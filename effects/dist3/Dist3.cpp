/*
 * Connects the parameters of the distortion plug-in to the signal processor behind it. A parameter
 * change raises one of five group flags, which in turn raises a common flag; update_param ()
 * checks these and passes on only the affected groups. For each block, messages are handled first,
 * then the parameter ramps advance, the processor gets the values for the end of the block, and
 * the audio is processed, in short pieces when the bias is fed back. do_reset () has to come
 * before the first block, as it sets the rate and sends all settings.
 */
#include "effects/dist3/Dist3.h"

#include "effects/common/EnumIndex.h"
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

constexpr double  _ramp_time = 0.01;   // s

} // namespace



Dist3::Dist3 (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _proc ()
{
   typedef Dist3Desc D;

   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   // Starting values in natural units. Both slew limits and the output low-pass start at the top
   // of their ranges (64000, 16000 and 20480), where they restrict the signal least.
   _state_set.set_val_nat (desc_set, D::Param_HPF_PRE , 30);
   _state_set.set_val_nat (desc_set, D::Param_GAIN    , 1);
   _state_set.set_val_nat (desc_set, D::Param_SRL_PRE , 64000);
   _state_set.set_val_nat (desc_set, D::Param_CLASS   , D::Class_A);
   _state_set.set_val_nat (desc_set, D::Param_BIAS_S  , 0);
   _state_set.set_val_nat (desc_set, D::Param_BIAS_D  , 0);
   _state_set.set_val_nat (desc_set, D::Param_BIAS_LPF, 512);
   _state_set.set_val_nat (desc_set, D::Param_BIAS_SRC, D::BiasSrc_DIRECT);
   _state_set.set_val_nat (desc_set, D::Param_TYPE    , Shaper::Type_ARCSINH);
   _state_set.set_val_nat (desc_set, D::Param_SRL_POST, 16000);
   _state_set.set_val_nat (desc_set, D::Param_PSU_OVRL, 0);
   _state_set.set_val_nat (desc_set, D::Param_PSU_LOAD, 1);
   _state_set.set_val_nat (desc_set, D::Param_PSU_FREQ, 55);
   _state_set.set_val_nat (desc_set, D::Param_LPF_POST, 20480);

   // Parameters of one group are sent to the processor together. A new parameter has to be listed
   // here, or its changes would not reach update_param ().
   const struct
   {
      fstb::util::NotificationFlagCascadeSingle *
                     _flag_ptr;
      std::initializer_list <int>
                     _index_list;
   }              group_arr [] =
   {
      { &_param_change_flag_a, { D::Param_HPF_PRE, D::Param_SRL_PRE } },
      { &_param_change_flag_b, { D::Param_SRL_POST, D::Param_LPF_POST } },
      { &_param_change_flag_c, { D::Param_BIAS_S, D::Param_BIAS_D, D::Param_BIAS_LPF, D::Param_BIAS_SRC } },
      { &_param_change_flag_d, { D::Param_PSU_OVRL, D::Param_PSU_LOAD, D::Param_PSU_FREQ } },
      { &_param_change_flag_e, { D::Param_GAIN, D::Param_CLASS, D::Param_TYPE } }
   };
   for (const auto &group : group_arr)
   {
      for (int index : group._index_list)
      {
         _state_set.add_observer (index, *group._flag_ptr);
      }
      group._flag_ptr->add_observer (_param_change_flag);
   }

   // The switches and lists are left out, since a halfway value between two entries means nothing
   // for them.
   for (int index : {
      D::Param_HPF_PRE, D::Param_GAIN, D::Param_SRL_PRE, D::Param_BIAS_S,
      D::Param_BIAS_D, D::Param_BIAS_LPF, D::Param_SRL_POST, D::Param_PSU_LOAD,
      D::Param_PSU_FREQ, D::Param_LPF_POST
   })
   {
      _state_set.set_ramp_time (index, _ramp_time);
   }
}



piapi::PluginInterface::State Dist3::do_get_state () const
{
   return _state;
}



double   Dist3::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // Gives the normalised target, not the point the ramp has reached, so a new setting reads back
   // at once.
   return _state_set.get_val_tgt (index);
}



int   Dist3::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _inv_fs      = float (1 / sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   _proc->reset (sample_freq, max_buf_len);

   for (auto *flag_ptr : {
      &_param_change_flag_a, &_param_change_flag_b, &_param_change_flag_c,
      &_param_change_flag_d, &_param_change_flag_e
   })
   {
      flag_ptr->set ();
   }
   // The settings go in before the buffers are cleared, so processing starts from silence with the
   // current values in place.
   update_param (true);
   _param_proc.req_snap_params ();
   _proc->clear_buffers ();

   _state = State_ACTIVE;

   // Only the delay of the 4x oversampling filters is counted. The host gets whole samples, so 5.4
   // would be reported as 5.
   const float    dly = float (dsp::iir::Coefs4x::use_std ().compute_delay_1k (sample_freq));
   latency = int (std::nearbyint (dly));

   return 0;
}



void  Dist3::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Dist3::do_process_block (piapi::ProcInfo &proc)
{
   // Messages are handled even for an empty block, so parameter changes that come with it are not
   // lost.
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      _proc->clear_buffers ();
   }

   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (Dist3Proc::_max_nbr_chn)
   );
   // The envelope from the output is read back 16 samples later.
   const int      sub_len = _proc->is_bias_fdbk () ? Dist3Proc::_fdbk_dly : nbr_spl;
   // With feedback, a block of 40 samples is split into 16, 16 and 8, so that the envelope a piece
   // reads was written by an earlier one. Without it the loop runs once.
   for (int pos = 0; pos < nbr_spl; pos += sub_len)
   {
      const int      len = std::min (nbr_spl - pos, sub_len);
      float *        dst_arr [Dist3Proc::_max_nbr_chn] = {};
      const float *  src_arr [Dist3Proc::_max_nbr_chn] = {};
      for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
      {
         dst_arr [chn_idx] = proc.dst_arr [chn_idx] + pos;
         src_arr [chn_idx] = proc.src_arr [chn_idx] + pos;
      }
      _proc->process_sub_block (dst_arr, src_arr, len, nbr_chn);
   }

   if (nbr_chn > 0)
   {
      // Outputs beyond the processed channels repeat the first one. The copy has to wait until the
      // loop has filled the whole block.
      for (int chn_idx = nbr_chn; chn_idx < proc.nbr_chn_out; ++chn_idx)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn_idx], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  Dist3::update_param (bool force_flag)
{
   typedef Dist3Desc D;

   // The common flag keeps the usual case cheap: with nothing changed, one test ends the call.
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   Dist3Proc &    proc = *_proc;
   const auto     take = [force_flag] (fstb::util::NotificationFlagCascadeSingle &flag)
   {
      // The flag is lowered even when the update is forced, or the next change of another group
      // would send this one again.
      const bool     set_flag = flag.get_state ();
      flag.reset ();
      return set_flag || force_flag;
   };

   if (take (_param_change_flag_a))
   {
      proc.set_hpf_freq (get_nat_end (D::Param_HPF_PRE));
      proc.set_slew_rate_in (get_nat_end (D::Param_SRL_PRE));
   }
   if (take (_param_change_flag_b))
   {
      proc.set_lpf_freq (get_nat_end (D::Param_LPF_POST));
      proc.set_slew_rate_out (get_nat_end (D::Param_SRL_POST));
   }
   if (take (_param_change_flag_c))
   {
      proc.set_bias_stat (get_nat_end (D::Param_BIAS_S));
      proc.set_bias_dyn (get_nat_end (D::Param_BIAS_D));
      proc.set_bias_lpf_freq (get_nat_end (D::Param_BIAS_LPF));
      proc.set_bias_fdbk (
         get_enum_tgt (D::Param_BIAS_SRC, D::BiasSrc_NBR_ELT) == D::BiasSrc_FDBK
      );
   }
   if (take (_param_change_flag_d))
   {
      const double   ovrl = _desc.get_param_info (piapi::ParamCateg_GLOBAL, D::Param_PSU_OVRL)
         .conv_nrm_to_nat (_state_set.get_val_tgt (D::Param_PSU_OVRL));
      proc.set_psu_overload (ovrl >= 0.5);
      proc.set_psu_load (get_nat_end (D::Param_PSU_LOAD));
      proc.set_psu_freq (get_nat_end (D::Param_PSU_FREQ));
   }
   if (take (_param_change_flag_e))
   {
      proc.set_gain (get_nat_end (D::Param_GAIN));
      proc.set_class_b (get_enum_tgt (D::Param_CLASS, D::Class_NBR_ELT) == D::Class_B);
      proc.set_type (get_enum_tgt (D::Param_TYPE, Shaper::Type_NBR_ELT));
   }
}



// Natural value at the end of the block's ramp
float Dist3::get_nat_end (int index) const
{
   // The processor gets one value per block, so a 10 ms ramp, 480 samples at 48 kHz, reaches it in
   // about 8 steps with blocks of 64.
   return float (_state_set.get_val_end_nat (index));
}



// Nearest entry of the target, within the list
int   Dist3::get_enum_tgt (int index, int nbr_elt) const
{
   const double   nat = _desc.get_param_info (piapi::ParamCateg_GLOBAL, index)
      .conv_nrm_to_nat (_state_set.get_val_tgt (index));
   return conv_enum_index (nat, nbr_elt);
}



} // namespace dist3
} // namespace pi
} // namespace mfx
