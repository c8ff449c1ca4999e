#include "ShapeTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using shape_test::make_polyline;
using shape_test::make_shape;
using shape_test::random_shape;
using shape_test::table;

namespace
{

struct Hit
{
   int result;
   int index;
   float x;
   float y;
};

// Out values start at a mark that no hit writes, so that "nothing written"
// can be seen.
constexpr float UNTOUCHED = -7.f;

Hit hit (TAVO_SHAPE &shape, float mx, float my, int width, int height, bool points_only = false)
{
   Hit h { 0, -99, UNTOUCHED, UNTOUCHED };
   h.result = shape.get_X_Y_From_shape (mx, my, width, height, &h.x, &h.y, &h.index, &table (), points_only);
   return h;
}

std::unique_ptr <TAVO_SHAPE> ramp ()
{
   return make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } });
}

struct SelFlags
{
   bool start;
   bool handle;
   bool end;
};

void expect_selection (const TAVO_SHAPE &shape, std::initializer_list <SelFlags> expected)
{
   ASSERT_EQ (shape.segments.size (), expected.size ());
   size_t i = 0;
   for (const SelFlags &e : expected)
   {
      const TAVO_SHAPE_SEGMENT *seg = shape.segments [i];
      EXPECT_EQ (seg->sel_start, e.start) << "segment " << i;
      EXPECT_EQ (seg->sel_handle, e.handle) << "segment " << i;
      EXPECT_EQ (seg->sel_end, e.end) << "segment " << i;
      ++i;
   }
}

} // namespace

TEST (TAVO_SHAPE_HitTest, StartPointInAWideView)
{
   // 0.01 below the point and 0.01 right of it, which is 0.02 view heights
   // in a view twice as wide as high: 0.0224 away.
   auto shape = ramp ();
   const Hit h = hit (*shape, 0.01f, 0.99f, 400, 200);
   EXPECT_EQ (h.result, 2);
   EXPECT_EQ (h.index, 0);
   EXPECT_EQ (h.x, 0.f);
   EXPECT_EQ (h.y, 0.f);

   // The same offset in x alone misses in the wide view.
   EXPECT_NE (hit (*shape, 0.015f, 1.f, 400, 200).result, 2);
   EXPECT_EQ (hit (*shape, 0.015f, 1.f, 200, 200).result, 2);
}

TEST (TAVO_SHAPE_HitTest, PointToleranceDependsOnSelection)
{
   // The point (0, d) seen from the mouse at (0, 0): its distance is d.
   struct Case
   {
      float d;
      bool selected;
      bool hit;
   };
   const Case cases [] = {
      { 0.028f, false, false },
      { 0.0279f, false, true },
      { 0.034f, false, false },
      { 0.034f, true, true },
      { 0.035f, true, false },
   };
   for (const Case &c : cases)
   {
      auto shape = make_polyline ({ { 0.f, c.d }, { 0.5f, 1.f }, { 1.f, c.d } });
      shape->segments [0]->sel_start = c.selected;
      shape->segments [1]->sel_end = c.selected;
      const Hit start = hit (*shape, 0.f, 1.f, 300, 300);
      EXPECT_EQ (start.result == 2, c.hit) << c.d << " " << c.selected;
      // The last end point, by the same rule.
      const Hit end = hit (*shape, 1.f, 1.f, 300, 300);
      EXPECT_EQ (end.result == 4, c.hit) << c.d << " " << c.selected;
      if (c.hit)
      {
         EXPECT_EQ (end.index, 1);
         EXPECT_EQ (end.x, 1.f);
         EXPECT_EQ (end.y, c.d);
      }
   }
}

