#pragma once

#include "mfx/pi/param/DescInfo.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// Stereo position from -1 (left) to +1 (right), finer around the centre,
// shown as "L 50", "Mid", "R100".
class TplPan
:  public DescInfo
{
public:
                  TplPan (const char *name_0, int group_index = 0);

protected:
   double         do_get_nat_min () const override;
   double         do_get_nat_max () const override;
   std::string    do_conv_nat_to_str (double nat, int len) const override;
   bool           do_conv_str_to_nat (double &nat, const std::string &txt) const override;
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;
};

} // namespace param
} // namespace pi
} // namespace mfx
