#pragma once

#include "fstb/def.h"

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Arctangent scaled to -1 .. 1 with a slope of 1 at 0.
struct WsAtan
{
   double operator () (double x) const
   {
      return (2 / fstb::PI) * std::atan ((fstb::PI / 2) * x);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
