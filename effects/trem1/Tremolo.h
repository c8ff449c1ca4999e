#pragma once

#include "effects/trem1/TremoloDesc.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

namespace mfx
{
namespace pi
{
namespace trem1
{

// Amplitude tremolo: an oscillator of its own, read at block boundaries,
// sets one gain for both channels, ramped linearly across each block.
class Tremolo final
:  public piapi::PluginInterface
{
public:
   explicit       Tremolo (piapi::HostInterface &host);
                  ~Tremolo () override = default;
                  Tremolo (const Tremolo &other)         = delete;
                  Tremolo (Tremolo &&other)              = delete;
   Tremolo &      operator = (const Tremolo &other)      = delete;
   Tremolo &      operator = (Tremolo &&other)           = delete;

   // Oscillator phase in cycles, within [-0.5, 0.5)
   double         get_phase () const;

   // Waveform wf at phase x, from -1 to 1; 0 for an unknown waveform
   static float   compute_wave (int wf, float x);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   TremoloDesc    _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   double         _sample_freq = 44100;
   fstb::util::NotificationFlag
                  _param_change_flag_osc;
   fstb::util::NotificationFlag
                  _param_change_flag_lvl;
   double         _phase = 0;
   double         _step  = 0;
   int            _wf    = TremoloDesc::Waveform_SINE;
   float          _amount = 0;
   float          _bias   = 0;
   float          _gsat   = 0.5f;

}; // class Tremolo

} // namespace trem1
} // namespace pi
} // namespace mfx
