#pragma once

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

// nat = min + (max - min) * nrm^2. Only the plain curve (INVF false) is
// used.
template <bool INVF>
class MapSq
{
   static_assert (! INVF, "only the plain square curve is provided");

public:
   void           config (double val_min, double val_max) noexcept
   {
      _range     = val_max - val_min;
      _min       = val_min;
      _range_inv = 1 / _range;
   }

   double         conv_norm_to_nat (double norm) const noexcept
   {
      return _min + _range * norm * norm;
   }

   double         conv_nat_to_norm (double nat) const noexcept
   {
      return std::sqrt ((nat - _min) * _range_inv);
   }

private:
   double         _range     = 1; // max - min
   double         _min       = 0;
   double         _range_inv = 1;
};

} // namespace param
} // namespace pi
} // namespace mfx
