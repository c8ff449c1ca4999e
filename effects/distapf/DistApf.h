#pragma once

#include "effects/distapf/DistApfDesc.h"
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
#include <vector>

namespace mfx
{
namespace pi
{
namespace distapf
{

// Bends the phase instead of the amplitude: each channel runs through a
// first-order all-pass whose break frequency follows the amplified,
// clipped and slew-limited signal itself, optionally at four times the
// sample rate.
class DistApf final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;

   explicit       DistApf (piapi::HostInterface &host);
                  ~DistApf () override = default;
                  DistApf (const DistApf &other) = delete;
                  DistApf (DistApf &&other)      = delete;
   DistApf &      operator = (const DistApf &other) = delete;
   DistApf &      operator = (DistApf &&other)      = delete;

   // All-pass coefficient of a break frequency set by k in [-0.5, 0.5]:
   // u = k * a + b, then the odd polynomial in u clamped to +/-0.999.
   // In place over groups of four; nbr_spl is a multiple of 4.
   static void    compute_coef_block (float data [], int nbr_spl, float a, float b);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   class alignas (16) Channel
   {
   public:
      float          _slew_state = 0;
      float          _x1 = 0;
      float          _y1 = 0;
      dsp::iir::Upsampler4xSimd <3, 8>
                     _us;
      dsp::iir::Downsampler4xSimd <3, 8>
                     _ds;

      void           clear_buffers ();
   };

   void           update_param (bool force_flag);
   void           clear_buffers ();
   void           process_channels (float * const dst_arr [], const float * const src_arr [], int nbr_chn, int nbr_spl);
   void           fill_coef (float coef_ptr [], const float src [], int nbr_spl) const;
   template <int NC>
   void           slew_limit (int nbr_spl);
   template <int NC>
   void           filter (float * const dst_arr [], const float * const src_arr [], int nbr_spl);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   DistApfDesc    _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;
   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_gain_srl;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_ovrspl;

   float          _sample_freq = 44100;
   float          _inv_fs      = 1.f / 44100;
   std::array <Channel, _max_nbr_chn>
                  _chn_arr;
   // Per channel
   std::array <BufAlign, _max_nbr_chn>
                  _buf_coef_arr;
   std::array <BufAlign, _max_nbr_chn>
                  _buf_sig_arr;
   float          _gain_tgt  = 1;
   float          _gain_prev = 1;
   float          _coef_a    = 0;   // Scale of k in u
   float          _coef_b    = 0;   // Offset of u
   float          _pi_t      = 0;   // pi * T
   float          _t         = 0;   // Sample period at the processing rate
   float          _slew_lim  = 0;   // Largest change of k per sample
   bool           _ovrspl_flag = false;

}; // class DistApf

} // namespace distapf
} // namespace pi
} // namespace mfx
