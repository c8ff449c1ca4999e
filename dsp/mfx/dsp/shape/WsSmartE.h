#pragma once

namespace mfx
{
namespace dsp
{
namespace shape
{

// Rational curve B x (|x| + A) / (B x^2 + (A - 1) |x| + 1): inverts small
// signals and tends to 1 for large ones.
template <class A, class B>
struct WsSmartE
{
   double operator () (double x) const
   {
      constexpr double a = double (A::num) / double (A::den);
      constexpr double b = double (B::num) / double (B::den);
      const double ax = (x < 0) ? -x : x;
      return b * x * (ax + a) / (b * x * x + (a - 1) * ax + 1);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
