/*
 * Runs eight feedback-comb voices over the input and sums the active ones into the output.
 * Parameter changes raise flags that cascade up to one master flag; for each non-empty block,
 * update_param walks back down from it and refreshes only the groups that changed.
 * do_process_block then runs each active voice into shared scratch buffers and mixes it with a
 * ramped gain. do_reset must come first, as it sizes the buffers and sets the sampling period used
 * by the filter design.
 */
#include "effects/hcomb/HyperComb.h"

#include "effects/common/EnumIndex.h"
#include "fstb/fnc.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace hcomb
{

HyperComb::HyperComb (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, HyperCombDesc::Param_TUNE, 0);
   _state_set.set_val_nat (desc_set, HyperCombDesc::Param_DUR, 1);
   _state_set.set_val_nat (desc_set, HyperCombDesc::Param_VOL, 1);
   _state_set.set_val_nat (desc_set, HyperCombDesc::Param_FLT_FREQ, 4000);
   _state_set.set_val_nat (desc_set, HyperCombDesc::Param_FLT_RESO, 0);
   _state_set.set_val_nat (desc_set, HyperCombDesc::Param_FLT_DAMP, 0.5);

   // Every flag must lead to _param_change_flag, because update_param returns at once when that
   // one is down and not forced. A parameter wired to no flag would change without reaching the
   // voices until a forced update.
   _flag_pitch.add_observer (_param_change_flag);
   _flag_filter.add_observer (_param_change_flag);
   _flag_vol.add_observer (_param_change_flag);
   _state_set.add_observer (HyperCombDesc::Param_TUNE, _flag_pitch);
   _state_set.add_observer (HyperCombDesc::Param_DUR, _flag_pitch);
   _state_set.add_observer (HyperCombDesc::Param_VOL, _flag_vol);
   _state_set.add_observer (HyperCombDesc::Param_FLT_FREQ, _flag_filter);
   _state_set.add_observer (HyperCombDesc::Param_FLT_RESO, _flag_filter);
   _state_set.add_observer (HyperCombDesc::Param_FLT_DAMP, _flag_filter);

   for (int v = 0; v < _nbr_voices; ++v)
   {
      VoicePack &    pack = _pack_arr [size_t (v)];
      const auto     index_of = [v] (HyperCombDesc::ParamVoice p) {
         return HyperCombDesc::get_param_index (v, p);
      };
      // Only voice 0 starts with a polarity other than Off, so the default is a single voice at
      // note 48; _active_flag below is set to match.
      _state_set.set_val_nat (
         desc_set, index_of (HyperCombDesc::ParamVoice_POLARITY),
         (v == 0) ? HyperCombDesc::Polarity_POS : HyperCombDesc::Polarity_OFF
      );
      _state_set.set_val_nat (
         desc_set, index_of (HyperCombDesc::ParamVoice_NOTE),
         HyperCombDesc::_note_arr [v]
      );
      _state_set.set_val_nat (desc_set, index_of (HyperCombDesc::ParamVoice_FINETUNE), 0);
      _state_set.set_val_nat (desc_set, index_of (HyperCombDesc::ParamVoice_DUR_MULT), 1);
      _state_set.set_val_nat (desc_set, index_of (HyperCombDesc::ParamVoice_GAIN), 1);
      pack._active_flag = (v == 0);

      pack._flag_settings.add_observer (pack._flag_voice);
      pack._flag_gain.add_observer (pack._flag_voice);
      pack._flag_voice.add_observer (_param_change_flag);
      // These four share one flag because update_param applies them together. Gain has its own, so
      // moving it does not retune the comb.
      for (auto p : {
         HyperCombDesc::ParamVoice_POLARITY, HyperCombDesc::ParamVoice_NOTE,
         HyperCombDesc::ParamVoice_FINETUNE, HyperCombDesc::ParamVoice_DUR_MULT
      })
      {
         _state_set.add_observer (index_of (p), pack._flag_settings);
      }
      _state_set.add_observer (index_of (HyperCombDesc::ParamVoice_GAIN), pack._flag_gain);
   }
}



const Voice &  HyperComb::use_voice (int voice) const
{
   assert (voice >= 0 && voice < _nbr_voices);

   return _pack_arr [size_t (voice)]._voice;
}



