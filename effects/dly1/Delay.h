#pragma once

#include "effects/dly1/DelayChn.h"
#include "effects/dly1/DelayDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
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
namespace dly1
{

// Stereo delay: per channel a band-passed line with feedback, the two
// delayed signals cross-fed (ping-pong), added to the input. Link makes
// the right channel take the left one's time, feedback and filter.
class Delay final
:  public piapi::PluginInterface
{
public:
   static constexpr int _buf_len = 1024;
   static constexpr int _sub_blk = 64;
   static constexpr double _ramp_time = 0.00125;   // s

   explicit       Delay (piapi::HostInterface &host);
                  ~Delay () override = default;
                  Delay (const Delay &other)           = delete;
                  Delay (Delay &&other)                = delete;
   Delay &        operator = (const Delay &other)      = delete;
   Delay &        operator = (Delay &&other)           = delete;

   // Band edges in Hz of a filter value x (-1 .. 1): a low-pass that opens
   // from 20 Hz below 0, a high-pass that rises up to 20480 Hz above.
   static void    compute_band (float &f_lo, float &f_hi, float x, float sample_freq);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   // A linear gain ramp of fixed duration. A new target in the direction
   // of a running ramp never slows it down.
   class Ramp
   {
   public:
      void           set_time (double t);
      void           set_sample_freq (double sample_freq);
      void           set_tgt (double v);
      // Values at the start and at the end of the next nbr_spl samples
      void           advance (int nbr_spl, float &beg, float &end);
      void           snap ();
      // Samples until the target is reached; a large number at rest
      int            get_rem_len () const;

   private:
      double         _time        = 0;     // s
      double         _sample_freq = 44100;
      double         _inc         = 0;     // 1 / samples of a whole ramp
      double         _org         = 0;
      double         _tgt         = 0;
      double         _cur         = 0;
      double         _step        = 0;
   };

   enum RampIdx
   {
      Ramp_FDBK_L = 0,
      Ramp_FDBK_R,
      Ramp_PING_PONG,
      Ramp_LVL_IN,
      Ramp_LVL_DLY,

      Ramp_NBR_ELT
   };

   void           update_param (bool force_flag);
   void           snap_ramps ();
   void           clear_channels ();
   // Both channels over nbr_spl samples from pos; in_1 is the input that
   // feeds the right channel.
   void           process_run_stereo (piapi::ProcInfo &proc, int pos, int nbr_spl, const float *in_1_ptr);
   // Link on, one output: the left channel only, at half the delay mix
   void           process_run_linked_mono (piapi::ProcInfo &proc, int pos, int nbr_spl);
   double         get_nat (DelayDesc::Param param) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   DelayDesc      _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   double         _sample_freq = 0;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_filter;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_level;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_time;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_link;

   dsp::rspl::InterpolatorHermite43
                  _interp;
   std::array <DelayChn, 2>
                  _chn_arr;
   BufAlign       _buf_work;
   BufAlign       _buf_dly_l;
   BufAlign       _buf_dly_r;
   std::array <Ramp, Ramp_NBR_ELT>
                  _ramp_arr;
   bool           _link_flag = true;
   int            _nbr_chn_out = 0;

}; // class Delay

} // namespace dly1
} // namespace pi
} // namespace mfx
