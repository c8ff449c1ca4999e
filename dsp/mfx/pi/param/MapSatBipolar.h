#pragma once

#include <cmath>
#include <stdexcept>

namespace mfx
{
namespace pi
{
namespace param
{

// Saturating curve on both sides of the centre, from -L to L (limit L,
// knee K), for feedback amounts. The range must be exactly [-L, L].
template <class SL, class KN>
class MapSatBipolar
{
public:
   static constexpr double _lim  = double (SL::num) / double (SL::den);
   static constexpr double _knee = double (KN::num) / double (KN::den);
   static constexpr double _c1   = _lim * (1 + _knee);
   static constexpr double _c2   = _c1 * _knee;

   void           config (double val_min, double val_max)
   {
      if (val_min != -_lim || val_max != _lim)
      {
         throw std::range_error ("ParamMapFdbk: invalid range");
      }
   }

   double         conv_norm_to_nat (double norm) const noexcept
   {
      const double x = norm - 0.5;
      const double m = 2 * std::fabs (x);

      return sign (x) * (_c1 - _c2 / (m + _knee));
   }

   double         conv_nat_to_norm (double nat) const noexcept
   {
      const double m = _c2 / (_c1 - std::fabs (nat)) - _knee;

      return 0.5 + 0.5 * sign (nat) * m;
   }

private:
   static double  sign (double x) noexcept
   {
      return double ((x > 0) - (x < 0));
   }
};

} // namespace param
} // namespace pi
} // namespace mfx
