#pragma once

#include "effects/dtone1/DistToneDesc.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/dsp/iir/BiquadDbl.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace dtone1
{

// The passive tone network of a distortion pedal as one second-order
// filter per channel: the tone tilts between bass and treble, the mid boost
// lifts or cuts the middle, and the mid frequency slides the whole response.
class DistTone final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;

   // Analogue prototype (B0 + B1 s + B2 s^2) / (A0 + A1 s + A2 s^2), s = j
   // at the mid frequency
   class Analog
   {
   public:
      float          _b [3] = { 1, 0, 0 };
      float          _a [3] = { 1, 0, 0 };
   };

   explicit       DistTone (piapi::HostInterface &host);
                  ~DistTone () override = default;
                  DistTone (const DistTone &other) = delete;
                  DistTone (DistTone &&other)      = delete;
   DistTone &     operator = (const DistTone &other) = delete;
   DistTone &     operator = (DistTone &&other)      = delete;

   // tone in [0, 1], mid in [-1, 1]
   static Analog  compute_analog (float tone, float mid);
   // Bilinear transform prewarped at the mid frequency, given in cycles
   // per sample
   static void    compute_z_eq (double b [3], double a [3], const Analog &an, double freq_rel);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   void           update_filter ();
   void           clear_buffers ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   DistToneDesc   _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;
   float          _sample_freq = 44100;
   fstb::util::NotificationFlag
                  _param_change_flag_shape;
   fstb::util::NotificationFlag
                  _param_change_flag_freq;
   // Double precision: the mid frequency reaches low corners at high rates.
   std::array <dsp::iir::BiquadDbl, _max_nbr_chn>
                  _biq_arr;
   float          _tone = 0.5f;
   float          _mid  = 0.5f;
   float          _freq = 530;   // Hz
   Analog         _analog;

}; // class DistTone

} // namespace dtone1
} // namespace pi
} // namespace mfx
