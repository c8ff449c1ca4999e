#include "mfx/pi/param/TplInt.h"

#include "mfx/pi/param/Tools.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

TplInt::TplInt (int val_min, int val_max, const char *name_0, const char *unit_0, int group_index, const char *format_0)
:  _phdn ()
,  _name (Tools::format_with_group (name_0, group_index))
,  _unit (unit_0)
{
   assert (val_min < val_max);

   _phdn.set_range (val_min, val_max);
   _phdn.set_print_format (format_0);
   _phdn.set_display_mode (HelperDispNum::DispMode_INT);
}

void TplInt::set_flags (int flags) noexcept
{
   _flags = flags;
}

HelperDispNum & TplInt::use_disp_num () noexcept
{
   return _phdn;
}

std::string TplInt::do_get_name (int len) const
{
   return Tools::get_name_variant (len, _name);
}

std::string TplInt::do_get_unit (int len) const
{
   return Tools::get_name_variant (len, _unit);
}

TplInt::Range TplInt::do_get_range () const
{
   return Range_DISCRETE;
}

int TplInt::do_get_categ () const
{
   return 0;
}

int TplInt::do_get_flags () const
{
   return _flags;
}

double TplInt::do_get_nat_min () const
{
   return _phdn.get_val_min ();
}

double TplInt::do_get_nat_max () const
{
   return _phdn.get_val_max ();
}

std::string TplInt::do_conv_nat_to_str (double nat, int len) const
{
   char txt_0 [Tools::_max_txt_len + 1];
   _phdn.conv_to_str (
      std::floor (nat + 0.5), txt_0, Tools::limit_len (len, Tools::_max_txt_len)
   );

   return txt_0;
}

bool TplInt::do_conv_str_to_nat (double &nat, const std::string &txt) const
{
   double val = 0;
   if (_phdn.conv_from_str (txt.c_str (), val) != 0)
   {
      nat = _phdn.get_val_min ();
      return false;
   }
   nat = std::floor (val + 0.5);

   return true;
}

double TplInt::do_conv_nrm_to_nat (double nrm) const
{
   const double val_min = _phdn.get_val_min ();

   return std::floor (nrm * (_phdn.get_val_max () - val_min) + 0.5) + val_min;
}

double TplInt::do_conv_nat_to_nrm (double nat) const
{
   const double val_min = _phdn.get_val_min ();

   return std::floor (nat - val_min + 0.5) / (_phdn.get_val_max () - val_min);
}

} // namespace param
} // namespace pi
} // namespace mfx
