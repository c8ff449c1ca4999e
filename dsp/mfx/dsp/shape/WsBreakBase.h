#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Mean of a hyperbolic tangent and the rational clipper u / (1 + |u|).
struct WsBreakBase
{
   double operator () (double x) const
   {
      return (std::tanh (x) + x / (1 + std::fabs (x))) * 0.5;
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
