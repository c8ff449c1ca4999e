#pragma once

#include "effects/cpx/CompexDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"
#include "mfx/dsp/iir/BiquadDbl.h"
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
namespace cpx
{

// Feed-forward compressor-expander with one threshold and two slopes,
// joined by a soft knee. The mean square of the input follows an
// attack/release envelope and a low-pass smoother; the gain is computed in
// log2 units.
class Compex final
:  public piapi::PluginInterface
{
public:
   explicit       Compex (piapi::HostInterface &host);
                  ~Compex () override = default;
                  Compex (const Compex &other) = delete;
                  Compex (Compex &&other)      = delete;
   Compex &       operator = (const Compex &other) = delete;
   Compex &       operator = (Compex &&other)      = delete;

   // Envelope coefficient of a time constant t (s) at a sample rate
   static float   compute_env_coef (float t, float sample_freq);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   static constexpr int _sub_blk = 64;

   void           update_param (bool force_flag);
   void           clear_buffers ();
   void           compute_gain (float buf [], int nbr_spl) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   CompexDesc     _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   double         _sample_freq = 44100;

   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_time;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_lvl;

   int            _nbr_chn_out = 1;
   int            _nbr_chn_in  = 1;    // For the output mapping
   int            _nbr_chn_det = 1;    // Seen by the detector

   fstb::SingleObj <dsp::dyn::EnvFollowerARHelper>
                  _env_fol;
   // Four low-pass sections in series, in double precision: their corner
   // goes down to 1 Hz.
   std::array <dsp::iir::BiquadDbl, 4>
                  _smoother;

   float          _thresh   = -2;      // log2 units
   float          _makeup   = 0;       // log2 units, effective
   float          _slope_hi = 1;
   float          _slope_lo = 1;
   float          _knee_c0  = 0;
   float          _knee_c1  = 1;
   float          _knee_c2  = 0;
   float          _knee_hw  = 0.005f;  // Half-width, log2 units

   BufAlign       _buf;

}; // class Compex

} // namespace cpx
} // namespace pi
} // namespace mfx
