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

// Sine of a stretched logarithm of the input, with the input's sign; the
// stretch k makes it end exactly on a peak at |x| = 20: -1 for N = 0, +1
// for N = 1.
template <int N>
struct WsPuncherB
{
   static_assert (N == 0 || N == 1, "ends on the peak at 1.5 or 2.5 pi");

   double operator () (double x) const
   {
      const double l20 = std::log (21.0);
      const double k = ((1.5 + N) * fstb::PI - l20) / (l20 * l20);
      const double l = std::log (1 + std::min (std::fabs (x), 20.0));
      const double y = std::sin (l * (1 + k * l));
      return (x < 0) ? -y : y;
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
