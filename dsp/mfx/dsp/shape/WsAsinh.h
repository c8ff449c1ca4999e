#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Inverse hyperbolic sine: unbounded, logarithmic for large inputs.
struct WsAsinh
{
   double operator () (double x) const
   {
      return std::asinh (x);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
