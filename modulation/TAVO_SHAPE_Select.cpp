// Picking and selecting with the mouse, linking the ends, reading a value.

#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/fast_Bezier.h"

#include <cmath>

using shape_math::clamp01;

namespace
{

// Tolerances in view-height units; a point is hit strictly inside them.
constexpr float POINT_TOL = 0.028f;
constexpr float POINT_SELECTED_TOL = 0.035f;
constexpr float CONTROL_TOL = 0.028f;
// A control close to an end point yields to that point.
constexpr float CONTROL_CROWDED_TOL = 0.003f;
constexpr float CURVE_TOL = 0.015f;
// Beyond this height difference the mouse is not near the curve at all.
constexpr float CURVE_REACH = 0.2f;

} // namespace

int TAVO_SHAPE::segment_under (float x) const
{
   if (segments.empty ())
      return -1;
   if (x <= 0.f)
      return 0;
   if (x >= 1.f)
      return count () - 1;
   for (int i = 0; i < count (); ++i)
   {
      if (segments [i]->X1 <= x && x < segments [i]->X2)
         return i;
   }
   return -1;
}

int TAVO_SHAPE::get_X_Y_From_shape (float mx, float my, int width, int height, float *x, float *y, int *index, fast_Bezier *table, bool points_only)
{
   // A view without pixels has nothing under the mouse.
   if (segments.empty () || width <= 0 || height <= 0)
      return 0;

   const float a = float (width) / float (height);
   const float ym = 1.f - my;
   auto distance = [a] (float px, float py, float qx, float qy)
   {
      const float dx = a * (px - qx);
      const float dy = py - qy;
      return std::sqrt (dx * dx + dy * dy);
   };

   // The first point hit in list order wins, not the nearest.
   const int last = count () - 1;
   for (int i = 0; i <= last; ++i)
   {
      const TAVO_SHAPE_SEGMENT *seg = segments [i];
      if (! points_only && seg->has_handle)
      {
         const float cx = seg->X1 + seg->CX * seg->dX;
         const float cy = seg->Y1 + seg->CY * seg->dY;
         const bool crowded = ! (distance (cx, cy, seg->X1, seg->Y1) > CONTROL_TOL && distance (cx, cy, seg->X2, seg->Y2) > CONTROL_TOL);
         if (distance (cx, cy, mx, ym) < (crowded ? CONTROL_CROWDED_TOL : CONTROL_TOL))
         {
            *index = i;
            *x = cx;
            *y = cy;
            return 3;
         }
      }
      if (distance (seg->X1, seg->Y1, mx, ym) < (seg->sel_start ? POINT_SELECTED_TOL : POINT_TOL))
      {
         *index = i;
         *x = seg->X1;
         *y = seg->Y1;
         return 2;
      }
      if (i == last && distance (seg->X2, seg->Y2, mx, ym) < (seg->sel_end ? POINT_SELECTED_TOL : POINT_TOL))
      {
         *index = i;
         *x = seg->X2;
         *y = seg->Y2;
         return 4;
      }
   }

   const int k = segment_under (mx);
   if (k < 0)
      return 0;
   *index = k;
   if (points_only)
      return 0;

   // The curve's height at the mouse's x and its x at the mouse's height
   // (read from the segment turned by a quarter) span a chord; the foot of
   // the perpendicular from the mouse onto it stands for the nearest point.
   // A probe outside the segment gives -1, which enters unchanged.
   const TAVO_SHAPE_SEGMENT *seg = segments [k];
   const float fa = table->get_Y_01_from_X_01_for_testing_mouse (seg, mx);
   const float yc = seg->Y1 + fa * seg->dY;
   const TAVO_SHAPE_SEGMENT turned (seg, true, false);
   const float probe = (seg->Y2 > seg->Y1) ? ym : my;
   const float fb = table->get_Y_01_from_X_01_for_testing_mouse (&turned, probe);
   const float xc = (seg->dX > 0.f) ? seg->X1 + fb * seg->dX : seg->X1;

   const float v = yc - ym;
   if (std::fabs (v) > CURVE_REACH || v == 0.f)
      return 0;
   const float h = a * std::fabs (mx - xc);
   const float r = std::sqrt (h * h + v * v);
   const float f = (r - std::sqrt ((v * v) / ((h * h) / (v * v) + 1.f))) / r;
   *x = xc + (mx - xc) * f;
   *y = ym + v * f;
   const float ex = a * (*x - mx);
   const float ey = *y - ym;
   return (std::sqrt (ey * ey + ex * ex) < CURVE_TOL) ? 1 : 0;
}

