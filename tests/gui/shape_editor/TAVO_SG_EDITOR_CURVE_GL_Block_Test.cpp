/*
 * Exercises the block editor of the curve view with simulated pointer moves, presses, drags and
 * releases on a zigzag curve. Hovering decides the zone, the press turns that zone into an
 * operation or an edge, marker, point or selection drag, and the drags then reshape the curve or
 * move the block. Results are read as block edges, curve values at chosen X positions, marks on
 * points and ids posted to the parent. Snapping is on unless the fake keyboard holds Shift, so
 * many expected numbers are the nearest grid step, not the pointer's position.
 */
#include "gui/shape_editor/Curve_View_Fixture.h"

namespace
{

using View = TAVO_SG_EDITOR_CURVE_GL;

class Block_Editor : public Curve_View
{
protected:
   Block_Editor ()
   {
      use_zigzag ();
      view.block_mode = true;
      view.tool_mode = View::TOOL_BLOCK;
   }

   // Writes the edges directly instead of dragging them, so the selection has to be brought up to
   // date by hand.
   void set_block (float L, float R)
   {
      view.block_l = L;
      view.block_r = R;
      view.Reselect ();
   }

   // Pointer helpers with ny measured from the top, as the zones are.
   juce::Point <float> pn (float nx, float ny) const { return px (nx, 1.f - ny); }
   void move_n (float nx, float ny) { view.mouseMove (at (pn (nx, ny), {})); }
   // The move comes first because hovering sets block_zone and the press acts on it. Without it
   // the press would use the zone of the pointer's previous place.
   void press_n (float nx, float ny)
   {
      move_n (nx, ny);
      view.mouseDown (at (pn (nx, ny)));
   }
   void drag_n (float nx, float ny) { view.mouseDrag (at (pn (nx, ny))); }
   void release_n (float nx, float ny) { view.mouseUp (at (pn (nx, ny))); }

   float value_at (float x) { return view.edited_shape->get_value_at_X_Position (x, view.bezier); }

   // The keys are held in the fake platform, not in the pointer event, so Shift stays down for
   // later drags until it is switched off.
   void hold_shift (bool on) { fake.keys.modifiers = on ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys (); }

   // Takes the segments by value, so curves from before and after a drag can be compared even when
   // the segment objects differ.
   std::vector <shape_test::Seg> segs () const
   {
      std::vector <shape_test::Seg> out;
      for (const TAVO_SHAPE_SEGMENT *s : view.edited_shape->segments)
         out.push_back (shape_test::seg_of (s));
      return out;
   }
};

TEST_F (Block_Editor, ZonesAroundTheBlock)
{
   set_curve (make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } }));
   set_block (0.4f, 0.6f);
   view.Generate_Move_All_Select_Grid (false);
   struct Case { float nx, ny; int zone; };
   // With ny counted from the top, 0.125 is the copy zone 3 and 0.875 the move zone 2. Zones 6 and
   // 9 repeat to the left and right, 10 expands to the right, 8 is the right edge, 11 the start
   // marker above the curve and 12 the area below it.
   const Case cases [] = {
      { 0.37f, 0.05f, 6 }, { 0.63f, 0.95f, 10 }, { 0.39f, 0.5f, 5 }, { 0.5f, 0.125f, 3 },  { 0.5f, 0.875f, 2 },
      { 0.5f, 0.5f, 4 },   { 0.5f, 0.3f, 0 },    { 0.5f, 1.2f, 12 }, { 0.005f, -0.01f, 11 }, { 0.37f, 0.95f, 7 },
      { 0.63f, 0.05f, 9 }, { 0.61f, 0.5f, 8 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << c.nx << ", " << c.ny);
      move_n (c.nx, c.ny);
      EXPECT_EQ (view.block_zone, c.zone);
   }
   parent.take_ids ();

   // Hints, cursors and the hover's own posts.
   move_n (0.5f, 0.875f);
   EXPECT_EQ (view.hint_id, 12);
   EXPECT_EQ (fake.keys.cursor_of (view), juce::MouseCursor::DraggingHandCursor);
   move_n (0.005f, -0.01f);
   EXPECT_EQ (view.hint_id, 20);
   move_n (0.5f, 0.3f);
   EXPECT_EQ (view.hint_id, 7);
   EXPECT_TRUE (view.select_zone);
   EXPECT_EQ (fake.keys.cursor_of (view), juce::MouseCursor::IBeamCursor);
   EXPECT_EQ (count_of (parent.take_ids (), 5089), 0);
   move_n (0.5f, 0.5f);
   // Reading the ids also empties the list, so each count covers only the move just before it.
   EXPECT_EQ (count_of (parent.take_ids (), 5089), 1);
   move_n (0.5f, 1.2f);
   EXPECT_EQ (count_of (parent.take_ids (), 5089), 1);

   // A block over the whole curve has nowhere to go, so the place that was the move zone is now
   // zone 0.
   set_block (0.f, 1.f);
   move_n (0.5f, 0.875f);
   EXPECT_EQ (view.block_zone, 0);
}

