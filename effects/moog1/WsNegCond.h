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
      // Branch-free: the sign flips by a product with -1.
      const float     a  = std::fabs (x);
      const bool      in = (a >= lo) & (a < hi);
      return x * (1 - 2 * float (in));
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
