#pragma once

#include "mfx/pi/param/DescDispNum.h"

namespace mfx
{
namespace pi
{
namespace param
{

// Linear mapping between the normalised value and [min, max]
class TplLin
:  public DescDispNum
{
public:
                  TplLin (double val_min, double val_max, const char *name_0, const char *unit_0, int group_index = 0, const char *format_0 = "%f");

   using DescInfo::set_categ;

protected:
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;
};

} // namespace param
} // namespace pi
} // namespace mfx
