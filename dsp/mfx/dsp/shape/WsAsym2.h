#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Asymmetric curve: saturates at 1 for positive inputs, dips to about
// -2.62 near -10.5 and comes back towards -1 for large negative ones.
struct WsAsym2
{
   double operator () (double x) const
   {
      const double u = 2 * x / 3;
      const double g = 1 + std::exp (-0.75 * std::sqrt (std::fabs (u)));
      const double eu = std::exp (u);
      return (eu - std::exp (-g * u)) * eu / (std::exp (2 * u) + 1);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
