#pragma once

#include "mfx/pi/param/TplLin.h"

#include <memory>

namespace mfx
{
namespace pi
{

// A linear parameter from val_min to val_max shown as its natural value
// times scale (plain display, no logarithm, no offset).
std::shared_ptr <param::TplLin>
               make_desc_lin_scaled (double val_min, double val_max, const char *name_0, const char *unit_0, double scale, const char *format_0);

} // namespace pi
} // namespace mfx