TEST (TAVO_SHAPE_HitTest, ControlNearItsStartPointYields)
{
   // Control at (0.02, 0): 0.02 from the start point.
   auto crowded = make_shape ({ { 0.f, 0.f, 0.02f, 0.f, 1.f, 1.f } });
   const Hit on = hit (*crowded, 0.022f, 1.f, 100, 100);
   EXPECT_EQ (on.result, 3);
   EXPECT_NEAR (on.x, 0.02f, 1e-7f);
   EXPECT_EQ (on.y, 0.f);
   // 0.006 from the control and 0.026 from the start point: the start point.
   EXPECT_EQ (hit (*crowded, 0.026f, 1.f, 100, 100).result, 2);

   // A control well away from both ends has the wide tolerance.
   auto free = make_shape ({ { 0.f, 0.f, 0.5f, 0.2f, 1.f, 1.f } });
   const Hit far_hit = hit (*free, 0.52f, 0.8f, 100, 100);
   EXPECT_EQ (far_hit.result, 3);
   EXPECT_FLOAT_EQ (far_hit.x, 0.5f);
   EXPECT_FLOAT_EQ (far_hit.y, 0.2f);
}

TEST (TAVO_SHAPE_HitTest, CurveAndMisses)
{
   auto shape = ramp ();

   // 0.01 above the ramp at x 0.25: the foot of the perpendicular.
   const Hit near = hit (*shape, 0.25f, 0.74f, 500, 500);
   EXPECT_EQ (near.result, 1);
   EXPECT_EQ (near.index, 0);
   EXPECT_NEAR (near.x, 0.255f, 1e-6f);
   EXPECT_NEAR (near.y, 0.255f, 1e-6f);

   // 0.3 above, or exactly at the curve's height: nothing, nothing written
   // but the segment under the mouse.
   for (float my : { 0.45f, 0.75f })
   {
      const Hit miss = hit (*shape, 0.25f, my, 500, 500);
      EXPECT_EQ (miss.result, 0) << my;
      EXPECT_EQ (miss.index, 0) << my;
      EXPECT_EQ (miss.x, UNTOUCHED) << my;
      EXPECT_EQ (miss.y, UNTOUCHED) << my;
   }

   // 0.1 above: measured, too far, the nearest point still written.
   const Hit measured = hit (*shape, 0.25f, 0.65f, 500, 500);
   EXPECT_EQ (measured.result, 0);
   EXPECT_NEAR (measured.x, 0.3f, 1e-6f);
   EXPECT_NEAR (measured.y, 0.3f, 1e-6f);

   // Above the middle: the control at (0.5, 0.5).
   const Hit control = hit (*shape, 0.5f, 0.49f, 500, 500);
   EXPECT_EQ (control.result, 3);
   EXPECT_FLOAT_EQ (control.x, 0.5f);
   EXPECT_FLOAT_EQ (control.y, 0.5f);

   // The second segment of a shape is the one under the mouse there.
   auto two = make_polyline ({ { 0.f, 0.f }, { 0.5f, 0.5f }, { 1.f, 0.f } });
   const Hit second = hit (*two, 0.6f, 0.59f, 500, 500);
   EXPECT_EQ (second.result, 1);
   EXPECT_EQ (second.index, 1);

   auto empty = std::unique_ptr <TAVO_SHAPE> (new TAVO_SHAPE);
   const Hit none = hit (*empty, 0.5f, 0.5f, 500, 500);
   EXPECT_EQ (none.result, 0);
   EXPECT_EQ (none.index, -99);
}

TEST (TAVO_SHAPE_HitTest, PointsOnlyIgnoresControlsAndCurve)
{
   auto shape = ramp ();
   const Hit curve = hit (*shape, 0.25f, 0.74f, 500, 500, true);
   EXPECT_EQ (curve.result, 0);
   EXPECT_EQ (curve.index, 0);
   EXPECT_EQ (curve.x, UNTOUCHED);
   EXPECT_EQ (hit (*shape, 0.5f, 0.49f, 500, 500, true).result, 0);
   EXPECT_EQ (hit (*shape, 0.01f, 0.99f, 500, 500, true).result, 2);
}

