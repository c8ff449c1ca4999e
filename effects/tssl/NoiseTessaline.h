#pragma once

#include "effects/tssl/NoiseTessalineDesc.h"
#include "effects/tssl/Notch.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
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
namespace tssl
{

// Narrow-band noise gate: eight adaptive notches in series per channel,
// each removing its band while the band stays quiet. A notch's threshold
// is its level times the global level.
class NoiseTessaline final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn     = 2;
   static constexpr int _nbr_notches = NoiseTessalineDesc::_nbr_notches;

   explicit       NoiseTessaline (piapi::HostInterface &host);
                  ~NoiseTessaline () override = default;
                  NoiseTessaline (const NoiseTessaline &other) = delete;
                  NoiseTessaline (NoiseTessaline &&other)      = delete;
   NoiseTessaline &
                  operator = (const NoiseTessaline &other)     = delete;
   NoiseTessaline &
                  operator = (NoiseTessaline &&other)          = delete;

   const Notch &  use_notch (int chn, int k) const;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   void           update_param (bool force_flag);
   void           clear_buffers ();
   Notch &        notch_at (int chn, int k);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   NoiseTessalineDesc
                  _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   float          _inv_fs      = 0;

   fstb::util::NotificationFlag
                  _param_change_flag;
   // Group 0: the global level; group k + 1: notch k
   std::array <fstb::util::NotificationFlagCascadeSingle, 1 + _nbr_notches>
                  _param_change_flag_grp;

   // Channel 0's notches, then channel 1's
   std::array <Notch, _nbr_chn * _nbr_notches>
                  _notch_arr;

   float          _lvl_glob = 1e-4f;
   std::array <float, _nbr_notches>
                  _lvl_notch {};

   BufAlign       _buf_band;

}; // class NoiseTessaline

} // namespace tssl
} // namespace pi
} // namespace mfx
