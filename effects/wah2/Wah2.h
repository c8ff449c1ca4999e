#pragma once

#include "effects/wah2/Wah2Desc.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace mfx
{
namespace pi
{
namespace wah2
{

// Wah pedal modelled from its circuit: an inverting transistor stage behind
// an input high-pass drives an LC resonator, retuned by the pedal position
// through a feedback term, plus a small direct path; a soft saturation acts
// inside the resonator's loop.
class Wah2 final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn = 2;

   // Component values of one pedal type, in ohms, farads and henries
   class Circuit
   {
   public:
      float          _r_a;    // Bias resistor: stage current 3.7 V / R_a
      float          _r_b;    // Load, in parallel with R_a
      float          _r_c;    // Load, in parallel with R_a || R_b
      float          _r_e;    // Emitter resistor
      float          _beta;   // Transistor current gain
      float          _c_f;    // Resonator capacitor
      float          _c_i;    // Input capacitor
      float          _r_i;    // Input resistor
      float          _r_p;    // Resonator damping resistor
      int32_t        _mode;   // Damping: 0 R_p, 1 R_p || R_i, 2 R_p || (beta r_e)
      float          _l;      // Resonator inductance
      float          _r_s;    // Direct-path resistor
   };

   // What a type's components give
   class Derived
   {
   public:
      float          _r_e_tot = 0;   // Emitter resistance seen by the stage
      float          _gain    = 0;   // Stage gain, negative
      float          _r_q     = 0;   // Resonator damping
      float          _f0      = 0;   // Resonance, Hz
      float          _q       = 0;
      float          _mix     = 0;   // Direct-path gain
      float          _k_bp    = 0;
      float          _f_hp    = 0;   // Input high-pass corner, Hz
   };

   static const std::array <Circuit, Wah2Desc::Type_NBR_ELT>
                  _spec_arr;

   explicit       Wah2 (piapi::HostInterface &host);
                  ~Wah2 () override = default;
                  Wah2 (const Wah2 &other)           = delete;
                  Wah2 (Wah2 &&other)                = delete;
   Wah2 &         operator = (const Wah2 &other)     = delete;
   Wah2 &         operator = (Wah2 &&other)          = delete;

   int            get_type () const;

   static Derived compute_derived (const Circuit &cir);
   // Pot taper from the position: 0.9232 at 0, 0 at 1
   static float   compute_taper (float pos);
   // Flattens at +1.0 (from 1.2 up) and -0.92 (from -1.12 down), linear
   // from -0.72 to 0.8
   static inline float
                  saturate (float v);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   class Channel
   {
   public:
      // Input high-pass
      float          _hp_b0 = 1;
      float          _hp_b1 = 0;
      float          _hp_a1 = 0;
      float          _hp_x1 = 0;
      float          _hp_y1 = 0;
      // Resonator history
      float          _x1 = 0;
      float          _x2 = 0;
      float          _y1 = 0;
      float          _y2 = 0;
   };

   void           update_param (bool force_flag);
   void           update_type ();
   void           update_pos ();
   void           clear_buffers ();
   void           process_channel (Channel &chn, float dst [], const float src [], int nbr_spl) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   Wah2Desc       _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   float          _inv_fs      = 0;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_pos;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_type;

   std::array <Channel, _nbr_chn>
                  _chn_arr;

   int            _type = 0;

   // Resonator: numerator, denominator with the position applied, the
   // type's base denominator and the position coupling
   float          _b0 = 0;
   float          _b1 = 0;
   float          _b2 = 0;
   float          _a0 = 1;
   float          _a1 = 0;
   float          _a2 = 0;
   float          _d0 = 1;
   float          _d1 = 0;
   float          _d2 = 0;
   float          _e0 = 0;
   float          _e1 = 0;
   float          _e2 = 0;
   float          _a0_inv = 1;

}; // class Wah2



float Wah2::saturate (float v)
{
   float          s = (v < -1.12f) ? -1.12f : std::min (1.2f, v);
   if (s > 0.8f)
   {
      const float    d = s - 0.8f;
      s -= 1.25f * d * d;
   }
   else if (s < -0.72f)
   {
      const float    d = s + 0.72f;
      s += 1.25f * d * d;
   }
   return s;
}

} // namespace wah2
} // namespace pi
} // namespace mfx
