/*
 * Builds the tool shape of a step from the width and control settings and pastes it into one cell
 * of a target shape. The settings pass through a three-segment store into step_shape, so its
 * segments follow changed settings only after update_from_current_tools. Insert_Step works on a
 * copy: it sets the controls and the peak height first, then pastes the copy once, several times
 * when repeated, or as two pieces when it wraps around the left edge. A tool without width is
 * drawn as a level step instead.
 */
#include "modulation/SHAPE_DRAW_Data.h"

#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cmath>
#include <memory>

using shape_math::clamp01;

namespace
{

// The cells are sized for at most this many steps.
constexpr int MAX_CELLS = 64;
// Copies narrower than a cell / this cannot be placed apart in single
// precision; the bound also keeps the count an int.
constexpr float MAX_REPEAT = 65536.f;
// The wrapped fall's piece ends a hair past its share of the cell.
constexpr float WRAP_OVERLAP = 0.00001f;

// Has to run before clamp01, which lets a value that is not a number through.
float finite_or (float v, float fallback)
{
   return std::isfinite (v) ? v : fallback;
}

// Both edges become break points before the piece goes in, so the curve outside x1..x2 keeps its
// form. The repair comes last and covers all three edits.
void put_piece (TAVO_SHAPE *target, const TAVO_SHAPE *piece, float x1, float x2, fast_Bezier *table)
{
   target->Chop_Segment (x1, table);
   target->Chop_Segment (x2, table);
   target->insert_shape_STEP_no_repare (piece, x1, x2, true);
   target->Repare_in_case_lot_of_point_mess (true);
}

// The peak is the joint of the two segments, so both heights change together; a difference would
// leave a jump there.
void set_peak (TAVO_SHAPE_SEGMENT *rise, TAVO_SHAPE_SEGMENT *fall, float v)
{
   rise->Y2 = v;
   fall->Y1 = v;
   rise->update_Derived ();
   fall->update_Derived ();
}

} // namespace

SHAPE_DRAW_Data::SHAPE_DRAW_Data ()
:  step_shape (new TAVO_SHAPE)
{
   update_from_current_tools ();
}

SHAPE_DRAW_Data::~SHAPE_DRAW_Data ()
{
   delete step_shape;
}

void SHAPE_DRAW_Data::update_from_current_tools ()
{
   if (step_shape == nullptr)
      step_shape = new TAVO_SHAPE;
   // Passing null makes the tool a fresh store each time, which is freed once step_shape has been
   // filled.
   const std::unique_ptr <TAVO_SHAPE_Store> tool (get_store_shape_from_tool (nullptr));
   tool->update_to_SHAPE (step_shape);
}

TAVO_SHAPE_Store *SHAPE_DRAW_Data::get_store_shape_from_tool (TAVO_SHAPE_Store *old) const
{
   TAVO_SHAPE_Store *tool = old;
   if (tool == nullptr || tool->segments.size () != 3)
   {
      delete tool;
      tool = new TAVO_SHAPE_Store;
      tool->clear_segments ();
      tool->add_segment (0.f, 0.f, 0.5f, 0.5f, 0.25f, 1.f);
      tool->add_segment (0.25f, 1.f, 0.5f, 0.5f, 0.5f, 0.f);
      tool->add_segment (0.5f, 0.f, 0.5f, 0.5f, 1.f, 0.f);
   }

   // Rise and fall share the cell; together they never outgrow it.
   float r = finite_or (rise_width, 0.f);
   float f = finite_or (fall_width, 0.f);
   // Widths 0.5 and 1.5 give k = 0.5 and become 0.25 and 0.75, so their ratio is kept and the rest
   // has no width.
   if (! (r + f < 1.f))
   {
      const float k = 1.f / (r + f);
      r *= k;
      f *= k;
   }
   const float e = clamp01 (r + f);
   // Limiting the peak to e keeps the fall from running backwards when its width is negative:
   // widths 0.5 and -0.2 put both at 0.3.
   const float m = std::min (e, clamp01 (r));

   TAVO_SHAPE_SEGMENT_Store *rise = tool->segments [0];
   TAVO_SHAPE_SEGMENT_Store *fall = tool->segments [1];
   TAVO_SHAPE_SEGMENT_Store *rest = tool->segments [2];
   rise->X2 = m;
   fall->X1 = m;
   fall->X2 = e;
   rest->X1 = e;
   rise->CX = clamp01 (finite_or (rise_CX, 0.5f));
   rise->CY = clamp01 (finite_or (rise_CY, 0.5f));
   fall->CX = clamp01 (finite_or (fall_CX, 0.5f));
   fall->CY = clamp01 (finite_or (fall_CY, 0.5f));
   return tool;
}

