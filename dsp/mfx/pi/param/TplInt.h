#pragma once

#include "mfx/pi/param/DescDispNum.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// Integers from min to max, evenly spread over the normalised range
class TplInt
:  public DescDispNum
{
public:
                  TplInt (int val_min, int val_max, const char *name_0, const char *unit_0, int group_index = 0, const char *format_0 = "%f");

protected:
   std::string    do_conv_nat_to_str (double nat, int len) const override;
   bool           do_conv_str_to_nat (double &nat, const std::string &txt) const override;
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;
};

} // namespace param
} // namespace pi
} // namespace mfx
