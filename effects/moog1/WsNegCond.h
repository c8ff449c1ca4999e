#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Flips the sign of inputs whose magnitude lies in [LO, HI) (std::ratio
// bounds) and passes the others.
template <class LO, class HI>
struct WsNegCond
{
   float operator () (float x) const
   {
      constexpr float lo = float (LO::num) / float (LO::den);
      constexpr float hi = float (HI::num) / float (HI::den);
      const float     a  = std::fabs (x);
      return (a >= lo && a < hi) ? -x : x;
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
