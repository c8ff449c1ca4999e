/*
 * Converts by straight-line interpolation between the two bounds, without clamping: on -10 to 10,
 * 0.25 gives -5.
 */
#include "mfx/pi/param/TplLin.h"

namespace mfx
{
namespace pi
{
namespace param
{

TplLin::TplLin (double val_min, double val_max, const char *name_0, const char *unit_0, int group_index, const char *format_0)
:  DescDispNum (Range_CONTINUOUS, val_min, val_max, name_0, unit_0, group_index, format_0)
{
}

double TplLin::do_conv_nrm_to_nat (double nrm) const
{
   const double val_min = get_disp_num ().get_val_min ();

   return val_min + (get_disp_num ().get_val_max () - val_min) * nrm;
}

// Exact counterpart of the formula above apart from floating-point rounding; the bounds must
// differ, since their distance is the divisor.
double TplLin::do_conv_nat_to_nrm (double nat) const
{
   const double val_min = get_disp_num ().get_val_min ();

   return (nat - val_min) / (get_disp_num ().get_val_max () - val_min);
}

} // namespace param
} // namespace pi
} // namespace mfx
