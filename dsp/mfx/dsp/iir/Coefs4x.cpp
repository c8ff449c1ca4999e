/*
 * Designs the half-band coefficients for both stages of a 4x resampler from their transition
 * bandwidths, and evaluates the delay they cause at 1 kHz.
 */
#include "mfx/dsp/iir/Coefs4x.h"

#include "fstb/def.h"
#include "hiir/PolyphaseIir2Designer.h"

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace iir
{

// Function-local statics: the first user designs them, concurrent first
// users wait for it.
const Coefs4x & Coefs4x::use_std ()
{
   static const Coefs4x coefs (0.225513, 0.0159287);
   return coefs;
}

const Coefs4x & Coefs4x::use_ladder ()
{
   static const Coefs4x coefs (0.255, 0.01);
   return coefs;
}

Coefs4x::Coefs4x (double tbw_42, double tbw_21)
:  _coef_42 ()
,  _coef_21 ()
{
   hiir::PolyphaseIir2Designer::compute_coefs_spec_order_tbw (
      _coef_42.data (), _nbr_coef_42, tbw_42
   );
   hiir::PolyphaseIir2Designer::compute_coefs_spec_order_tbw (
      _coef_21.data (), _nbr_coef_21, tbw_21
   );
}

double Coefs4x::compute_delay_1k (double sample_freq) const
{
   // Each angle is 1 kHz relative to the higher rate of its stage. At 44100 Hz, w2 is about 0.0712
   // and w4 is half of that.
   const double w4 = 2 * fstb::PI * 1000 / (4 * sample_freq);
   const double w2 = 2 * fstb::PI * 1000 / (2 * sample_freq);

   double d42 = 0;
   for (int k = 0; k < _nbr_coef_42; k += 2)
   {
      d42 += compute_group_delay (_coef_42 [k], w4);
   }
   double d21 = 0;
   for (int k = 0; k < _nbr_coef_21; k += 2)
   {
      d21 += compute_group_delay (_coef_21 [k], w2);
   }

   // The weights turn delays counted at four times and twice the rate into base-rate samples. The
   // factor 2 counts both directions.
   return 2 * (0.25 * d42 + 0.5 * d21);
}

double Coefs4x::compute_group_delay (double c, double w)
{
   return 2 * (1 - c * c) / (1 + 2 * c * std::cos (2 * w) + c * c);
}

} // namespace iir
} // namespace dsp
} // namespace mfx
