// The function buttons: transforms of the whole curve or of the selected
// range, and the four randomisers.

#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "gui/widgets/Parent_Command.h"
#include "modulation/SG.h"
#include "modulation/SHAPE_DRAW_Data.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>

namespace
{

// SMOOTH's chop grid by repeat_count 0..16: coarser with every repeat.
constexpr std::array <int, 17> SMOOTH_GRID = { 256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 16, 12, 8 };

// Randomiser steps by the generator's tempo division.
constexpr std::array <int, 25> TEMPO_STEPS = { 64, 64, 48, 32, 24, 24, 24, 8, 8, 6, 8, 8, 4, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 };

// MIRROR and DOUBLE leave curves this long alone.
constexpr int MAX_DOUBLING_SEGMENTS = 129;

// The editable curve through the engine's form and back: the segments come
// back normalised.
void store_round_trip (TAVO_SHAPE *shape)
{
   const TAVO_SHAPE_Store store (shape);
   store.update_to_SHAPE (shape);
}

// Result of selection_extent. The defaults span the whole curve, and callers must look at count to
// tell a real range from that fallback.
struct Selection_Extent
{
   int count = 0;
   float lo = 0.f;
   float hi = 1.f;
};

// Selected break points plus the end point when marked; one point (or none)
// spans the whole curve.
Selection_Extent selection_extent (const TAVO_SHAPE *shape)
{
   Selection_Extent e;
   // Start values outside 0..1, so the first point found replaces both.
   float lo = 2.f;
   float hi = -2.f;
   auto add = [&] (float x)
   {
      ++e.count;
      lo = std::min (lo, x);
      hi = std::max (hi, x);
   };
   for (const TAVO_SHAPE_SEGMENT *seg : shape->segments)
   {
      if (seg->sel_start)
         add (seg->X1);
   }
   // Inner end points coincide with the next segment's start and are counted there; the last one
   // has no successor and needs its own test.
   if (! shape->segments.empty () && shape->segments.back ()->sel_end)
      add (shape->segments.back ()->X2);
   if (e.count >= 2)
   {
      e.lo = lo;
      e.hi = hi;
   }
   return e;
}

void replace_range (TAVO_SHAPE *shape, const TAVO_SHAPE *part, float lo, float hi, fast_Bezier *table)
{
   // part spans 0..1 and is fitted into lo..hi. As the chops change the segment list, segment
   // pointers or indices from before are of no use afterwards.
   shape->Chop_Segment (lo, table);
   shape->Chop_Segment (hi, table);
   shape->insert_shape_STEP_no_repare (part, lo, hi, true);
   shape->Repare_in_case_lot_of_point_mess (true);
}

} // namespace

// Values outside the table are clamped, so a repeat_count of -1 gives the finest grid, 256, and 20
// gives the coarsest, 8.
int TAVO_SG_EDITOR_CURVE_GL::smooth_grid (int repeats)
{
   return SMOOTH_GRID [size_t (std::clamp (repeats, 0, 16))];
}

int TAVO_SG_EDITOR_CURVE_GL::tempo_steps (float sync, float rate, int grid)
{
   // True when sync, rounded to the nearest ninth, is 2/9, which is about 0.167 to 0.278. In other
   // cases the editor's own grid is used.
   if (! (sync > 0.f && sync < 1.f && int (std::floor ((sync + 1.f / 18.f) * 9.f)) == 2))
      return grid;
   if (rate >= 1.f)
      return 2;
   if (rate <= 0.f)
      return 64;
   // Rounds rate to the nearest of 24 steps: 0.125 gives 3.5, index 3 and thus 32 steps.
   return TEMPO_STEPS [size_t (std::clamp (int (std::floor ((rate + 1.f / 48.f) * 24.f)), 0, 24))];
}

void TAVO_SG_EDITOR_CURVE_GL::flash_all (TAVO_SHAPE *shape)
{
   for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
   {
      seg->display_start = 1.f;
      seg->display_end = 1.f;
   }
   seg_fades_running = true;
}

