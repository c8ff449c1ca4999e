#pragma once

#include "effects/dist1/DistoSimpleDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/dsp/iir/BiquadDbl.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/OnePole.h"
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
namespace dist1
{

// Drives each channel, after a first-order high-pass, through a fixed
// asymmetric soft clipper at four times the sample rate. The smoothed
// rectified signal, scaled by the bias, moves the operating point of loud
// passages along the curve.
class DistoSimple final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;

   explicit       DistoSimple (piapi::HostInterface &host);
                  ~DistoSimple () override = default;
                  DistoSimple (const DistoSimple &other) = delete;
                  DistoSimple (DistoSimple &&other)      = delete;
   DistoSimple &  operator = (const DistoSimple &other)  = delete;
   DistoSimple &  operator = (DistoSimple &&other)       = delete;

   // The transfer curve, in place over 4x-rate samples; nbr_spl is a
   // multiple of 4.
   static void    distort_block (float data [], int nbr_spl);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   typedef dsp::iir::Upsampler4xSimd <3, 8> UpSpl;
   typedef dsp::iir::Downsampler4xSimd <3, 8> DwSpl;

   class Channel
   {
   public:
      dsp::iir::OnePole
                     _hpf_in;
      dsp::iir::BiquadDbl
                     _lpf_env;
      fstb::SingleObj <UpSpl>
                     _us;
      fstb::SingleObj <DwSpl>
                     _ds;
      BufAlign       _buf;
      BufAlign       _buf_env;
   };

   void           set_hpf_in_freq ();
   void           clear_buffers ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   DistoSimpleDesc
                  _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;
   fstb::util::NotificationFlag
                  _param_change_flag;

   float          _sample_freq = 44100;
   float          _gain        = 0.1f;
   float          _hpf_in_freq = 1;      // Hz
   float          _bias2       = 0;      // Twice the bias

   BufAlign       _buf_ovr;              // 4x rate
   std::array <Channel, _max_nbr_chn>
                  _chn_arr;

}; // class DistoSimple

} // namespace dist1
} // namespace pi
} // namespace mfx
