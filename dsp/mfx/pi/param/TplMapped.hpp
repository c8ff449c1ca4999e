/*
 * Delegates the curve to the mapper, which the constructor configures with the same bounds as the
 * display number, and limits the natural result to them.
 */
#pragma once

#include <algorithm>

namespace mfx
{
namespace pi
{
namespace param
{

template <class T>
TplMapped <T>::TplMapped (double val_min, double val_max, const char *name_0, const char *unit_0, HelperDispNum::Preset preset, int group_index, const char *format_0)
:  DescDispNum (Range_CONTINUOUS, val_min, val_max, name_0, unit_0, group_index, format_0)
,  _mapper ()
{
   use_disp_num ().set_preset (preset);
   _mapper.config (val_min, val_max);
}

// Gives write access, so the curve can be adjusted after construction.
template <class T>
typename TplMapped <T>::Mapper & TplMapped <T>::use_mapper () noexcept
{
   return _mapper;
}

template <class T>
double TplMapped <T>::do_conv_nrm_to_nat (double nrm) const
{
   const double nat = _mapper.conv_norm_to_nat (nrm);
   const double val_min = get_disp_num ().get_val_min ();

   // The bounds hold whatever the mapper returns; a NaN fails both comparisons and gives the
   // maximum.
   return (nat < val_min) ? val_min : std::min (get_disp_num ().get_val_max (), nat);
}

template <class T>
double TplMapped <T>::do_conv_nat_to_nrm (double nat) const
{
   return _mapper.conv_nat_to_norm (nat);
}

} // namespace param
} // namespace pi
} // namespace mfx
