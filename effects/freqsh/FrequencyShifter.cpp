/*
 * Runs the frequency shifter as a plug-in, passing host messages and the shift parameter on to the
 * DSP object. do_reset sets the rate and buffer size and has to come before processing. Each block
 * then handles messages, advances the parameter, updates the shift if it changed, and shifts the
 * channels.
 */
#include "effects/freqsh/FrequencyShifter.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace freqsh
{

FrequencyShifter::FrequencyShifter (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   // Normalised 0.5 is the middle of the linear segment, so the default shift is 0 Hz.
   _state_set.set_val (FreqShiftDesc::Param_FREQ, 0.5);
   _state_set.add_observer (FreqShiftDesc::Param_FREQ, _param_change_flag);
   _state_set.set_ramp_time (FreqShiftDesc::Param_FREQ, 0.01);
}



piapi::PluginInterface::State FrequencyShifter::do_get_state () const
{
   return _state;
}



double   FrequencyShifter::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   FrequencyShifter::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   // Rounds the rate to float precision once, so the parameter ramps and the shifter get the same
   // value.
   _sample_freq = double (float (sample_freq));
   _state_set.set_sample_freq (_sample_freq);
   _state_set.clear_buffers ();
   _freq_shift.reset (_sample_freq, max_buf_len);
   _freq_shift.clear_buffers ();

   latency = _freq_shift.compute_latency ();

   _freq_shift.clear_buffers ();
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  FrequencyShifter::do_restart ()
{
   // Values go back first, so that the reset that follows starts from them.
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  FrequencyShifter::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }
   _state_set.process_block (nbr_spl);
   update_param ();

   if (_param_proc.is_clear_state ())
   {
      _freq_shift.clear_buffers ();
   }

   // The state is kept for two channels; further outputs copy output 0.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (cdsp::FreqShift::_nbr_chn)
   );
   if (nbr_chn <= 0)
   {
      return;
   }
   _freq_shift.process_block (proc.dst_arr, proc.src_arr, nbr_chn, nbr_spl);

   // Starts at the first output not processed: with one input and two outputs, output 1 copies
   // output 0.
   for (int c = nbr_chn; c < proc.nbr_chn_out; ++c)
   {
      std::copy (proc.dst_arr [0], proc.dst_arr [0] + nbr_spl, proc.dst_arr [c]);
   }
}



void  FrequencyShifter::update_param ()
{
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
      _freq_shift.set_freq (float (
         _state_set.get_val_end_nat (FreqShiftDesc::Param_FREQ)
      ));
   }
}

} // namespace freqsh
} // namespace pi
} // namespace mfx
