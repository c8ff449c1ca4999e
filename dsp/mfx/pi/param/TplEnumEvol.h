#pragma once

#include "mfx/pi/param/TplEnum.h"

#include <cstdint>
#include <vector>

namespace mfx
{
namespace pi
{
namespace param
{

// Labels placed on the normalised range so that labels added at the end of
// the list never move the existing ones: 0, 1, then 1/2, 1/4, 3/4, 1/8...
class TplEnumEvol
:  public TplEnum
{
public:
                  TplEnumEvol (int /*unused*/, const char *val_list_0, const char *name_0, const char *unit_0, int group_index = 0, const char *format_0 = "%s");

protected:
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;

private:
   int            _nbr_pos;       // P
   std::vector <int32_t>          // Normalised grid point -> label, P + 1 entries
                  _pos_to_label;
   std::vector <double>           // Label -> normalised position
                  _label_to_pos;
};

} // namespace param
} // namespace pi
} // namespace mfx
