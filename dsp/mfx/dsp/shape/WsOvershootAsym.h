#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Asymmetric soft clipper that slightly overshoots 1 on the positive side.
struct WsOvershootAsym
{
   double operator () (double x) const
   {
      const double ep = std::exp (x - 1);
      const double en = std::exp (-x);
      return (ep - en + 1 - std::exp (-1.0)) / (ep + en);
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
