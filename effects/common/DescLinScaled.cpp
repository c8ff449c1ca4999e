/*
 * Builds a linear parameter descriptor whose display multiplies the natural value by a scale: with
 * a scale of 100, a natural 0.25 is shown as 25.
 */
#include "effects/common/DescLinScaled.h"

namespace mfx
{
namespace pi
{

std::shared_ptr <param::TplLin>  make_desc_lin_scaled (double val_min, double val_max, const char *name_0, const char *unit_0, double scale, const char *format_0)
{
   auto           desc_sptr = std::make_shared <param::TplLin> (
      val_min, val_max, name_0, unit_0, 0, format_0
   );
   param::HelperDispNum &  disp = desc_sptr->use_disp_num ();
   disp.set_preset (param::HelperDispNum::Preset_FLOAT_STD);
   disp.set_scale (scale);

   return desc_sptr;
}

} // namespace pi
} // namespace mfx
