/*
 * Maps 0 to 1 onto a falling ratio, interpolating log2 separately on each side of 1 so that the
 * bounds need not be reciprocal.
 */
#include "mfx/pi/param/MapRatio.h"

#include "fstb/def.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

void MapRatio::config (double val_min, double val_max) noexcept
{
   assert (val_min > 0);
   assert (val_min < 1);
   assert (val_max > 1);

   _min_l2 = std::log2 (val_min);
   _max_l2 = std::log2 (val_max);
}

double MapRatio::conv_norm_to_nat (double norm) const noexcept
{
   const double x = norm - 0.5;
   // Warps distances 0, 0.25 and 0.5 from the centre to 0, 0.25 and 1.
   const double t = 0.375 / (0.75 - std::fabs (x)) - 0.5;

   return std::exp2 (t * ((x >= 0) ? _min_l2 : _max_l2));
}

double MapRatio::conv_nat_to_norm (double nat) const noexcept
{
   const double l = std::log (nat);
   const double t = l / (fstb::LN2 * ((l < 0) ? _min_l2 : _max_l2));
   const double d = 0.75 - 0.375 / (t + 0.5);

   return (l < 0) ? 0.5 + d : 0.5 - d;
}

} // namespace param
} // namespace pi
} // namespace mfx
