#include "ShapeTestHelpers.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using shape_test::make_polyline;
using shape_test::make_shape;
using shape_test::random_shape;
using shape_test::well_formed;

namespace
{

// A view of 1000 x 500 pixels: a pixel is 0.001 in x and 0.002 in y.
constexpr int W = 1000;
constexpr int H = 500;

// Pixel offsets for a move by (x, y) in shape units; y grows upward.
int px (float x)
{
   return int (std::lround (x * W));
}

int py (float y)
{
   return int (std::lround (-y * H));
}

std::vector <float> starts (const TAVO_SHAPE &shape)
{
   std::vector <float> xs;
   for (const TAVO_SHAPE_SEGMENT *seg : shape.segments)
      xs.push_back (seg->X1);
   return xs;
}

void expect_starts (const TAVO_SHAPE &shape, std::initializer_list <float> expected)
{
   const auto xs = starts (shape);
   ASSERT_EQ (xs.size (), expected.size ());
   size_t i = 0;
   for (float e : expected)
   {
      EXPECT_NEAR (xs [i], e, 1e-6f) << "start " << i;
      ++i;
   }
}

// While the mouse is down the dragged points already form one course:
// each segment ends where the next one starts.
void expect_joined (const TAVO_SHAPE &shape)
{
   for (size_t i = 0; i + 1 < shape.segments.size (); ++i)
   {
      EXPECT_EQ (shape.segments [i]->X2, shape.segments [i + 1]->X1) << "segment " << i;
      EXPECT_EQ (shape.segments [i]->Y2, shape.segments [i + 1]->Y1) << "segment " << i;
   }
}

void mouse_up (TAVO_SHAPE &shape)
{
   for (TAVO_SHAPE_SEGMENT *seg : shape.segments)
   {
      seg->drag_start = false;
      seg->drag_end = false;
      seg->drag_handle = false;
   }
   shape.Repare_in_case_lot_of_point_mess (false);
}

// The editor's own set-up for the last end point.
void start_end_drag (TAVO_SHAPE &shape)
{
   TAVO_SHAPE_SEGMENT *last = shape.segments.back ();
   shape.drag_index = int (shape.segments.size ()) - 1;
   shape.drag_end_point = true;
   shape.drag_x = last->X2;
   shape.drag_y = last->Y2;
   last->limit_end [0] = 1.f;
   last->limit_end [1] = 1.f;
   last->limit_end [2] = 0.f;
   last->limit_end [3] = 1.f;
   last->drag_start = false;
   last->drag_end = true;
   last->drag_handle = false;
   last->drag_X2 = last->X2;
   last->drag_Y2 = last->Y2;
   last->drag_scale_x = 1.f / W;
   last->drag_scale_y = -1.f / H;
}

// The editor's own set-up for a curve control.
void start_handle_drag (TAVO_SHAPE_SEGMENT &seg)
{
   seg.drag_start = false;
   seg.drag_end = false;
   seg.drag_handle = true;
   seg.drag_CX = seg.CX;
   seg.drag_CY = seg.CY;
   seg.drag_scale_x = 1.f / (std::fabs (seg.dX) * W);
   seg.drag_scale_y = ((seg.Y2 > seg.Y1) ? -1.f : 1.f) / (std::fabs (seg.dY) * H);
}

// Break points at 0.2, 0.3, 0.4, 0.5, 0.6.
std::unique_ptr <TAVO_SHAPE> comb ()
{
   return make_polyline ({ { 0.f, 0.1f }, { 0.2f, 0.5f }, { 0.3f, 0.2f }, { 0.4f, 0.6f }, { 0.5f, 0.3f }, { 0.6f, 0.7f }, { 1.f, 0.4f } });
}

} // namespace

