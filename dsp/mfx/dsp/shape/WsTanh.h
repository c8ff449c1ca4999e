#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Hyperbolic tangent.
struct WsTanh
{
   double operator () (double x) const
   {
      return std::tanh (x);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