TEST (TAVO_SHAPE_HitTest, WhatIsPickedLiesUnderTheMouse)
{
   std::mt19937 gen (77);
   std::uniform_real_distribution <float> u (-0.05f, 1.05f);
   int picked = 0;
   for (int round = 0; round < 3000; ++round)
   {
      auto shape = random_shape (gen);
      const int w = std::uniform_int_distribution <int> (50, 800) (gen);
      const int h = std::uniform_int_distribution <int> (50, 800) (gen);
      const float mx = u (gen);
      const float my = u (gen);
      const Hit got = hit (*shape, mx, my, w, h);
      if (got.result == 0)
         continue;
      ++picked;
      ASSERT_GE (got.index, 0);
      ASSERT_LT (got.index, int (shape->segments.size ()));
      const float a = float (w) / float (h);
      // Room for the rounding of a distance computed another way.
      const float dist = std::hypot (a * (got.x - mx), got.y - (1.f - my)) - 1e-6f;
      const TAVO_SHAPE_SEGMENT *seg = shape->segments [got.index];
      switch (got.result)
      {
      case 1:
         EXPECT_LT (dist, 0.015f) << round;
         break;
      case 2:
         EXPECT_EQ (got.x, seg->X1);
         EXPECT_EQ (got.y, seg->Y1);
         EXPECT_LT (dist, 0.035f) << round;
         break;
      case 3:
         EXPECT_TRUE (seg->has_handle);
         EXPECT_EQ (got.x, seg->X1 + seg->CX * seg->dX);
         EXPECT_EQ (got.y, seg->Y1 + seg->CY * seg->dY);
         EXPECT_LT (dist, 0.028f) << round;
         break;
      case 4:
         EXPECT_EQ (got.index, int (shape->segments.size ()) - 1);
         EXPECT_EQ (got.x, seg->X2);
         EXPECT_LT (dist, 0.035f) << round;
         break;
      default:
         ADD_FAILURE () << "result " << got.result;
      }
   }
   EXPECT_GT (picked, 50);
}

TEST (TAVO_SHAPE_Selection, EverythingKeepsOnlyTheLastEnd)
{
   auto shape = make_polyline ({ { 0.f, 0.2f }, { 0.3f, 0.9f }, { 0.6f, 0.1f }, { 1.f, 1.f } });
   shape->segments [1]->sel_handle = true;
   shape->Selection_Point_Select ({ 0.f, 0.f, 1.0002f, 1.0002f }, false, false, false);
   expect_selection (*shape, { { true, false, false }, { true, false, false }, { true, false, true } });

   shape->Selection_Point_Select ({ 0.f, 0.f, 1.0002f, 1.0002f }, true, false, false);
   expect_selection (*shape, { { true, true, false }, { true, true, false }, { true, true, true } });
}

TEST (TAVO_SHAPE_Selection, RectangleIsHalfOpenAndAddKeeps)
{
   // Break points at view positions (0.25, 0.25) and (0.5, 0.75).
   auto shape = make_polyline ({ { 0.f, 0.5f }, { 0.25f, 0.75f }, { 0.5f, 0.25f }, { 1.f, 1.f } });

   // Left and top edges belong to the area, right and bottom edges do not.
   shape->Selection_Point_Select ({ 0.25f, 0.25f, 0.25f, 0.5f }, false, false, false);
   expect_selection (*shape, { { false, false, false }, { true, false, false }, { false, false, false } });
   shape->Selection_Point_Select ({ 0.5f, 0.25f, 0.5f, 0.5f }, false, false, true);
   expect_selection (*shape, { { false, false, false }, { true, false, false }, { false, false, false } });

   shape->Selection_Point_Select ({ 0.4f, 0.7f, 0.2f, 0.1f }, false, false, true);
   expect_selection (*shape, { { false, false, false }, { true, false, false }, { true, false, false } });

   // An area without width clears and selects nothing.
   shape->Selection_Point_Select ({ 0.f, 0.f, 0.f, 1.f }, true, false, false);
   expect_selection (*shape, { { false, false, false }, { false, false, false }, { false, false, false } });
}

