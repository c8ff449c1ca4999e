/*
 * Runs the plug-in around two PhasedVoice objects: it turns parameter changes into voice settings,
 * routes the channels and mixes dry with wet. A changed parameter raises its group flag and,
 * through it, a global flag that update_param checks once per sub-block. For each sub-block the
 * parameters advance, the changed groups go to the voices, then process_sub_block writes the dry
 * signal and adds the voice outputs on top. do_reset has to run before any processing, as it sizes
 * the buffers that the voices and the mix use.
 */
#include "effects/phase1/Phaser.h"

#include "fstb/fnc.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace phase1
{

namespace
{

typedef PhaserDesc PD;

// Natural defaults, in parameter order
constexpr double  _default_arr [PD::Param_NBR_ELT] =
{
   2.0, 0, 0, 0, 0.5, 0, 0, 0, 640, 0.1, 0, 0, 0, 0, -0.5
};

} // namespace



Phaser::Phaser (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   // One entry per parameter, in the order of PD::Param: entries 0, 1, 5, 7 and 10 all feed
   // set_osc. An entry left out at the end would silently become 0, which is Group_OSC.
   const int      group_arr [PD::Param_NBR_ELT] =
   {
      Group_OSC, Group_OSC, Group_FDBK, Group_FDBK, Group_MIX,
      Group_OSC, Group_PHASE_SET, Group_OSC, Group_BPF, Group_BPF,
      Group_OSC, Group_MIX, Group_MIX, Group_ALLPASS, Group_ALLPASS
   };

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);
   for (int index = 0; index < PD::Param_NBR_ELT; ++index)
   {
      _state_set.set_val_nat (desc_set, index, _default_arr [index]);
      _state_set.add_observer (index, _param_change_flag_grp [group_arr [index]]);
   }
   for (auto &flag : _param_change_flag_grp)
   {
      flag.add_observer (_param_change_flag);
   }
}



piapi::PluginInterface::State Phaser::do_get_state () const
{
   return _state;
}



double   Phaser::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   Phaser::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   // With every group raised, the next update_param sends the full settings to the voices.
   for (auto &flag : _param_change_flag_grp)
   {
      flag.set ();
   }

   // Rounded up so that each block keeps the 16-byte alignment of the buffer start: 50 samples
   // take 52 floats.
   _n4          = fstb::round_up_4 (max_buf_len);
   // Sub-blocks never run past the buffers, whatever the block length.
   _max_sub_len = std::min (max_buf_len, int (_sub_blk_len));
   _buf_scratch.assign (size_t ((1 + 2 * _nbr_voices) * _n4), 0.f);
   // With _n4 at 52 this is 416 floats, and the tables of voice 1 start at 208. process_block_pair
   // needs a separate table for each voice.
   _buf_table.assign (size_t (4 * _nbr_voices * _n4), 0.f);
   for (int v = 0; v < _nbr_voices; ++v)
   {
      // Comes after the assign calls, which may move the memory: the voice is handed a raw pointer
      // into _buf_table.
      _voice_arr [v].prepare (
         _sample_freq, max_buf_len, _buf_table.data () + 4 * v * _n4
      );
   }

   _wet_old = _wet;
   _param_proc.req_snap_params ();
   _state   = State_ACTIVE;

   return 0;
}



void  Phaser::do_restart ()
{
   // The same values as defaults 4, 11 and 12 in _default_arr, so the mix state agrees with the
   // restored parameters.
   _wet        = 0.5f;
   _mixed_flag = false;
   _stereo     = PhaserDesc::Stereo_SPAT_MIX;
   for (auto &voice : _voice_arr)
   {
      voice.restart ();
   }
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Phaser::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);
   if (_param_proc.is_snap_params ())
   {
      _wet_old = _wet;
   }

   const int      nbr_spl = proc.nbr_spl;
   // The messages are already handled at this point, so parameter changes are kept even when there
   // is nothing to render.
   if (nbr_spl <= 0 || proc.nbr_chn_in <= 0 || proc.nbr_chn_out <= 0)
   {
      return;
   }

   // 150 samples run as 64, 64 and 22 when the maximum block length allows 64. Settings change
   // only at these borders.
   for (int pos = 0; pos < nbr_spl; pos += _max_sub_len)
   {
      const int      len = std::min (nbr_spl - pos, _max_sub_len);
      _state_set.process_block (len);
      update_param ();
      // Done after update_param so that _wet_old takes the new mix and no ramp starts from the old
      // one. Only the first sub-block clears, otherwise the history would be lost again within the
      // same call.
      if (pos == 0 && _param_proc.is_clear_state ())
      {
         for (auto &voice : _voice_arr)
         {
            voice.clear_buffers ();
         }
         _wet_old = _wet;
      }
      process_sub_block (proc, pos, len);
   }

   // Two voices at most: further outputs copy output 0.
   for (int c = _nbr_voices; c < proc.nbr_chn_out; ++c)
   {
      std::copy (proc.dst_arr [0], proc.dst_arr [0] + nbr_spl, proc.dst_arr [c]);
   }
}



