#include "mfx/pi/param/TplLin.h"

#include "mfx/pi/param/Tools.h"

#include <cassert>

namespace mfx
{
namespace pi
{
namespace param
{

TplLin::TplLin (double val_min, double val_max, const char *name_0, const char *unit_0, int group_index, const char *format_0)
:  _phdn ()
,  _name (Tools::format_with_group (name_0, group_index))
,  _unit (unit_0)
{
   assert (val_min < val_max);

   _phdn.set_range (val_min, val_max);
   _phdn.set_print_format (format_0);
}

void TplLin::set_categ (int categ) noexcept
{
   _categ = categ;
}

void TplLin::set_flags (int flags) noexcept
{
   _flags = flags;
}

HelperDispNum & TplLin::use_disp_num () noexcept
{
   return _phdn;
}

std::string TplLin::do_get_name (int len) const
{
   return Tools::get_name_variant (len, _name);
}

std::string TplLin::do_get_unit (int len) const
{
   return Tools::get_name_variant (len, _unit);
}

TplLin::Range TplLin::do_get_range () const
{
   return Range_CONTINUOUS;
}

int TplLin::do_get_categ () const
{
   return _categ;
}

int TplLin::do_get_flags () const
{
   return _flags;
}

double TplLin::do_get_nat_min () const
{
   return _phdn.get_val_min ();
}

double TplLin::do_get_nat_max () const
{
   return _phdn.get_val_max ();
}

std::string TplLin::do_conv_nat_to_str (double nat, int len) const
{
   char txt_0 [Tools::_max_txt_len + 1];
   _phdn.conv_to_str (nat, txt_0, Tools::limit_len (len, Tools::_max_txt_len));

   return txt_0;
}

bool TplLin::do_conv_str_to_nat (double &nat, const std::string &txt) const
{
   return (_phdn.conv_from_str (txt.c_str (), nat) == 0);
}

double TplLin::do_conv_nrm_to_nat (double nrm) const
{
   const double val_min = _phdn.get_val_min ();

   return val_min + (_phdn.get_val_max () - val_min) * nrm;
}

double TplLin::do_conv_nat_to_nrm (double nat) const
{
   const double val_min = _phdn.get_val_min ();

   return (nat - val_min) / (_phdn.get_val_max () - val_min);
}

} // namespace param
} // namespace pi
} // namespace mfx