void TAVO_SG_EDITOR_CURVE_GL::Global_Functions (TAVO_SHAPE *shape, int op)
{
   shape->Repare_in_case_lot_of_point_mess (false);
   const int n_seg = int (shape->segments.size ());
   Selection_Extent sel = selection_extent (shape);
   float lo = sel.lo;
   float hi = sel.hi;
   bool whole = (sel.count == n_seg);
   bool use_all = false;
   if (block_mode)
   {
      const float L = block_l;
      const float R = block_r;
      // A block takes priority over the extent of the selected points, and whole is cleared so
      // that the function stays inside it.
      if (L != R)
      {
         lo = L;
         hi = R;
         whole = false;
      }
      else
      {
         lo = 0.f;
         hi = 1.f;
      }
   }
   // Nothing is selected but there is a range: break points are made at its edges and the points
   // in it are selected. The rectangle is 0.0001 larger on each side to catch points on the
   // border.
   if (sel.count == 0 && hi > lo)
   {
      shape->Chop_Segment (lo, bezier);
      shape->Chop_Segment (hi, bezier);
      shape->Selection_Point_Select ({ lo - 0.0001f, -0.0001f, hi - lo + 0.0002f, 1.0002f }, ! block_mode, block_mode,
                                     false);
      sel = selection_extent (shape);
      if (sel.count >= 2)
      {
         lo = sel.lo;
         hi = sel.hi;
      }
      whole = (sel.count == int (shape->segments.size ()));
      // If even that selects nothing, the function falls back to the whole curve.
      use_all = (sel.count == 0);
   }

   if (whole || use_all)
      Global_Functions_ONLY_01 (shape, op);
   else if (sel.count >= 1 && hi > lo)
   {
      bool ok = true;
      // The randomiser runs over a full-width copy and the range is cut from the result. Its steps
      // therefore keep the size they have on the whole curve and are not squeezed into the range.
      if (op >= 8 && op <= 11)
      {
         TAVO_SHAPE copy (shape);
         copy.Chop_Segment (lo, bezier);
         copy.Chop_Segment (hi, bezier);
         Randomize (&copy, op - 8);
         const TAVO_SHAPE part (&copy, lo, hi, &ok);
         if (ok)
            replace_range (shape, &part, lo, hi, bezier);
      }
      else if (op == 14)
      {
         TAVO_SHAPE copy (shape);
         copy.Chop_Segment (lo, bezier);
         copy.Chop_Segment (hi, bezier);
         // Chopped on the full-width copy, so the new points fall on the curve's grid and not on a
         // grid scaled to the range.
         TAVO_SHAPE_Store::chop_on_grid (&copy, grid_x, bezier);
         const TAVO_SHAPE part (&copy, lo, hi, &ok);
         if (ok)
            replace_range (shape, &part, lo, hi, bezier);
      }
      else
      {
         // Read before the curve is changed. The upper value is taken just left of hi, so that at
         // a vertical jump it is the one belonging to the range.
         const float v_lo = shape->get_value_at_X_Position (lo, bezier);
         const float v_hi = shape->get_value_at_X_Position (hi - 0.00001f, bezier);
         shape->Chop_Segment (lo, bezier);
         shape->Chop_Segment (hi, bezier);
         TAVO_SHAPE part (shape, lo, hi, &ok);
         if (ok)
         {
            Global_Functions_ONLY_01 (&part, op);
            if (op == 1 && ! part.segments.empty ())
            {
               // Bent back so that the curve stays continuous at both edges.
               const float dl = v_lo - part.segments.front ()->Y1;
               const float dh = v_hi - part.segments.back ()->Y2;
               for (TAVO_SHAPE_SEGMENT *seg : part.segments)
               {
                  // The error at each edge is spread linearly over the part. With dl = 0.2 and dh
                  // = 0, a point at X = 0.25 is raised by 0.15 and the right end stays put.
                  seg->Y1 = std::clamp (seg->Y1 + dl * (1.f - seg->X1) + dh * seg->X1, 0.f, 1.f);
                  seg->Y2 = std::clamp (seg->Y2 + dl * (1.f - seg->X2) + dh * seg->X2, 0.f, 1.f);
                  seg->update_Derived ();
               }
            }
            replace_range (shape, &part, lo, hi, bezier);
            store_round_trip (shape);
            shape->Repare_in_case_lot_of_point_mess (false);
         }
      }
      if (ok)
         seg_fades_running = true;
   }

   // The replaced segments no longer carry the old selection, so it is set again from the block or
   // the rectangle.
   Reselect ();
   seg_fade_dirty = 1.f;
   engine_update = 2;
   shape->Repare_in_case_lot_of_point_mess (false);
   for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
   {
      // Limits the fade to points inside the range, overriding flash_all, which lights every
      // segment it is given.
      seg->display_start = (seg->X1 >= lo && seg->X1 <= hi) ? 1.f : 0.f;
      seg->display_end = (seg->X2 >= lo && seg->X2 <= hi) ? 1.f : 0.f;
   }
   seg_fades_running = true;
   Generate_Move_All_Select_Grid (false);
}

