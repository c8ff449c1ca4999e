/*
 * Declares the frequency shifter plug-in, which ties a parameter set, a message processor and the
 * shifting DSP to the host's plug-in interface. Parameter changes raise a flag, and update_param
 * turns it into a new shift during block processing.
 */
#pragma once

#include "effects/cdsp/FreqShift.h"
#include "effects/freqsh/FreqShiftDesc.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

namespace mfx
{
namespace pi
{
namespace freqsh
{

// Moves every frequency of the signal up or down by the same number of
// hertz. Reports the shifter's delay at 1 kHz as its latency.
class FrequencyShifter final
:  public piapi::PluginInterface
{
public:
   explicit       FrequencyShifter (piapi::HostInterface &host);
                  ~FrequencyShifter () override = default;
                  // Copying and moving are off because the members are linked: _param_proc works
                  // on this object's _state_set, which in turn notifies this object's
                  // _param_change_flag.
                  FrequencyShifter (const FrequencyShifter &other) = delete;
                  FrequencyShifter (FrequencyShifter &&other)      = delete;
   FrequencyShifter &
                  operator = (const FrequencyShifter &other)       = delete;
   FrequencyShifter &
                  operator = (FrequencyShifter &&other)            = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   void           update_param ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   FreqShiftDesc  _desc;
   // Has to stay declared before _param_proc, whose constructor receives it.
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   // 0 until do_reset, then the host's rate rounded to float precision.
   double         _sample_freq = 0;
   // Raised when the frequency changes, lowered by update_param once the shift is passed on.
   fstb::util::NotificationFlag
                  _param_change_flag;
   cdsp::FreqShift
                  _freq_shift;

}; // class FrequencyShifter

} // namespace freqsh
} // namespace pi
} // namespace mfx
