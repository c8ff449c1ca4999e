/*
 * Gives a numeric descriptor its range and text conversions by handing them to its number helper,
 * while names, unit and flags stay with the base class.
 */
#include "mfx/pi/param/DescDispNum.h"

#include "mfx/pi/param/Tools.h"

#include <cassert>

namespace mfx
{
namespace pi
{
namespace param
{

DescDispNum::DescDispNum (Range range, double val_min, double val_max, const char *name_0, const char *unit_0, int group_index, const char *format_0)
:  DescInfo (range, name_0, unit_0, group_index)
,  _phdn ()
{
   // Strict: an empty range is refused as well as a reversed one.
   assert (val_min < val_max);

   _phdn.set_range (val_min, val_max);
   _phdn.set_print_format (format_0);
}

HelperDispNum & DescDispNum::use_disp_num () noexcept
{
   return _phdn;
}

const HelperDispNum & DescDispNum::get_disp_num () const noexcept
{
   return _phdn;
}

double DescDispNum::do_get_nat_min () const
{
   return _phdn.get_val_min ();
}

double DescDispNum::do_get_nat_max () const
{
   return _phdn.get_val_max ();
}

std::string DescDispNum::do_conv_nat_to_str (double nat, int len) const
{
   // One char more than the longest text, for the final zero that the conversion to std::string
   // relies on.
   char txt_0 [Tools::_max_txt_len + 1];
   _phdn.conv_to_str (nat, txt_0, Tools::limit_len (len, Tools::_max_txt_len));

   return txt_0;
}

bool DescDispNum::do_conv_str_to_nat (double &nat, const std::string &txt) const
{
   // The helper returns 0 on success, hence the comparison.
   return (_phdn.conv_from_str (txt.c_str (), nat) == 0);
}

} // namespace param
} // namespace pi
} // namespace mfx
