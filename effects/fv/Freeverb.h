#pragma once

#include "effects/fv/FreeverbDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/iir/BiquadDbl.h"
#include "mfx/dsp/spat/fv/FreeverbCore.h"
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
namespace fv
{

// Stereo reverb: per channel eight damped combs in parallel and four
// all-passes in series, with an input gain, a freeze mode, dry and wet
// levels, a width matrix and a band-limiting filter on the wet signal.
class Freeverb final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn = dsp::spat::fv::FreeverbCore::NBR_CHN;

   explicit       Freeverb (piapi::HostInterface &host);
                  ~Freeverb () override = default;
                  Freeverb (const Freeverb &other)          = delete;
                  Freeverb (Freeverb &&other)               = delete;
   Freeverb &     operator = (const Freeverb &other)        = delete;
   Freeverb &     operator = (Freeverb &&other)             = delete;

   // First-order high-pass at f_lo in series with a first-order low-pass
   // at f_hi, in one biquad. b: b0 to b2, a: 1, a1, a2
   static void    compute_cut_filter (double b [3], double a [3], float f_lo, float f_hi, double sample_freq);
   // Whether the cut filter runs at all for these corners
   static bool    is_cut_filter_needed (float f_lo, float f_hi);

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
   void           update_levels ();
   void           update_filter ();
   void           update_reverb ();
   void           clear_buffers ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   FreeverbDesc   _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   double         _sample_freq = 0;
   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_lvl;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_flt;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_rev;
   dsp::spat::fv::FreeverbCore
                  _core;
   BufAlign       _buf_tmp;
   std::array <BufAlign, _nbr_chn>
                  _buf_in_arr;
   std::array <BufAlign, _nbr_chn>
                  _buf_rev_arr;
   // Double precision: the low corner goes down to a few hertz.
   std::array <dsp::iir::BiquadDbl, _nbr_chn>
                  _cut_arr;
   float          _gain_in        = 1;
   float          _gain_dry       = 1;
   float          _gain_wet_dir   = 1.5f;
   float          _gain_wet_cross = 0;
   bool           _cut_flag       = false;

}; // class Freeverb

} // namespace fv
} // namespace pi
} // namespace mfx
