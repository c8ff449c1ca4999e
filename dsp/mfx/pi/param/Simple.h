#pragma once

#include "mfx/pi/param/TplLin.h"

namespace mfx
{
namespace pi
{
namespace param
{

// 0 to 1, shown as a percentage
class Simple
:  public TplLin
{
public:
   explicit       Simple (const char *name_0);
};

} // namespace param
} // namespace pi
} // namespace mfx
