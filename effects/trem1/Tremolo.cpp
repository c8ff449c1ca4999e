/*
 * Multiplies the audio by a periodic gain. For each block it takes in messages, advances the
 * parameters, refreshes the levels and oscillator settings whose flags are raised, then evaluates
 * the waveform at the phases of the block start and end. Both values become gains through the
 * saturation curve borrowed from HarmTrem, and the mixing functions ramp between them. The level
 * members carry the end of one block over to the start of the next, so they must be saved before
 * they are refreshed.
 */
#include "effects/trem1/Tremolo.h"

#include "effects/tremh/HarmTrem.h"
#include "fstb/Approx.h"
#include "fstb/Vf32.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace trem1
{

namespace
{

constexpr double  _ramp_time = 0.01;   // s

} // namespace



Tremolo::Tremolo (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   _state_set.init (piapi::ParamCateg_GLOBAL, _desc.use_desc_set ());
   // These are normalised values, not natural ones: 0.5 for the bias is the middle of -1 to 1,
   // hence no offset.
   _state_set.set_val (TremoloDesc::Param_SPEED   , 0.45);
   _state_set.set_val (TremoloDesc::Param_AMOUNT  , 0.31);
   _state_set.set_val (TremoloDesc::Param_WAVEFORM, 0);
   _state_set.set_val (TremoloDesc::Param_GSAT    , 0.75);
   _state_set.set_val (TremoloDesc::Param_BIAS    , 0.5);

   // Two groups of parameters, two flags: the oscillator settings are recomputed apart from the
   // levels, which are ramped.
   _state_set.add_observer (TremoloDesc::Param_SPEED   , _param_change_flag_osc);
   _state_set.add_observer (TremoloDesc::Param_WAVEFORM, _param_change_flag_osc);
   _state_set.add_observer (TremoloDesc::Param_AMOUNT  , _param_change_flag_lvl);
   _state_set.add_observer (TremoloDesc::Param_GSAT    , _param_change_flag_lvl);
   _state_set.add_observer (TremoloDesc::Param_BIAS    , _param_change_flag_lvl);

   for (int index : {
      TremoloDesc::Param_AMOUNT, TremoloDesc::Param_GSAT, TremoloDesc::Param_BIAS })
   {
      _state_set.set_ramp_time (index, _ramp_time);
   }
}



double   Tremolo::get_phase () const
{
   return _phase;
}



// Expects a phase within [-0.5, 0.5]. The triangle is aligned with the sine: x = -0.25 gives -1, 0
// gives 0 and 0.25 gives 1. Both saws cross zero at x = 0 and jump at the phase wrap.
float Tremolo::compute_wave (int wf, float x)
{
   switch (wf)
   {
   case TremoloDesc::Waveform_SINE:
      return fstb::Approx::sin_turn (x);
   case TremoloDesc::Waveform_SQUARE:
      return (x >= 0) ? 1.f : -1.f;
   case TremoloDesc::Waveform_TRIANGLE:
      return 1 - 4 * std::fabs (0.5f - std::fabs (x + 0.25f));
   case TremoloDesc::Waveform_SAW_UP:
      return 2 * x;
   case TremoloDesc::Waveform_SAW_DOWN:
      return -2 * x;
   default:
      return 0;
   }
}



piapi::PluginInterface::State Tremolo::do_get_state () const
{
   return _state;
}



double   Tremolo::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   Tremolo::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   latency      = 0;
   _sample_freq = double (float (sample_freq));
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // The step depends on the sample rate, so it has to be computed again even if the speed has not
   // moved.
   _param_change_flag_osc.set ();
   _phase = 0;

   // The levels keep their values until the next block reads them.
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  Tremolo::do_restart ()
{
   // The reset leaves the levels to the next block, which glides from them.
   _amount = 0;
   _bias   = 0;
   _gsat   = 0.5f;
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Tremolo::do_process_block (piapi::ProcInfo &proc)
{
   // Comes before the empty block test, so that messages are handled even when there is no audio.
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }
   _state_set.process_block (nbr_spl);

   // Start of the ramp, equal to the end of the previous one. When the levels have not changed,
   // both ends are the same.
   const float    amount_beg = _amount;
   const float    bias_beg   = _bias;
   const float    gsat_beg   = _gsat;
   if (_param_change_flag_lvl.get_state ())
   {
      _param_change_flag_lvl.reset ();
      _amount = float (_state_set.get_val_end_nat (TremoloDesc::Param_AMOUNT));
      _bias   = float (_state_set.get_val_end_nat (TremoloDesc::Param_BIAS));
      _gsat   = float (_state_set.get_val_end_nat (TremoloDesc::Param_GSAT));
   }

   if (_param_change_flag_osc.get_state ())
   {
      _param_change_flag_osc.reset ();
      // A NaN or far-out value picks the sine; other unknown indices give
      // a flat wave.
      float          wf = float (_state_set.get_val_end_nat (TremoloDesc::Param_WAVEFORM));
      if (! (wf >= -1.f && wf <= float (TremoloDesc::Waveform_NBR_ELT)))
      {
         wf = 0;
      }
      _wf   = int (std::nearbyint (wf));
      // Cycles per sample: 6 Hz at 48000 Hz gives 0.000125, or 0.008 cycle for a block of 64
      // samples.
      _step = _state_set.get_val_end_nat (TremoloDesc::Param_SPEED) / _sample_freq;
   }

   if (_param_proc.is_clear_state ())
   {
      _phase = 0;
   }

   const float    w_beg = compute_wave (_wf, float (_phase));
   _phase += nbr_spl * _step;
   // Rounding halves away from zero keeps the upper bound out of the range: 0.5 becomes -0.5 and
   // 1.7 becomes -0.3. Several cycles in one block are removed at once.
   if (_phase >= 0.5)
   {
      _phase -= std::round (_phase);
   }
   const float    w_end = compute_wave (_wf, float (_phase));

   // Lane 0 is the block start and lane 1 its end. The other two are padding that is never read
   // back.
   const fstb::Vf32  amount = { amount_beg, _amount, 0, 0 };
   const fstb::Vf32  bias   = { bias_beg, _bias, 0, 0 };
   const fstb::Vf32  gsat   = { gsat_beg, _gsat, 1, 1 };
   const fstb::Vf32  w      = { w_beg, w_end, 0, 0 };
   fstb::Vf32        p      = 1.f + amount * (w + bias);
   const fstb::Vf32  zero   = { 0, 0, 0, 0 };
   // A deep modulation with a negative bias can go below zero, which would flip the polarity:
   // amount 1, wave -1 and bias -0.5 give -0.5, held at 0.
   p = fstb::select (p > zero, p, zero);
   const fstb::Vf32  gain   = tremh::HarmTrem::saturate (p, gsat);

   const int      nbr_in  = proc.nbr_chn_in;
   const int      nbr_out = proc.nbr_chn_out;
   // Tested after the phase has advanced, so the oscillator keeps time through blocks without
   // channels.
   if (nbr_in < 1 || nbr_out < 1)
   {
      return;
   }
   if (nbr_out >= 2)
   {
      // A mono input feeds both outputs.
      dsp::mix::Align::copy_2_2_vlrauto (
         proc.dst_arr [0], proc.dst_arr [1],
         proc.src_arr [0], proc.src_arr [std::min (nbr_in - 1, 1)],
         nbr_spl, gain [0], gain [1]
      );
      // Further outputs repeat channel 0, which must already be written.
      for (int chn = 2; chn < nbr_out; ++chn)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
      }
   }
   else
   {
      dsp::mix::Align::copy_1_1_vlrauto (
         proc.dst_arr [0], proc.src_arr [0], nbr_spl, gain [0], gain [1]
      );
   }
}



} // namespace trem1
} // namespace pi
} // namespace mfx