TEST (TAVO_SHAPE_Selection, TrimmedRangeAtJumps)
{
   // Range 0.25..0.5 over a jump at 0.25: the jump's lower point lies on the
   // edge and is left out, the upper one is kept.
   auto jump = make_polyline ({ { 0.f, 0.f }, { 0.25f, 0.f }, { 0.25f, 1.f }, { 1.f, 1.f } });
   jump->Selection_Point_Select ({ 0.25f, -0.01f, 0.25f, 1.02f }, false, true, false);
   expect_selection (*jump, { { false, false, false }, { false, false, false }, { true, false, false } });

   // Without trimming both points of the jump stay selected.
   jump->Selection_Point_Select ({ 0.25f, -0.01f, 0.25f, 1.02f }, false, false, false);
   expect_selection (*jump, { { false, false, false }, { true, false, false }, { true, false, false } });

   // A vertical last segment loses its selected end.
   auto tail = make_polyline ({ { 0.f, 0.f }, { 1.f, 0.f }, { 1.f, 1.f } });
   tail->Selection_Point_Select ({ 0.f, -0.01f, 1.0001f, 1.02f }, false, true, false);
   expect_selection (*tail, { { true, false, false }, { true, false, false } });
}

TEST (TAVO_SHAPE_Link, TogglesOnlyForTheFirstPoint)
{
   auto shape = make_polyline ({ { 0.f, 0.2f }, { 0.5f, 0.9f }, { 1.f, 0.7f } });
   shape->link_unlink (2, true);
   EXPECT_FALSE (shape->LI);
   EXPECT_EQ (shape->segments [0]->Y1, 0.2f);

   shape->link_unlink (0, false);
   EXPECT_TRUE (shape->LI);
   EXPECT_EQ (shape->segments [0]->X1, 0.f);
   EXPECT_EQ (shape->segments [0]->Y1, 0.7f);
   EXPECT_FLOAT_EQ (shape->segments [0]->dY, 0.2f);

   shape->segments [1]->Y2 = 0.4f;
   shape->link_unlink (0, false);
   EXPECT_FALSE (shape->LI);
   EXPECT_EQ (shape->segments [0]->Y1, 0.7f);

   // A last value that is not a number leaves the first one.
   shape->segments [1]->Y2 = std::nanf ("");
   shape->link_unlink (0, false);
   EXPECT_TRUE (shape->LI);
   EXPECT_EQ (shape->segments [0]->Y1, 0.7f);
}

TEST (TAVO_SHAPE_Value, EditableShapeValues)
{
   auto empty = std::unique_ptr <TAVO_SHAPE> (new TAVO_SHAPE);
   EXPECT_EQ (empty->get_value_at_X_Position (0.5f, &table ()), -1.f);

   // A gap between 0.4 and 0.6.
   auto gap = make_shape ({ { 0.f, 0.1f, 0.5f, 0.5f, 0.4f, 0.3f }, { 0.6f, 0.8f, 0.5f, 0.5f, 1.f, 0.6f } });
   struct Case
   {
      float x;
      float value;
   };
   const Case cases [] = {
      { -1.f, 0.1f }, { 0.f, 0.1f }, { 0.2f, 0.2f }, { 0.5f, 0.5f }, { 0.8f, 0.7f }, { 1.f, 0.6f }, { 3.f, 0.6f },
   };
   for (const Case &c : cases)
      EXPECT_NEAR (gap->get_value_at_X_Position (c.x, &table ()), c.value, 1e-6f) << c.x;

   // The editable shape is read as it is, never moved to the edges.
   auto inner = make_shape ({ { 0.2f, 0.1f, 0.5f, 0.5f, 0.8f, 0.7f } });
   EXPECT_EQ (inner->get_value_at_X_Position (0.1f, &table ()), 0.5f);
   EXPECT_EQ (inner->get_value_at_X_Position (0.f, &table ()), 0.1f);
   EXPECT_EQ (inner->segments [0]->X1, 0.2f);

   // A vertical segment gives its end value.
   auto jump = make_polyline ({ { 0.f, 0.f }, { 0.f, 1.f }, { 1.f, 1.f } });
   EXPECT_EQ (jump->get_value_at_X_Position (0.f, &table ()), 1.f);
}