void  Phaser::update_param ()
{
   if (! _param_change_flag.get_state ())
   {
      return;
   }
   _param_change_flag.reset ();

   // Reads and clears a group flag in one go, so a change is passed on once.
   auto           take = [this] (Group g)
   {
      const bool     flag = _param_change_flag_grp [g].get_state ();
      _param_change_flag_grp [g].reset ();
      return flag;
   };
   auto           end_nat = [this] (int index)
   {
      return float (_state_set.get_val_end_nat (index));
   };

   // Both voices get each setting, even when the routing runs only voice 0, so voice 1 is up to
   // date when a channel needs it.
   if (take (Group_OSC))
   {
      const float    speed  = end_nat (PD::Param_SPEED);
      const bool     dir_up = (get_choice (PD::Param_DIRECTION) >= 0.5);
      const bool     hold   = (get_choice (PD::Param_HOLD) >= 0.5);
      const int      depth  = get_choice_index (PD::Param_DEPTH, PhasedVoice::_nbr_depths - 1);
      const float    ofs    = end_nat (PD::Param_PHASE_OFFSET);
      for (auto &voice : _voice_arr)
      {
         voice.set_osc (speed, depth, ofs, hold, dir_up);
      }
   }

   if (take (Group_FDBK))
   {
      const float    level = end_nat (PD::Param_FDBK_LEVEL);
      const float    color = end_nat (PD::Param_FDBK_COLOR);
      for (auto &voice : _voice_arr)
      {
         voice.set_feedback (level, color);
      }
   }

   if (take (Group_BPF))
   {
      const float    freq = end_nat (PD::Param_BPF_FREQ);
      const float    q    = end_nat (PD::Param_BPF_Q);
      for (auto &voice : _voice_arr)
      {
         voice.set_bpf (freq, q);
      }
   }

   if (take (Group_MIX))
   {
      // _wet_old keeps the previous value until the sub-block is done, and the gains ramp between
      // the two.
      _wet        = end_nat (PD::Param_MIX);
      _mixed_flag = (get_choice (PD::Param_MONO_MIX) >= 0.5);
      _stereo     = get_choice_index (PD::Param_STEREO_MIX, PD::Stereo_NBR_ELT - 1);
   }

   if (take (Group_PHASE_SET))
   {
      const float    phase = end_nat (PD::Param_PHASE_SET);
      for (auto &voice : _voice_arr)
      {
         voice.set_phase_set (phase);
      }
   }

   if (take (Group_ALLPASS))
   {
      const float    delay = end_nat (PD::Param_AP_DELAY);
      const float    coef  = end_nat (PD::Param_AP_COEF);
      for (auto &voice : _voice_arr)
      {
         voice.set_allpass (delay, coef);
      }
   }
}



// Choices are read from their targets.
double   Phaser::get_choice (int index) const
{
   const ParamState &   state = _state_set.use_state (index);

   return state.use_desc ().conv_nrm_to_nat (state.get_val_tgt ());
}



// A choice used as an index: rounded and kept within 0 to index_max, a
// value that is not a number giving 0.
int   Phaser::get_choice_index (int index, int index_max) const
{
   const double   val = get_choice (index);
   // Written as a negation because a comparison with NaN is false, which sends NaN here along with
   // zero and negative values.
   if (! (val > 0))
   {
      return 0;
   }
   if (val >= double (index_max))
   {
      return index_max;
   }

   return int (std::nearbyint (val));
}



