/*
 * Declares the flanger/chorus plug-in and the state it carries between blocks. Parameter states
 * raise group flags, these raise one common flag, and update_param passes the marked groups on to
 * the channels. The interpolators and work buffers belong to the plug-in and are shared by both
 * channels, which therefore have to run in turn on one thread.
 */
#pragma once

#include "effects/flancho/FlanchoChn.h"
#include "effects/flancho/FlanchoDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/dsp/rspl/InterpolatorLerp.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <memory>
#include <vector>

namespace mfx
{
namespace pi
{
namespace flancho
{

// Flanger/chorus: one to four swept voices per channel mixed with the
// input, optionally at four times the rate. The second channel sweeps at
// three quarters of the depth, a quarter of a cycle ahead.
class Flancho final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn = 2;
   // Length of each of the two work buffers lent to the channels, in samples.
   static constexpr int _buf_len = 1024;
   // Longest run between two parameter updates. It also sizes the oversampling buffers, so a
   // longer run would overflow them.
   static constexpr int _sub_blk = 64;
   static constexpr int _ovrspl  = 4;

   explicit       Flancho (piapi::HostInterface &host);
                  ~Flancho () override = default;
                  Flancho (const Flancho &other)       = delete;
                  Flancho (Flancho &&other)            = delete;
   Flancho &      operator = (const Flancho &other)    = delete;
   Flancho &      operator = (Flancho &&other)         = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   // Aligned on 16 bytes, the width of a four-float SIMD vector.
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   // One processing lane: the voices and the pair of resamplers around them, whose filter memory
   // must not be mixed between signals.
   class Channel
   {
   public:
      dsp::iir::Upsampler4xSimd <3, 8>
                     _us;
      dsp::iir::Downsampler4xSimd <3, 8>
                     _ds;
      std::unique_ptr <FlanchoChn>
                     _chn_uptr;
   };

   void           update_param (bool force_flag);
   void           set_chn_rate ();
   void           clear_buffers ();
   double         get_nat (FlanchoDesc::Param param) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   FlanchoDesc    _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   // Not valid until do_reset has run.
   double         _sample_freq = 0;

   // Raised along with each group flag below, it is the one update_param checks first.
   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_depth_fdbk;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_wf;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_speed;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_delay;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_voices;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_phase;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_mix;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_ovrspl;

   // Shared by both channels, which keep them: declared first, gone last
   dsp::rspl::InterpolatorHermite43
                  _interp_h;
   dsp::rspl::InterpolatorLerp
                  _interp_l;
   std::array <Channel, _nbr_chn>
                  _chn_arr;
   BufAlign       _buf_a;
   BufAlign       _buf_b;
   // Input and output at the high rate. The input may serve both channels in turn, while the
   // output is overwritten by each.
   BufAlign       _buf_ovr_in;
   BufAlign       _buf_ovr_out;
   // Output count for which the phase offsets were last set; 0 forces them to be set again.
   int            _nbr_chn_out = 0;
   // Mix reached at the end of the last sub-block, where the next glide starts.
   float          _mix = 0.5f;
   // Tells which rate and interpolator the channels have, so a change must be followed by
   // set_chn_rate.
   bool           _ovrspl_flag = false;

}; // class Flancho

} // namespace flancho
} // namespace pi
} // namespace mfx
