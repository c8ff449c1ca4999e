/*
 * Keeps one segment's stored points and derived values in agreement while it is built, copied,
 * turned or dragged. The plain setters clamp a point and then reorder; the drag setters snap and
 * limit it through place_point first, and their place variants leave the reordering to a later
 * update_Derived. The curve control is stored relative to the box of the end points, so it moves
 * with them, and an absolute control has to be converted after the end points are final.
 */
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
      // The relative controls just change places: y becomes 1 - x, but the new start and end are
      // mirrored too. For x from 0 to 1, a control at 0.3 goes to 0.7 on the way from 1 to 0,
      // again 0.3 of the way.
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

namespace
{

// Works directly on the stored coordinates. One that keeps its old value is still snapped and
// limited.
void place_point (float &px, float &py, float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y)
{
   if (std::isfinite (x))
      px = x;
   if (std::isfinite (y))
      py = y;
   if (grid_x >= 2)
      px = TAVO_SHAPE_SEGMENT::snap_to_grid (px, min_x, max_x, grid_x);
   if (grid_y >= 2)
      py = TAVO_SHAPE_SEGMENT::snap_to_grid (py, min_y, max_y, grid_y);
   // Limits come from the editor; whatever they say, a point stays in the
   // unit square.
   px = clamp01 (clamp (px, min_x, max_x));
   py = clamp01 (clamp (py, min_y, max_y));
}

} // namespace

float TAVO_SHAPE_SEGMENT::snap_to_grid (float v, float lo, float hi, int N)
{
   const float n = float (N);
   const float q = 1.f / n;
   // With N = 4, v = 0.3 goes to floor (1.7) / 4 = 0.25. If lo is 0.3, the line above it is taken,
   // floor (2.199999) / 4 = 0.5.
   float g = std::floor (v * n + 0.5f) * q;
   if (lo > g)
      // A minimum a hair above a grid line counts as lying on it.
      g = std::floor (n * lo + 0.999999f) * q;
   else if (g > hi)
      g = std::floor (n * hi) * q;
   return (g < lo) ? lo : std::fmin (hi, g);
}

void TAVO_SHAPE_SEGMENT::place_XY1_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y)
{
   place_point (X1, Y1, x, y, min_x, max_x, min_y, max_y, grid_x, grid_y);
   // The order is not restored here, so dX may be negative, and has_handle keeps its old value
   // until update_Derived runs.
   dX = X2 - X1;
   dY = Y2 - Y1;
}

void TAVO_SHAPE_SEGMENT::place_XY2_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y)
{
   place_point (X2, Y2, x, y, min_x, max_x, min_y, max_y, grid_x, grid_y);
   dX = X2 - X1;
   dY = Y2 - Y1;
}

void TAVO_SHAPE_SEGMENT::set_XY1_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y)
{
   place_XY1_with_limit (x, y, min_x, max_x, min_y, max_y, grid_x, grid_y);
   update_Derived ();
}

void TAVO_SHAPE_SEGMENT::set_XY2_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y)
{
   place_XY2_with_limit (x, y, min_x, max_x, min_y, max_y, grid_x, grid_y);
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
   // Without width every relative value gives the same absolute x, so the clamped x itself will
   // do.
   const float rx = (X2 - X1 > 0.f) ? (x - X1) / (X2 - X1) : x;

   const float d = Y2 - Y1;
   float ry = py;
   // Falling segments measure from the upper start: from 0.8 to 0.2, py = 0.35 gives 1 - 0.15 /
   // 0.6 = 0.75, and 0.8 - 0.75 * 0.6 is 0.35 again.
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