void TAVO_SHAPE::Selection_Point_Select (const TAVO_SHAPE_Area &area, bool with_handles, bool trim_edges, bool add)
{
   if (segments.empty ())
      return;
   if (! add)
   {
      for (TAVO_SHAPE_SEGMENT *seg : segments)
         seg->clear_Selection ();
   }

   const float ax = area.x;
   const float ay = area.y;
   const float aw = area.width;
   const float ah = area.height;
   if (aw <= 0.f || ah <= 0.f)
      return;

   auto inside = [=] (float px, float py)
   {
      const float vy = 1.f - py;
      return ax <= px && px < ax + aw && ay <= vy && vy < ay + ah;
   };
   for (TAVO_SHAPE_SEGMENT *seg : segments)
   {
      const bool start = inside (seg->X1, seg->Y1);
      const bool end = inside (seg->X2, seg->Y2);
      seg->sel_start = start || (add && seg->sel_start);
      seg->sel_end = end || (add && seg->sel_end);
      if (with_handles)
      {
         const bool handle = inside (seg->X1 + seg->CX * seg->dX, seg->Y1 + seg->CY * seg->dY);
         seg->sel_handle = handle || (add && seg->sel_handle);
      }
   }

   // A selected inner break point is held by the next segment's start.
   const int n = count ();
   for (int i = 0; i + 1 < n; ++i)
   {
      if (segments [i]->sel_end && segments [i + 1]->sel_start)
         segments [i]->sel_end = false;
   }

   if (! trim_edges)
      return;

   // An x range whose edge falls on a vertical jump keeps only the jump's
   // point inside the range.
   auto both_start = [this] (int i, int j) { return segments [i]->sel_start && segments [j]->sel_start; };
   if (n >= 2)
   {
      for (int i = 0; i < n - 1; ++i)
      {
         if (! both_start (i, i + 1))
            continue;
         if (segments [i]->X1 != segments [i + 1]->X1)
            break;
         segments [i]->sel_start = segments [i]->X1 > ax;
         segments [i]->sel_end = false;
      }
   }

   TAVO_SHAPE_SEGMENT *last = segments.back ();
   if (last->sel_end)
   {
      if (last->X1 != last->X2)
         return;
      last->sel_end = false;
   }
   for (int j = n - 1; j >= 1; --j)
   {
      if (! both_start (j, j - 1))
         continue;
      if (segments [j]->X1 != segments [j - 1]->X1)
         return;
      segments [j]->sel_start = segments [j]->X1 < ax + aw;
      segments [j]->sel_end = false;
   }
}

void TAVO_SHAPE::link_unlink (int index, bool)
{
   if (segments.empty () || index != 0)
      return;
   LI = ! LI;
   if (LI)
      segments.front ()->set_XY1 (0.f, segments.back ()->Y2);
}

float TAVO_SHAPE::get_value_at_X_Position (float x, fast_Bezier *table)
{
   if (segments.empty ())
      return -1.f;
   const float xc = clamp01 (x);
   const int k = segment_under (xc);
   if (k < 0)
      return 0.5f;

   const TAVO_SHAPE_SEGMENT *seg = segments [k];
   if (seg->X1 <= xc && xc < seg->X2)
      return table->get_Y_01_from_X_01_DATA (xc, seg->X1, seg->X2, seg->Y1, seg->Y2, seg->CX, seg->CY, seg->X2 - seg->X1, seg->Y2 - seg->Y1);
   if (seg->X1 == seg->X2 || xc == 1.f)
      return seg->Y2;
   if (xc == 0.f)
      return seg->Y1;
   return 0.5f;
}
