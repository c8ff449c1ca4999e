/*
 * Filters each channel with one biquad shaped by three parameters. The design has two stages:
 * compute_analog turns tone and mid into an analogue prototype, then compute_z_eq maps it to the
 * digital domain for the current mid frequency and sample rate. The first result is kept in
 * _analog, so a change of frequency or rate repeats only the second stage. Each block takes in
 * parameter changes, redesigns if a flag is up, then filters.
 */
#include "effects/dtone1/DistTone.h"

#include "mfx/dsp/iir/BilinDbl.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace dtone1
{



DistTone::DistTone (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, DistToneDesc::Param_TONE, 0.5);
   _state_set.set_val_nat (desc_set, DistToneDesc::Param_MID , 0);
   _state_set.set_val_nat (desc_set, DistToneDesc::Param_FREQ, 530);

   // Tone and mid share a flag because both feed the prototype; the frequency has its own, as it
   // leaves the prototype alone.
   _state_set.add_observer (DistToneDesc::Param_TONE, _param_change_flag_shape);
   _state_set.add_observer (DistToneDesc::Param_MID , _param_change_flag_shape);
   _state_set.add_observer (DistToneDesc::Param_FREQ, _param_change_flag_freq);

   for (int index = 0; index < DistToneDesc::Param_NBR_ELT; ++index)
   {
      _state_set.set_ramp_time (index, 0.01);
   }

   _analog = compute_analog (_tone, _mid);
}



DistTone::Analog  DistTone::compute_analog (float tone, float mid)
{
   // Tapered tone pot: 0.62 at mid travel
   const float    t = tone * (1.48f - 0.48f * tone);
   // Runs from -0.2 at mid = -1 through 0.4 at 0 to 1 at +1. A larger m raises the middle
   // numerator term and lowers the middle denominator term, and both lift the gain around the mid
   // frequency.
   const float    m = 0.4f + 0.6f * mid;

   Analog         an;
   // The outer terms set the gain at the spectrum ends. At tone 0, t is 0: the low end gets 53600
   // / 33600, about 1.6, and the top falls to nothing. At tone 1 the low end gets about 0.4 and
   // the top 1143 / 819, about 1.4.
   an._b [0] = 13600 + 40000 * (1 - t);
   an._b [1] = 1026.08f * (1 - t) + 4598.704f * (1 + 2 * m);
   an._b [2] = 1143.0157f * t;
   an._a [0] = 33600;
   an._a [1] = 12645.546f * (1 - 0.5f * m);
   an._a [2] = 819.2734375f;

   return an;
}



void  DistTone::compute_z_eq (double b [3], double a [3], const Analog &an, double freq_rel)
{
   assert (freq_rel > 0 && freq_rel < 0.5);

   const double   b_s [3] = { an._b [0], an._b [1], an._b [2] };
   const double   a_s [3] = { an._a [0], an._a [1], an._a [2] };
   // Only the ratio of frequency to rate matters, hence a rate of 1 here.
   dsp::iir::BilinDbl::map_2p (b, a, b_s, a_s, dsp::iir::BilinDbl::prewarp (freq_rel, 1));
}



piapi::PluginInterface::State DistTone::do_get_state () const
{
   return _state;
}



double   DistTone::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   DistTone::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);
   (void) max_buf_len;

   latency      = 0;
   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // The coefficients depend on the rate, so they are redone even when no parameter moved.
   update_filter ();

   clear_buffers ();
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  DistTone::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  DistTone::do_process_block (piapi::ProcInfo &proc)
{
   const int      nbr_spl = proc.nbr_spl;
   assert (nbr_spl > 0);

   // Messages and ramps are handled before the flags and values are read below.
   _param_proc.handle_msg (proc);
   _state_set.process_block (nbr_spl);

   const bool     shape_flag = _param_change_flag_shape.get_state ();
   const bool     freq_flag  = _param_change_flag_freq.get_state ();
   if (shape_flag)
   {
      _param_change_flag_shape.reset ();
      _tone   = float (_state_set.get_val_end_nat (DistToneDesc::Param_TONE));
      _mid    = float (_state_set.get_val_end_nat (DistToneDesc::Param_MID));
      _analog = compute_analog (_tone, _mid);
   }
   if (freq_flag)
   {
      _param_change_flag_freq.reset ();
      _freq = float (_state_set.get_val_end_nat (DistToneDesc::Param_FREQ));
   }
   if (shape_flag || freq_flag)
   {
      update_filter ();
   }

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // Extra outputs are left to the caller.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_max_nbr_chn)
   );
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      _biq_arr [chn_idx].process_block (
         proc.dst_arr [chn_idx], proc.src_arr [chn_idx], nbr_spl
      );
   }
}



void  DistTone::update_filter ()
{
   double         b [3];
   double         a [3];
   compute_z_eq (b, a, _analog, double (_freq) / _sample_freq);
   // Channels not in use get the coefficients too, so a change in channel count needs no redesign.
   for (auto &biq : _biq_arr)
   {
      biq.set_z_eq (b, a);
   }
}



void  DistTone::clear_buffers ()
{
   for (auto &biq : _biq_arr)
   {
      biq.clear_buffers ();
   }
}



} // namespace dtone1
} // namespace pi
} // namespace mfx