// Applies a function to everything in shape, which may be the full curve or a part stretched to
// 0..1. Randomize calls back into this with op 1; that case does not randomise, so the recursion
// ends. An unknown op returns without a flash.
void TAVO_SG_EDITOR_CURVE_GL::Global_Functions_ONLY_01 (TAVO_SHAPE *shape, int op)
{
   shape->Repare_in_case_lot_of_point_mess (false);
   const int n_seg = int (shape->segments.size ());
   switch (op)
   {
      case 1:
         smooth_whole (shape);
         break;
      case 2:
      case 3:
         shape->function_DIV (bezier);
         break;
      case 4:
         shape->function_Normalize (0.f, 1.f);
         break;
      case 5:
         if (n_seg < MAX_DOUBLING_SEGMENTS)
            mirror (shape);
         break;
      case 6:
         flip_horizontal (shape);
         break;
      case 7:
         flip_vertical (shape);
         break;
      case 8:
      case 9:
      case 10:
      case 11:
         Randomize (shape, op - 8);
         break;
      case 12:
         shape->do_Shift (false);
         break;
      case 13:
         shape->do_Shift (true);
         break;
      case 14:
      {
         // The chop is done in the store's form, so it has no effect on the curve until it is
         // written back.
         TAVO_SHAPE_Store store (shape);
         store.chop_on_grid_keep_vertical (grid_x, bezier);
         store.update_to_SHAPE (shape);
         break;
      }
      default:
         return;
   }
   flash_all (shape);
}

void TAVO_SG_EDITOR_CURVE_GL::smooth_whole (TAVO_SHAPE *shape)
{
   // The chop grid follows repeat_count, so repeated presses smooth over wider and wider steps.
   const int g = smooth_grid (repeat_count);
   float lo = 2.f;
   float hi = -2.f;
   for (const TAVO_SHAPE_SEGMENT *seg : shape->segments)
   {
      lo = std::min ({ lo, seg->Y1, seg->Y2 });
      hi = std::max ({ hi, seg->Y1, seg->Y2 });
   }
   // Remembers the curve's height range, because smoothing flattens it and the last Normalize
   // brings it back: a curve from 0.2 to 0.7 ends at 0.2 to 0.7. An empty curve, or one that
   // already fills the height, uses 0..1.
   if (shape->segments.empty () || lo > hi || (lo <= 0.f && hi >= 1.f))
   {
      lo = 0.f;
      hi = 1.f;
   }
   TAVO_SHAPE_Store::chop_on_grid (shape, g, bezier);
   shape->Repare_in_case_lot_of_point_mess (false);
   shape->function_SMOOTH ();
   TAVO_SHAPE_Store::chop_on_grid (shape, g, bezier);
   shape->Repare_in_case_lot_of_point_mess (false);
   shape->function_REMOVE_TANGEANTE (0.02f);
   shape->function_Normalize (lo, hi);
   shape->Repare_in_case_lot_of_point_mess (false);
}

void TAVO_SG_EDITOR_CURVE_GL::mirror (TAVO_SHAPE *shape)
{
   // The copy keeps the original, since the first insertion already overwrites the left half that
   // the second one still needs.
   const TAVO_SHAPE copy (shape);
   shape->Chop_Segment (0.5f, bezier);
   shape->insert_shape_STEP_no_repare (&copy, 0.f, 0.5f, true);
   shape->Repare_in_case_lot_of_point_mess (true);
   // The swapped ends, 1 before 0.5, put the copy in backwards, so a rising ramp becomes a rise
   // and a fall.
   shape->insert_shape_STEP_no_repare (&copy, 1.f, 0.5f, true);
   shape->Repare_in_case_lot_of_point_mess (true);
}

void TAVO_SG_EDITOR_CURVE_GL::flip_horizontal (TAVO_SHAPE *shape)
{
   // The reversed copy is built first and its segments are swapped in, so the shape object and its
   // other values stay the same.
   TAVO_SHAPE reversed (shape, false);
   std::swap (shape->segments, reversed.segments);
   shape->Clean_Segment (false, false);
}

