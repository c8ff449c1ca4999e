#pragma once

#include <algorithm>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Linear with slope 1 on [-R, R]; beyond, F continues from the edge,
// scaled to the remaining 1 - R.
template <class F, class R>
struct FncLin0
{
   double operator () (double x) const
   {
      constexpr double r = double (R::num) / double (R::den);
      const double c = std::clamp (x, -r, r);
      return c + (1 - r) * F {} ((x - c) / (1 - r));
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
