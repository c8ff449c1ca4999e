#pragma once

#include <array>

namespace mfx
{
namespace pi
{
namespace dclip
{

// A resistor feeding a capacitor shunted by two diodes (one per polarity),
// solved per sample by the trapezoidal rule in closed form through the
// Wright omega function.
class DiodeModel
{
public:
   // Saturation current and emission coefficient of the diode conducting
   // on positive voltages, then of the one conducting on negative ones
   typedef std::array <float, 4> DiodeParam;

   // The rate it runs at (four times the host rate)
   void           set_sample_freq (float sample_freq);
   void           set_capa (float capa);
   void           set_diodes (const DiodeParam &param);
   // Discharges the capacitor.
   void           clear_buffers ();
   // In place: input voltage in, capacitor voltage out
   void           process_block (float data [], int nbr_spl);

   // w with w + ln w = a, from a cubic first guess and one Newton step
   static float   compute_omega (float a);

private:
   void           update_coef ();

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

   float          _s    = 0;         // Minus the history current over C
   bool           _stale_flag = true;

}; // class DiodeModel

} // namespace dclip
} // namespace pi
} // namespace mfx
