#pragma once

#include <stdexcept>

namespace mfx
{
namespace pi
{
namespace param
{

// Saturating curve from 0 to the limit L: nat = L * (1 + K) * nrm / (nrm + K)
// with the knee K. The range must be exactly [0, L].
template <class SL, class KN>
class MapSat
{
public:
   static constexpr double _lim  = double (SL::num) / double (SL::den);
   static constexpr double _knee = double (KN::num) / double (KN::den);
   static constexpr double _c1   = _lim * (1 + _knee);
   static constexpr double _c2   = _c1 * _knee;

   void           config (double val_min, double val_max)
   {
      if (val_min != 0 || val_max != _lim)
      {
         throw std::range_error ("MapSat: invalid range");
      }
   }

   double         conv_norm_to_nat (double norm) const noexcept
   {
      return _c1 - _c2 / (norm + _knee);
   }

   double         conv_nat_to_norm (double nat) const noexcept
   {
      return _c2 / (_c1 - nat) - _knee;
   }
};

} // namespace param
} // namespace pi
} // namespace mfx