TEST_F (Block_Editor, SnapPicksTheNearestTheFirstOfEqualsAndHalfForNothing)
{
   const std::vector <float> list { 0.1f, 0.3f, 0.5f };
   EXPECT_FLOAT_EQ (View::snap_to_list (list, 0.26f), 0.3f);
   EXPECT_FLOAT_EQ (View::snap_to_list (list, 0.2f), 0.1f);   // equal distance: the first
   EXPECT_FLOAT_EQ (View::snap_to_list (list, -4.f), 0.1f);
   EXPECT_FLOAT_EQ (View::snap_to_list ({}, 0.9f), 0.5f);
}

TEST_F (Block_Editor, MoveLeavesZeroBehindAndRestoresAtTheOrigin)
{
   // The pointer travels from 0.375 to 0.625, so the block moves by 0.25 to 0.5 - 0.75. At 0.55
   // the curve is 0.05 into the moved content: 0.8 - 0.6 * 0.05 / 0.25 = 0.68.
   set_block (0.25f, 0.5f);
   const auto before = segs ();
   press_n (0.375f, 0.875f);
   ASSERT_EQ (view.block_op, View::OP_MOVE);
   drag_n (0.625f, 0.875f);
   EXPECT_FLOAT_EQ (view.block_l, 0.5f);
   EXPECT_FLOAT_EQ (view.block_r, 0.75f);
   EXPECT_NEAR (value_at (0.3f), 0.f, 1e-5f);
   EXPECT_NEAR (value_at (0.55f), 0.68f, 1e-4f);   // the content: 0.8 falling to 0.2
   EXPECT_NEAR (value_at (0.625f), 0.5f, 1e-4f);
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));

   // Back at the press position the curve must equal the one before the press, so a drag step
   // can't build on the result of the step before it.
   drag_n (0.375f, 0.875f);
   EXPECT_FLOAT_EQ (view.block_l, 0.25f);
   const auto back = segs ();
   ASSERT_EQ (back.size (), before.size ());
   for (size_t i = 0; i < back.size (); ++i)
      shape_test::expect_seg (back [i], before [i]);

   drag_n (0.625f, 0.875f);
   parent.take_ids ();
   release_n (0.625f, 0.875f);
   EXPECT_EQ (view.block_op, View::OP_NONE);
   EXPECT_FLOAT_EQ (view.block_l, 0.5f);
   EXPECT_FLOAT_EQ (view.block_r, 0.75f);
   EXPECT_EQ (count_of (parent.take_ids (), 5084), 1);
}

TEST_F (Block_Editor, CopyKeepsTheOriginalAndShiftStopsTheSnap)
{
   set_block (0.25f, 0.5f);
   press_n (0.375f, 0.125f);
   ASSERT_EQ (view.block_op, View::OP_COPY);
   // The pointer moves by 0.255, which would put the left edge at 0.505; the snap brings it to
   // 0.5. The value 0.68 then shows up 0.05 into both the original and the copy.
   drag_n (0.63f, 0.125f);   // snaps to 0.5
   EXPECT_FLOAT_EQ (view.block_l, 0.5f);
   EXPECT_NEAR (value_at (0.375f), 0.5f, 1e-4f);
   EXPECT_NEAR (value_at (0.3f), 0.68f, 1e-4f);
   EXPECT_NEAR (value_at (0.55f), 0.68f, 1e-4f);

   hold_shift (true);
   // A distance in pixels that need not hit a grid step: with Shift held the edge moves by exactly
   // 100 / scale_x.
   const juce::Point <float> p = pn (0.375f, 0.125f) + juce::Point <float> (100.f, 0.f);
   view.mouseDrag (at (p));
   EXPECT_NEAR (view.block_l, 0.25f + 100.f / view.scale_x, 1e-5f);
}

