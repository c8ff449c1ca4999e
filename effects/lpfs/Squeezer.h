#pragma once

#include "effects/lpfs/SqueezerDesc.h"
#include "effects/lpfs/SqueezerFilter.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <tuple>
#include <vector>

namespace mfx
{
namespace pi
{
namespace lpfs
{

// Driven four-pole resonant low-pass at four times the rate: the input is
// amplified, hard-limited, filtered with a coloured, folded and saturated
// resonance, brought back to the base rate and scaled down as the drive
// goes up.
class Squeezer final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn   = 2;
   static constexpr int _max_slice = 64;

   explicit       Squeezer (piapi::HostInterface &host);
                  ~Squeezer () override = default;
                  Squeezer (const Squeezer &other)           = delete;
                  Squeezer (Squeezer &&other)                = delete;
   Squeezer &     operator = (const Squeezer &other)         = delete;
   Squeezer &     operator = (Squeezer &&other)              = delete;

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
      dsp::iir::Upsampler4xSimd <3, 8>
                  _us;
      dsp::iir::Downsampler4xSimd <3, 8>
                  _ds;
      // One filter per fold type, indexed by it
      std::tuple <
         SqueezerFilter <SqueezerDesc::Fold_HARD>,
         SqueezerFilter <SqueezerDesc::Fold_SOFT>,
         SqueezerFilter <SqueezerDesc::Fold_NONE>
      >           _flt_tpl;
   };

   void           update_param (bool force_flag);
   void           update_filter ();
   void           update_colour ();
   void           update_drive ();
   void           clear_buffers ();
   void           process_slice (const piapi::ProcInfo &proc, int nbr_chn, int pos, int nbr_spl);
   // Calls fnc with the current fold type as a std::integral_constant
   template <class FNC>
   void           with_fold (FNC fnc);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   SqueezerDesc   _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_flt;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_col;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_drv;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_fold;
   float          _gain_drv_cur  = 1;
   float          _gain_out_cur  = 1;
   float          _gain_drv_prev = 1;
   float          _gain_out_prev = 1;
   int            _fold          = SqueezerDesc::Fold_HARD;
   // Base rate and oversampled, one stretch per channel
   BufAlign       _buf_base;
   BufAlign       _buf_ovr;
   int            _len_base = 0;  // Length of one channel's stretch
   std::array <Channel, _nbr_chn>
                  _chn_arr;

}; // class Squeezer

} // namespace lpfs
} // namespace pi
} // namespace mfx
