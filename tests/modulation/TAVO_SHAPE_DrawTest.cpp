#include "ShapeTestHelpers.h"

#include "modulation/SHAPE_DRAW_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using shape_test::Seg;
using shape_test::expect_seg;
using shape_test::make_polyline;
using shape_test::make_shape;
using shape_test::make_store;
using shape_test::random_shape;
using shape_test::seg_of;
using shape_test::table;
using shape_test::well_formed;

namespace
{

float value_at (TAVO_SHAPE &shape, float x)
{
   return shape.get_value_at_X_Position (x, &table ());
}

std::unique_ptr <TAVO_SHAPE> level (float y)
{
   return make_polyline ({ { 0.f, y }, { 1.f, y } });
}

// The break points, as (x, y) of every start point and the last end point.
std::vector <std::pair <float, float>> break_points (const TAVO_SHAPE &shape)
{
   std::vector <std::pair <float, float>> pts;
   for (const TAVO_SHAPE_SEGMENT *seg : shape.segments)
      pts.push_back ({ seg->X1, seg->Y1 });
   if (! shape.segments.empty ())
      pts.push_back ({ shape.segments.back ()->X2, shape.segments.back ()->Y2 });
   return pts;
}

void expect_points (const TAVO_SHAPE &shape, std::initializer_list <std::pair <float, float>> expected, float tol = 1e-6f)
{
   const auto pts = break_points (shape);
   ASSERT_EQ (pts.size (), expected.size ());
   size_t i = 0;
   for (const auto &e : expected)
   {
      EXPECT_NEAR (pts [i].first, e.first, tol) << "point " << i;
      EXPECT_NEAR (pts [i].second, e.second, tol) << "point " << i;
      ++i;
   }
}

void set_widths (SHAPE_DRAW_Data &tool, float rise, float fall)
{
   tool.rise_width = rise;
   tool.fall_width = fall;
   tool.update_from_current_tools ();
}

} // namespace

TEST (SHAPE_DRAW_Data, ToolShapeFromWidths)
{
   SHAPE_DRAW_Data tool;
   ASSERT_NE (tool.step_shape, nullptr);
   EXPECT_FALSE (tool.step_shape->LI);
   EXPECT_EQ (tool.step_shape->ST, 0.f);
   EXPECT_EQ (tool.step_shape->SP, 1.f);
   // Defaults: a jump to 1 at 0, a fall across the cell, an empty rest.
   ASSERT_EQ (tool.step_shape->segments.size (), 3u);
   expect_seg (seg_of (tool.step_shape->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 0.f, 1.f });
   expect_seg (seg_of (tool.step_shape->segments [1]), { 0.f, 1.f, 0.5f, 0.5f, 1.f, 0.f });
   expect_seg (seg_of (tool.step_shape->segments [2]), { 1.f, 0.f, 0.5f, 0.5f, 1.f, 0.f });

   tool.rise_CX = 0.2f;
   tool.fall_CY = 1.7f;
   set_widths (tool, 0.3f, 0.3f);
   expect_seg (seg_of (tool.step_shape->segments [0]), { 0.f, 0.f, 0.2f, 0.5f, 0.3f, 1.f });
   expect_seg (seg_of (tool.step_shape->segments [1]), { 0.3f, 1.f, 0.5f, 1.f, 0.6f, 0.f });
   expect_seg (seg_of (tool.step_shape->segments [2]), { 0.6f, 0.f, 0.5f, 0.5f, 1.f, 0.f });

   // Widths that outgrow the cell share it in their proportion.
   set_widths (tool, 0.8f, 0.6f);
   EXPECT_NEAR (tool.step_shape->segments [0]->X2, 0.5714286f, 1e-6f);
   EXPECT_NEAR (tool.step_shape->segments [1]->X2, 1.f, 1e-6f);
   EXPECT_NEAR (tool.step_shape->segments [2]->dX, 0.f, 1e-6f);

   // Widths that are not numbers count as nothing.
   set_widths (tool, std::nanf (""), 0.5f);
   expect_seg (seg_of (tool.step_shape->segments [1]), { 0.f, 1.f, 0.5f, 1.f, 0.5f, 0.f });
}