TEST_F (Block_Editor, ExpandStaysAtLeastOneHundredthWide)
{
   set_block (0.25f, 0.5f);
   press_n (0.53f, 0.95f);
   ASSERT_EQ (view.block_op, View::OP_EXPAND_RIGHT);
   // This would carry the right edge past the left one. The width stops at 0.01 and the left edge
   // stays put.
   drag_n (0.f, 0.95f);
   EXPECT_FLOAT_EQ (view.block_l, 0.25f);
   EXPECT_NEAR (view.block_r - view.block_l, 0.01f, 1e-6f);
   // The right edge goes from 0.5 to 0.75. X 0.74 is then 0.98 of the way through the stretched
   // content, and 0.8 - 0.6 * 0.98 = 0.212.
   drag_n (0.78f, 0.95f);   // twice as wide: the content stretched
   EXPECT_FLOAT_EQ (view.block_r, 0.75f);
   EXPECT_NEAR (value_at (0.5f), 0.5f, 1e-4f);
   EXPECT_NEAR (value_at (0.74f), 0.212f, 1e-4f);
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Block_Editor, RepeatFillsTilesAndKeepsTheFarEdge)
{
   set_block (0.25f, 0.5f);
   press_n (0.53f, 0.05f);
   ASSERT_EQ (view.block_op, View::OP_REPEAT_RIGHT);
   // Half the curve's width to the right makes room for two more tiles of 0.25, starting at 0.5
   // and 0.75. Both probes lie 0.05 into a tile and read 0.68.
   drag_n (1.03f, 0.05f);
   EXPECT_FLOAT_EQ (view.block_l, 0.25f);
   EXPECT_FLOAT_EQ (view.block_r, 1.f);
   for (float x : { 0.55f, 0.8f })
      EXPECT_NEAR (value_at (x), 0.68f, 1e-4f) << x;
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));

   // REPEAT left of a block near the start: the border tile keeps the period.
   release_n (1.f, 0.05f);
   set_block (0.6f, 0.8f);
   press_n (0.57f, 0.05f);
   ASSERT_EQ (view.block_op, View::OP_REPEAT_LEFT);
   const float v_in_block = value_at (0.65f);
   // The block is 0.2 wide, so tiles to the left start at 0.4, 0.2 and 0. The probes are 0.65 less
   // one, two and three widths.
   drag_n (-0.03f, 0.05f);
   EXPECT_NEAR (view.block_l, 0.f, 1e-6f);
   EXPECT_FLOAT_EQ (view.block_r, 0.8f);
   for (float x : { 0.45f, 0.25f, 0.05f })
      EXPECT_NEAR (value_at (x), v_in_block, 1e-3f) << x;
}

TEST_F (Block_Editor, RepeatRingWrapsAndNarrowBlocksStartNothing)
{
   set_block (0.25f, 0.5f);
   press_n (0.53f, 0.05f);
   ASSERT_EQ (view.block_op, View::OP_REPEAT_RIGHT);
   hold_shift (true);
   const juce::Point <float> p0 = pn (0.53f, 0.05f);
   // With Shift held, each one-pixel step moves the edge a little. After 49 of them the write
   // position is back at 1, so the ring has started over.
   for (int k = 1; k <= 49; ++k)
      view.mouseDrag (at (p0 + juce::Point <float> (float (k), 0.f)));
   EXPECT_EQ (view.tile_pos, 1);
   EXPECT_EQ (view.tile_flash [0].load (), 1.f);
   // The first step uncovered the first tile to the right.
   EXPECT_NEAR (view.tile_range [0] [0].load (), 0.5f, 1e-6f);
   EXPECT_NEAR (view.tile_range [0] [1].load (), 0.75f, 1e-6f);
   release_n (0.6f, 0.05f);

   // Edges a few hundred-thousandths apart would make tens of thousands of tiles.
   view.block_l = 0.30000f;
   view.block_r = 0.30004f;
   // The zone is set by hand and the press goes straight to the view's own handler, without a
   // hover that would choose the zone. A refused repeat leaves no operation and no working shape.
   view.block_zone = View::OP_REPEAT_RIGHT;
   view.GL_mouseDown (0.9f * view.scale_x, 0.05f * view.scale_y);
   EXPECT_EQ (view.block_op, View::OP_NONE);
   EXPECT_EQ (view.op_shapes [0], nullptr);
}

