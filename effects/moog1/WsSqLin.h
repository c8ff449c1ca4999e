#pragma once

#include "fstb/fnc.h"

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Identity within +/-0.5, then a parabola that reaches +/-1 with zero slope
// at +/-1.5 and stays there. Branch-free: two clamps.
struct WsSqLin
{
   float operator () (float x) const
   {
      // c is t limited to +/-0.5, taken from x to shorten the chain.
      const float t = fstb::limit_nb (x, -1.5f, 1.5f);
      const float c = fstb::limit_nb (x, -0.5f, 0.5f);
      const float d = t - c;
      return c + d * (1 - std::fabs (d) * 0.5f);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
