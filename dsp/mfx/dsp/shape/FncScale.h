#pragma once

namespace mfx
{
namespace dsp
{
namespace shape
{

// F scaled by the ratio R on both axes: R * F (x / R).
template <class F, class R>
struct FncScale
{
   double operator () (double x) const
   {
      constexpr double r = double (R::num) / double (R::den);
      return r * F {} (x / r);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