TEST_F (Block_Editor, EdgeAndStartDragsSnapUnlessShiftIsHeld)
{
   set_block (0.25f, 0.5f);
   press_n (0.51f, 0.5f);
   ASSERT_TRUE (view.edge_r_drag);
   // 0.7 * 16 = 11.2, so the nearest sixteenth is 11 / 16 = 0.6875.
   drag_n (0.7f, 0.5f);
   EXPECT_FLOAT_EQ (view.block_l, 0.25f);
   EXPECT_FLOAT_EQ (view.block_r, 0.6875f);   // the nearest sixteenth
   hold_shift (true);
   drag_n (0.7f, 0.5f);
   EXPECT_NEAR (view.block_r, 0.7f, 1e-5f);
   // A position beyond the left edge is ignored, so the edge keeps its last place at 0.7. An
   // expand in the same situation shrinks to its smallest width instead.
   drag_n (0.1f, 0.5f);   // cannot pass the fixed edge
   EXPECT_NEAR (view.block_r, 0.7f, 1e-5f);
   release_n (0.7f, 0.5f);
   hold_shift (false);

   set_block (0.25f, 0.5f);
   press_n (0.005f, -0.01f);
   ASSERT_TRUE (view.start_drag);
   drag_n (0.23f, -0.01f);
   EXPECT_FLOAT_EQ (view.edited_shape->ST, 0.25f);
   hold_shift (true);
   // The marker keeps the distance at which it was gripped: pressed at 0.005 and dragged to 0.23,
   // it lands at 0.225. A dragged block edge goes to the pointer itself.
   drag_n (0.23f, -0.01f);
   EXPECT_NEAR (view.edited_shape->ST, 0.225f, 1.f / view.scale_x);
   release_n (0.23f, -0.01f);

   // A double-click on the marker puts it back at 0.
   const juce::Point <float> marker = px (view.edited_shape->ST + 0.001f, 1.01f);
   view.mouseDoubleClick (at (marker));
   EXPECT_EQ (view.edited_shape->ST, 0.f);
}

TEST_F (Block_Editor, SelectionSetsTheBlockAndAClickClearsIt)
{
   view.Generate_Move_All_Select_Grid (false);
   press_n (0.2f, 0.5f);
   EXPECT_TRUE (view.selecting);
   // On sixteenths, 0.2 snaps to 3 / 16 = 0.1875 and 0.6 to 10 / 16 = 0.625. The joints at 0.25
   // and 0.5 lie between them, each marked once, at the start of its segment.
   drag_n (0.6f, 0.5f);
   EXPECT_FLOAT_EQ (view.block_l, 0.1875f);
   EXPECT_FLOAT_EQ (view.block_r, 0.625f);
   parent.take_ids ();
   release_n (0.6f, 0.5f);
   EXPECT_EQ (count_of (parent.take_ids (), 5084), 1);
   EXPECT_FALSE (view.selection_done);
   EXPECT_TRUE (view.edited_shape->segments [1]->sel_start);
   EXPECT_TRUE (view.edited_shape->segments [2]->sel_start);
   EXPECT_EQ (selected_points (), 2);

   // A press and release without a drag empties the block. The flash still remembers the old left
   // edge, 0.1875, because the block's own edges are already 0.
   press_n (0.9f, 0.5f);
   release_n (0.9f, 0.5f);
   EXPECT_EQ (view.block_l, 0.f);
   EXPECT_EQ (view.block_r, 0.f);
   EXPECT_EQ (view.block_flash.load (), 1.f);
   EXPECT_FLOAT_EQ (view.flash_l.load (), 0.1875f);
   EXPECT_EQ (selected_points (), 0);
   EXPECT_EQ (count_of (parent.take_ids (), 5084), 1);
}

TEST_F (Block_Editor, PressOnAPointOutsideTheBlockStartsASelection)
{
   set_block (0.25f, 0.5f);
   // Even a marked point doesn't start a point drag when it lies outside the block.
   view.edited_shape->segments [3]->sel_start = true;   // x 0.75
   press_n (0.75f, 0.2f);
   EXPECT_EQ (view.block_zone, 0);
   EXPECT_TRUE (view.selecting);
   EXPECT_FALSE (view.point_drag);
}

TEST_F (Block_Editor, DoubleClickSetsTheWholeBlockThenClearsIt)
{
   view.mouseDoubleClick (at (pn (0.9f, 0.5f)));
   EXPECT_EQ (view.block_l, 0.f);
   EXPECT_EQ (view.block_r, 1.f);
   for (size_t i = 0; i < segment_count (); ++i)
      EXPECT_TRUE (view.edited_shape->segments [i]->sel_start) << i;
   // The second double-click works as the opposite of the first: equal edges mean no block, and
   // the marks go with it.
   view.mouseDoubleClick (at (pn (0.9f, 0.5f)));
   EXPECT_EQ (view.block_l, view.block_r);
   EXPECT_EQ (view.block_flash.load (), 1.f);
   EXPECT_EQ (selected_points (), 0);
}

