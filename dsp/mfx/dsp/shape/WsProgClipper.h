#pragma once

#include "fstb/def.h"

#include <cmath>
#include <ratio>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Blend of a wide hyperbolic tangent (weight A, argument divided by B), an
// arctangent (weight 1 - A) and a cubic bump (weight C).
template <class A, class B, class C>
struct WsProgClipper
{
   // The arctangent's slope, for the two blends in use.
   static constexpr double atan_slope ()
   {
      if constexpr (std::ratio_equal <A, std::ratio <1, 2> >::value)
      {
         return 1.75;
      }
      else
      {
         return 3.9;
      }
   }
   static_assert (
         (std::ratio_equal <A, std::ratio <1, 2> >::value && std::ratio_equal <B, std::ratio <4> >::value && std::ratio_equal <C, std::ratio <2> >::value)
      || (std::ratio_equal <A, std::ratio <3, 4> >::value && std::ratio_equal <B, std::ratio <10> >::value && std::ratio_equal <C, std::ratio <0> >::value),
      "no arctangent slope for this blend"
   );

   double operator () (double x) const
   {
      constexpr double a = double (A::num) / double (A::den);
      constexpr double b = double (B::num) / double (B::den);
      constexpr double c = double (C::num) / double (C::den);
      const double x2 = 2 * x;
      const double den = 1 + std::fabs (x2);
      return   a * std::tanh (x / b)
             + (1 - a) * (2 / fstb::PI) * std::atan (atan_slope () * (fstb::PI / 2) * x)
             - c * x2 * x2 * x2 / (den * den * den * den * den);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