TEST (TAVO_SHAPE_SEGMENT, LimitedSettersSnapInsideTheirRange)
{
   struct Case
   {
      float x;
      float lo;
      float hi;
      int grid;
      float expected;
   };
   const Case cases [] = {
      { 0.3f, 0.f, 1.f, 4, 0.25f },
      { 0.4f, 0.f, 1.f, 4, 0.5f },
      // The nearest line lies beyond the range: the last line inside it.
      { 0.4f, 0.2f, 0.45f, 4, 0.25f },
      // Below the range: the first line inside it.
      { 0.1f, 0.2f, 0.8f, 4, 0.25f },
      // A minimum a hair above a line counts as on it, then is kept.
      { 0.1f, 0.2500001f, 0.8f, 4, 0.2500001f },
      // No line inside the range: its minimum.
      { 0.4f, 0.3f, 0.45f, 4, 0.3f },
      { 0.9f, 0.3f, 0.45f, 4, 0.3f },
      // No grid: only the range.
      { 0.33f, 0.f, 1.f, 1, 0.33f },
      { 0.7f, 0.f, 0.6f, 0, 0.6f },
   };
   for (const Case &c : cases)
   {
      TAVO_SHAPE_SEGMENT seg (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
      seg.set_XY1_with_limit (c.x, 0.5f, c.lo, c.hi, 0.f, 1.f, c.grid, 0);
      EXPECT_FLOAT_EQ (seg.X1, c.expected) << c.x << " " << c.lo << ".." << c.hi << " grid " << c.grid;
      TAVO_SHAPE_SEGMENT end (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
      end.set_XY2_with_limit (0.5f, c.x, 0.f, 1.f, c.lo, c.hi, 0, c.grid);
      EXPECT_FLOAT_EQ (end.Y2, c.expected) << c.x << " " << c.lo << ".." << c.hi << " grid " << c.grid;
   }

   // Values that are not finite keep the old ones; a start beyond the end
   // changes places with it, the y values staying.
   TAVO_SHAPE_SEGMENT seg (0.2f, 0.3f, 0.5f, 0.5f, 0.6f, 0.9f);
   seg.set_XY1_with_limit (std::nanf (""), INFINITY, 0.f, 1.f, 0.f, 1.f, 4, 4);
   EXPECT_FLOAT_EQ (seg.X1, 0.25f);
   EXPECT_FLOAT_EQ (seg.Y1, 0.25f);
   seg.set_XY1_with_limit (0.8f, 0.1f, 0.f, 1.f, 0.f, 1.f, 0, 0);
   EXPECT_FLOAT_EQ (seg.X1, 0.6f);
   EXPECT_FLOAT_EQ (seg.X2, 0.8f);
   EXPECT_FLOAT_EQ (seg.Y1, 0.1f);
   EXPECT_FLOAT_EQ (seg.dX, 0.2f);
   EXPECT_FLOAT_EQ (seg.dY, 0.8f);

   // Limits outside the unit square do not take a point out of it.
   seg.set_XY2_with_limit (1.7f, -0.4f, -1.f, 2.f, -1.f, 2.f, 0, 0);
   EXPECT_EQ (seg.X2, 1.f);
   EXPECT_EQ (seg.Y2, 0.f);
}

TEST (TAVO_SHAPE_Drag, SinglePointStaysBetweenItsNeighbours)
{
   auto shape = comb ();
   shape->Drag_Start_X1 (2, W, H);
   EXPECT_EQ (shape->drag_index, 2);
   EXPECT_FALSE (shape->drag_end_point);
   EXPECT_EQ (shape->drag_x, 0.3f);
   EXPECT_EQ (shape->drag_y, 0.2f);

   // Right by 0.05 and up by 0.1; the previous segment's end follows.
   shape->Drag (px (0.05f), py (0.1f), 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_NEAR (shape->segments [2]->X1, 0.35f, 1e-6f);
   EXPECT_NEAR (shape->segments [2]->Y1, 0.3f, 1e-6f);
   EXPECT_EQ (shape->segments [1]->X2, shape->segments [2]->X1);
   EXPECT_EQ (shape->segments [1]->Y2, shape->segments [2]->Y1);

   // Far right: stops at the next break point; far down: at 0.
   shape->Drag (px (0.5f), py (-0.9f), 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_FLOAT_EQ (shape->segments [2]->X1, 0.4f);
   EXPECT_EQ (shape->segments [2]->Y1, 0.f);
   // Left with the grid: 0.3 - 0.09 = 0.21 snaps to 0.25 (of 4).
   shape->Drag (px (-0.09f), 0, 4, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_FLOAT_EQ (shape->segments [2]->X1, 0.25f);
   // 0.3 + 0.08 = 0.38 would snap to 0.5, beyond the range: the range's
   // last line below it is 0.25.
   shape->Drag (px (0.08f), 0, 4, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_FLOAT_EQ (shape->segments [2]->X1, 0.25f);
   mouse_up (*shape);
   EXPECT_TRUE (well_formed (*shape));
}

TEST (TAVO_SHAPE_Drag, FirstPointMovesOnlyVerticallyAndLinkedEndsFollow)
{
   auto shape = make_polyline ({ { 0.f, 0.2f }, { 0.5f, 0.9f }, { 1.f, 0.4f } });
   shape->LI = true;
   shape->Drag_Start_X1 (0, W, H);
   shape->Drag (px (0.3f), py (0.5f), 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_EQ (shape->segments [0]->X1, 0.f);
   EXPECT_NEAR (shape->segments [0]->Y1, 0.7f, 1e-6f);
   EXPECT_EQ (shape->segments [1]->X2, 1.f);
   EXPECT_NEAR (shape->segments [1]->Y2, 0.7f, 1e-6f);

   // The last end point, set up by the editor, takes the first along.
   start_end_drag (*shape);
   for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
      seg->drag_start = false;
   shape->Drag (px (-0.4f), py (-0.5f), 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_EQ (shape->segments [1]->X2, 1.f);
   EXPECT_NEAR (shape->segments [1]->Y2, 0.2f, 1e-6f);
   EXPECT_EQ (shape->segments [0]->X1, 0.f);
   EXPECT_NEAR (shape->segments [0]->Y1, 0.2f, 1e-6f);

   // Without the link the other end stays.
   shape->LI = false;
   shape->Drag (px (0.f), py (0.3f), 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_NEAR (shape->segments [1]->Y2, 1.f, 1e-6f);
   EXPECT_NEAR (shape->segments [0]->Y1, 0.2f, 1e-6f);
}

TEST (TAVO_SHAPE_Drag, SelectedGroupMovesBetweenTheBreakPointsAroundIt)
{
   // Starts at 0.3, 0.4, 0.5 selected, between break points at 0.2 and 0.6.
   for (float step : { 0.15f, -0.15f })
   {
      auto shape = comb ();
      for (int i : { 2, 3, 4 })
         shape->segments [i]->sel_start = true;
      shape->Drag_Start_X1 (3, W, H);
      for (int i : { 2, 3, 4 })
      {
         EXPECT_FLOAT_EQ (shape->segments [i]->limit_start [0], 0.2f);
         EXPECT_FLOAT_EQ (shape->segments [i]->limit_start [1], 0.6f);
      }
      shape->Drag (px (step), 0, 0, 0, true, 0.f, 0.f, 0.f, 0.f);
      if (step > 0.f)
         expect_starts (*shape, { 0.f, 0.2f, 0.45f, 0.55f, 0.6f, 0.6f });
      else
         expect_starts (*shape, { 0.f, 0.2f, 0.2f, 0.25f, 0.35f, 0.6f });
      expect_joined (*shape);
      mouse_up (*shape);
      EXPECT_TRUE (well_formed (*shape));
   }

   // A gap in the selection: each point between its own neighbours.
   auto shape = comb ();
   for (int i : { 2, 4 })
      shape->segments [i]->sel_start = true;
   shape->Drag_Start_X1 (2, W, H);
   shape->Drag (px (0.15f), 0, 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   expect_starts (*shape, { 0.f, 0.2f, 0.4f, 0.4f, 0.6f, 0.6f });

   // The last start point unselected between selected starts and the
   // selected last end is a gap too: the point before it stops there
   // instead of passing it.
   auto open = make_polyline ({ { 0.f, 0.2f }, { 0.3f, 0.1f }, { 0.65f, 0.5f }, { 1.f, 0.6f } });
   open->segments [0]->sel_start = true;
   open->segments [1]->sel_start = true;
   open->segments [2]->sel_end = true;
   open->Drag_Start_X1 (1, W, H);
   open->Drag (px (0.5f), 0, 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   expect_starts (*open, { 0.f, 0.65f, 0.65f });
   expect_joined (*open);
   mouse_up (*open);
   EXPECT_TRUE (well_formed (*open));
}

// A grabbed end point that is selected takes the selection along, with the
// same group set-up as a grabbed start point.
TEST (TAVO_SHAPE_Drag, SelectedEndPointTakesTheSelectionAlong)
{
   auto shape = comb ();
   shape->segments [5]->sel_start = true;
   shape->segments [5]->sel_end = true;
   start_end_drag (*shape);
   shape->Drag_Start_Selection (-1, W, H);
   EXPECT_TRUE (shape->segments [5]->drag_start);
   EXPECT_TRUE (shape->segments [5]->drag_end);
   EXPECT_FLOAT_EQ (shape->segments [5]->limit_start [0], 0.5f);
   EXPECT_FLOAT_EQ (shape->segments [5]->limit_start [1], 1.f);
   EXPECT_FALSE (shape->segments [4]->drag_start);

   shape->Drag (px (0.1f), py (0.1f), 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_NEAR (shape->segments [5]->X1, 0.7f, 1e-6f);
   EXPECT_NEAR (shape->segments [5]->Y1, 0.8f, 1e-6f);
   EXPECT_NEAR (shape->segments [5]->X2, 1.f, 1e-6f);
   EXPECT_NEAR (shape->segments [5]->Y2, 0.5f, 1e-6f);
   expect_joined (*shape);
   mouse_up (*shape);
   EXPECT_TRUE (well_formed (*shape));
}

TEST (TAVO_SHAPE_Drag, ResultDependsOnlyOnTheTotalOffset)
{
   // Whether the mouse gets there in one move or in many, the points end in
   // the same place.
   auto once = comb ();
   auto steps = comb ();
   for (TAVO_SHAPE *shape : { once.get (), steps.get () })
   {
      for (int i : { 2, 3, 4 })
         shape->segments [i]->sel_start = true;
      shape->Drag_Start_X1 (2, W, H);
   }
   once->Drag (120, -40, 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   for (int k = 1; k <= 12; ++k)
      steps->Drag (10 * k, -40 * k / 12, 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   for (size_t i = 0; i < once->segments.size (); ++i)
   {
      EXPECT_EQ (once->segments [i]->X1, steps->segments [i]->X1) << i;
      EXPECT_EQ (once->segments [i]->Y1, steps->segments [i]->Y1) << i;
      EXPECT_EQ (once->segments [i]->X2, steps->segments [i]->X2) << i;
   }
   expect_starts (*steps, { 0.f, 0.2f, 0.42f, 0.52f, 0.6f, 0.6f });
}

TEST (TAVO_SHAPE_Drag, StretchScalesTheBlockAroundTheGrab)
{
   // Block 0.2..0.8; the grab at 0.5 moves to 0.6.
   auto shape = make_polyline ({ { 0.f, 0.5f }, { 0.2f, 0.5f }, { 0.35f, 0.8f }, { 0.5f, 0.4f }, { 0.65f, 0.2f }, { 0.8f, 0.5f }, { 1.f, 0.5f } });
   for (int i : { 2, 3, 4 })
      shape->segments [i]->sel_start = true;
   shape->Drag_Start_X1 (3, W, H);
   // Up by 0.2: points above the grab scale toward the top, below toward
   // the bottom.
   shape->Drag (px (0.1f), py (0.2f), 0, 0, false, 0.2f, 0.8f, 0.f, 0.f);
   expect_starts (*shape, { 0.f, 0.2f, 0.4f, 0.6f, 0.7f, 0.8f });
   EXPECT_NEAR (shape->segments [3]->Y1, 0.6f, 1e-6f);
   EXPECT_NEAR (shape->segments [2]->Y1, 1.f - 0.2f * 0.4f / 0.6f, 1e-6f);
   EXPECT_NEAR (shape->segments [4]->Y1, 0.2f * 0.6f / 0.4f, 1e-6f);

   // Tilt: each value gains (x - grab x) * tilt * value.
   shape->Drag (px (0.1f), 0, 0, 0, false, 0.2f, 0.8f, 0.5f, 0.f);
   EXPECT_NEAR (shape->segments [2]->Y1, 0.8f * (1.f + (0.4f - 0.5f) * 0.5f), 1e-6f);
   EXPECT_NEAR (shape->segments [4]->Y1, 0.2f * (1.f + (0.7f - 0.5f) * 0.5f), 1e-6f);

   // An empty block moves nothing.
   auto before = starts (*shape);
   shape->Drag (px (0.3f), 0, 0, 0, false, 0.5f, 0.5f, 0.f, 0.f);
   EXPECT_EQ (starts (*shape), before);
}

TEST (TAVO_SHAPE_Drag, StretchOfTheLastEndKeepsItAtOne)
{
   auto shape = make_polyline ({ { 0.f, 0.5f }, { 0.5f, 0.4f }, { 1.f, 0.8f } });
   shape->segments [1]->sel_start = true;
   shape->segments [1]->sel_end = true;
   shape->Drag_Start_X1 (1, W, H);
   EXPECT_TRUE (shape->segments [1]->drag_end);
   // The grab goes up from 0.4 to 0.7: the end, above it, toward the top.
   shape->Drag (px (0.1f), py (0.3f), 0, 0, false, 0.f, 1.f, 0.f, 0.f);
   EXPECT_EQ (shape->segments [1]->X2, 1.f);
   EXPECT_NEAR (shape->segments [1]->Y2, 1.f - 0.2f * 0.3f / 0.6f, 1e-6f);
   // A grab that keeps its height leaves the end's height alone.
   shape->Drag (px (0.1f), 0, 0, 0, false, 0.f, 1.f, 0.f, 0.f);
   EXPECT_NEAR (shape->segments [1]->Y2, 0.9f, 1e-6f);
}

TEST (TAVO_SHAPE_Drag, ControlFollowsTheMouseAndSnapsOnlyWithAnXGrid)
{
   // Control at (0.6, 0.3) in absolute terms.
   struct Case
   {
      int grid_x;
      int grid_y;
      float x;
      float y;
   };
   // Dragged by (+0.03, +0.04) to (0.63, 0.34).
   const Case cases [] = {
      { 0, 0, 0.63f, 0.34f },
      { 1, 8, 0.63f, 0.34f },
      { 8, 1, 0.625f, 0.34f },
      { 8, 4, 0.625f, 0.25f },
   };
   for (const Case &c : cases)
   {
      auto shape = make_shape ({ { 0.2f, 0.1f, 0.5f, 0.25f, 1.f, 0.9f } });
      TAVO_SHAPE_SEGMENT &seg = *shape->segments [0];
      start_handle_drag (seg);
      shape->Drag (px (0.03f), py (0.04f), c.grid_x, c.grid_y, true, 0.f, 0.f, 0.f, 0.f);
      EXPECT_NEAR (seg.X1 + seg.CX * seg.dX, c.x, 1e-6f) << c.grid_x << " " << c.grid_y;
      EXPECT_NEAR (seg.Y1 + seg.CY * seg.dY, c.y, 1e-6f) << c.grid_x << " " << c.grid_y;
      EXPECT_EQ (seg.X1, 0.2f);
      EXPECT_EQ (seg.Y2, 0.9f);
   }

   // Far away: the control stays in its box.
   auto shape = make_shape ({ { 0.2f, 0.9f, 0.5f, 0.25f, 1.f, 0.1f } });
   start_handle_drag (*shape->segments [0]);
   shape->Drag (-5000, 5000, 0, 0, true, 0.f, 0.f, 0.f, 0.f);
   EXPECT_EQ (shape->segments [0]->CX, 0.f);
   EXPECT_EQ (shape->segments [0]->CY, 1.f);
}

TEST (TAVO_SHAPE_Drag, DraggingAllocatesNothing)
{
   auto shape = comb ();
   for (int i : { 2, 3, 4 })
      shape->segments [i]->sel_start = true;
   shape->Drag_Start_X1 (3, W, H);
   start_handle_drag (*shape->segments [5]);
   velq_test::AllocationCounter counter;
   for (int k = 0; k < 50; ++k)
   {
      shape->Drag (k * 3, -k, 8, 8, true, 0.f, 0.f, 0.f, 0.f);
      shape->Drag (k * 3, -k, 0, 0, false, 0.2f, 0.8f, 0.3f, 0.f);
   }
   EXPECT_EQ (counter.count (), 0u);
}

TEST (TAVO_SHAPE_Drag, RandomDragsStayInTheUnitSquare)
{
   // Set-ups as the editor makes them: in the move mode any selection, in
   // the stretch mode the points of the block, grabbed inside it.
   std::mt19937 gen (99);
   std::uniform_real_distribution <float> u (0.f, 1.f);
   std::uniform_int_distribution <int> offset (-1500, 1500);
   for (int round = 0; round < 1500; ++round)
   {
      auto shape = random_shape (gen);
      const int n = int (shape->segments.size ());
      shape->LI = u (gen) < 0.3f;
      const bool move = u (gen) < 0.5f;
      float from = 0.f;
      float to = 0.f;
      if (move)
      {
         for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
         {
            seg->sel_start = u (gen) < 0.4f;
            seg->sel_handle = u (gen) < 0.3f;
         }
         shape->segments.back ()->sel_end = u (gen) < 0.3f;
      }
      else
      {
         from = shape->segments [std::uniform_int_distribution <int> (0, n - 1) (gen)]->X1;
         to = (u (gen) < 0.3f) ? 1.f : std::min (1.f, from + u (gen) * 0.6f);
         const float width = (to == 1.f) ? to - from + 0.0001f : to - from;
         shape->Selection_Point_Select ({ from, -0.01f, width, 1.02f }, false, to != 1.f, false);
      }

      int grabbed = std::uniform_int_distribution <int> (0, n - 1) (gen);
      if (! move)
      {
         // A start point of the block, when it has one.
         for (int k = 0; k < n && ! shape->segments [grabbed]->sel_start; ++k)
            grabbed = (grabbed + 1) % n;
      }
      const int what = std::uniform_int_distribution <int> (0, 2) (gen);
      if (what == 0)
         shape->Drag_Start_X1 (grabbed, W, H);
      else if (what == 1)
         start_end_drag (*shape);
      else
      {
         for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
         {
            if (seg->has_handle && seg->dX != 0.f && seg->dY != 0.f && (seg == shape->segments [grabbed] || seg->sel_handle))
               start_handle_drag (*seg);
         }
      }

      const float tilt = (u (gen) < 0.5f) ? 0.f : u (gen) * 4.f - 2.f;
      const int gx = std::uniform_int_distribution <int> (0, 16) (gen);
      const int gy = std::uniform_int_distribution <int> (0, 16) (gen);
      for (int k = 0; k < 4; ++k)
      {
         shape->Drag (offset (gen), offset (gen), gx, gy, move, from, to, tilt, u (gen));
         for (const TAVO_SHAPE_SEGMENT *seg : shape->segments)
         {
            for (float v : { seg->X1, seg->Y1, seg->CX, seg->CY, seg->X2, seg->Y2 })
               ASSERT_TRUE (v >= 0.f && v <= 1.f) << "round " << round << " value " << v;
            ASSERT_LE (seg->X1, seg->X2) << "round " << round;
         }
      }
      mouse_up (*shape);
      ASSERT_TRUE (well_formed (*shape)) << "round " << round;
   }
}
