// Dragging break points, the last end point and curve controls.

#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE.h"

#include <algorithm>
#include <cmath>

using shape_math::clamp;
using shape_math::clamp01;

namespace
{

void set_limit (float (&limit) [4], float min_x, float max_x, float min_y, float max_y)
{
   limit [0] = min_x;
   limit [1] = max_x;
   limit [2] = min_y;
   limit [3] = max_y;
}

// y of a point stretched with the grab from y0 to gy: points above the grab
// scale toward the top, points below toward the bottom. current where the
// scale is undefined.
float stretch_y (float sy, float y0, float gy, float current)
{
   if (sy > y0)
      return (1.f - y0 > 0.f) ? 1.f - (1.f - sy) * (1.f - gy) / (1.f - y0) : current;
   if (sy < y0)
      return (y0 > 0.f) ? sy * gy / y0 : current;
   return gy;
}

// A coordinate moved by a mouse offset in pixels from its origin.
float moved (float scale, int offset, float origin)
{
   return scale * float (offset) + origin;
}

float tilted (float y, float x, float x0, float tilt)
{
   return (std::fabs (tilt) > 0.001f) ? y + (x - x0) * tilt * y : y;
}

} // namespace

void TAVO_SHAPE::Drag_Start_X1 (int i, int width, int height)
{
   if (i < 0 || i >= count ())
      return;

   const TAVO_SHAPE_SEGMENT *grabbed = segments [i];
   drag_index = i;
   drag_end_point = false;
   drag_x = grabbed->X1;
   drag_y = grabbed->Y1;

   drag_set_up_start (i, width, height);
   if (grabbed->sel_start)
      Drag_Start_Selection (i, width, height);
}

void TAVO_SHAPE::drag_set_up_start (int j, int width, int height)
{
   TAVO_SHAPE_SEGMENT *seg = segments [j];
   // The first point stays at x 0; any other stays between its neighbours.
   if (j == 0)
      set_limit (seg->limit_start, 0.f, 0.f, 0.f, 1.f);
   else
      set_limit (seg->limit_start, segments [j - 1]->X1, seg->X2, 0.f, 1.f);
   seg->link_prev = j - 1;
   seg->drag_start = true;
   seg->drag_end = false;
   seg->drag_handle = false;
   seg->drag_X1 = seg->X1;
   seg->drag_Y1 = seg->Y1;
   seg->drag_scale_x = 1.f / float (width);
   seg->drag_scale_y = -1.f / float (height);
}

void TAVO_SHAPE::Drag_Start_Selection (int grabbed, int width, int height)
{
   if (segments.empty ())
      return;

   // The selection moves with the grabbed point.
   const int n = count ();
   for (int j = 0; j < n; ++j)
   {
      if (j != grabbed && segments [j]->sel_start)
         drag_set_up_start (j, width, height);
   }
   TAVO_SHAPE_SEGMENT *last = segments.back ();
   if (last->sel_end)
   {
      set_limit (last->limit_end, 1.f, 1.f, 0.f, 1.f);
      last->drag_end = true;
      last->drag_X2 = last->X2;
      last->drag_Y2 = last->Y2;
      last->drag_scale_x = 1.f / float (width);
      last->drag_scale_y = -1.f / float (height);
      last->link_next = -1;
   }

   // A selection without gaps moves between the break points around it,
   // each of its points clamped to that range by itself. Break point j is
   // the start of segment j or the end of segment j - 1; a gap is a break
   // point between selected ones that is not selected itself, the start of
   // the last segment included when only the last end is selected after it
   // (the group's range would let the points pass it).
   auto selected_point = [&] (int j)
   {
      return (j < n && segments [j]->sel_start) || (j > 0 && segments [j - 1]->sel_end);
   };
   int lo = -1;
   int hi = -1;
   for (int j = 0; j <= n; ++j)
   {
      if (selected_point (j))
      {
         if (lo < 0)
            lo = j;
         hi = j;
      }
   }
   for (int j = lo; j < hi; ++j)
   {
      if (! selected_point (j))
         return;
   }
   float xmin = 1.f;
   float xmax = 0.f;
   float ymin = 1.f;
   float ymax = 0.f;
   auto widen = [&] (const float (&limit) [4])
   {
      xmin = std::min (xmin, limit [0]);
      xmax = std::max (xmax, limit [1]);
      ymin = std::min (ymin, limit [2]);
      ymax = std::max (ymax, limit [3]);
   };
   for (const TAVO_SHAPE_SEGMENT *seg : segments)
   {
      if (seg->sel_start)
         widen (seg->limit_start);
      if (seg->sel_end)
         widen (seg->limit_end);
   }
   for (int j = 0; j < n; ++j)
   {
      TAVO_SHAPE_SEGMENT *seg = segments [j];
      if (seg->sel_start)
      {
         if (j == 0)
            set_limit (seg->limit_start, 0.f, 0.f, 0.f, 1.f);
         else
            set_limit (seg->limit_start, xmin, xmax, 0.f, 1.f);
      }
      if (seg->sel_end)
      {
         if (j == n - 1)
            set_limit (seg->limit_end, 1.f, 1.f, ymin, ymax);
         else
            set_limit (seg->limit_end, xmin, xmax, ymin, ymax);
      }
   }
}