TEST (SHAPE_DRAW_Data, StoreShapeReusesThreeSegments)
{
   SHAPE_DRAW_Data tool;
   tool.rise_width = 0.25f;
   tool.fall_width = 0.5f;

   // Three segments: reused, only the x values and controls change.
   TAVO_SHAPE_Store *three = make_store ({ { 0.f, 0.1f, 0.5f, 0.5f, 0.1f, 0.2f }, { 0.1f, 0.3f, 0.9f, 0.9f, 0.2f, 0.4f }, { 0.2f, 0.5f, 0.7f, 0.7f, 1.f, 0.6f } }).release ();
   TAVO_SHAPE_Store *same = tool.get_store_shape_from_tool (three);
   ASSERT_EQ (same, three);
   expect_seg (seg_of (same->segments [0]), { 0.f, 0.1f, 0.5f, 0.5f, 0.25f, 0.2f });
   expect_seg (seg_of (same->segments [1]), { 0.25f, 0.3f, 0.5f, 0.5f, 0.75f, 0.4f });
   expect_seg (seg_of (same->segments [2]), { 0.75f, 0.5f, 0.7f, 0.7f, 1.f, 0.6f });
   delete same;

   // Any other count: deleted (the sanitizer build sees a leak otherwise)
   // and a fresh template taken.
   std::unique_ptr <TAVO_SHAPE_Store> fresh (tool.get_store_shape_from_tool (new TAVO_SHAPE_Store));
   ASSERT_EQ (fresh->segments.size (), 3u);
   expect_seg (seg_of (fresh->segments [1]), { 0.25f, 1.f, 0.5f, 0.5f, 0.75f, 0.f });
   expect_seg (seg_of (fresh->segments [2]), { 0.75f, 0.f, 0.5f, 0.5f, 1.f, 0.f });
}

TEST (SHAPE_DRAW_Data, StepGoesIntoItsCell)
{
   SHAPE_DRAW_Data tool;
   set_widths (tool, 0.25f, 0.5f);
   struct Case
   {
      int count;
      int step;
      float lo;
      float hi;
   };
   // At least two cells; the index is limited to the cells; more than 64
   // cells draw into the last of 64.
   const Case cases [] = {
      { 1, 0, 0.f, 0.5f },
      { 4, -3, 0.f, 0.25f },
      { 4, 9, 0.75f, 1.f },
      { 4, 2, 0.5f, 0.75f },
      { 64, 63, 0.984375f, 1.f },
      { 100, 99, 0.984375f, 1.f },
      { 100, 70, 0.984375f, 1.f },
      { 100, 5, 0.078125f, 0.09375f },
   };
   for (const Case &c : cases)
   {
      auto shape = level (0.2f);
      tool.Insert_Step (c.step, 0.9f, -1.f, -1.f, -1.f, -1.f, &table (), 1.f, 0.f, shape.get (), c.count);
      ASSERT_TRUE (well_formed (*shape)) << c.count << " " << c.step;
      const float w = c.hi - c.lo;
      // Up from 0 at the cell's start to the peak a quarter in, down to 0 at
      // three quarters, level to the cell's end, then the old curve again.
      std::vector <std::pair <float, float>> expected;
      if (c.lo > 0.f)
         expected.push_back ({ 0.f, 0.2f });
      expected.push_back ({ c.lo, 0.2f });
      expected.push_back ({ c.lo, 0.f });
      expected.push_back ({ c.lo + 0.25f * w, 0.9f });
      expected.push_back ({ c.lo + 0.75f * w, 0.f });
      expected.push_back ({ c.hi, 0.f });
      if (c.hi < 1.f)
      {
         expected.push_back ({ c.hi, 0.2f });
         expected.push_back ({ 1.f, 0.2f });
      }
      if (c.lo == 0.f)
         expected.erase (expected.begin ());
      const auto pts = break_points (*shape);
      ASSERT_EQ (pts.size (), expected.size ()) << c.count << " " << c.step;
      for (size_t i = 0; i < pts.size (); ++i)
      {
         EXPECT_NEAR (pts [i].first, expected [i].first, 1e-6f) << c.count << " " << c.step << " point " << i;
         EXPECT_NEAR (pts [i].second, expected [i].second, 1e-6f) << c.count << " " << c.step << " point " << i;
      }
   }
}

