#pragma once

#include "mfx/pi/param/DescDispNum.h"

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
:  public DescDispNum
{
public:
   typedef T Mapper;

                  TplMapped (double val_min, double val_max, const char *name_0, const char *unit_0, HelperDispNum::Preset preset = HelperDispNum::Preset_FLOAT_STD, int group_index = 0, const char *format_0 = "%f");

   using DescInfo::set_categ;
   Mapper &       use_mapper () noexcept;

protected:
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;

private:
   Mapper         _mapper;
};

} // namespace param
} // namespace pi
} // namespace mfx

#include "mfx/pi/param/TplMapped.hpp"
