#pragma once

#include "mfx/pi/param/DescInfo.h"
#include "mfx/pi/param/HelperDispNum.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// A numeric descriptor: its natural range and its text conversions go
// through a HelperDispNum.
class DescDispNum
:  public DescInfo
{
public:
   HelperDispNum &
                  use_disp_num () noexcept;

protected:
                  DescDispNum (Range range, double val_min, double val_max, const char *name_0, const char *unit_0, int group_index, const char *format_0);

   const HelperDispNum &
                  get_disp_num () const noexcept;

   double         do_get_nat_min () const override;
   double         do_get_nat_max () const override;
   std::string    do_conv_nat_to_str (double nat, int len) const override;
   bool           do_conv_str_to_nat (double &nat, const std::string &txt) const override;

private:
   HelperDispNum  _phdn;
};

} // namespace param
} // namespace pi
} // namespace mfx