TEST (SHAPE_DRAW_Data, StepShapeOptions)
{
   SHAPE_DRAW_Data tool;
   set_widths (tool, 0.25f, 0.5f);

   // No width at all: a level step at the value.
   SHAPE_DRAW_Data flat;
   set_widths (flat, 0.f, 0.f);
   auto shape = level (0.2f);
   flat.Insert_Step (1, 0.6f, -1.f, -1.f, -1.f, -1.f, &table (), 1.f, 0.f, shape.get (), 4);
   expect_points (*shape, { { 0.f, 0.2f }, { 0.25f, 0.2f }, { 0.25f, 0.6f }, { 0.5f, 0.6f }, { 0.5f, 0.2f }, { 1.f, 0.2f } });

   // Control offsets move the rise's and the fall's controls by offset - 0.5;
   // a negative one leaves its pair alone. Values are clamped.
   shape = level (0.f);
   tool.Insert_Step (0, 1.5f, 0.7f, 0.4f, 0.9f, -1.f, &table (), 1.f, 0.f, shape.get (), 2);
   ASSERT_TRUE (well_formed (*shape));
   ASSERT_GE (shape->segments.size (), 3u);
   // The first segment is the rise from (0, 0) to the peak at 1.
   expect_seg (seg_of (shape->segments [0]), { 0.f, 0.f, 0.7f, 0.4f, 0.125f, 1.f }, 1e-6f);
   expect_seg (seg_of (shape->segments [1]), { 0.125f, 1.f, 0.5f, 0.5f, 0.375f, 0.f }, 1e-6f);

   // Repeats: floor(repeat) copies side by side, each peak higher.
   shape = level (0.f);
   tool.Insert_Step (0, 0.5f, -1.f, -1.f, -1.f, -1.f, &table (), 3.f, 0.1f, shape.get (), 2);
   ASSERT_TRUE (well_formed (*shape));
   std::vector <float> peaks;
   for (const auto &p : break_points (*shape))
   {
      if (p.second > 0.f)
         peaks.push_back (p.second);
   }
   ASSERT_EQ (peaks.size (), 3u);
   EXPECT_NEAR (peaks [0], 0.5f, 1e-6f);
   EXPECT_NEAR (peaks [1], 0.6f, 1e-6f);
   EXPECT_NEAR (peaks [2], 0.7f, 1e-6f);
   EXPECT_NEAR (break_points (*shape) [1].first, 0.5f / 12.f, 1e-6f);

   shape = level (0.f);
   tool.Insert_Step (0, 0.5f, -1.f, -1.f, -1.f, -1.f, &table (), 1.9f, 0.1f, shape.get (), 2);
   int above = 0;
   for (const auto &p : break_points (*shape))
      above += (p.second > 0.f) ? 1 : 0;
   EXPECT_EQ (above, 1);

   // A value that is not a number draws nothing; nothing without a target.
   shape = level (0.3f);
   tool.Insert_Step (0, std::nanf (""), -1.f, -1.f, -1.f, -1.f, &table (), 1.f, 0.f, shape.get (), 2);
   expect_points (*shape, { { 0.f, 0.3f }, { 1.f, 0.3f } });
   tool.Insert_Step (0, 0.5f, -1.f, -1.f, -1.f, -1.f, &table (), 1.f, 0.f, nullptr, 2);
}