void TAVO_SG_EDITOR_CURVE_GL::flip_vertical (TAVO_SHAPE *shape)
{
   for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
   {
      const float y1 = 1.f - seg->Y1;
      const float y2 = 1.f - seg->Y2;
      // A value that is not finite leaves the old height in place, since clamp would not remove a
      // NaN.
      if (std::isfinite (y1))
         seg->Y1 = std::clamp (y1, 0.f, 1.f);
      if (std::isfinite (y2))
         seg->Y2 = std::clamp (y2, 0.f, 1.f);
      seg->update_Derived ();
   }
}

// Shuffles the segments with 20 random swaps per segment and lays them end to end from 0. Widths
// and heights are kept, so the curve may jump where two segments meet.
void TAVO_SG_EDITOR_CURVE_GL::randomize_reorder (TAVO_SHAPE *shape)
{
   const TAVO_SHAPE copy (shape);
   const int n = int (copy.segments.size ());
   std::vector <int> order (size_t (n), 0);
   std::iota (order.begin (), order.end (), 0);
   for (int k = 0; k < 20 * n; ++k)
   {
      const int a = rnd [0].nextInt (n);
      const int b = rnd [0].nextInt (n);
      std::swap (order [size_t (a)], order [size_t (b)]);
   }
   shape->clear_segments ();
   float x = 0.f;
   for (int k = 0; k < n; ++k)
   {
      const TAVO_SHAPE_SEGMENT *src = copy.segments [size_t (order [size_t (k)])];
      auto *seg = new TAVO_SHAPE_SEGMENT (src, false, false);
      const float w = src->X2 - src->X1;
      seg->X1 = std::clamp (x, 0.f, 1.f);
      // The last segment is pulled to exactly 1, which absorbs the rounding errors of the summed
      // widths.
      seg->X2 = (k == n - 1) ? 1.f : std::clamp (x + w, 0.f, 1.f);
      seg->update_Derived ();
      x = seg->X2;
      shape->segments.push_back (seg);
   }
   shape->Repare_in_case_lot_of_point_mess (false);
}

