#pragma once

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

// S-curve: two parabolas meeting at the middle of the range, flat at both
// ends. Only the plain curve (INVF false) is used.
template <bool INVF>
class MapS
{
   static_assert (! INVF, "only the plain S-curve is provided");

public:
   void           config (double val_min, double val_max) noexcept
   {
      _range     = val_max - val_min;
      _min       = val_min;
      _range_inv = 1 / _range;
   }

   double         conv_norm_to_nat (double norm) const noexcept
   {
      const double s =
           (norm < 0.5)
         ? 2 * norm * norm
         : 1 - 2 * (1 - norm) * (1 - norm);

      return _min + _range * s;
   }

   double         conv_nat_to_norm (double nat) const noexcept
   {
      const double s = (nat - _min) * _range_inv;

      return (s < 0.5) ? std::sqrt (s / 2) : 1 - std::sqrt ((1 - s) / 2);
   }

private:
   double         _range     = 1; // max - min
   double         _min       = 0;
   double         _range_inv = 1;
};

} // namespace param
} // namespace pi
} // namespace mfx