TEST (SHAPE_DRAW_Data, PeakOnGridMovesTheStepLeftByItsRise)
{
   SHAPE_DRAW_Data tool;
   tool.peak_on_grid = true;
   set_widths (tool, 0.25f, 0.75f);

   // Cell 1 of 4: the whole step moves left by a quarter cell.
   auto shape = level (0.2f);
   tool.Insert_Step (1, 0.8f, -1.f, -1.f, -1.f, -1.f, &table (), 1.f, 0.f, shape.get (), 4);
   ASSERT_TRUE (well_formed (*shape));
   expect_points (*shape, { { 0.f, 0.2f }, { 0.1875f, 0.2f }, { 0.1875f, 0.f }, { 0.25f, 0.8f }, { 0.4375f, 0.f }, { 0.4375f, 0.2f }, { 1.f, 0.2f } });

   // Cell 0 wraps: the rise at the end of the shape, the fall at its start,
   // the peak on both edges.
   shape = level (0.2f);
   tool.Insert_Step (0, 0.8f, -1.f, -1.f, -1.f, -1.f, &table (), 3.f, 0.1f, shape.get (), 4);
   ASSERT_TRUE (well_formed (*shape));
   const float end = (0.75f + 0.00001f) / 4.f;
   expect_points (*shape, { { 0.f, 0.8f }, { end, 0.f }, { end, 0.2f }, { 0.9375f, 0.2f }, { 0.9375f, 0.f }, { 1.f, 0.8f } });
}

TEST (TAVO_SHAPE_Draw, ChopKeepsTheCurve)
{
   // At an existing break point, at 0, at 1, outside: nothing.
   for (float x : { 0.25f, 0.f, 1.f, -0.5f, 1.5f, std::nanf ("") })
   {
      auto shape = make_polyline ({ { 0.f, 0.f }, { 0.25f, 0.5f }, { 1.f, 1.f } });
      shape->Chop_Segment (x, &table ());
      EXPECT_EQ (shape->segments.size (), 2u) << x;
   }

   auto ramp = make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } });
   ramp->Chop_Segment (0.5f, &table ());
   expect_points (*ramp, { { 0.f, 0.f }, { 0.5f, 0.5f }, { 1.f, 1.f } });

   // On a curve the new point lies on it and the halves follow it.
   auto bow = make_shape ({ { 0.f, 0.1f, 0.2f, 0.9f, 1.f, 0.8f } });
   TAVO_SHAPE_Store before (bow.get ());
   bow->Chop_Segment (0.3f, &table ());
   ASSERT_EQ (bow->segments.size (), 2u);
   EXPECT_EQ (bow->segments [1]->X1, 0.3f);
   EXPECT_NEAR (bow->segments [1]->Y1, before.get_value_at_X_Position (0.3f, &table ()), 1e-3f);
   for (int k = 1; k < 20; ++k)
      EXPECT_NEAR (value_at (*bow, k / 20.f), before.get_value_at_X_Position (k / 20.f, &table ()), 0.03f) << k;

   // A control that is not a number is made straight before the split.
   auto broken = make_shape ({ { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f } });
   broken->segments [0]->CX = std::nanf ("");
   broken->Chop_Segment (0.25f, &table ());
   ASSERT_EQ (broken->segments.size (), 2u);
   EXPECT_NEAR (broken->segments [1]->Y1, 0.25f, 1e-6f);
}

