#pragma once

#include "fstb/Approx.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace dclip
{

// A resistor feeding a capacitor shunted by two diodes (one per polarity),
// solved per sample by the trapezoidal rule in closed form through the
// Wright omega function. Up to two channels share the components.
class DiodeModel
{
public:
   static constexpr int _max_nbr_chn = 2;

   // Saturation current and emission coefficient of the diode conducting
   // on positive voltages, then of the one conducting on negative ones
   typedef std::array <float, 4> DiodeParam;

   // The rate it runs at (four times the host rate)
   void           set_sample_freq (float sample_freq);
   void           set_capa (float capa);
   void           set_diodes (const DiodeParam &param);
   // Discharges the capacitors.
   void           clear_buffers ();
   // In place: input voltage in, capacitor voltage out. Channels run side
   // by side: their solutions are long chains of dependent steps.
   void           process_block (float * const data_arr [], int nbr_chn, int nbr_spl);

   // w with w + ln w = a, from a cubic first guess and one Newton step
   static inline float
                  compute_omega (float a);

private:
   void           update_coef ();
   inline float   process_sample (float x, float &s) const;

   float          _fs4  = 4 * 44100;
   float          _m4fs4 = -4 * 4 * 44100;
   float          _vt   = 0.026f;    // Thermal voltage, V
   DiodeParam     _diode_param { 1e-16f, 1.3793103f, 1e-16f, 1.3793103f };
   float          _r    = 2200;      // Ohm
   float          _c    = 1e-8f;     // F

   // Derived, index 0 for positive voltages and 1 for negative ones
   float          _k1   = 0;         // 1 / RC
   float          _k2   = 0;         // RC / D
   std::array <float, 2>
                  _is_rp {};         // Is * Rp, signed by polarity
   std::array <float, 2>
                  _nvt {};           // n Vt, signed by polarity
   std::array <float, 2>
                  _inv_nvt {};       // 1 / (n Vt), signed by polarity
   std::array <float, 2>
                  _l {};             // ln (Is Rp / (n Vt))

   // Minus the history current over C, per channel
   std::array <float, _max_nbr_chn>
                  _s {};
   bool           _stale_flag = true;

   static inline float
                  fast_ln (float x);
   static inline float
                  fast_exp (float x);

}; // class DiodeModel



float DiodeModel::compute_omega (float a)
{
   float          w3 = 0;
   if (a >= 8)
   {
      w3 = a - fast_ln (a);
   }
   else if (a > -3.3414595f)
   {
      w3 = ((-0.0013142931f * a + 0.047759313f) * a + 0.36319527f) * a + 0.63131833f;
   }

   // The reciprocal is ready before the exponential: off the critical path
   const float    inv = 1 / (w3 + 1);
   return w3 - (w3 - fast_exp (a - w3)) * inv;
}



float DiodeModel::fast_ln (float x)
{
   return 0.69314718f * fstb::Approx::log2 (x);
}



float DiodeModel::fast_exp (float x)
{
   return fstb::Approx::exp2 (x * 1.44269504f);
}

} // namespace dclip
} // namespace pi
} // namespace mfx
