/*
 * Drives the curve view with made-up pointer events and a stepped clock and checks what comes out:
 * the points of edited_shape, the hover hints, the ids its parent receives and the values the
 * drawing reads. Pointer events change the curve at once. A tick then passes the change to the
 * parent, moves the fades by the elapsed time and refreshes draw_copy for the render side. The
 * snap switch therefore needs update_SG_Current and a tick before a gesture depends on it. Since
 * take_ids also empties the list, a check sees only the ids sent after the previous one.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/ShapeTestHelpers.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"
#include "gui/shape_editor/Curve_View_Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

TEST_F (Curve_View, StartsAsBuilt)
{
   EXPECT_TRUE (view.isOpaque ());
   EXPECT_EQ (view.cover.load (), 1.f);
   EXPECT_EQ (view.wheel_accu, 0.5f);
   EXPECT_EQ (view.tool_mode, 0);
   EXPECT_TRUE (view.selection_done);
   ASSERT_EQ (segment_count (), 1u);
   shape_test::expect_seg (shape_test::seg_of (view.edited_shape->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
   // The seeds are four draws of 0..999998 from the given source.
   juce::Random source (1234);
   // The draws must come in the same order as in the view: both sources start from 1234, and a
   // swapped or extra draw would shift the later seeds.
   for (int k = 0; k < TAVO_SG_EDITOR_CURVE_GL::NBR_RND; ++k)
      EXPECT_EQ (view.rnd_base [k], source.nextInt (999999));
   TAVO_SG_EDITOR_CURVE_GL fresh (fake.platform ());
   EXPECT_TRUE (fresh.isTimerRunning ());
   EXPECT_EQ (fresh.getTimerInterval (), 3);
}

TEST_F (Curve_View, DrawingAreaKeepsTheSameMarginOnEverySide)
{
   // The margin is taken from the width on all four sides: 0.027 x 800 is 21.6, which leaves 800 -
   // 43.2 = 756.8 across and 600 - 43.2 = 556.8 down.
   EXPECT_NEAR (view.scale_x, 756.8f, 1e-3f);
   EXPECT_NEAR (view.scale_y, 556.8f, 1e-3f);
   const juce::Point <float> centre = view.to_area ({ 400.f, 300.f });
   EXPECT_NEAR (centre.x / view.scale_x, 0.5f, 1e-6f);
   EXPECT_NEAR (centre.y / view.scale_y, 0.5f, 1e-6f);
   // 2.7 % of the width on each side.
   const juce::Point <float> corner = view.to_area ({ 0.027f * 800.f, 0.027f * 800.f });
   EXPECT_NEAR (corner.x, 0.f, 1e-3f);
   EXPECT_NEAR (corner.y, 0.f, 1e-3f);

   // Wide and short: the area keeps a height of a pixel and maps finitely.
   view.setBounds (0, 0, 800, 40);
   // Two margins of 21.6 need 43.2 pixels, more than the 40 there are. Without a floor of one
   // pixel the height would be -3.2 and the mapping would turn over.
   EXPECT_GE (view.scale_y.load (), 1.f);
   use_zigzag ();
   for (float y : { 0.f, 20.f, 39.f })
   {
      view.mouseMove (at ({ 400.f, y }, {}));
      view.mouseDown (at ({ 400.f, y }));
      view.mouseDrag (at ({ 420.f, y + 1.f }));
      view.mouseUp (at ({ 420.f, y + 1.f }));
      EXPECT_TRUE (std::isfinite (view.mouse_xy [0].load ()));
      EXPECT_TRUE (std::isfinite (view.mouse_xy [1].load ()));
   }
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Curve_View, WheelStepsAtMostOncePerEventAndShiftZooms)
{
   const std::pair <float, std::vector <int>> cases [] = {
      { 0.1f, {} }, { 0.13f, { 5019 } }, { -0.13f, { 5020 } }, { 10.f, { 5019 } },
   };
   // The cases share one view and run in this order, so whatever an event leaves in the
   // accumulator is there for the next. A delta of 10 still yields one id: a large jump must not
   // become a burst of steps.
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.first);
      juce::MouseWheelDetails wheel {};
      wheel.deltaY = c.first;
      view.mouseWheelMove (at (px (0.5f, 0.5f), {}), wheel);
      EXPECT_EQ (parent.take_ids (), c.second);
   }

   juce::MouseWheelDetails wheel {};
   wheel.deltaY = -1.f;
   view.mouseWheelMove (at (px (0.5f, 0.5f), juce::ModifierKeys::shiftModifier), wheel);
   EXPECT_FLOAT_EQ (view.zoom, 0.6f);
   EXPECT_NEAR (view.scale_x, 0.946f * 0.6f * 800.f, 1e-3f);
   wheel.deltaY = 1.f;
   view.mouseWheelMove (at (px (0.5f, 0.5f), juce::ModifierKeys::shiftModifier), wheel);
   EXPECT_FLOAT_EQ (view.zoom, 1.f);
   EXPECT_TRUE (parent.take_ids ().empty ());
}

TEST_F (Curve_View, UnmovedClickErasesAnUnselectedPoint)
{
   use_zigzag ();
   click (0.f, 0.2f);   // the first point stays
   EXPECT_EQ (segment_count (), 4u);
   EXPECT_FALSE (view.just_erased);

   view.edited_shape->segments [3]->sel_start = true;
   click (0.75f, 0.8f); // a selected point stays
   EXPECT_EQ (segment_count (), 4u);

   // The zigzag falls from 0.8 at x 0.25 with a slope of 2.4, so 0.05 further on it stands at
   // 0.68. The press makes the point, and the release must not erase it as an unmoved click on an
   // existing point would.
   click (0.3f, 0.68f); // on the curve: a point is made and kept
   ASSERT_EQ (segment_count (), 5u);
   EXPECT_NEAR (view.edited_shape->segments [2]->X1, 0.3f, 0.002f);

   click (0.25f, 0.8f);
   EXPECT_EQ (segment_count (), 4u);
   EXPECT_TRUE (view.just_erased);
   EXPECT_NEAR (view.edited_shape->segments [1]->X1, 0.3f, 0.002f);
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));

   // The second click of a double-click on that spot selects nothing.
   click (0.25f, 0.8f);
   view.mouseDoubleClick (at (px (0.25f, 0.8f)));
   EXPECT_EQ (selected_points (), 0);
   EXPECT_EQ (segment_count (), 4u);
   // A double-click on empty space otherwise selects every point.
   view.mouseDoubleClick (at (px (0.25f, 0.8f)));
   EXPECT_EQ (selected_points (), 5);
}

TEST_F (Curve_View, DoubleClickStraightensControlsAndLinksTheEnds)
{
   set_curve (shape_test::make_shape ({ { 0.f, 0.f, 0.2f, 0.8f, 0.5f, 1.f }, { 0.5f, 1.f, 0.3f, 0.1f, 1.f, 0.4f } }));
   // A control selected elsewhere goes along: double-clicking the first segment's control must
   // straighten the second one too.
   view.edited_shape->segments [1]->sel_handle = true;
   // The first segment's control lies at (0.1, 0.8).
   view.mouseDoubleClick (at (px (0.1f, 0.8f)));
   for (const TAVO_SHAPE_SEGMENT *seg : view.edited_shape->segments)
   {
      EXPECT_EQ (seg->CX, 0.5f);
      EXPECT_EQ (seg->CY, 0.5f);
   }

   view.mouseDoubleClick (at (px (0.f, 0.f)));
   EXPECT_TRUE (view.edited_shape->LI);
   // Linking gives the first point the value of the last, 0.4, so the double-click that unlinks
   // has to aim at (0, 0.4).
   EXPECT_EQ (view.edited_shape->segments [0]->Y1, 0.4f);
   view.mouseDoubleClick (at (px (0.f, 0.4f)));
   EXPECT_FALSE (view.edited_shape->LI);
}

TEST_F (Curve_View, ControlsAndTheEndPointFollowThePointer)
{
   set_curve (shape_test::make_shape ({ { 0.f, 0.f, 0.2f, 0.8f, 0.5f, 1.f }, { 0.5f, 1.f, 0.5f, 0.5f, 1.f, 0.4f } }));
   // The control at (0.1, 0.8) goes where the pointer goes.
   press (0.1f, 0.8f);
   EXPECT_EQ (view.point_indices [TAVO_SG_EDITOR_CURVE_GL::PI_DRAG_CONTROL], 0);
   drag (0.2f, 0.6f);
   const TAVO_SHAPE_SEGMENT *seg = view.edited_shape->segments [0];
   // CX and CY are fractions of the segment, so the position is rebuilt from them. For (0.2, 0.6)
   // in a segment 0.5 wide and 1 high they come to 0.4 and 0.6. The tolerance of 0.002 is about
   // one pixel of 556.8.
   EXPECT_NEAR (seg->X1 + seg->CX * seg->dX, 0.2f, 2e-3f);
   EXPECT_NEAR (seg->Y1 + seg->CY * seg->dY, 0.6f, 2e-3f);
   release (0.2f, 0.6f);

   // A selected end point takes the selected points with it.
   use_zigzag ();
   view.edited_shape->segments [3]->sel_start = true;
   view.edited_shape->segments [3]->sel_end = true;
   press (1.f, 0.2f);
   EXPECT_EQ (view.point_indices [TAVO_SG_EDITOR_CURVE_GL::PI_DRAG_END], 3);
   drag (1.f, 0.3f);
   const TAVO_SHAPE_SEGMENT *last = view.edited_shape->segments [3];
   // The pointer rises by 0.1 and both selected points rise with it, from 0.2 to 0.3 and from 0.8
   // to 0.9. Their x values stay exactly as they were.
   EXPECT_NEAR (last->Y2, 0.3f, 2e-3f);
   EXPECT_EQ (last->X2, 1.f);
   EXPECT_NEAR (last->Y1, 0.9f, 2e-3f);
   EXPECT_EQ (last->X1, 0.75f);
   release (1.f, 0.3f);
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Curve_View, DoubleClickOnASelectedPointRemovesEverySelectedPoint)
{
   use_zigzag ();
   for (int i : { 0, 1, 3 })
      view.edited_shape->segments [i]->sel_start = true;
   view.mouseDoubleClick (at (px (0.25f, 0.8f)));
   // Points 1 and 3 go, which leaves two of four segments. Point 0 is selected too but has to stay
   // because the curve starts there; it only loses its selection.
   ASSERT_EQ (segment_count (), 2u);
   EXPECT_EQ (view.edited_shape->segments [1]->X1, 0.5f);
   EXPECT_EQ (selected_points (), 0);
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Curve_View, DragsSnapToTheGridOrToNinetySixthsWhileSticky)
{
   auto sg = generator_of ({ 0.5f });
   sg->data->SG_GRID_SNAP = 1;
   view.update_SG_Current (sg.get ());
   use_zigzag ();
   tick ();
   ASSERT_TRUE (view.snap_on);
   press (0.25f, 0.8f);
   drag (0.3f, 0.63f);
   const TAVO_SHAPE_SEGMENT *seg = view.edited_shape->segments [1];
   // The pointer's 0.3 is 4.8 cells of 16 and snaps to 5; 0.63 is 10.08 cells and snaps to 10.
   EXPECT_FLOAT_EQ (seg->X1, 5.f / 16.f);
   EXPECT_FLOAT_EQ (seg->Y1, 10.f / 16.f);
   release (0.3f, 0.63f);

   // Snap off, a final label asking for fine steps: 1/96 in value only.
   sg->data->SG_GRID_SNAP = 0;
   std::strcpy (sg->data->SG_FINAL_LABEL, "Gain:AnSnap:");
   view.update_SG_Current (sg.get ());
   EXPECT_TRUE (view.ansnap);
   use_zigzag ();
   tick ();
   const float x0 = 0.25f;
   press (x0, 0.8f);
   // This target is 57.9 steps of 1/96, just off a step, so a sticky value of 58/96 can be told
   // from a free one.
   const float target = 0.6f + 0.3f / 96.f;
   drag (x0 + 0.05f, target);
   seg = view.edited_shape->segments [1];
   EXPECT_TRUE (on_steps (seg->Y1, 96)) << seg->Y1;
   EXPECT_FALSE (on_steps (seg->X1, 96)) << seg->X1;

   // A shake: two quick reversals; the second is fast enough.
   fake.clock.advance (20);
   drag (x0 + 0.05f, target);
   fake.clock.advance (50);
   // Speed decides whether a reversal counts, so the clock is advanced by hand: here 0.08 of the
   // width, about 60 pixels, passes in 50 ms.
   drag (x0 - 0.03f, target);
   EXPECT_EQ (view.sticky, 3);
   fake.clock.advance (50);
   drag (x0 + 0.05f, target);
   EXPECT_EQ (view.sticky, 0);
   EXPECT_EQ (seg->display_start, 3.f);
   // The drag is repeated so that the point is placed once with stickiness already off; only then
   // is its value compared with the raw target.
   drag (x0 + 0.05f, target);
   EXPECT_FALSE (on_steps (seg->Y1, 96)) << seg->Y1;
   EXPECT_NEAR (seg->Y1, target, 2.f / view.scale_y);
   release (x0 + 0.05f, target);
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Curve_View, ADragReachesTheEngineOncePerTick)
{
   use_zigzag ();
   press (0.25f, 0.8f);
   // Six moves fall before the first tick. They must be gathered into a single 5004, and the
   // second tick, with nothing new to pass on, must not send another.
   for (int k = 1; k <= 6; ++k)
      drag (0.25f, 0.8f - 0.02f * float (k));
   tick ();
   tick ();
   std::vector <int> ids = parent.take_ids ();
   EXPECT_EQ (count_of (ids, 5004), 1);
   // Every tick of a drag without a block span says so.
   EXPECT_EQ (count_of (ids, 5089), 2);

   // Hidden, the view keeps its edit until it is shown again.
   drag (0.25f, 0.5f);
   parent.setVisible (false);
   tick ();
   EXPECT_EQ (count_of (parent.take_ids (), 5004), 0);
   parent.setVisible (true);
   tick ();
   EXPECT_EQ (count_of (parent.take_ids (), 5004), 1);

   release (0.25f, 0.5f);
   ids = parent.take_ids ();
   // The release sends its 5089 at once, while the 5004 for the edit waits for the next tick.
   EXPECT_EQ (count_of (ids, 5089), 1);
   tick ();
   EXPECT_EQ (count_of (parent.take_ids (), 5004), 1);
   view.mouseUp (at (px (0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier));
   EXPECT_EQ (parent.take_ids (), std::vector <int> { 5001 });
}

TEST_F (Curve_View, HoverHints)
{
   use_zigzag ();
   move (0.3f, 0.68f);
   EXPECT_EQ (view.hint_id, 4);
   EXPECT_EQ (fake.keys.cursor_of (view), juce::MouseCursor::CrosshairCursor);
   EXPECT_EQ (parent.take_ids (), std::vector <int> { 5090 });
   move (0.9f, 0.95f);
   EXPECT_EQ (view.hint_id, 5);
   EXPECT_EQ (fake.keys.cursor_of (view), juce::MouseCursor::NormalCursor);
   move (0.25f, 0.8f);
   EXPECT_EQ (view.hint_id, 0);
   EXPECT_EQ (view.point_indices [TAVO_SG_EDITOR_CURVE_GL::PI_HOVER_START], 1);
   view.edited_shape->segments [1]->sel_start = true;
   move (0.25f, 0.8f);
   EXPECT_EQ (view.hint_id, 1);
   EXPECT_TRUE (view.hover_sel_point);

   set_curve (shape_test::make_shape ({ { 0.f, 0.f, 0.2f, 0.8f, 1.f, 1.f } }));
   move (0.2f, 0.8f);
   EXPECT_EQ (view.hint_id, 6);
   EXPECT_EQ (view.point_indices [TAVO_SG_EDITOR_CURVE_GL::PI_HOVER_CONTROL], 0);

   // An armed pencil comes before the control under the pointer: this spot gave hint 6 a moment
   // ago and now gives 3.
   view.pencil_armed = true;
   move (0.2f, 0.8f);
   EXPECT_EQ (view.hint_id, 3);
   parent.take_ids ();
}

TEST_F (Curve_View, SelectionRectangleOpensBeyondSevenPixels)
{
   use_zigzag ();
   press (0.7f, 0.9f);
   // Seven pixels sideways is not yet beyond the limit, and the 40 pixels downwards do not make up
   // for it, so a long move along one axis is not enough.
   view.mouseDrag (at (px (0.7f, 0.9f) + juce::Point <float> (7.f, 40.f)));
   EXPECT_EQ (selected_points (), 0);
   EXPECT_FALSE (view.sel_rect_shown);
   // The rectangle now covers x 0.7 to 0.8 and y 0.7 to 0.9, which takes in only the point at
   // (0.75, 0.8).
   drag (0.8f, 0.7f);
   EXPECT_TRUE (view.sel_rect_shown);
   EXPECT_TRUE (view.edited_shape->segments [3]->sel_start);
   EXPECT_EQ (selected_points (), 1);
   release (0.8f, 0.7f);
   EXPECT_FALSE (view.sel_rect_shown);
   EXPECT_EQ (selected_points (), 1);
   // A click on empty space clears the selection.
   click (0.9f, 0.95f);
   EXPECT_EQ (selected_points (), 0);
}

TEST_F (Curve_View, StepPencilDrawsTheLevelItShows)
{
   auto sg = generator_of ({ 0.5f });
   sg->data->SG_GRID_SNAP = 1;
   view.update_SG_Current (sg.get ());
   tick ();
   view.tool_mode = TAVO_SG_EDITOR_CURVE_GL::TOOL_STEP_PENCIL;
   view.pencil_armed = true;
   const float x = 0.4f;
   // The value lies in the middle of row 7 counted from the top, at 7.5 / 16. pencil_y is measured
   // downwards as well, so it shows 7/16, and the level drawn into the curve is 1 - 7/16 = 0.5625.
   const float value = 1.f - 7.5f / 16.f;
   move (x, value);
   const float shown = view.pencil_y;
   EXPECT_FLOAT_EQ (shown, 7.f / 16.f);
   press (x, value);
   drag (x, value);
   EXPECT_FLOAT_EQ (view.pencil_y, shown);
   const float drawn = view.edited_shape->get_value_at_X_Position (0.4f, view.bezier);
   EXPECT_FLOAT_EQ (drawn, 1.f - shown);
   // The column of the grid under the pointer.
   EXPECT_FLOAT_EQ (view.pencil_col [0], 6.f / 16.f);
   EXPECT_FLOAT_EQ (view.pencil_col [1], 7.f / 16.f);
   release (x, value);
   EXPECT_FALSE (view.pencil_stroke);
   EXPECT_EQ (view.engine_update, 2);

   // A fast stroke fills every column it crosses.
   view.edited_shape->clear_segments ();
   // The curve starts flat at 0.5, so a column missed by the single jump from 0.02 to 0.98 would
   // still read 0.5 instead of 0.75.
   view.edited_shape->segments.push_back (new TAVO_SHAPE_SEGMENT (0.f, 0.5f, 0.5f, 0.5f, 1.f, 0.5f));
   press (0.02f, 0.75f);
   drag (0.98f, 0.75f);
   for (int c = 0; c < 16; ++c)
      EXPECT_NEAR (view.edited_shape->get_value_at_X_Position ((float (c) + 0.5f) / 16.f, view.bezier), 0.75f, 1e-6f) << c;
   release (0.98f, 0.75f);
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Curve_View, EditsTheCurveTheMorphPoints)
{
   auto four = generator_of ({ 0.1f, 0.2f, 0.3f, 0.4f });
   // Entry 4 is the morph position among the curves: 0.5 with four curves picks index 2, and the 1
   // set further down picks the last, index 3. The constant levels tell which curve was loaded.
   four->data->SGC_GUI_CURRENT_IN [4] = 0.5f;
   four->data->ID_LV = 2;
   four->data->ID_FX = 5;
   four->data->ID_SG = 7;
   view.update_SG_Current (four.get ());
   EXPECT_EQ (view.shape_index, 2);
   EXPECT_EQ (view.edited_shape->segments [0]->Y1, 0.3f);
   EXPECT_EQ (view.SG_id [1], 2);
   EXPECT_EQ (view.SG_id [2], 5);
   EXPECT_EQ (view.SG_id [3], 7);
   EXPECT_FALSE (view.ansnap);

   four->data->SGC_GUI_CURRENT_IN [4] = 1.f;
   view.repeat_count = 4;
   view.reset_SG_SHAPE_SELECT ();
   EXPECT_EQ (view.shape_index, 3);
   EXPECT_EQ (view.repeat_count, -1);
   // A change of curve takes a new capture snapshot.
   EXPECT_EQ (view.capture_shape->segments [0]->Y1, 0.4f);

   auto one = generator_of ({ 0.7f });
   // The position is 0.5 as before, but with a single curve the index has to stay at 0.
   one->data->SGC_GUI_CURRENT_IN [4] = 0.5f;
   view.update_SG_Current (one.get ());
   EXPECT_EQ (view.shape_index, 0);
   EXPECT_EQ (view.edited_shape->segments [0]->Y1, 0.7f);
}

TEST_F (Curve_View, ColoursFromTheGeneratorOrTheLevelPalette)
{
   auto sg = generator_of ({ 0.5f });
   sg->data->SG_GUI_SHOWS_AS = 5;
   std::fill (std::begin (sg->data->SG_COLOR), std::end (sg->data->SG_COLOR), 0);
   sg->data->SG_COLOR [9] = int32_t (0xff112233u);
   sg->data->SG_COLOR_DEFAULT = 3;
   view.update_SG_Current (sg.get ());
   tick ();
   EXPECT_EQ (view.colors [0], 0xff000000u);
   EXPECT_EQ (view.colors [1], 0xff7388a8u);
   EXPECT_EQ (view.colors [2], 0xff112233u);
   EXPECT_EQ (view.colors [3], 0xff7388a8u);
   EXPECT_TRUE (view.color_fallback);
   EXPECT_EQ (view.colors [5], 0xffddddddu);

   sg->data->SG_GUI_SHOWS_AS = 0;
   // The new setting is picked up by the tick alone, without another update_SG_Current.
   tick ();
   EXPECT_EQ (view.colors [0], 0xff0d0d0du);
   EXPECT_EQ (view.colors [5], 0xffffffffu);
}

TEST_F (Curve_View, FadesFollowTheClock)
{
   view.point_drag = true;
   for (int k = 0; k < 5; ++k)
      tick (10);
   // Five ticks of 10 ms make 0.05 s: the fade rises by 12 per second to 0.6, then falls by 5 per
   // second, losing 0.25.
   EXPECT_NEAR (view.point_drag_fade, 0.6f, 1e-4f);
   view.point_drag = false;
   for (int k = 0; k < 5; ++k)
      tick (10);
   EXPECT_NEAR (view.point_drag_fade, 0.35f, 1e-4f);

   view.repeat_flash = 1.f;
   view.repeat_count = 3;
   for (int k = 0; k < 50; ++k)
      tick (10);
   // After 0.5 s at 0.76 per second, 0.38 is gone. repeat_count keeps its value while the flash
   // lasts and is back at -1 once the flash has reached 0.
   EXPECT_NEAR (view.repeat_flash, 0.62f, 1e-4f);
   EXPECT_EQ (view.repeat_count, 3);
   for (int k = 0; k < 100; ++k)
      tick (10);
   EXPECT_EQ (view.repeat_flash, 0.f);
   EXPECT_EQ (view.repeat_count, -1);
}

TEST_F (Curve_View, TickPreparesTheDrawingCopyAndTheValueLabel)
{
   use_zigzag ();
   move (0.25f, 0.8f);
   for (int k = 0; k < 5; ++k)
      tick (10);
   EXPECT_TRUE (view.value_label_shown);
   // The label counts whole steps of 1/96 and rounds down: 0.8 x 96 = 76.8 shows as 76.
   EXPECT_EQ (view.value_label_number, int (std::floor (0.8f * 96.f)));
   const TAVO_SHAPE_SEGMENT *seg = view.edited_shape->segments [1];
   EXPECT_NEAR (seg->highlight_start, 0.4f, 1e-4f);
   ASSERT_EQ (view.draw_copy->segments.size (), 4u);
   EXPECT_TRUE (view.draw_copy->segments [3]->is_last);
   // The highlight grows by 0.08 per tick. The tolerance of 0.1 leaves room for a copy that is one
   // such step behind the edited curve.
   EXPECT_NEAR (view.draw_copy->segments [1]->highlight_start, 0.4f, 0.1f);

   // The preview replaces the curve in the copy while it is shown.
   view.preview_shape->clear_segments ();
   view.preview_shape->segments.push_back (new TAVO_SHAPE_SEGMENT (0.f, 0.3f, 0.5f, 0.5f, 1.f, 0.3f));
   view.show_preview = true;
   tick ();
   ASSERT_EQ (view.draw_copy->segments.size (), 1u);
   move (0.9f, 0.95f);
   EXPECT_FALSE (view.show_preview);
   tick ();
   EXPECT_EQ (view.draw_copy->segments.size (), 4u);
   EXPECT_FALSE (view.value_label_shown);
}

TEST_F (Curve_View, EnterAndExit)
{
   view.pencil_col [0] = 0.25f;
   view.pencil_col [1] = 0.5f;
   view.mouseExit (at (px (0.5f, 0.5f), {}));
   EXPECT_TRUE (view.mouse_outside);
   EXPECT_EQ (view.pencil_col [0], 0.f);
   EXPECT_EQ (view.pencil_col [1], 0.f);
   view.mouseEnter (at (px (0.5f, 0.5f), {}));
   EXPECT_FALSE (view.mouse_outside);
}

TEST_F (Curve_View, ClickOverlayRecordsPresses)
{
   view.click_overlay = true;
   view.mouseDown (at ({ 120.f, 80.f }, juce::ModifierKeys::rightButtonModifier));
   EXPECT_EQ (view.click_flash_r, 1.f);
   EXPECT_EQ (view.click_px [0], 120.f);
   view.mouseDoubleClick (at ({ 100.f, 90.f }));
   EXPECT_EQ (view.click_flash_l, 1.f);
   EXPECT_TRUE (view.click_double);
   for (int k = 0; k < 10; ++k)
      tick (10);
   // The flash fades by 3.4 per second, so 0.1 s takes 0.34 away.
   EXPECT_NEAR (view.click_flash_l, 1.f - 0.34f, 1e-4f);
}

// The tick and a frame never run their phases at once; the curve copy the
// frame reads is never seen while the tick writes it. An overlap is a race
// that the thread sanitizer reports.
TEST_F (Curve_View, TicksAndFramesNeverOverlap)
{
   use_zigzag ();
   std::atomic <bool> stop { false };
   std::atomic <int> overlaps { 0 };
   std::atomic <int> frames { 0 };
   // This thread stands in for the renderer. It uses the locals by reference, so it has to be
   // joined before the test returns.
   std::thread render ([&] {
      while (! stop.load ())
      {
         // The outer hand-over covers the whole frame and the inner one only the reading of
         // draw_copy. They are released in reverse order, the copy first.
         view.hand_over.begin_render ();
         if (view.hand_over.is_updating ())
            ++overlaps;
         view.copy_hand_over.begin_render ();
         {
            const juce::ScopedLock lock (view.draw_lock);
            // The sum is there to read every segment; testing it keeps the reads in use, and a
            // result that is not finite counts as an overlap.
            float sum = 0.f;
            for (const TAVO_SHAPE_SEGMENT_Short *seg : view.draw_copy->segments)
               sum += seg->X1 + seg->highlight_start;
            if (! std::isfinite (sum))
               ++overlaps;
         }
         view.copy_hand_over.end_render ();
         const float seen = view.intro_fade + float (view.colors [3] & 1u);
         if (! std::isfinite (seen))
            ++overlaps;
         view.hand_over.end_render ();
         ++frames;
      }
   });
   for (int k = 0; k < 300; ++k)
   {
      move (0.25f + 0.001f * float (k % 7), 0.8f);
      tick (1);
   }
   // If the render thread got little time so far, ticking goes on until at least ten frames have
   // run; otherwise the test could pass with hardly anything checked.
   while (frames.load () < 10)
      tick (1);
   stop = true;
   render.join ();
   EXPECT_EQ (overlaps.load (), 0);
   parent.take_ids ();
}

TEST_F (Curve_View, APencilDrawnPeakDragsAsOnePoint)
{
   auto sg = generator_of ({ 0.5f });
   sg->data->SG_GRID_X = 8;
   view.update_SG_Current (sg.get ());
   tick ();
   // A zigzag with the line pencil, one cell at a time, the pointer in each
   // cell's right half: every line starts where the curve left of it ends.
   view.tool_mode = TAVO_SG_EDITOR_CURVE_GL::TOOL_LINE_PENCIL;
   view.pencil_armed = true;
   const float levels [] = { 0.2f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f };
   press (0.1f, levels [0]);
   for (int c = 0; c < 8; ++c)
   {
      drag ((float (c) + 0.8f) / 8.f, levels [c]);
      drag ((float (c) + 0.9f) / 8.f, levels [c]);
   }
   release (0.99f, levels [7]);
   // The point editor, as the panel chooses it.
   view.pencil_armed = false;
   view.tool_mode = TAVO_SG_EDITOR_CURVE_GL::TOOL_POINTS;
   view.selection_done = true;
   const auto &segs = view.edited_shape->segments;
   // One break point per cell edge: no segment stands upright between two
   // ends a hair apart.
   ASSERT_EQ (segs.size (), 8u);
   // The ends must be exactly equal, not merely close. A tiny gap would leave two points on one
   // spot, and a drag could then take only one of them along.
   for (size_t i = 1; i < segs.size (); ++i)
      EXPECT_EQ (segs [i]->Y1, segs [i - 1]->Y2) << i;

   // The peak at 0.25 dragged up moves both lines' ends.
   const float peak = segs [1]->Y2;
   press (0.25f, peak);
   drag (0.25f, 0.95f);
   release (0.25f, 0.95f);
   // Reading 0.0001 on either side catches a drag that moved only one line's end, as the other
   // side would still be near the old peak.
   const float left = view.edited_shape->get_value_at_X_Position (0.25f - 1e-4f, view.bezier);
   const float right = view.edited_shape->get_value_at_X_Position (0.25f + 1e-4f, view.bezier);
   EXPECT_NEAR (left, 0.95f, 0.01f);
   EXPECT_NEAR (right, 0.95f, 0.01f);
}

TEST_F (Curve_View, TicksRepaintTheOverlayWhileItsFadesMoveAndNotAfter)
{
   // Counts every repaint request that reaches the view.
   struct Repaint_Counter : public juce::CachedComponentImage
   {
      void paint (juce::Graphics &) override {}
      // JUCE stops handling a repaint when this returns false, so the request is counted and goes
      // no further.
      bool invalidateAll () override { return ++count, false; }
      bool invalidate (const juce::Rectangle <int> &) override { return ++count, false; }
      void releaseResources () override {}
      int count = 0;
   };
   // The component takes ownership of the counter, and setting a null image at the end deletes it.
   // The raw pointer must not be used after that.
   auto *repaints = new Repaint_Counter;
   view.setCachedComponentImage (repaints);
   // Ticks over a second: the repaints asked for, and the fade at the end.
   const auto second = [&] (const float &fade) {
      repaints->count = 0;
      for (int k = 0; k < 100; ++k)
         tick (10);
      // The fade comes in by reference, so this is its value after the ticks, not the one at the
      // call.
      return std::make_pair (repaints->count, fade);
   };
   // Everything else at rest first.
   second (view.intro_fade);

   struct Case
   {
      const char *what;
      std::function <void ()> change;
      const float *fade;
      float settled;
      int steps;   // 10 ms steps to settle: 1/(5.5 x 0.01), 1/(2.9 x 0.01)
   };
   // The order matters, because a fade starts where the case before it ended: switching off needs
   // the 1 that switching on left behind.
   const Case cases [] = {
      { "block editor on", [this] { view.block_mode = true; }, &view.block_fade, 1.f, 19 },
      { "block editor off", [this] { view.block_mode = false; }, &view.block_fade, 0.f, 19 },
      { "tool hovered", [this] { view.hover_slot = view.hover_slot_last = 23; }, &view.hover_slot_fade, 1.f, 35 },
      { "tool left", [this] { view.hover_slot = -1; }, &view.hover_slot_fade, 0.f, 35 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      c.change ();
      const auto moving = second (*c.fade);
      EXPECT_EQ (moving.second, c.settled);
      // Each step of the fade asked for a repaint.
      EXPECT_GE (moving.first, c.steps - 1);
      // A further second with the fade settled must ask for no repaint at all, or an idle editor
      // would keep drawing.
      EXPECT_EQ (second (*c.fade).first, 0);
   }
   view.setCachedComponentImage (nullptr);
}
