/*
 * Maps 0 to 1 onto 0 to the maximum along an exponential, with its inverse. Subtracting 1 makes
 * the curve start at 0; with _curv at 8, 0.5 gives about 1.8 % of the maximum.
 */
#include "mfx/pi/param/MapPseudoLog.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

void MapPseudoLog::config (double /*val_min*/, double val_max) noexcept
{
   assert (val_max > 0);

   _max     = val_max;
   _max_inv = 1 / val_max;
}

double MapPseudoLog::conv_norm_to_nat (double norm) const noexcept
{
   return _max * (std::exp (_curv * norm) - 1) / (std::exp (_curv) - 1);
}

double MapPseudoLog::conv_nat_to_norm (double nat) const noexcept
{
   return std::log ((std::exp (_curv) - 1) * nat * _max_inv + 1) / _curv;
}

} // namespace param
} // namespace pi
} // namespace mfx
