#pragma once

#include "effects/dclip/DiodeClipperDesc.h"
#include "effects/dclip/DiodeModel.h"
#include "effects/dclip/PreClipper.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/OnePole.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace dclip
{

// A drive stage into a resistor-capacitor low-pass whose capacitor voltage
// two diodes limit, after an anti-aliased hard pre-clipper, all at four
// times the rate. The output gain undoes the drive below 1; a 5 Hz
// high-pass removes what the asymmetric shapes leave as DC.
class DiodeClipper final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;
   // Largest sub-block, in base-rate samples
   static constexpr int _max_sub_blk = 64;

   // One row per shape, see DiodeModel::DiodeParam
   static const std::array <DiodeModel::DiodeParam, DiodeClipperDesc::Shape_NBR_ELT>
                  _diode_param_arr;

   explicit       DiodeClipper (piapi::HostInterface &host);
                  ~DiodeClipper () override = default;
                  DiodeClipper (const DiodeClipper &other)   = delete;
                  DiodeClipper (DiodeClipper &&other)        = delete;
   DiodeClipper & operator = (const DiodeClipper &other)     = delete;
   DiodeClipper & operator = (DiodeClipper &&other)          = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef dsp::iir::Upsampler4xSimd <3, 8> UpSpl;
   typedef dsp::iir::Downsampler4xSimd <3, 8> DwSpl;

   class Channel
   {
   public:
      UpSpl          _us;
      DwSpl          _ds;
      PreClipper     _preclip;
      dsp::iir::OnePole
                     _dc_block;
   };

   void           update_param (bool force_flag);
   void           clear_buffers ();
   void           set_ramp_len (int len);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   DiodeClipperDesc
                  _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;
   fstb::util::NotificationFlag
                  _param_change_flag;

   float          _sample_freq = 44100;
   float          _inv_fs      = 1.f / 44100;
   std::array <Channel, _max_nbr_chn>
                  _chn_arr;
   DiodeModel     _diode;

   // Drive ramp, over one block
   int            _ramp_len    = 64;
   int            _ramp_rem    = 0;
   float          _ramp_inv    = 1.f / 64;
   float          _gain_cur    = 1;
   float          _gain_tgt    = 1;
   float          _gain_step   = 0;

   alignas (16) std::array <float, _max_sub_blk>
                  _buf {};
   // 4x rate, one per channel
   alignas (16) std::array <std::array <float, _max_sub_blk * 4>, _max_nbr_chn>
                  _buf_ovr {};

}; // class DiodeClipper

} // namespace dclip
} // namespace pi
} // namespace mfx
