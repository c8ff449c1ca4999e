#pragma once

#include "mfx/pi/param/HelperDispNum.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// A numeric parameter whose normalised <-> natural conversion is done by a
// map (MapLog, MapRatio, MapPiecewiseLinLog, MapS, MapPseudoLog, MapSq,
// MapSat, MapSatBipolar). Natural values are clamped into [min, max].
template <class T>
class TplMapped
:  public piapi::ParamDescInterface
{
public:
   typedef T Mapper;

                  TplMapped (double val_min, double val_max, const char *name_0, const char *unit_0, HelperDispNum::Preset preset = HelperDispNum::Preset_FLOAT_STD, int group_index = 0, const char *format_0 = "%f");

   void           set_categ (int categ) noexcept;
   void           set_flags (int flags) noexcept;
   Mapper &       use_mapper () noexcept;
   HelperDispNum &
                  use_disp_num () noexcept;

protected:
   std::string    do_get_name (int len) const override;
   std::string    do_get_unit (int len) const override;
   Range          do_get_range () const override;
   int            do_get_categ () const override;
   int            do_get_flags () const override;
   double         do_get_nat_min () const override;
   double         do_get_nat_max () const override;
   std::string    do_conv_nat_to_str (double nat, int len) const override;
   bool           do_conv_str_to_nat (double &nat, const std::string &txt) const override;
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;

private:
   Mapper         _mapper;
   HelperDispNum  _phdn;
   std::string    _name;
   std::string    _unit;
   int            _categ = 0;
   int            _flags = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx

#include "mfx/pi/param/TplMapped.hpp"
