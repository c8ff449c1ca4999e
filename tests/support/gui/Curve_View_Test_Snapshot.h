#pragma once

#include "gui/shape_editor/Curve_View_Frame_Plan.h"

namespace velq_test
{

// A 1000 x 600 target with the curve view's layout: dark background, light
// grid, the intro faded in.
inline Curve_View_Snapshot curve_view_snapshot ()
{
   Curve_View_Snapshot s;
   s.clip = { 0, 0, 1000, 600 };
   s.zoom_x = 0.946f;
   s.zoom_y = 0.91f;
   s.scale_x = 946.f;
   s.scale_y = 546.f;
   s.colors [0] = 0xff101820u;   // background
   s.colors [1] = 0xff303840u;   // grid
   s.colors [2] = 0xff506070u;
   s.colors [3] = 0xff2060c0u;   // under the curve
   s.colors [4] = 0xffc06020u;
   s.colors [5] = 0xffe0e0e0u;   // line
   s.colors [6] = 0xff20c040u;
   s.colors [7] = 0x80404040u;
   s.ffx18 = 0.9f;
   s.ffx19 = 0.2f;
   s.intro_fade = 1.f;
   return s;
}

} // namespace velq_test