TEST (TAVO_SHAPE_Draw, FlatAndLinePencils)
{
   auto ramp = make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } });
   ramp->draw_step_H (0.25f, 0.5f, 0.8f, &table ());
   ASSERT_TRUE (well_formed (*ramp));
   expect_points (*ramp, { { 0.f, 0.f }, { 0.25f, 0.25f }, { 0.25f, 0.8f }, { 0.5f, 0.8f }, { 0.5f, 0.5f }, { 1.f, 1.f } });

   // Break points at 0.25, 0.5, 0.75: the line starts from the curve left of
   // the cell when the mouse is in its right half, else it ends on the curve
   // right of the cell.
   struct Case
   {
      float xm;
      float a;
      float b;
   };
   const Case cases [] = { { 0.45f, 0.6f, 0.9f }, { 0.375f, 0.6f, 0.9f }, { 0.3f, 0.9f, 0.3f } };
   for (const Case &c : cases)
   {
      auto shape = make_polyline ({ { 0.f, 0.2f }, { 0.25f, 0.6f }, { 0.5f, 0.3f }, { 0.75f, 0.7f }, { 1.f, 0.1f } });
      shape->draw_step_Lin (0.25f, 0.5f, c.xm, 0.9f, &table ());
      ASSERT_TRUE (well_formed (*shape)) << c.xm;
      const auto pts = break_points (*shape);
      bool found = false;
      for (const TAVO_SHAPE_SEGMENT *seg : shape->segments)
      {
         if (seg->X1 == 0.25f && seg->X2 == 0.5f)
         {
            found = true;
            EXPECT_NEAR (seg->Y1, c.a, 1e-5f) << c.xm;
            EXPECT_NEAR (seg->Y2, c.b, 1e-5f) << c.xm;
         }
      }
      EXPECT_TRUE (found) << c.xm;
      EXPECT_NEAR (value_at (*shape, 0.1f), 0.36f, 1e-5f);
      EXPECT_NEAR (value_at (*shape, 0.625f), 0.5f, 1e-5f);
   }

   // One segment: no segment ends at 0.75 below the old count, so the line
   // always runs from the curve at 0.5 to the value.
   for (float xm : { 0.55f, 0.7f })
   {
      auto one = make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } });
      one->draw_step_Lin (0.5f, 0.75f, xm, 0.1f, &table ());
      ASSERT_TRUE (well_formed (*one));
      expect_points (*one, { { 0.f, 0.f }, { 0.5f, 0.5f }, { 0.75f, 0.1f }, { 0.75f, 0.75f }, { 1.f, 1.f } });
   }

   // A value that is not a number draws nothing.
   auto kept = make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } });
   kept->draw_step_Lin (0.25f, 0.5f, 0.3f, std::nanf (""), &table ());
   kept->draw_step_H (0.25f, 0.5f, std::nanf (""), &table ());
   EXPECT_EQ (kept->segments.size (), 1u);
}

TEST (TAVO_SHAPE_Draw, LinePencilMeetsTheCurveInOneBreakPoint)
{
   // Curved neighbours, so that the curve beside the cell is no straight
   // line: the new line still starts or ends on the neighbour's own end.
   struct Case
   {
      float xm;
      bool from_left;
   };
   const Case cases [] = { { 0.45f, true }, { 0.3f, false } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.xm);
      auto shape = make_polyline ({ { 0.f, 0.2f }, { 0.25f, 0.6f }, { 0.5f, 0.3f }, { 0.75f, 0.7f }, { 1.f, 0.1f } });
      for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
      {
         seg->CX = 0.8f;
         seg->CY = 0.1f;
         seg->update_Derived ();
      }
      shape->draw_step_Lin (0.25f, 0.5f, c.xm, 0.9f, &table ());
      ASSERT_TRUE (well_formed (*shape));
      // At the joined edge one segment ends and one starts, on one value.
      const float x = c.from_left ? 0.25f : 0.5f;
      const TAVO_SHAPE_SEGMENT *ending = nullptr;
      const TAVO_SHAPE_SEGMENT *starting = nullptr;
      int ends = 0;
      int starts = 0;
      for (const TAVO_SHAPE_SEGMENT *seg : shape->segments)
      {
         if (seg->X2 == x)
            ending = seg, ++ends;
         if (seg->X1 == x)
            starting = seg, ++starts;
      }
      ASSERT_EQ (ends, 1);
      ASSERT_EQ (starts, 1);
      EXPECT_EQ (starting->Y1, ending->Y2);
      // The drawn line is the one that reaches 0.9 on the far side.
      EXPECT_NEAR (c.from_left ? starting->Y2 : ending->Y1, 0.9f, 1e-6f);
   }
}

