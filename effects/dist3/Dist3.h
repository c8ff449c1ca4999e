#pragma once

#include "effects/dist3/Dist3Desc.h"
#include "effects/dist3/Dist3Proc.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

namespace mfx
{
namespace pi
{
namespace dist3
{

// Amplifier-style distortion: class A or class B shaping at four times the
// rate, a bias that follows the envelope, slew limits and a sagging power
// supply.
class Dist3 final
:  public piapi::PluginInterface
{
public:
   explicit       Dist3 (piapi::HostInterface &host);
                  ~Dist3 () override = default;
                  Dist3 (const Dist3 &other) = delete;
                  Dist3 (Dist3 &&other)      = delete;
   Dist3 &        operator = (const Dist3 &other) = delete;
   Dist3 &        operator = (Dist3 &&other)      = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   void           update_param (bool force_flag);
   float          get_nat_end (int index) const;
   int            get_enum_tgt (int index, int nbr_elt) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   Dist3Desc      _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 44100;
   float          _inv_fs      = 1.f / 44100;

   fstb::util::NotificationFlag
                  _param_change_flag;
   // A: input filter and slew limit; B: output; C: bias; D: supply;
   // E: drive, class and type
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_a;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_b;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_c;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_d;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_e;

   fstb::SingleObj <Dist3Proc>
                  _proc;

}; // class Dist3

} // namespace dist3
} // namespace pi
} // namespace mfx