void TAVO_SHAPE::Drag (int dx, int dy, int grid_x, int grid_y, bool move, float from, float to, float tilt, float)
{
   if (segments.empty ())
      return;
   for (int i = 0; i < count (); ++i)
   {
      TAVO_SHAPE_SEGMENT *seg = segments [i];
      if (seg->drag_start)
         drag_start_of (i, dx, dy, grid_x, grid_y, move, from, to, tilt);
      if (seg->drag_end)
         drag_end_of (i, dx, dy, grid_x, grid_y, move, from, to, tilt);
      if (seg->drag_handle)
         drag_handle_of (seg, dx, dy, grid_x, grid_y);
   }
   // A selected point dragged right passes its own segment's old end before
   // the next point, moved later in this pass, takes that end along. The
   // segments are ordered only now, so that the pass does not exchange their
   // ends halfway.
   for (TAVO_SHAPE_SEGMENT *seg : segments)
      seg->update_Derived ();
}

void TAVO_SHAPE::drag_start_of (int i, int dx, int dy, int grid_x, int grid_y, bool move, float from, float to, float tilt)
{
   TAVO_SHAPE_SEGMENT *seg = segments [i];
   if (move)
   {
      const float *limit = seg->limit_start;
      seg->place_XY1_with_limit (moved (seg->drag_scale_x, dx, seg->drag_X1), moved (seg->drag_scale_y, dy, seg->drag_Y1),
                                 limit [0], limit [1], limit [2], limit [3], grid_x, grid_y);
      if (i == 0 && LI)
         segments.back ()->set_XY2_with_limit (1.f, seg->Y1, 0.f, 1.f, 0.f, 1.f, grid_x, grid_y);
   }
   else if (to - from > 0.f)
   {
      // The grabbed point follows the mouse inside the block; the others
      // scale toward the block's edge on their side of it.
      const float sx = seg->drag_X1;
      const float g = clamp (moved (seg->drag_scale_x, dx, drag_x), from, to);
      const int own_end = drag_end_point ? 1 : 0;
      float x = seg->X1;
      if (i == drag_index && drag_index >= 1 && drag_index < count () - own_end)
         x = g;
      else
      {
         const float s = clamp (drag_x, from, to);
         if (sx <= drag_x)
         {
            if (s > from)
               x = from + (sx - from) * (g - from) / (s - from);
         }
         else if (s < to)
            x = to - (to - sx) * (to - g) / (to - s);
      }
      const float gy = moved (seg->drag_scale_y, dy, drag_y);
      const float y = tilted (stretch_y (seg->drag_Y1, drag_y, gy, seg->Y1), x, drag_x, tilt);
      seg->place_XY1_with_limit (x, y, from, to, 0.f, 1.f, grid_x, grid_y);
   }

   const int p = seg->link_prev;
   if (p >= 0 && p < count ())
      segments [p]->set_XY2 (seg->X1, seg->Y1);
}

void TAVO_SHAPE::drag_end_of (int i, int dx, int dy, int grid_x, int grid_y, bool move, float from, float to, float tilt)
{
   TAVO_SHAPE_SEGMENT *seg = segments [i];
   if (move)
   {
      const float *limit = seg->limit_end;
      seg->place_XY2_with_limit (moved (seg->drag_scale_x, dx, seg->drag_X2), moved (seg->drag_scale_y, dy, seg->drag_Y2),
                                 limit [0], limit [1], limit [2], limit [3], grid_x, grid_y);
      if (i == count () - 1 && LI)
         segments.front ()->set_XY1_with_limit (0.f, seg->Y2, 0.f, 0.f, 0.f, 1.f, grid_x, grid_y);
   }
   else if (to - from > 0.f)
   {
      // The end point keeps x 1; its stretched x only sets the tilt.
      const float sx = seg->drag_X2;
      const float gx = moved (seg->drag_scale_x, dx, drag_x);
      const float gy = moved (seg->drag_scale_y, dy, drag_y);
      float x = seg->X2;
      if (sx > drag_x && drag_x < 1.f)
         x = 1.f - (1.f - sx) * (1.f - gx) / (1.f - drag_x);
      else if (sx <= drag_x && drag_x > 0.f)
         x = gx * sx / drag_x;
      const float y = (gy == drag_y) ? seg->Y2 : stretch_y (seg->drag_Y2, drag_y, gy, seg->Y2);
      seg->place_XY2_with_limit (x, tilted (y, x, drag_x, tilt), 1.f, 1.f, 0.f, 1.f, grid_x, grid_y);
   }
}

void TAVO_SHAPE::drag_handle_of (TAVO_SHAPE_SEGMENT *seg, int dx, int dy, int grid_x, int grid_y)
{
   float cx = clamp01 (moved (seg->drag_scale_x, dx, seg->drag_CX));
   float cy = clamp01 (moved (seg->drag_scale_y, dy, seg->drag_CY));
   // Without an x grid the control is not snapped at all.
   if (grid_x >= 2)
   {
      const float px = TAVO_SHAPE_SEGMENT::snap_to_grid (seg->X1 + cx * seg->dX, seg->X1, seg->X2, grid_x);
      float py = seg->Y1 + cy * seg->dY;
      if (grid_y >= 2)
      {
         const float lo = std::min (seg->Y1, seg->Y2);
         const float hi = std::max (seg->Y1, seg->Y2);
         py = TAVO_SHAPE_SEGMENT::snap_to_grid (py, lo, hi, grid_y);
      }
      TAVO_SHAPE_SEGMENT::get_Relative_Control (px, py, seg->X1, seg->Y1, seg->X2, seg->Y2, cx, cy);
   }
   if (std::isfinite (cx))
      seg->CX = cx;
   if (std::isfinite (cy))
      seg->CY = cy;
}