// Kind 0 reorders the segments, 1 draws steps and then smooths and shifts them, 2 draws with a
// randomly chosen style, and 3 reseeds the generators and picks one of the others. grid_x serves
// as a working value and must be restored on each way out after it is changed.
void TAVO_SG_EDITOR_CURVE_GL::Randomize (TAVO_SHAPE *shape, int kind, bool)
{
   if (kind < 0 || kind > 3 || shape->segments.empty ())
      return;
   const int saved_grid_x = grid_x;

   if (kind == 3)
   {
      rnd [3].nextInt ();
      rnd [3].nextInt ();
      for (juce::Random &r : rnd)
         r.setSeed (seeds.nextInt64 ());
      rnd [0].nextInt ();
      rnd [0].nextInt ();
      kind = rnd [0].nextInt (3);
   }

   if (SG_current != nullptr && SG_current->data != nullptr)
      grid_x = tempo_steps (SG_current->data->SGC_GUI_CURRENT_IN [SGC_SYNC], SG_current->data->SGC_GUI_CURRENT_IN [SGC_RATE],
                            grid_x);

   if (kind == 0)
   {
      randomize_reorder (shape);
      grid_x = saved_grid_x;
      return;
   }

   // Doubles the number of steps in 2 of 10 cases.
   if (rnd [0].nextInt (10) >= 8)
      grid_x *= 2;
   int m = 2;
   if (kind == 2)
   {
      const float f = rnd [2].nextFloat ();
      // Style 3 comes up half the time; the other three share the rest about equally.
      m = (f <= 0.5f) ? 3 : (f <= 0.67f) ? 0 : (f <= 0.83f) ? 1 : 2;
   }

   SHAPE_DRAW_Data &tool = *draw_data;
   const bool saved_flag = tool.peak_on_grid;
   const float saved_rise = tool.rise_width;
   const float saved_fall = tool.fall_width;
   tool.peak_on_grid = true;
   // The seed goes up by one per run, so the curve depends on this counter and on the number and
   // order of draws below. An added or removed draw changes the results that follow it.
   ++rnd_base [m];
   juce::Random &g = rnd [m];
   g.setSeed (rnd_base [m]);
   if (m == 2 || m == 3)
      grid_x = (grid_x >= 4) ? grid_x / 2 : 2;
   if (m == 1 || m == 2)
   {
      g.nextFloat ();
      const float f = g.nextFloat ();
      tool.fall_width = 1.f;
      // The fourth power favours small widths: 0.5 becomes 0.0625.
      tool.rise_width = std::min (1.f, f * f * f * f);
      tool.update_from_current_tools ();
   }

   const int steps = std::max (1, grid_x);
   const int gy = std::max (1, grid_y);
   float held = -1.f;
   for (int i = 0; i < steps; ++i)
   {
      float v = g.nextFloat ();
      if (snap_on)
         v = std::clamp (std::floor (v * float (gy) + 0.5f), 0.f, float (gy)) / float (gy);
      const float r = g.nextFloat ();
      // Sets about half of the steps to zero in styles 0 and 1, and about 18 percent in the
      // others.
      if (r > ((m <= 1) ? 0.5f : 0.82f))
         v = 0.f;
      float p [4] = { -1.f, -1.f, -1.f, -1.f };
      if (m != 0)
      {
         for (float &q : p)
            q = g.nextFloat ();
      }
      // The previous step fixed this height. It replaces the value after the draws were made, so
      // the random sequence is not disturbed.
      if (held >= 0.f)
      {
         v = std::clamp (held, 0.f, 1.f);
         held = -1.f;
      }
      float k = 1.f;
      float q = 0.f;
      if (m >= 2)
      {
         const float s = g.nextFloat ();
         const float t = g.nextFloat ();
         // d runs from 1 to about 5.1 and favours small values. With s = 0.8 and t = 0.9, d is
         // 3.62, q is 0.11 and k is 3, so the next step starts 0.33 above v.
         const float d = 1.f + 4.1f * s * s;
         q = (t - 0.5f) / d;
         k = std::floor (d);
         if (k > 1.f)
            held = std::clamp (k * q + v, 0.f, 1.f);
      }
      tool.Insert_Step (i, v, p [0], p [1], p [2], p [3], bezier, k, q, shape, steps);
   }

   tool.peak_on_grid = saved_flag;
   tool.rise_width = (saved_rise != 0.f) ? 1.f : 0.f;
   tool.fall_width = (saved_fall != 0.f) ? 1.f : 0.f;
   tool.update_from_current_tools ();
   shape->remove_all_flat_point ();
   post_command_to_parent (*this, 5062);

   if (kind == 1 && ! shape->segments.empty ())
   {
      const int extra = rnd [1].nextInt (18);
      // Makes 7 to 24 smoothing passes, each choosing its grid by repeat_count; from pass 16 on
      // the grid stays at its coarsest.
      for (int c = 0; c <= extra + 6; ++c)
      {
         repeat_count = c;
         Global_Functions_ONLY_01 (shape, 1);
      }
      const int n_seg = int (shape->segments.size ());
      if (n_seg > 0)
      {
         // Centred around zero: 9 segments give -4 to 4. The sign sets the direction and the size
         // the number of shifts, so -3 shifts 5 times one way, 3 shifts 5 times the other way, and
         // 0 does not shift.
         const int k = rnd [1].nextInt (n_seg) - n_seg / 2;
         if (k < 0)
            shape->Repare_in_case_lot_of_point_mess (false);
         for (int c = 0; c < ((k < 0) ? 2 - k : (k > 0) ? k + 2 : 0); ++c)
         {
            shape->do_Shift (k > 0);
            flash_all (shape);
         }
      }
      // Ends the run of repeats, so smooth_grid starts from its finest value if it is asked before
      // the count is set again.
      repeat_count = -1;
   }

   if (! shape->segments.empty ())
   {
      float top = 0.f;
      for (const TAVO_SHAPE_SEGMENT *seg : shape->segments)
         top = std::max ({ top, seg->Y1, seg->Y2 });
      // Two in ten curves are stretched to the full height; the others are stretched when their
      // highest point is below 0.15, so the result is not almost flat.
      if (rnd [0].nextInt (10) >= 8)
      {
         shape->Repare_in_case_lot_of_point_mess (false);
         shape->function_Normalize (0.f, 1.f);
      }
      else if (top < 0.15f)
         shape->function_Normalize (0.f, 1.f);
   }
   flash_all (shape);
   grid_x = saved_grid_x;
}
