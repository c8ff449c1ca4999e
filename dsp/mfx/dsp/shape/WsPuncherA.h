#pragma once

#include "fstb/def.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Sine of the input, held at the ends of 2.5 cycles' worth of argument.
struct WsPuncherA
{
   double operator () (double x) const
   {
      constexpr double lim = 2.5 * fstb::PI;
      return std::sin (std::clamp (x, -lim, lim));
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