TEST (TAVO_SHAPE_Draw, DoubleRepeatsTheCourse)
{
   auto ramp = make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } });
   ramp->function_DIV (&table ());
   ASSERT_TRUE (well_formed (*ramp));
   expect_points (*ramp, { { 0.f, 0.f }, { 0.5f, 1.f }, { 0.5f, 0.f }, { 1.f, 1.f } });

   // 128 segments are doubled, 129 are left alone.
   for (int n : { 128, 129 })
   {
      std::unique_ptr <TAVO_SHAPE> saw (new TAVO_SHAPE);
      for (int i = 0; i < n; ++i)
         saw->segments.push_back (new TAVO_SHAPE_SEGMENT (float (i) / n, (i % 2) ? 1.f : 0.f, 0.5f, 0.5f, float (i + 1) / n, (i % 2) ? 0.f : 1.f));
      saw->Repare_in_case_lot_of_point_mess (true);
      saw->function_DIV (&table ());
      ASSERT_TRUE (well_formed (*saw));
      if (n == 128)
         EXPECT_GT (saw->segments.size (), 200u);
      else
         EXPECT_EQ (saw->segments.size (), 129u);
   }
}

TEST (TAVO_SHAPE_Draw, RollByOneSegment)
{
   // Ends at the same height: every break point moves left by 0.25.
   auto shape = make_polyline ({ { 0.f, 0.2f }, { 0.25f, 0.8f }, { 0.5f, 0.4f }, { 1.f, 0.2f } });
   shape->LI = true;
   shape->ST = 0.3f;
   shape->SP = 2.f;
   shape->segments [1]->sel_start = true;
   shape->do_Shift (false);
   ASSERT_TRUE (well_formed (*shape));
   expect_points (*shape, { { 0.f, 0.8f }, { 0.25f, 0.4f }, { 0.75f, 0.2f }, { 1.f, 0.8f } });
   EXPECT_FALSE (shape->LI);
   EXPECT_EQ (shape->ST, 0.f);
   EXPECT_EQ (shape->SP, 1.f);
   for (const TAVO_SHAPE_SEGMENT *seg : shape->segments)
      EXPECT_FALSE (seg->sel_start);

   // Right by the last segment's width; and back.
   shape->do_Shift (true);
   expect_points (*shape, { { 0.f, 0.2f }, { 0.25f, 0.8f }, { 0.5f, 0.4f }, { 1.f, 0.2f } });

   // Different end values: a closing jump keeps the course continuous.
   auto open = make_polyline ({ { 0.f, 0.f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 1.f, 1.f } });
   open->do_Shift (true);
   ASSERT_TRUE (well_formed (*open));
   expect_points (*open, { { 0.f, 0.5f }, { 0.5f, 1.f }, { 0.5f, 0.f }, { 0.75f, 0.5f }, { 1.f, 0.5f } });

   // Two segments are only repaired.
   auto two = make_polyline ({ { 0.1f, 0.f }, { 0.5f, 1.f }, { 1.f, 0.f } });
   two->LI = true;
   two->do_Shift (false);
   expect_points (*two, { { 0.f, 0.f }, { 0.5f, 1.f }, { 1.f, 0.f } });
   EXPECT_TRUE (two->LI);
}

