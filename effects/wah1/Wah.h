#pragma once

#include "effects/wah1/WahDesc.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace wah1
{

// Wah filter: one resonant section per channel passing a mix of band-pass
// and high-pass. Its damping shrinks towards the low end of the sweep, so
// the peak sharpens there.
class Wah final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn = 2;

   // Analogue prototype (B1 s + B2 s^2) / (1 + A1 s + s^2), s normalised to
   // the centre frequency
   class Proto
   {
   public:
      float          _k  = 0;
      float          _a1 = 0;
      float          _b1 = 0;
      float          _b2 = 0;
   };

   explicit       Wah (piapi::HostInterface &host);
                  ~Wah () override = default;
                  Wah (const Wah &other)             = delete;
                  Wah (Wah &&other)                  = delete;
   Wah &          operator = (const Wah &other)      = delete;
   Wah &          operator = (Wah &&other)           = delete;

   // Frequency in Hz and selectivity as last read from the parameters
   float          get_freq () const;
   float          get_q () const;

   static Proto   compute_proto (float freq, float q);
   // b: b0 to b2, a: 1, a1, a2
   static void    compute_z_eq (float b [3], float a [3], float freq, float q, float inv_fs);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   void           update_param ();
   void           clear_buffers ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   WahDesc        _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   fstb::util::NotificationFlag
                  _param_change_flag;
   std::array <dsp::iir::Biquad, _nbr_chn>
                  _biq_arr;
   float          _inv_fs = 0;
   float          _freq   = 1000;
   float          _q      = 1;

}; // class Wah

} // namespace wah1
} // namespace pi
} // namespace mfx
