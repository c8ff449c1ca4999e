#pragma once

#include "mfx/pi/param/Tools.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace param
{

template <class T>
TplMapped <T>::TplMapped (double val_min, double val_max, const char *name_0, const char *unit_0, HelperDispNum::Preset preset, int group_index, const char *format_0)
:  _mapper ()
,  _phdn ()
,  _name ()
,  _unit (unit_0)
{
   assert (val_min < val_max);

   _phdn.set_range (val_min, val_max);
   _phdn.set_print_format (format_0);
   _phdn.set_preset (preset);
   _name = Tools::format_with_group (name_0, group_index);
   _mapper.config (val_min, val_max);
}

template <class T>
void TplMapped <T>::set_categ (int categ) noexcept
{
   _categ = categ;
}

template <class T>
void TplMapped <T>::set_flags (int flags) noexcept
{
   _flags = flags;
}

template <class T>
typename TplMapped <T>::Mapper & TplMapped <T>::use_mapper () noexcept
{
   return _mapper;
}

template <class T>
HelperDispNum & TplMapped <T>::use_disp_num () noexcept
{
   return _phdn;
}

template <class T>
std::string TplMapped <T>::do_get_name (int len) const
{
   return Tools::get_name_variant (len, _name);
}

template <class T>
std::string TplMapped <T>::do_get_unit (int len) const
{
   return Tools::get_name_variant (len, _unit);
}

template <class T>
typename TplMapped <T>::Range TplMapped <T>::do_get_range () const
{
   return Range_CONTINUOUS;
}

template <class T>
int TplMapped <T>::do_get_categ () const
{
   return _categ;
}

template <class T>
int TplMapped <T>::do_get_flags () const
{
   return _flags;
}

template <class T>
double TplMapped <T>::do_get_nat_min () const
{
   return _phdn.get_val_min ();
}

template <class T>
double TplMapped <T>::do_get_nat_max () const
{
   return _phdn.get_val_max ();
}

template <class T>
std::string TplMapped <T>::do_conv_nat_to_str (double nat, int len) const
{
   char txt_0 [Tools::_max_txt_len + 1];
   _phdn.conv_to_str (nat, txt_0, Tools::limit_len (len, Tools::_max_txt_len));

   return txt_0;
}

template <class T>
bool TplMapped <T>::do_conv_str_to_nat (double &nat, const std::string &txt) const
{
   return (_phdn.conv_from_str (txt.c_str (), nat) == 0);
}

template <class T>
double TplMapped <T>::do_conv_nrm_to_nat (double nrm) const
{
   const double nat = _mapper.conv_norm_to_nat (nrm);
   const double val_min = _phdn.get_val_min ();

   return (nat < val_min) ? val_min : std::min (_phdn.get_val_max (), nat);
}

template <class T>
double TplMapped <T>::do_conv_nat_to_nrm (double nat) const
{
   return _mapper.conv_nat_to_norm (nat);
}

} // namespace param
} // namespace pi
} // namespace mfx