void  Phaser::process_sub_block (const piapi::ProcInfo &proc, int pos, int nbr_spl)
{
   namespace mix = dsp::mix;

   // With a single channel, index nbr_in - 1 or nbr_out - 1 is 0, so both array entries stay valid
   // pointers.
   const int      nbr_in  = std::min (proc.nbr_chn_in , int (_nbr_voices));
   const int      nbr_out = std::min (proc.nbr_chn_out, int (_nbr_voices));
   const float *  src_arr [_nbr_voices] =
   {
      proc.src_arr [0] + pos,
      proc.src_arr [nbr_in - 1] + pos
   };
   float *        dst_arr [_nbr_voices] =
   {
      proc.dst_arr [0] + pos,
      proc.dst_arr [nbr_out - 1] + pos
   };

   float *        buf_mono = _buf_scratch.data ();
   float *        buf_arr [_nbr_voices] [2] =
   {
      { buf_mono +     _n4, buf_mono + 2 * _n4 },
      { buf_mono + 3 * _n4, buf_mono + 4 * _n4 }
   };

   const bool     spat_mix_flag = (_stereo == PD::Stereo_SPAT_MIX);
   const float *  voice_src     = src_arr [0];
   if (nbr_in >= 2 && spat_mix_flag)
   {
      // The gain of 0.5 keeps the level of a signal present on both inputs: 1 and 1 give 1.
      mix::Align::copy_2_1_v (buf_mono, src_arr [0], src_arr [1], nbr_spl, 0.5f);
      voice_src = buf_mono;
   }

   for (int c = 0; c < nbr_out; ++c)
   {
      // With one input and two outputs, input 0 is the dry signal of both. This loop overwrites
      // the outputs before the voices read their input, so the two must not share memory.
      const float *  dry_src = (nbr_in >= nbr_out) ? src_arr [c] : src_arr [0];
      mix::Align::copy_1_1_vlrauto (
         dst_arr [c], dry_src, nbr_spl, 1 - _wet_old, 1 - _wet
      );
   }

   // With Phase Mix at 0 the output stays the exact input.
   const float    w0       = _wet_old;
   const float    w1       = _wet;
   // Both ends of the ramp count: a fade from 0.5 to 0 still needs its wet part.
   const bool     wet_flag = (w0 != 0 || w1 != 0);
   auto           add      = [&] (float *dst, const float *src)
   {
      if (wet_flag)
      {
         mix::Align::mix_1_1_vlrauto (dst, src, nbr_spl, w0, w1);
      }
   };

   if (nbr_in >= 2 && nbr_out >= 2 && ! spat_mix_flag)
   {
      // One voice per channel. Outputs routed nowhere stay in their blocks.
      PhasedVoice::process_block_pair (
         _voice_arr [0], buf_arr [0] [0], buf_arr [0] [1], src_arr [0],
         _voice_arr [1], buf_arr [1] [0], buf_arr [1] [1], src_arr [1],
         nbr_spl
      );
      for (int v = 0; v < _nbr_voices; ++v)
      {
         float *        dst = dst_arr [v];
         if (_stereo == PD::Stereo_SPAT_SEP)
         {
            // Voice 0 gives its first output and voice 1 its second, so the two channels are
            // shifted in opposite directions.
            add (dst, buf_arr [v] [v]);
         }
         else if (_mixed_flag)
         {
            add (dst, buf_arr [v] [0]);
            add (dst, buf_arr [v] [1]);
         }
         else
         {
            add (dst, buf_arr [v] [0]);
            add (dst, buf_arr [v] [0]);
         }
      }
   }
   else
   {
      // One voice on the mono sum or on input 0
      const float *  first     = buf_arr [0] [0];
      const float *  second    = buf_arr [0] [1];
      const bool     left_flag =
         (_stereo == PD::Stereo_BI_MONO && ! _mixed_flag);
      // Runs even when the mix is 0, so that filters and oscillator are current once the mix is
      // raised.
      _voice_arr [0].process_block (
         buf_arr [0] [0], buf_arr [0] [1], voice_src, nbr_spl
      );
      if (nbr_out >= 2)
      {
         add (dst_arr [0], first);
         // Bi-mono without the mixed option sends the same output to both sides; the other modes
         // put the two opposite shifts left and right.
         add (dst_arr [1], left_flag ? first : second);
      }
      else
      {
         add (dst_arr [0], first);
         if (_mixed_flag)
         {
            add (dst_arr [0], second);
         }
      }
   }

   // Last step, after all gains are used: the next sub-block starts its ramp where this one ended.
   _wet_old = _wet;
}

} // namespace phase1
} // namespace pi
} // namespace mfx
