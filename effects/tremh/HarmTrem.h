#pragma once

#include "effects/common/LfoParamBlock.h"
#include "effects/tremh/HarmTremDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/Vf32.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/ctrl/lfo/LfoModule.h"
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
namespace tremh
{

// Harmonic tremolo: each channel is split into a low and a high band whose
// levels one LFO modulates, by default in turn. The gains move linearly
// across every block from their values at its start to those at its end.
class HarmTrem final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn = 2;

   // Gains of the two bands of one channel
   class BandGains
   {
   public:
      float          _lo = 1;
      float          _hi = 1;
   };

   explicit       HarmTrem (piapi::HostInterface &host);
                  ~HarmTrem () override = default;
                  HarmTrem (const HarmTrem &other)        = delete;
                  HarmTrem (HarmTrem &&other)             = delete;
   HarmTrem &     operator = (const HarmTrem &other)      = delete;
   HarmTrem &     operator = (HarmTrem &&other)           = delete;

   // The soft ceiling of the tremolo gains, lane by lane: a raw gain g >= 0
   // rises with slope 1 from 0 and stays at 1/s from g = 2/s on. The
   // saturation s is floored at 0.0001.
   static fstb::Vf32
                  saturate (fstb::Vf32 g, fstb::Vf32 s);

   // Band gains of one channel from its modulated pair (p follows the LFO,
   // n its inverse), tone, bass and treble
   static BandGains
                  compute_band_gains (float p, float n, float tone, float bass, float treble);

   // b: b0, b1; a: 1, a1
   static void    compute_split_filter (float b [2], float a [2], float cutoff, float inv_fs);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   // The values a block's gains are computed from
   class Levels
   {
   public:
      float          _amount = 1;
      float          _bias   = 0;
      float          _gsat   = 0.75f;
      float          _tone   = 0;
      float          _stereo = 0;
      float          _bass   = 1;
      float          _treble = -1;
   };

   void           update_param (bool force_flag);
   void           update_filters ();
   void           clear_buffers ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   HarmTremDesc   _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   float          _inv_fs      = 0;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_levels;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_bands;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_lfo;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_speed;
   LfoParamBlock  _lfo_param;

   dsp::ctrl::lfo::LfoModule
                  _lfo;

   Levels         _lvl;
   float          _cutoff = 1500;

   std::array <dsp::iir::OnePole, _nbr_chn>
                  _filter_arr;
   BufAlign       _buf_lo;
   BufAlign       _buf_hi;

}; // class HarmTrem

} // namespace tremh
} // namespace pi
} // namespace mfx
