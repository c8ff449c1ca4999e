/*
 * Maps 0 to 1 onto a positive range in equal ratios, using logarithms that config prepares for
 * both directions. For 20 to 20000, 0.5 gives about 632, the geometric mean.
 */
#include "mfx/pi/param/MapLog.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

void MapLog::config (double val_min, double val_max) noexcept
{
   assert (val_min > 0);
   assert (val_max > val_min);

   _mul     = std::log (val_max / val_min);
   _add     = std::log (val_min);
   _mul_inv = 1 / _mul;
}

double MapLog::conv_norm_to_nat (double norm) const noexcept
{
   return std::exp (norm * _mul + _add);
}

double MapLog::conv_nat_to_norm (double nat) const noexcept
{
   return (std::log (nat) - _add) * _mul_inv;
}

} // namespace param
} // namespace pi
} // namespace mfx