bool  HyperComb::is_voice_active (int voice) const
{
   assert (voice >= 0 && voice < _nbr_voices);

   return _pack_arr [size_t (voice)]._active_flag;
}



piapi::PluginInterface::State HyperComb::do_get_state () const
{
   return _state;
}



double   HyperComb::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // Voice parameters are registered as global ones too, so the index alone finds the value.
   return _state_set.get_val_tgt (index);
}



int   HyperComb::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency = 0;
   const size_t   buf_len = size_t (fstb::round_up_4 (max_buf_len));
   _buf_in.resize (buf_len);
   for (auto &buf : _buf_out_arr)
   {
      buf.resize (buf_len);
   }
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   _sample_freq = float (sample_freq);
   _inv_fs      = 1 / _sample_freq;

   _flag_pitch.set ();
   _flag_filter.set ();
   _flag_vol.set ();
   for (auto &pack : _pack_arr)
   {
      pack._flag_settings.set ();
      pack._flag_gain.set ();
   }

   // The voices take their settings before they are reset, so that the
   // first block neither glides nor ramps from older values.
   update_param (true);
   for (auto &pack : _pack_arr)
   {
      // All voices get the same _buf_in, its address taken after the resize that may have moved
      // it. As they share it, a voice cannot count on finding its own data there in the next
      // block.
      pack._voice.reset (sample_freq, max_buf_len, _buf_in.data ());
   }
   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  HyperComb::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  HyperComb::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      // Messages are handled even for an empty block; the flags they raise stay up until the next
      // update_param.
      return;
   }
   _state_set.process_block (nbr_spl);
   // Comes before the clear below: clear_buffers puts each ramp on its target, which must already
   // hold the newest gain.
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // Each voice has two combs.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   );
   // Scratch shared by all voices, so each voice has to be mixed into the output before the next
   // one runs.
   float * const  comb_out_arr [_nbr_chn] =
   {
      _buf_out_arr [0].data (), _buf_out_arr [1].data ()
   };
   bool           first_flag = true;
   for (auto &pack : _pack_arr)
   {
      // An inactive voice keeps its combs and ramp as they are.
      if (! pack._active_flag)
      {
         continue;
      }
      pack._voice.process_block (comb_out_arr, proc.src_arr, nbr_chn, nbr_spl);

      // The block goes from gain_beg to the gain reached at its end. For a ramp from 1 to 0.5 the
      // step is -0.0078125: a 32-sample block ends at 0.75 and the next at 0.5. A 256-sample block
      // would overshoot, so once the remainder falls to -192 the gain is set to the target, and
      // the ramp covers the whole block.
      const float    gain_beg = pack._ramp_cur;
      if (pack._ramp_rem > 0)
      {
         pack._ramp_cur += pack._ramp_step * float (nbr_spl);
         pack._ramp_rem -= nbr_spl;
         if (pack._ramp_rem <= 0)
         {
            pack._ramp_rem  = 0;
            pack._ramp_step = 0;
            pack._ramp_cur  = pack._ramp_tgt;
         }
      }

      for (int chn = 0; chn < nbr_chn; ++chn)
      {
         // The first active voice overwrites the output, which saves clearing it, and the others
         // add to it. With voices 0 and 3 active, 0 is copied and 3 is mixed.
         if (first_flag)
         {
            dsp::mix::Align::copy_1_1_vlrauto (
               proc.dst_arr [chn], comb_out_arr [chn], nbr_spl, gain_beg, pack._ramp_cur
            );
         }
         else
         {
            dsp::mix::Align::mix_1_1_vlrauto (
               proc.dst_arr [chn], comb_out_arr [chn], nbr_spl, gain_beg, pack._ramp_cur
            );
         }
      }
      first_flag = false;
   }

   if (first_flag)
   {
      for (int chn = 0; chn < nbr_chn; ++chn)
      {
         dsp::mix::Align::clear (proc.dst_arr [chn], nbr_spl);
      }
   }

   if (nbr_chn > 0)
   {
      // Outputs beyond the processed channels repeat channel 0: with one input and two outputs,
      // nbr_chn is 1 and output 1 copies output 0.
      for (int chn = nbr_chn; chn < proc.nbr_chn_out; ++chn)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
      }
   }
}