TEST_F (Block_Editor, VerticalPointMoveTiltsBeyondSeventeenPixels)
{
   view.mouseDoubleClick (at (pn (0.9f, 0.5f)));
   view.selection_done = false;
   const juce::Point <float> p = px (0.5f, 0.2f);
   view.mouseMove (at (p, {}));
   view.mouseDown (at (p));
   ASSERT_TRUE (view.point_drag);
   // Fifty pixels straight up lock the drag to the vertical axis, which is what lets sideways
   // movement tilt the points instead of moving them.
   view.mouseDrag (at (p + juce::Point <float> (0.f, -50.f)));
   EXPECT_EQ (view.axis_lock, 2);
   EXPECT_EQ (view.hint_id, 10);
   view.mouseDrag (at (p + juce::Point <float> (17.f, -50.f)));
   EXPECT_EQ (view.tilt.load (), 0.f);
   view.mouseDrag (at (p + juce::Point <float> (18.f, -50.f)));
   // The tilt starts where 13 * dx passes 230.5. At 17 pixels that is 221, so there is none; at 18
   // it is 234, which leaves 3.5 / scale_x. It is squared with its sign kept, so it grows slowly
   // at first.
   const float a = -(13.f * 18.f - 230.5f) / view.scale_x;
   EXPECT_FLOAT_EQ (view.tilt.load (), a * std::fabs (a));
   EXPECT_NEAR (view.mouse_xy [1].load (), 0.2f + 50.f / view.scale_y, 1e-3f);
   view.mouseUp (at (p + juce::Point <float> (18.f, -50.f)));
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Block_Editor, SnapListsHoldTheBreakPointsGridAndBlockSteps)
{
   view.grid_x = 4;
   // A grid of 4 steps by 0.25, and the same grid moved to the block's left edge adds 0.05, 0.55
   // and 0.8.
   set_block (0.3f, 0.5f);
   const std::vector <float> &sel = *view.select_grid;
   for (float v : { 0.25f, 0.5f, 0.75f, 0.f, 1.f, 0.05f, 0.3f, 0.55f, 0.8f })
      EXPECT_NE (std::find_if (sel.begin (), sel.end (), [v] (float x) { return std::fabs (x - v) < 1e-6f; }), sel.end ())
         << v;
   EXPECT_TRUE (std::is_sorted (sel.begin (), sel.end ()));

   view.Generate_Move_All_Block_Grid ();
   const std::vector <float> &blk = *view.block_grid;
   // Here steps of the block's width, 0.2, are counted from 0.3, giving 0.1, 0.7 and 0.9 beside
   // the shifted grid.
   for (float v : { 0.1f, 0.7f, 0.9f, 0.05f, 0.55f })
      EXPECT_NE (std::find_if (blk.begin (), blk.end (), [v] (float x) { return std::fabs (x - v) < 1e-6f; }), blk.end ())
         << v;
   EXPECT_EQ (std::adjacent_find (blk.begin (), blk.end ()), blk.end ());
}

TEST_F (Block_Editor, BlockSnapListStepsOnlyBlocksWideEnoughToRepeat)
{
   // Steps of the block's width exist only where REPEAT could run: a block
   // of edges a few ulps apart would otherwise list millions of them.
   struct Case
   {
      float width;
      bool steps;
   };
   const Case cases [] = { { 1.2e-7f, false }, { 0.0005f, false }, { 0.002f, true }, { 0.01f, true } };
   view.grid_x = 4;
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.width);
      view.block_l = 0.5f;
      view.block_r = 0.5f + c.width;
      view.Generate_Move_All_Block_Grid ();
      const std::vector <float> &blk = *view.block_grid;
      // Measured from the stored edges, since 0.5 + width is rounded to a float and the narrowest
      // case is only about two float steps wide.
      const float w = view.block_r - view.block_l;
      const auto has = [&blk] (float v) {
         // The tolerance has to be this small: two widths of the narrowest block are about 2.4e-7,
         // and a looser match would take the edge at 0.5 for such a step.
         return std::find_if (blk.begin (), blk.end (), [v] (float x) { return std::fabs (x - v) < 1e-7f; }) != blk.end ();
      };
      EXPECT_EQ (has (0.5f - 2.f * w), c.steps);
      EXPECT_EQ (has (0.5f + 2.f * w), c.steps);
      // Break points, their shifts, the grid and the grid moved to L.
      if (! c.steps)
      {
         EXPECT_LE (blk.size (), 20u);
      }
      // The grid itself stays.
      EXPECT_TRUE (has (0.25f));
      EXPECT_TRUE (has (0.75f));
   }
}

} // namespace