void SHAPE_DRAW_Data::Insert_Step (int step, float value, float rise_dx, float rise_dy, float fall_dx, float fall_dy, fast_Bezier *table,
                                   float repeat, float rise_per_repeat, TAVO_SHAPE *target, int count)
{
   if (target == nullptr || target->segments.empty () || step_shape == nullptr || step_shape->segments.size () < 2)
      return;
   // Infinite values are refused here too, rather than drawn at 0 or 1.
   if (! std::isfinite (value))
      return;

   const std::unique_ptr <TAVO_SHAPE> copy (new TAVO_SHAPE (step_shape));
   TAVO_SHAPE_SEGMENT *rise = copy->segments [0];
   TAVO_SHAPE_SEGMENT *fall = copy->segments [1];

   // Steps beyond the cells there are go into the last one.
   const int N = std::max (2, std::min (count, MAX_CELLS));
   // With count 100 and step 80, N is 64 and k is 63, the last cell. With count 1, N is still 2,
   // so the step fills 0..0.5.
   const int k = std::max (0, std::min (step, std::min (count, MAX_CELLS) - 1));
   const float v = clamp01 (value);
   float x1 = float (k) / float (N);
   float x2 = float (k + 1) / float (N);

   // This tests the settings themselves, not step_shape.
   if (rise_width + fall_width <= 0.f)
   {
      target->draw_step_H (x1, x2, v, table);
      return;
   }

   // An offset of 0.5 leaves the control where it is; 0.7 moves a control at 0.5 to 0.7.
   if (rise_dx >= 0.f && rise_dy >= 0.f)
   {
      rise->CX = clamp01 (rise->CX + rise_dx - 0.5f);
      rise->CY = clamp01 (rise->CY + rise_dy - 0.5f);
   }
   if (fall_dx >= 0.f && fall_dy >= 0.f)
   {
      fall->CX = clamp01 (fall->CX + fall_dx - 0.5f);
      fall->CY = clamp01 (fall->CY + fall_dy - 0.5f);
   }
   set_peak (rise, fall, v);

   if (peak_on_grid)
   {
      // The rise's share of the cell, in units of the whole shape. With N = 4, a rise of 0.25 and
      // step 1, the cell 0.25..0.5 moves to 0.1875..0.4375 and the peak lands on 0.25.
      const float s = rise->X2 / float (N);
      x1 -= s;
      x2 -= s;
      if (x1 < 0.f)
      {
         // The rise goes to the end of the shape, the fall and the rest,
         // stretched to fill the cell, to its start.
         const float m = rise->X2;
         TAVO_SHAPE rise_piece;
         auto *r = new TAVO_SHAPE_SEGMENT (rise, false, false);
         rise_piece.segments.push_back (r);
         // A piece has to span 0..1 to fill its target range, so the rise alone is stretched to
         // the full width.
         r->set_XY2 (1.f, r->Y2);
         target->Chop_Segment (x1 + 1.f, table);
         target->insert_shape_STEP_no_repare (&rise_piece, x1 + 1.f, 1.f, true);
         target->Repare_in_case_lot_of_point_mess (true);

         const float L = 1.f - m;
         if (L > 0.f)
         {
            TAVO_SHAPE fall_piece;
            const auto &src = copy->segments;
            for (size_t j = 1; j < src.size (); ++j)
            {
               auto *seg = new TAVO_SHAPE_SEGMENT (src [j], false, false);
               seg->X1 -= m;
               seg->X2 -= m;
               // The fall is left unscaled because its end is taken below from the start of the
               // next segment, which is scaled. With a peak at 0.25 and a fall ending at 0.75, L
               // is 0.75 and that joint lies at 0.5 / 0.75, about 0.667.
               if (j >= 2)
               {
                  seg->X1 /= L;
                  seg->X2 /= L;
               }
               fall_piece.segments.push_back (seg);
            }
            auto &segs = fall_piece.segments;
            segs.front ()->X1 = 0.f;
            segs.back ()->X2 = 1.f;
            segs.front ()->X2 = (segs.size () >= 2) ? segs [1]->X1 : 1.f;
            for (TAVO_SHAPE_SEGMENT *seg : segs)
               seg->update_Derived ();
            const float end = (L + WRAP_OVERLAP) / float (N);
            target->Chop_Segment (end, table);
            target->insert_shape_STEP_no_repare (&fall_piece, 0.f, end, true);
            target->Repare_in_case_lot_of_point_mess (true);
         }
         return;
      }
   }

   const float reps = finite_or (repeat, 1.f);
   if (! (reps >= 2.f))
   {
      put_piece (target, copy.get (), x1, x2, table);
      return;
   }
   // The limit is applied before the conversion, as a float beyond the int range cannot be
   // converted. A repeat of 3.7 gives 3 copies.
   const int c = int (std::min (std::floor (reps), MAX_REPEAT));
   const float w = (x2 - x1) / float (c);
   const float climb = finite_or (rise_per_repeat, 0.f);
   float h = v;
   float xs = x1;
   for (int i = 0; i < c; ++i)
   {
      // The same copy is stamped again with a new peak. The height is clamped after each climb, so
      // 0.8 with a climb of 0.3 gives peaks 0.8, 1 and 1.
      set_peak (rise, fall, h);
      put_piece (target, copy.get (), xs, xs + w, table);
      h = clamp01 (h + climb);
      xs += w;
   }
}
