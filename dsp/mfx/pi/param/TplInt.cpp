/*
 * Adds rounding to whole numbers around the numeric descriptor's text conversions, and maps the
 * normalised range to equal integer steps.
 */
#include "mfx/pi/param/TplInt.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

TplInt::TplInt (int val_min, int val_max, const char *name_0, const char *unit_0, int group_index, const char *format_0)
:  DescDispNum (Range_DISCRETE, val_min, val_max, name_0, unit_0, group_index, format_0)
{
   use_disp_num ().set_display_mode (HelperDispNum::DispMode_INT);
}

std::string TplInt::do_conv_nat_to_str (double nat, int len) const
{
   return DescDispNum::do_conv_nat_to_str (std::floor (nat + 0.5), len);
}

bool TplInt::do_conv_str_to_nat (double &nat, const std::string &txt) const
{
   double val = 0;
   if (! DescDispNum::do_conv_str_to_nat (val, txt))
   {
      // Unparsable text still sets nat, to the minimum, so callers must test the result.
      nat = get_disp_num ().get_val_min ();
      return false;
   }
   nat = std::floor (val + 0.5);

   return true;
}

double TplInt::do_conv_nrm_to_nat (double nrm) const
{
   const double val_min = get_disp_num ().get_val_min ();

   // Rounds the offset from the minimum: for 1 to 8, 0.5 gives floor (3.5 + 0.5) + 1 = 5, which
   // converts back to 4/7.
   return std::floor (nrm * (get_disp_num ().get_val_max () - val_min) + 0.5) + val_min;
}

double TplInt::do_conv_nat_to_nrm (double nat) const
{
   const double val_min = get_disp_num ().get_val_min ();

   return std::floor (nat - val_min + 0.5) / (get_disp_num ().get_val_max () - val_min);
}

} // namespace param
} // namespace pi
} // namespace mfx
