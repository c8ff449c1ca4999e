// The pencils and the editor's whole-shape functions that draw into a shape.

#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using shape_math::clamp01;

namespace
{

// Positions just beside a cell, where the curve outside it is read.
constexpr float BESIDE = 0.000001f;

} // namespace

void TAVO_SHAPE::put_line (float x1, float x2, float a, float b)
{
   TAVO_SHAPE piece;
   piece.segments.push_back (new TAVO_SHAPE_SEGMENT (0.f, clamp01 (a), 0.5f, 0.5f, 1.f, clamp01 (b)));
   insert_shape_STEP_no_repare (&piece, x1, x2, true);
   Repare_in_case_lot_of_point_mess (true);
}

void TAVO_SHAPE::Chop_Segment (float x, fast_Bezier *table)
{
   if (! (x > 0.f && x < 1.f))
      return;
   for (const TAVO_SHAPE_SEGMENT *seg : segments)
   {
      if (seg->X1 == x)
         return;
   }
   int k = 0;
   while (k < count () && ! (segments [k]->X1 <= x && x <= segments [k]->X2))
      ++k;
   if (k == count ())
      return;

   TAVO_SHAPE_SEGMENT *seg = segments [k];
   // x at the end of a segment that nothing continues: the split takes the
   // end's height.
   float y = seg->Y2;
   if (seg->dX > 0.f && x < seg->X2)
   {
      if (! std::isfinite (seg->CX))
         seg->CX = 0.5f;
      if (! std::isfinite (seg->CY))
         seg->CY = 0.5f;
      y = seg->Y1 + table->get_Y_01_from_X_01_for_testing_mouse (seg, x) * seg->dY;
   }
   insert_point_in_segment (k, x, y, true);
}

void TAVO_SHAPE::draw_step_H (float x1, float x2, float y, fast_Bezier *table)
{
   if (segments.empty () || ! std::isfinite (y))
      return;
   Chop_Segment (x1, table);
   Chop_Segment (x2, table);
   put_line (x1, x2, y, y);
}

float TAVO_SHAPE::value_arriving_at (float x, float otherwise) const
{
   for (const TAVO_SHAPE_SEGMENT *seg : segments)
   {
      if (seg != nullptr && seg->X2 == x && seg->X1 < x)
         return seg->Y2;
   }
   return otherwise;
}

float TAVO_SHAPE::value_leaving_from (float x, float otherwise) const
{
   for (const TAVO_SHAPE_SEGMENT *seg : segments)
   {
      if (seg != nullptr && seg->X1 == x && seg->X2 > x)
         return seg->Y1;
   }
   return otherwise;
}

void TAVO_SHAPE::draw_step_Lin (float x1, float x2, float xm, float y, fast_Bezier *table)
{
   if (! std::isfinite (y))
      return;
   const int nb = count ();
   Chop_Segment (x1, table);
   Chop_Segment (x2, table);

   // The search for a segment ending at x2 stops at the count from before
   // the splits.
   int e = -1;
   for (int i = 0; i < std::min (nb, count ()); ++i)
   {
      if (segments [i]->X2 == x2)
      {
         e = i;
         break;
      }
   }
   int s = -1;
   for (int i = count () - 1; i >= 0; --i)
   {
      if (segments [i]->X1 == x1)
      {
         s = i;
         break;
      }
   }

   float a = y;
   float b = y;
   if (e >= 0 && s < 0)
      b = segments [e]->Y2;
   else if (s >= 0 && e < 0)
      a = segments [s]->Y1;
   else if (s >= 0 && e >= 0)
   {
      const int k = segment_under (xm);
      if (k < 0 || k >= nb)
         return;
      // The line leaves the curve on the side away from the mouse, from the
      // very value the curve has there: the value a hair beside differs by
      // the slope times the offset, a jump too small to see that splits the
      // break point in two, so that a drag tears the curve apart.
      if (xm >= (x1 + x2) / 2.f)
         a = value_arriving_at (x1, get_value_at_X_Position (clamp01 (x1 - BESIDE), table));
      else
         b = value_leaving_from (x2, get_value_at_X_Position (clamp01 (x2 + BESIDE), table));
   }
   put_line (x1, x2, a, b);
}

void TAVO_SHAPE::function_DIV (fast_Bezier *table)
{
   if (count () > 128)
      return;
   const TAVO_SHAPE copy (this);
   Chop_Segment (0.5f, table);
   insert_shape_STEP_no_repare (&copy, 0.f, 0.5f, true);
   Repare_in_case_lot_of_point_mess (true);
   insert_shape_STEP_no_repare (&copy, 0.5f, 1.f, true);
   Repare_in_case_lot_of_point_mess (true);
}

void TAVO_SHAPE::do_Shift (bool right)
{
   Repare_in_case_lot_of_point_mess (true);
   if (count () < 3)
      return;

   std::vector <TAVO_SHAPE_SEGMENT *> c;
   c.reserve (segments.size () + 1);
   for (const TAVO_SHAPE_SEGMENT *seg : segments)
      c.push_back (new TAVO_SHAPE_SEGMENT (seg, false, false));
   // A closing jump keeps the rolled course continuous.
   const TAVO_SHAPE_SEGMENT *first = segments.front ();
   const TAVO_SHAPE_SEGMENT *last = segments.back ();
   if (last->Y2 != first->Y1)
      c.push_back (new TAVO_SHAPE_SEGMENT (last->X2, last->Y2, 0.5f, 0.5f, last->X2, first->Y1));
   const int n = int (c.size ());

   // After the deep repair one of the segments looked at always qualifies.
   float d = 0.f;
   int k = -1;
   if (right)
   {
      for (int i = n - 1; i >= std::max (0, n - 4); --i)
      {
         if (c [i]->X1 < 1.f)
         {
            d = 1.f - c [i]->X1;
            k = i;
            break;
         }
      }
   }
   else
   {
      for (int i = 0; i < std::min (3, n); ++i)
      {
         if (c [i]->X2 > 0.f)
         {
            d = -c [i]->X2;
            k = i + 1;
            break;
         }
      }
   }
   if (k < 0)
   {
      for (TAVO_SHAPE_SEGMENT *seg : c)
         delete seg;
      return;
   }

   auto wrap = [] (TAVO_SHAPE_SEGMENT *seg, float v)
   {
      if (v > 1.f)
      {
         seg->X1 -= 1.f;
         seg->X2 -= 1.f;
      }
      else if (v < 0.f)
      {
         seg->X1 += 1.f;
         seg->X2 += 1.f;
      }
   };
   std::vector <TAVO_SHAPE_SEGMENT *> rolled;
   rolled.reserve (c.size ());
   for (int i = 0; i < n; ++i)
   {
      TAVO_SHAPE_SEGMENT *seg = c [(k + i) % n];
      seg->X1 += d;
      wrap (seg, seg->X1);
      seg->X2 += d;
      wrap (seg, seg->X2);
      seg->update_Derived ();
      seg->display_start = 0.f;
      seg->display_end = 0.f;
      rolled.push_back (seg);
   }

   clear_segments ();
   segments = std::move (rolled);
   LI = false;
   ST = 0.f;
   SP = 1.f;
   Repare_in_case_lot_of_point_mess (true);
}
