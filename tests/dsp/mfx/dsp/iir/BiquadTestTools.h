#pragma once

#include "mfx/dsp/iir/Biquad.h"

#include <cmath>
#include <vector>

namespace velq_test
{

// Coefficients of one biquad, a0 normalised to 1
class BiqCoefs
{
public:
   float _b [3];
   float _a [3];
};

enum class BiqType { LOW_PASS, HIGH_PASS, PEAK };

// Bilinear-transform designs with cookbook formulas, to give each lane of
// a unit a different, stable and audible filter.
inline BiqCoefs design_biquad (BiqType type, double freq, double q, double sample_rate, double gain_db = 6)
{
   const double w  = 2 * M_PI * freq / sample_rate;
   const double cw = std::cos (w);
   const double al = std::sin (w) / (2 * q);
   const double ag = std::pow (10.0, gain_db / 40);
   double b [3];
   double a [3];
   switch (type)
   {
   case BiqType::LOW_PASS:
      b [0] = (1 - cw) / 2; b [1] = 1 - cw; b [2] = (1 - cw) / 2;
      a [0] = 1 + al; a [1] = -2 * cw; a [2] = 1 - al;
      break;
   case BiqType::HIGH_PASS:
      b [0] = (1 + cw) / 2; b [1] = -(1 + cw); b [2] = (1 + cw) / 2;
      a [0] = 1 + al; a [1] = -2 * cw; a [2] = 1 - al;
      break;
   case BiqType::PEAK:
   default:
      b [0] = 1 + al * ag; b [1] = -2 * cw; b [2] = 1 - al * ag;
      a [0] = 1 + al / ag; a [1] = -2 * cw; a [2] = 1 - al / ag;
      break;
   }
   BiqCoefs c;
   for (int k = 0; k < 3; ++ k)
   {
      c._b [k] = float (b [k] / a [0]);
      c._a [k] = float (a [k] / a [0]);
   }
   c._a [0] = 1;
   return c;
}

// A varied stable design for stage or lane number i
inline BiqCoefs design_biquad_nbr (int i, double sample_rate = 44100)
{
   const BiqType type = BiqType (i % 3);
   const double freq  = 150.0 * std::pow (1.9, double (i % 8));
   const double q     = 0.5 + 0.37 * double (i % 5);
   return design_biquad (type, freq, q, sample_rate, 3.0 + double (i % 4) * 2);
}

// Scalar reference: the stages in series, sample by sample
inline std::vector<float> run_cascade (const std::vector<BiqCoefs> &stage_arr, const std::vector<float> &src)
{
   std::vector<float> sig = src;
   for (const auto &c : stage_arr)
   {
      mfx::dsp::iir::Biquad biq;
      biq.set_z_eq (c._b, c._a);
      for (auto &v : sig)
      {
         v = biq.process_sample (v);
      }
   }
   return sig;
}

} // namespace velq_test