// Takes the flags down level by level, from the master flag to the groups of each voice, so each
// change is applied once. force_flag refreshes every group whatever its flag says.
void  HyperComb::update_param (bool force_flag)
{
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   // Tune and duration are global, so a change there must reach every voice, even one whose own
   // flags are down. vol_flag does the same for the gains.
   bool           pitch_flag = false;
   if (_flag_pitch.get_state () || force_flag)
   {
      _flag_pitch.reset ();
      _tune = float (_state_set.get_val_end_nat (HyperCombDesc::Param_TUNE));
      _dur  = float (_state_set.get_val_end_nat (HyperCombDesc::Param_DUR));
      pitch_flag = true;
   }

   // Designed once for every comb
   if (_flag_filter.get_state () || force_flag)
   {
      _flag_filter.reset ();
      const float    freq = float (_state_set.get_val_end_nat (HyperCombDesc::Param_FLT_FREQ));
      const float    reso = float (_state_set.get_val_end_nat (HyperCombDesc::Param_FLT_RESO));
      const float    damp = float (_state_set.get_val_end_nat (HyperCombDesc::Param_FLT_DAMP));
      const Voice::FilterCoefs   coefs = Voice::compute_filter (freq, reso, damp, _inv_fs);
      for (auto &pack : _pack_arr)
      {
         pack._voice.set_filter (freq, reso, damp, coefs);
      }
   }

   bool           vol_flag = false;
   if (_flag_vol.get_state () || force_flag)
   {
      _flag_vol.reset ();
      _vol = float (_state_set.get_val_end_nat (HyperCombDesc::Param_VOL));
      vol_flag = true;
   }

   for (int v = 0; v < _nbr_voices; ++v)
   {
      VoicePack &    pack = _pack_arr [size_t (v)];
      const auto     nat_of = [this, v] (HyperCombDesc::ParamVoice p) {
         return _state_set.get_val_end_nat (HyperCombDesc::get_param_index (v, p));
      };
      bool           settings_flag = false;
      bool           gain_flag     = false;
      if (pack._flag_voice.get_state () || force_flag)
      {
         pack._flag_voice.reset ();
         if (pack._flag_settings.get_state () || force_flag)
         {
            pack._flag_settings.reset ();
            pack._note     = float (nat_of (HyperCombDesc::ParamVoice_NOTE));
            pack._finetune = float (nat_of (HyperCombDesc::ParamVoice_FINETUNE));
            pack._dur_mult = float (nat_of (HyperCombDesc::ParamVoice_DUR_MULT));
            const int      pol = conv_enum_index (
               nat_of (HyperCombDesc::ParamVoice_POLARITY), HyperCombDesc::Polarity_NBR_ELT
            );
            pack._active_flag = (pol != HyperCombDesc::Polarity_OFF);
            pack._voice.set_polarity_neg (pol == HyperCombDesc::Polarity_NEG);
            settings_flag = true;
         }
         if (pack._flag_gain.get_state () || force_flag)
         {
            pack._flag_gain.reset ();
            pack._gain = float (nat_of (HyperCombDesc::ParamVoice_GAIN));
            gain_flag  = true;
         }
      }

      // A new polarity also raises settings_flag, so pitch and decay are set again after
      // set_polarity_neg. Note 60 with a finetune of 0.25 and a tune of -12 gives 48.25. The
      // parameter ranges let the sum run from -1 to 105, so it can be negative.
      if (pitch_flag || settings_flag)
      {
         pack._voice.set_note (pack._note + pack._finetune + _tune);
         pack._voice.set_decay (_dur * pack._dur_mult);
      }
      if (gain_flag || vol_flag)
      {
         pack._ramp_tgt  = _vol * pack._gain;
         // A change during a ramp starts a new full-length ramp from the gain reached so far, so
         // the gain does not jump.
         pack._ramp_step = (pack._ramp_tgt - pack._ramp_cur) * (1.f / _ramp_len);
         pack._ramp_rem  = _ramp_len;
      }
   }
}



// The output ramps settle on their targets.
void  HyperComb::clear_buffers ()
{
   for (auto &pack : _pack_arr)
   {
      pack._voice.clear_buffers ();
      pack._ramp_cur  = pack._ramp_tgt;
      pack._ramp_step = 0;
      pack._ramp_rem  = 0;
   }
}



} // namespace hcomb
} // namespace pi
} // namespace mfx
