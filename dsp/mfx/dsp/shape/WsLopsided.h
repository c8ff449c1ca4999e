#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Odd curve 1 - cos (x) e^-|x| with the input's sign: a damped overshoot.
struct WsLopsided
{
   double operator () (double x) const
   {
      const double y = 1 - std::cos (x) * std::exp (-std::fabs (x));
      return (x < 0) ? -y : y;
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