TEST (TAVO_SHAPE_Store, ChopOnGridKeepsJumpsOnLines)
{
   auto square = make_store ({ { 0.f, 0.f, 0.5f, 0.5f, 0.5f, 0.f }, { 0.5f, 0.f, 0.5f, 0.5f, 0.5f, 1.f }, { 0.5f, 1.f, 0.5f, 0.5f, 1.f, 1.f } });
   square->LI = true;
   square->chop_on_grid_keep_vertical (4, &table ());
   ASSERT_EQ (square->segments.size (), 5u);
   const Seg expected [] = {
      { 0.f, 0.f, 0.5f, 0.f, 0.25f, 0.f },
      { 0.25f, 0.f, 0.5f, 0.f, 0.5f, 0.f },
      { 0.5f, 0.f, 0.5f, 1.f, 0.5f, 1.f },
      { 0.5f, 1.f, 0.5f, 1.f, 0.75f, 1.f },
      { 0.75f, 1.f, 0.5f, 1.f, 1.f, 1.f },
   };
   for (size_t i = 0; i < 5; ++i)
      expect_seg (seg_of (square->segments [i]), expected [i]);
   EXPECT_TRUE (square->LI);

   // A smooth curve: one segment per cell through the values at the lines,
   // bending toward the value in the middle of the cell.
   auto bow = make_store ({ { 0.f, 0.f, 0.1f, 0.9f, 1.f, 1.f } });
   TAVO_SHAPE_Store before (bow.get ());
   bow->chop_on_grid_keep_vertical (4, &table ());
   ASSERT_EQ (bow->segments.size (), 4u);
   for (int i = 0; i < 4; ++i)
   {
      const TAVO_SHAPE_SEGMENT_Store *seg = bow->segments [i];
      EXPECT_EQ (seg->X1, i * 0.25f);
      EXPECT_EQ (seg->Y1, before.get_value_at_X_Position (i * 0.25f, &table ()));
      const float mid = before.get_value_at_X_Position (i * 0.25f + 0.125f, &table ());
      EXPECT_NEAR (seg->Y1 + seg->CY * (seg->Y2 - seg->Y1), mid, 1e-6f) << i;
      EXPECT_EQ (seg->CX, 0.5f);
   }
   EXPECT_EQ (bow->segments [3]->Y2, 1.f);

   // A jump between lines goes; nothing is left for fewer than one cell.
   auto off = make_store ({ { 0.f, 0.f, 0.5f, 0.5f, 0.6f, 0.f }, { 0.6f, 0.f, 0.5f, 0.5f, 0.6f, 1.f }, { 0.6f, 1.f, 0.5f, 0.5f, 1.f, 1.f } });
   off->chop_on_grid_keep_vertical (4, &table ());
   ASSERT_EQ (off->segments.size (), 4u);
   for (const TAVO_SHAPE_SEGMENT_Store *seg : off->segments)
      EXPECT_GT (seg->X2, seg->X1);
   off->chop_on_grid_keep_vertical (0, &table ());
   EXPECT_TRUE (off->segments.empty ());
}

TEST (TAVO_SHAPE_Draw, RandomDrawingKeepsShapesWellFormed)
{
   std::mt19937 gen (4711);
   std::uniform_real_distribution <float> u (0.f, 1.f);
   SHAPE_DRAW_Data tool;
   for (int round = 0; round < 400; ++round)
   {
      auto shape = random_shape (gen);
      for (int op = 0; op < 6; ++op)
      {
         const int grid = std::uniform_int_distribution <int> (1, 70) (gen);
         const int cell = std::uniform_int_distribution <int> (-2, grid + 2) (gen);
         const float x1 = float (std::max (0, std::min (cell, grid - 1))) / grid;
         const float x2 = x1 + 1.f / grid;
         const int kind = std::uniform_int_distribution <int> (0, 6) (gen);
         switch (kind)
         {
         case 0:
            shape->draw_step_Lin (x1, x2, u (gen), u (gen), &table ());
            break;
         case 1:
            shape->draw_step_H (x1, x2, u (gen), &table ());
            break;
         case 2:
            tool.peak_on_grid = u (gen) < 0.5f;
            tool.rise_width = u (gen) < 0.2f ? 0.f : u (gen);
            tool.fall_width = u (gen) < 0.2f ? 0.f : u (gen);
            tool.rise_CX = u (gen);
            tool.fall_CY = u (gen);
            tool.update_from_current_tools ();
            tool.Insert_Step (cell, u (gen) * 1.2f - 0.1f, u (gen) - 0.3f, u (gen), u (gen), u (gen) - 0.3f, &table (),
                              u (gen) * 5.f, u (gen) - 0.5f, shape.get (), grid);
            break;
         case 3:
            shape->function_DIV (&table ());
            break;
         case 4:
            shape->do_Shift (u (gen) < 0.5f);
            break;
         case 5:
         {
            TAVO_SHAPE_Store store (shape.get ());
            store.chop_on_grid_keep_vertical (grid, &table ());
            store.update_to_SHAPE (shape.get ());
            shape->Repare_in_case_lot_of_point_mess (true);
            break;
         }
         default:
            shape->Chop_Segment (u (gen), &table ());
            shape->Repare_in_case_lot_of_point_mess (true);
            break;
         }
         ASSERT_TRUE (well_formed (*shape)) << "round " << round << " op " << op << " kind " << kind;
      }
   }
}
