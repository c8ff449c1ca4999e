#include "mfx/pi/param/Simple.h"

namespace mfx
{
namespace pi
{
namespace param
{

Simple::Simple (const char *name_0)
:  TplLin (0, 1, name_0, "%", 0, "%5.1f")
{
   use_disp_num ().set_scale (100);
}

} // namespace param
} // namespace pi
} // namespace mfx
