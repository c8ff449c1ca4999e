#pragma once

#include "effects/distpwm/DistoPwmDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/OnePole.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <vector>

namespace mfx
{
namespace pi
{
namespace distpwm
{

// Keeps only the timing of the input: each time the low-passed signal
// rises through a small threshold, a rectangular pulse of fixed width
// starts; the pulse train, freed of its DC, is the output.
class DistoPwm final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;

   explicit       DistoPwm (piapi::HostInterface &host);
                  ~DistoPwm () override = default;
                  DistoPwm (const DistoPwm &other) = delete;
                  DistoPwm (DistoPwm &&other)      = delete;
   DistoPwm &     operator = (const DistoPwm &other) = delete;
   DistoPwm &     operator = (DistoPwm &&other)      = delete;

   // Butterworth low-pass at 1500 Hz ahead of the trigger
   static void    compute_prefilter (float b [3], float a [3], double sample_freq);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   class Channel
   {
   public:
      dsp::iir::Biquad
                     _prefilter;
      dsp::iir::OnePole
                     _dc_block;
      bool           _fire_flag = false;  // Armed trigger has fired
      float          _pos  = 0;           // Samples since the pulse start
      float          _prev = 0;           // Previous pre-filtered sample

      void           clear_buffers ();
   };

   void           update_width ();
   void           clear_buffers ();
   void           gen_pulses (Channel &chn, float data [], int nbr_spl) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   DistoPwmDesc   _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;
   float          _sample_freq = 44100;
   fstb::util::NotificationFlag
                  _param_change_flag;
   std::array <Channel, _max_nbr_chn>
                  _chn_arr;
   float          _width  = 0;           // W, samples
   const float    _thresh = 0.0001f;
   BufAlign       _buf;

}; // class DistoPwm

} // namespace distpwm
} // namespace pi
} // namespace mfx
