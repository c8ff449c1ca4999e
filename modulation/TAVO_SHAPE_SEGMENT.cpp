#include "modulation/TAVO_SHAPE_SEGMENT.h"

#include "modulation/ShapeMath.h"

#include <cmath>
#include <utility>

using shape_math::clamp;
using shape_math::clamp01;

TAVO_SHAPE_SEGMENT::TAVO_SHAPE_SEGMENT (float X1_, float Y1_, float CX_, float CY_, float X2_, float Y2_)
:  X1 (clamp01 (X1_))
,  Y1 (clamp01 (Y1_))
,  CX (clamp01 (CX_))
,  CY (clamp01 (CY_))
,  X2 (clamp01 (X2_))
,  Y2 (clamp01 (Y2_))
{
   update_Derived ();
}

TAVO_SHAPE_SEGMENT::TAVO_SHAPE_SEGMENT (const TAVO_SHAPE_SEGMENT *source, bool turn, bool keep_selection)
:  TAVO_SHAPE_SEGMENT (*source)
{
   if (turn)
   {
      X1 = source->Y1;
      Y1 = 1.f - source->X1;
      X2 = source->Y2;
      Y2 = 1.f - source->X2;
      CX = source->CY;
      CY = source->CX;
   }
   if (X1 > X2)
      std::swap (X1, X2);
   dX = X2 - X1;
   dY = Y2 - Y1;
   remove_mark = false;
   if (! keep_selection)
      clear_Selection ();
}

void TAVO_SHAPE_SEGMENT::set_XY1 (float x, float y)
{
   if (std::isfinite (x))
      X1 = x;
   if (std::isfinite (y))
      Y1 = y;
   X1 = clamp01 (X1);
   Y1 = clamp01 (Y1);
   update_Derived ();
}

void TAVO_SHAPE_SEGMENT::set_XY2 (float x, float y)
{
   if (std::isfinite (x))
      X2 = x;
   if (std::isfinite (y))
      Y2 = y;
   X2 = clamp01 (X2);
   Y2 = clamp01 (Y2);
   update_Derived ();
}

void TAVO_SHAPE_SEGMENT::update_Derived ()
{
   if (X1 > X2)
      std::swap (X1, X2);
   dX = X2 - X1;
   dY = Y2 - Y1;
   // A value that is not a number counts as large enough.
   has_handle = ! (std::fabs (dX) < 0.005f) && ! (std::fabs (dY) < 0.005f);
}

void TAVO_SHAPE_SEGMENT::set_Control_from_Absolute (float px, float py)
{
   get_Relative_Control (px, py, X1, Y1, X2, Y2, CX, CY);
}

void TAVO_SHAPE_SEGMENT::get_Relative_Control (float px, float py, float X1, float Y1, float X2, float Y2, float &CX, float &CY)
{
   const float x = clamp (px, X1, X2);
   const float rx = (X2 - X1 > 0.f) ? (x - X1) / (X2 - X1) : x;

   const float d = Y2 - Y1;
   float ry = py;
   if (d > 0.f)
      ry = (clamp (py, Y1, Y2) - Y1) / d;
   else if (d < 0.f)
      ry = 1.f - (clamp (py, Y2, Y1) - Y2) / std::fabs (d);

   CX = clamp01 (rx);
   CY = clamp01 (ry);
}

void TAVO_SHAPE_SEGMENT::clear_Selection ()
{
   sel_start = false;
   sel_handle = false;
   sel_end = false;
}
