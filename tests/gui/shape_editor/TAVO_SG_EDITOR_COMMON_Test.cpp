/*
 * Drives the shape editor panel through numbered command messages and checks what its three
 * children, the generator's data and the engine queue look like afterwards. A test posts an id to
 * the panel, delivers the pending messages, then reads fields of the curve view, tool panel or
 * browser, or takes the queued records. Time and cursors come from a fake platform, and the timers
 * of the fixture's children are stepped by hand. Two further tests stand apart: one checks the
 * static index function, the other opens, re-points and hides the panel through the root window.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"

#include "core/COMMAND_POST.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_KNOB_SHOW.h"
#include "gui/widgets/TAVO_SG_EDITOR_BUTTON.h"
#include "modulation/SHAPE_DRAW_Data.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/ShapeTestHelpers.h"

#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using B = TAVO_SG_EDITOR_BUTTON;
using View = TAVO_SG_EDITOR_CURVE_GL;
using Rect = juce::Rectangle <int>;

// A generator of n flat shapes with its Morph control at morph.
std::unique_ptr <SG> generator (int n, float morph = 0.f)
{
   // Shape i is a level line at 0.2 + 0.1 * i, so three shapes sit at 0.2, 0.3 and 0.4 and can be
   // told apart by height.
   auto sg = std::make_unique <SG> ();
   // The list is emptied first so that it ends up with exactly n shapes, and with none when n is
   // 0.
   sg->clear_SG_LFO_SHAPE ();
   for (int i = 0; i < n; ++i)
   {
      auto *s = new TAVO_SHAPE_Store ();
      s->clear_segments ();
      s->add_segment (0.f, 0.2f + 0.1f * float (i), 0.5f, 0.5f, 1.f, 0.2f + 0.1f * float (i));
      sg->SG_LFO_SHAPE.push_back (s);
   }
   sg->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = morph;
   // These four ids come back as a, b, c and d, in this order, in the records checked further
   // down: 1, 2, 0, 7.
   sg->data->ID_RK = 1;
   sg->data->ID_LV = 2;
   sg->data->ID_FX = 0;
   sg->data->ID_SG = 7;
   return sg;
}

// The panel 1000 x 600 on a recording root, with a three-shape generator;
// the children's timers are stopped so that the tests step them.
class Shape_Editor : public ::testing::Test
{
protected:
   // The members are built before this body runs, so the platform, the generator and the root are
   // ready when the panel is made from them.
   Shape_Editor ()
   {
      editor = std::make_unique <TAVO_SG_EDITOR_COMMON> (fake.platform (), sg.get (), 0, 0, 0, 0, nullptr);
      editor->set_bezier (&shape_test::table ());
      root.setBounds (0, 0, 1000, 600);
      root.setVisible (true);
      root.addAndMakeVisible (*editor);
      editor->setBounds (0, 0, 1000, 600);
      view ().stopTimer ();
      panel ().stopTimer ();
      editor->shape_browser->stopTimer ();
      // The clock and the view's last tick start equal, so the first tick a test steps sees only
      // the time that test has advanced.
      fake.clock.ms = 100000;
      view ().last_tick_ms = fake.clock.ms;
      // Ids and records left by the setup are dropped here; otherwise the tests that expect an
      // empty or one-entry queue would count them too.
      root.take_ids ();
      COMMAND_POST_delete_list (editor->POST_list);
      COMMAND_POST_delete_list (panel ().POST_list);
   }

   ~Shape_Editor () override
   {
      // The panel goes first, while the root and the generator it points to still exist. Messages
      // still pending are delivered after that, and the records the tests took are deleted last.
      editor.reset ();
      velq_test::Recording_Parent::deliver ();
      COMMAND_POST_delete_list (taken);
   }

   View &view () { return *editor->curve_view; }
   TAVO_SG_EDITOR_PROPS &panel () { return *editor->tool_panel; }

   // Handles id as the panel does when a child posts it, then whatever
   // that posts in turn.
   void command (int id)
   {
      // JUCE queues a command message instead of handling it at once, so without the delivery that
      // follows, the checks would run before the panel has seen the id.
      editor->postCommandMessage (id);
      velq_test::Recording_Parent::deliver ();
   }

   // The records the panel queued for the engine.
   std::vector <COMMAND_POST *> take ()
   {
      // The pointers leave the panel's queue and are also noted in taken, so a record stays valid
      // for the rest of the test and is deleted once, at teardown. A second call returns only what
      // was queued since.
      std::vector <COMMAND_POST *> out = editor->POST_list;
      editor->POST_list.clear ();
      taken.insert (taken.end (), out.begin (), out.end ());
      return out;
   }

   // Gives the edited shape four segments between five points. Segment 1, which many tests use,
   // falls from 0.8 at X 0.25 to 0.2 at X 0.5.
   void use_zigzag ()
   {
      auto shape = shape_test::make_polyline ({ { 0.f, 0.2f }, { 0.25f, 0.8f }, { 0.5f, 0.2f }, { 0.75f, 0.8f }, { 1.f, 0.2f } });
      view ().edited_shape->clear_segments ();
      for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
         view ().edited_shape->segments.push_back (seg);
      // The segments now belong to the edited shape. Clearing the source list keeps the same
      // pointers from being held by two shapes when the temporary one is destroyed.
      shape->segments.clear ();
   }

   // Adds up marks, not places: an inner joint is the end of one segment and the start of the
   // next, so a joint marked on both sides counts twice.
   int selected_points ()
   {
      int n = 0;
      for (const TAVO_SHAPE_SEGMENT *seg : view ().edited_shape->segments)
         n += int (seg->sel_start) + int (seg->sel_handle) + int (seg->sel_end);
      return n;
   }

   velq_test::TempUserFolder user;
   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent root;
   // Declared before the panel because the panel keeps a plain pointer to it; members are
   // destroyed in reverse order.
   std::unique_ptr <SG> sg = generator (3, 0.75f);
   std::unique_ptr <TAVO_SG_EDITOR_COMMON> editor;
   // Holds the records handed out by take () until the destructor deletes them.
   std::vector <COMMAND_POST *> taken;
};

TEST_F (Shape_Editor, BuildsItsChildrenInOrderWithTheirParts)
{
   // A second panel is built because the fixture's own has already been resized, given a table and
   // had its timers stopped. This one still shows the state the constructor leaves.
   auto fresh = std::make_unique <TAVO_SG_EDITOR_COMMON> (fake.platform (), sg.get (), 0, 0, 0, 0, nullptr);
   TAVO_SG_EDITOR_COMMON &e = *fresh;
   ASSERT_EQ (e.getNumChildComponents (), 3);
   EXPECT_EQ (e.getChildComponent (0), e.curve_view);
   EXPECT_EQ (e.getChildComponent (1), e.tool_panel);
   EXPECT_EQ (e.getChildComponent (2), e.shape_browser);
   EXPECT_EQ (e.getBounds (), Rect (0, 0, 600, 400));
   EXPECT_FLOAT_EQ (e.split_ratio, 0.75f);
   EXPECT_FALSE (e.browser_shown);
   EXPECT_TRUE (e.browser_dirty);
   // Three shapes with Morph at 0.75 give 0.75 * 2 = 1.5, which rounds up to index 2.
   EXPECT_EQ (e.shape_index, 2);
   EXPECT_EQ (e.SG_current, sg.get ());
   // The ids stay 0 although the generator carries 1, 2, 0 and 7, so building the panel does not
   // copy them.
   for (int v : e.SG_id)
      EXPECT_EQ (v, 0);
   EXPECT_EQ (e.bezier, nullptr);

   // JUCE reports 0 for a stopped timer, so these values show both the interval in milliseconds
   // and that the timers are running.
   EXPECT_EQ (e.curve_view->getTimerInterval (), 3);
   EXPECT_EQ (e.tool_panel->getTimerInterval (), 10);
   EXPECT_EQ (e.shape_browser->getTimerInterval (), 10);
   for (int k = 0; k < TAVO_SG_EDITOR_PROPS::NBR_BUTTONS; ++k)
      EXPECT_EQ (e.tool_panel->buttons [k]->kind, k);
   for (int i = 0; i < TAVO_SG_EDITOR_PROPS::NBR_KNOBS; ++i)
      EXPECT_NE (e.tool_panel->knobs [i], nullptr);
   EXPECT_TRUE (e.tool_panel->help->text_only);
   EXPECT_NE (e.tool_panel->draw_data, nullptr);
   EXPECT_NE (e.tool_panel->draw_data, e.curve_view->draw_data);
   for (int i = 0; i < 3; ++i)
      EXPECT_NE (e.tool_panel->thumbnails [i], nullptr);
   EXPECT_EQ (e.tool_panel->thumbnails [3], nullptr);

   // A single call on the panel has to reach the three children as well, since each keeps a
   // pointer of its own.
   e.set_bezier (&shape_test::table ());
   for (fast_Bezier *t : { e.bezier, e.curve_view->bezier, e.tool_panel->bezier, e.shape_browser->bezier })
      EXPECT_EQ (t, &shape_test::table ());
}

TEST (Shape_Editor_Index, FollowsTheMorphPositionToTheNearestShape)
{
   struct Case
   {
      int shapes;
      float morph;
      int index;
   };
   // The index is Morph times the last index, rounded and held in range. With three shapes 0.74
   // gives 1.48 and so 1, 0.75 gives 1.5 and so 2, while -0.5 and 7 end at 0 and 2. An empty list
   // also gives 0, so a caller can't take the result as proof that a shape exists.
   for (const Case c : { Case { 0, 0.5f, 0 }, Case { 1, 1.f, 0 }, Case { 3, 0.f, 0 }, Case { 3, 0.74f, 1 },
                         Case { 3, 0.75f, 2 }, Case { 3, 1.f, 2 }, Case { 3, -0.5f, 0 }, Case { 3, 7.f, 2 } })
   {
      const auto sg = generator (c.shapes, c.morph);
      EXPECT_EQ (TAVO_SG_EDITOR_COMMON::shape_index_from_morph (sg.get ()), c.index) << c.shapes << " " << c.morph;
   }
   // No generator at all is accepted and gives 0 too.
   EXPECT_EQ (TAVO_SG_EDITOR_COMMON::shape_index_from_morph (nullptr), 0);
}

TEST_F (Shape_Editor, LaysOutTheEditingPageAndTheBrowserPage)
{
   // The view gets 1000 * 0.75 = 750 pixels. The tool panel starts 2 pixels further right, takes
   // the remaining 248 and is 96 percent of the height, 576 of 600.
   EXPECT_EQ (view ().getBounds (), Rect (0, 0, 750, 600));
   EXPECT_EQ (panel ().getBounds (), Rect (752, 0, 248, 576));
   EXPECT_TRUE (view ().isVisible () && panel ().isVisible ());
   EXPECT_FALSE (editor->shape_browser->isVisible ());

   // Setting the flag moves nothing by itself; the layout pass reads it and swaps the pages.
   editor->browser_shown = true;
   editor->resized ();
   EXPECT_EQ (editor->shape_browser->getBounds (), Rect (0, 0, 1000, 600));
   EXPECT_TRUE (editor->shape_browser->isVisible () && editor->shape_browser->isEnabled ());
   EXPECT_FALSE (view ().isVisible () || panel ().isVisible ());

   // The ratio is the engine's, whatever the panel's shape.
   editor->browser_shown = false;
   editor->split_ratio = 0.5f;
   // The new size triggers the layout, which also brings back the editing page: 400 * 0.5 = 200
   // for the view, 198 beyond the gap, and 900 * 0.96 = 864 for the panel's height.
   editor->setBounds (0, 0, 400, 900);
   EXPECT_EQ (view ().getBounds (), Rect (0, 0, 200, 900));
   EXPECT_EQ (panel ().getBounds (), Rect (202, 0, 198, 864));

   // An empty size is skipped, so the children keep their last bounds, and painting draws nothing,
   // not even the background.
   editor->setBounds (0, 0, 0, 0);
   EXPECT_EQ (view ().getBounds (), Rect (0, 0, 200, 900));
   EXPECT_TRUE (velq_test::record_paint (*editor)->shapes.empty ());
}

TEST_F (Shape_Editor, PaintsBlackWithThreeDividingLines)
{
   const auto r = velq_test::record_paint (*editor);
   ASSERT_EQ (r->shapes.size (), 4u);
   EXPECT_EQ (r->shapes [0].colour, juce::Colours::black);
   EXPECT_EQ (r->shapes [0].box, juce::Rectangle <float> (0.f, 0.f, 1000.f, 600.f));
   // The lines run along the bottom edge from 2 pixels left of the split, down the gap between
   // view and tool panel at X 750, and up the right edge from 599 to 540.
   const juce::Rectangle <float> lines [] = { { 748.f, 599.f, 252.f, 1.f }, { 750.f, 0.f, 1.f, 599.f },
                                              { 999.f, 540.f, 1.f, 59.f } };
   for (int i = 0; i < 3; ++i)
   {
      EXPECT_EQ (r->shapes [size_t (i + 1)].colour, juce::Colours::darkgrey);
      EXPECT_EQ (r->shapes [size_t (i + 1)].box, lines [i]);
   }

   // The browser covers the whole panel, so only the black background is left to paint.
   editor->browser_shown = true;
   EXPECT_EQ (velq_test::record_paint (*editor)->shapes.size (), 1u);
}

TEST_F (Shape_Editor, SmoothCountsItsRepeatsFromTheResetThatOtherToolsLeave)
{
   // A left-over count of 5 shows that 5033 really resets it. The reset value is -1 because 5030
   // raises the count by one each time, which makes the first smooth number 0.
   view ().repeat_count = 5;
   command (5033);
   EXPECT_EQ (view ().repeat_count, -1);
   for (int expected : { 0, 1, 2 })
   {
      // Put back to 0 on each round; otherwise the 1 from the round before would pass the check
      // below.
      view ().repeat_flash = 0.f;
      command (5030);
      EXPECT_EQ (view ().repeat_count, expected);
      EXPECT_FLOAT_EQ (view ().repeat_flash, 1.f);
   }
   // A snap switch is one of the tools that end a run of smooths.
   command (5012);
   EXPECT_EQ (view ().repeat_count, -1);
}

TEST_F (Shape_Editor, ToolModesSetTheirCursorsAndThePencilPicture)
{
   command (5006);
   EXPECT_EQ (view ().tool_mode, View::TOOL_LINE_PENCIL);
   EXPECT_TRUE (view ().pencil_armed);
   EXPECT_FALSE (view ().block_mode);
   const auto *cursor = fake.keys.image_cursor_of (view ());
   ASSERT_NE (cursor, nullptr);
   // The hot spot is the bottom left pixel of the 20 x 20 picture, where the pencil's tip is
   // drawn, so the curve is drawn at the tip.
   EXPECT_EQ (cursor->hot_spot, juce::Point <int> (0, 19));
   EXPECT_EQ (cursor->image.getWidth (), 20);
   EXPECT_EQ (cursor->image.getHeight (), 20);
   // The lead sits on the hot spot; the far corner stays clear.
   EXPECT_GT (cursor->image.getPixelAt (1, 18).getAlpha (), 0);
   EXPECT_EQ (cursor->image.getPixelAt (0, 0).getAlpha (), 0);

   command (5007);
   EXPECT_EQ (view ().tool_mode, View::TOOL_STEP_PENCIL);
   EXPECT_NE (fake.keys.image_cursor_of (view ()), nullptr);

   // Stale block and selection edges are planted here, since going back to the point editor has to
   // clear them.
   view ().block_l = 0.3f;
   view ().sel_rect [2] = 0.6f;
   command (5005);
   EXPECT_EQ (view ().tool_mode, View::TOOL_POINTS);
   EXPECT_FALSE (view ().pencil_armed);
   EXPECT_EQ (fake.keys.image_cursor_of (view ()), nullptr);
   EXPECT_EQ (fake.keys.cursor_of (view ()), juce::MouseCursor::NormalCursor);
   EXPECT_FLOAT_EQ (view ().block_l, 0.f);
   EXPECT_FLOAT_EQ (view ().sel_rect [2], 0.f);
   EXPECT_FLOAT_EQ (view ().seg_fade_dirty, 1.f);

   // A point held in a drag keeps the pencil unarmed and the cursor as it was.
   use_zigzag ();
   // Marks one end of a segment as held without a real pointer drag. The tool mode still changes;
   // only the arming and the cursor are held back.
   view ().edited_shape->segments [1]->drag_start = true;
   command (5006);
   EXPECT_EQ (view ().tool_mode, View::TOOL_LINE_PENCIL);
   EXPECT_FALSE (view ().pencil_armed);
   EXPECT_EQ (fake.keys.image_cursor_of (view ()), nullptr);
}

TEST_F (Shape_Editor, TheActiveModeOrADragChangesNeitherModeNorCursorButTheOtherStepsRun)
{
   // Emptying the recorded cursors means that any entry found later was set by the commands of
   // this test.
   fake.keys.cursors.clear ();
   view ().repeat_count = 3;
   view ().seg_fade_dirty = 0.f;
   sg->data->SG_GRID_X = 24;
   panel ().block_mode = true;
   // Asks for the mode that is already active. The fade flag therefore stays 0, where a real
   // change of mode sets it to 1, but the reset of the repeat count, the grid copy and the panel's
   // block flag still go through.
   command (5005);
   EXPECT_EQ (view ().tool_mode, View::TOOL_POINTS);
   EXPECT_TRUE (fake.keys.cursors.empty ());
   EXPECT_FLOAT_EQ (view ().seg_fade_dirty, 0.f);
   EXPECT_EQ (view ().repeat_count, -1);     // step 2
   EXPECT_EQ (view ().grid_x, 24);           // step 3
   EXPECT_FALSE (panel ().block_mode);       // step 6

   // A drag of the view as a whole blocks the change of mode itself, unlike the single held point
   // in the test before, which lets the mode change.
   view ().is_dragging = true;
   for (int id : { 5006, 5007, 5009 })
   {
      command (id);
      EXPECT_EQ (view ().tool_mode, View::TOOL_POINTS) << id;
   }
   EXPECT_TRUE (fake.keys.cursors.empty ());
   EXPECT_TRUE (fake.keys.image_cursors.empty ());
   EXPECT_FALSE (view ().block_mode);
}

TEST_F (Shape_Editor, BlockEditorTakesTheRangeOfTheMarkedPoints)
{
   use_zigzag ();
   // Nothing is marked yet, so the block opens empty with both edges at 0.
   command (5009);
   EXPECT_EQ (view ().tool_mode, View::TOOL_BLOCK);
   EXPECT_TRUE (view ().block_mode);
   EXPECT_FLOAT_EQ (view ().block_l, 0.f);
   EXPECT_FLOAT_EQ (view ().block_r, 0.f);
   EXPECT_EQ (fake.keys.cursor_of (view ()), juce::MouseCursor::IBeamCursor);

   command (5005);
   for (int i = 0; i < 3; ++i)
      EXPECT_FALSE (panel ().thumbnails [i]->showRateField) << i;
   panel ().buttons [B::POINT_EDITOR]->state = 1;
   // The block spans the lowest to the highest X of the marked points. Segment 1 marked at both
   // ends gives 0.25 to 0.5, and the selection rectangle takes the same edges in entries 0 and 2.
   view ().edited_shape->segments [1]->sel_start = true;   // X 0.25
   view ().edited_shape->segments [1]->sel_end = true;     // X 0.5
   // An old axis lock and a finished selection are planted, because entering the block editor has
   // to clear both.
   view ().axis_lock = 1;
   view ().selection_done = true;
   command (5009);
   EXPECT_FLOAT_EQ (view ().block_l, 0.25f);
   EXPECT_FLOAT_EQ (view ().block_r, 0.5f);
   EXPECT_FLOAT_EQ (view ().sel_rect [0], 0.25f);
   EXPECT_FLOAT_EQ (view ().sel_rect [2], 0.5f);
   EXPECT_EQ (view ().axis_lock, 0);
   EXPECT_FALSE (view ().selection_done);
   EXPECT_FALSE (view ().pencil_armed);
   // What 5084 does.
   for (int kind : { B::POINT_EDITOR, B::LINE_PENCIL, B::STEP_PENCIL })
      EXPECT_EQ (panel ().buttons [kind]->state, 0) << kind;
   EXPECT_EQ (panel ().buttons [B::SELECT_BLOCK_EDITOR]->state, 1);
   EXPECT_TRUE (panel ().block_mode);
   for (int i = 0; i < 3; ++i)
      EXPECT_TRUE (panel ().thumbnails [i]->showRateField) << i;

   // Marks at a single X give no block.
   command (5005);
   for (TAVO_SHAPE_SEGMENT *seg : view ().edited_shape->segments)
      seg->sel_start = seg->sel_end = false;
   // The start of segment 2 and the end of segment 1 are the same joint. Two marks are set, but
   // the range from 0.5 to 0.5 has no width, so the edges go to 0.
   view ().edited_shape->segments [2]->sel_start = true;   // X 0.5
   view ().edited_shape->segments [1]->sel_end = true;     // X 0.5
   command (5009);
   EXPECT_FLOAT_EQ (view ().block_l, 0.f);
   EXPECT_FLOAT_EQ (view ().block_r, 0.f);
}

TEST_F (Shape_Editor, AShapeFunctionWithoutABlockActsOnTheWholeCurve)
{
   use_zigzag ();
   // Stray marks and a selection rectangle are not a block. The function drops them and then works
   // on the whole curve instead of on the marked points.
   view ().edited_shape->segments [0]->sel_end = true;
   view ().edited_shape->segments [2]->sel_handle = true;
   view ().sel_rect [0] = 0.2f;
   view ().sel_rect [2] = 0.3f;
   command (5036);   // FLIP VERTICAL
   EXPECT_EQ (selected_points (), 0);
   EXPECT_FLOAT_EQ (view ().sel_rect [0], 0.f);
   EXPECT_FLOAT_EQ (view ().sel_rect [2], 0.f);
   // Each height becomes 1 minus itself, so 0.2 turns into 0.8. Segment i runs from entry i to
   // entry i + 1, which also checks that neighbouring segments still meet.
   const float flipped [] = { 0.8f, 0.2f, 0.8f, 0.2f, 0.8f };
   const auto &segs = view ().edited_shape->segments;
   ASSERT_EQ (segs.size (), 4u);
   for (size_t i = 0; i < segs.size (); ++i)
   {
      EXPECT_NEAR (segs [i]->Y1, flipped [i], 1e-5f) << i;
      EXPECT_NEAR (segs [i]->Y2, flipped [i + 1], 1e-5f) << i;
   }
}

TEST_F (Shape_Editor, SnapSwitchesWriteTheGridSnapOfTheCopy)
{
   command (5011);
   EXPECT_EQ (sg->data->SG_GRID_SNAP, 1);
   command (5012);
   EXPECT_EQ (sg->data->SG_GRID_SNAP, 0);
}

TEST_F (Shape_Editor, TheBrowserPageLoadsItsFilesOnlyWhenDirty)
{
   juce::String folder;
   _get_path_VELQ_SHAPES_LFO (folder);
   const auto write_file = [&] (const char *name) {
      // A throwaway generator with a single shape serves to write a file; the 0 is the place of
      // that shape in its list.
      SG holder;
      holder.clear_SG_LFO_SHAPE ();
      holder.SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store ());
      holder.Save_Shape_to_Path (folder + name, 0);
   };
   write_file ("First.xml");
   TAVO_SG_EDITOR_LOAD &browser = *editor->shape_browser;

   // The dirty flag is still set from construction, so this first opening reads the folder and
   // clears the flag. It also queues one record with the generator's ids.
   command (5040);
   EXPECT_TRUE (editor->browser_shown);
   EXPECT_FALSE (editor->browser_dirty);
   EXPECT_EQ (browser.fileCount, 1);
   EXPECT_TRUE (panel ().browser_shown);
   EXPECT_FALSE (panel ().isVisible ());
   EXPECT_FALSE (view ().isVisible ());
   EXPECT_TRUE (browser.isVisible ());
   auto sent = take ();
   ASSERT_EQ (sent.size (), 1u);
   EXPECT_EQ (sent [0]->code, 1006);
   EXPECT_TRUE (sent [0]->sender);
   EXPECT_EQ (sent [0]->payload, nullptr);
   EXPECT_EQ (std::vector <int> ({ sent [0]->a, sent [0]->b, sent [0]->c, sent [0]->d }), std::vector <int> ({ 1, 2, 0, 7 }));

   // Open already: nothing.
   command (5040);
   EXPECT_TRUE (take ().empty ());

   // Leaving with the close button sends nothing.
   write_file ("Second.xml");
   // With the browser open, the close id only returns to the editing page. It is not passed to the
   // root, as it is when the editing page is showing.
   command (5000);
   EXPECT_FALSE (editor->browser_shown);
   EXPECT_FALSE (panel ().browser_shown);
   EXPECT_TRUE (panel ().isVisible () && view ().isVisible ());
   EXPECT_FALSE (browser.isVisible ());
   EXPECT_TRUE (take ().empty ());
   EXPECT_TRUE (root.take_ids ().empty ());

   command (5040);
   EXPECT_EQ (browser.fileCount, 1);
   // Removes the record of this opening, so that the next take holds only what 5208 queues.
   take ();
   // The end of the browser's close sequence reopens the editor on the engine.
   command (5208);
   EXPECT_FALSE (editor->browser_shown);
   sent = take ();
   ASSERT_EQ (sent.size (), 1u);
   EXPECT_EQ (sent [0]->code, 1004);
   // The reopening record carries -1 in the four id fields, not the generator's ids.
   EXPECT_EQ (std::vector <int> ({ sent [0]->a, sent [0]->b, sent [0]->c, sent [0]->d }), std::vector <int> ({ -1, -1, -1, -1 }));

   // What a save leaves.
   editor->browser_dirty = true;
   command (5040);
   EXPECT_EQ (browser.fileCount, 2);
}

TEST_F (Shape_Editor, CloseLeavesTheEditorThroughTheRoot)
{
   command (5000);
   EXPECT_EQ (root.take_ids (), std::vector <int> { 5000 });
   EXPECT_TRUE (take ().empty ());
}

TEST_F (Shape_Editor, ADragSendsOneShapeRecordPerTick)
{
   use_zigzag ();
   // Drag the point at (0.25, 0.8) down in several pointer events.
   const float mx = (float (view ().getWidth ()) - view ().scale_x) * 0.5f;
   // The curve is centred in the view, scale_x by scale_y pixels large, so half of what remains is
   // the margin on each side.
   const float my = (float (view ().getHeight ()) - view ().scale_y) * 0.5f;
   // Turns a curve position into a pointer event. Values grow upwards and pixels downwards, hence
   // 1 - v. The last argument is the press position, X 0.25 and 0.2 below the top, which is the
   // value 0.8.
   const auto at = [&] (float x, float v) {
      return velq_test::mouse_event (view (), juce::Point <float> (mx + x * view ().scale_x, my + (1.f - v) * view ().scale_y),
                                     juce::ModifierKeys::leftButtonModifier,
                                     juce::Point <float> (mx + 0.25f * view ().scale_x, my + 0.2f * view ().scale_y));
   };
   view ().mouseDown (at (0.25f, 0.8f));
   for (float v : { 0.75f, 0.7f, 0.65f, 0.6f })
      view ().mouseDrag (at (0.25f, v));
   // The moves alter only the view's own shape. Nothing is queued until the timer ticks, so four
   // moves cost the engine one record.
   EXPECT_TRUE (take ().empty ());

   fake.clock.advance (View::TIMER_MS);
   view ().timerCallback ();
   velq_test::Recording_Parent::deliver ();
   auto sent = take ();
   ASSERT_EQ (sent.size (), 1u);
   const COMMAND_POST &r = *sent [0];
   EXPECT_EQ (r.code, 1024);
   EXPECT_TRUE (r.sender);
   EXPECT_EQ (std::vector <int> ({ r.a, r.b, r.c, r.d }), std::vector <int> ({ 1, 2, 0, 7 }));
   // The record names the shape it replaces: index 2, from Morph at 0.75.
   EXPECT_EQ (r.i1, 2);
   EXPECT_EQ (editor->shape_index, 2);
   // The payload has no type of its own. Under code 1024 it is a shape store, and it has to match
   // the curve as the last move left it.
   const auto *store = static_cast <const TAVO_SHAPE_Store *> (r.payload);
   ASSERT_NE (store, nullptr);
   ASSERT_EQ (store->segments.size (), view ().edited_shape->segments.size ());
   EXPECT_LT (store->segments [1]->Y1, 0.8f);
   EXPECT_FLOAT_EQ (store->segments [1]->Y1, view ().edited_shape->segments [1]->Y1);

   // A tick without an edit sends nothing.
   fake.clock.advance (View::TIMER_MS);
   view ().timerCallback ();
   velq_test::Recording_Parent::deliver ();
   EXPECT_TRUE (take ().empty ());

   // Nor does an update without a curve.
   view ().edited_shape->clear_segments ();
   command (5004);
   EXPECT_TRUE (take ().empty ());
}

TEST_F (Shape_Editor, HintsGoToTheHelpBoxByItsRule)
{
   TAVO_HELP &help = *panel ().help;
   view ().hint_id = 12;
   command (5090);
   EXPECT_EQ (help.text, "MOVE block\n(SHIFT=UNSNAP)");
   EXPECT_EQ (help.shown_index, 12);

   // The text that was showing moves to previous_text when a new hint replaces it.
   view ().hint_id = 3;
   command (5090);
   EXPECT_EQ (help.text, "DRAG to DRAW\n");
   EXPECT_EQ (help.previous_text, "MOVE block\n(SHIFT=UNSNAP)");

   // Numbers without a hint, such as 21 and -1, leave the last text standing instead of emptying
   // the box.
   view ().hint_id = 21;
   command (5090);
   EXPECT_EQ (help.text, "DRAG to DRAW\n");
   view ().hint_id = -1;
   command (5090);
   EXPECT_EQ (help.text, "DRAG to DRAW\n");

   // A hint sharing the number of the tool text shown keeps that text.
   panel ().show_help (0, TAVO_SG_EDITOR_PROPS::help_text (0));
   ASSERT_TRUE (help.text.startsWith ("POINT EDITOR"));
   view ().hint_id = 0;
   command (5090);
   EXPECT_TRUE (help.text.startsWith ("POINT EDITOR"));
   EXPECT_EQ (help.requested_index, 0);
}

TEST_F (Shape_Editor, WheelAndRightClickGoDownToTheToolPanel)
{
   TAVO_SG_EDITOR_BUTTON &grid_x = *panel ().buttons [B::SNAP_GRID_X];
   grid_x.value = 16;
   // The panel answers a grid step with 5021, which sets the wheel sum to 0.5. Starting at 0.9 and
   // later at 0.1 shows that it is set outright and not stepped.
   view ().wheel_accu = 0.9f;
   command (5019);
   EXPECT_EQ (grid_x.value, 24);
   EXPECT_FLOAT_EQ (view ().wheel_accu, 0.5f);   // the 5021 that comes back
   view ().wheel_accu = 0.1f;
   command (5020);
   EXPECT_EQ (grid_x.value, 16);
   EXPECT_FLOAT_EQ (view ().wheel_accu, 0.5f);

   panel ().buttons [B::POINT_EDITOR]->state = 1;
   command (5001);
   EXPECT_EQ (view ().tool_mode, View::TOOL_BLOCK);
   EXPECT_EQ (panel ().buttons [B::SELECT_BLOCK_EDITOR]->state, 1);
   ASSERT_EQ (panel ().buttons [B::POINT_EDITOR]->state, 0);
   // The second right-click starts from block mode and goes back to the points, so 5001 works as a
   // switch between these two.
   command (5001);
   EXPECT_EQ (view ().tool_mode, View::TOOL_POINTS);
   EXPECT_EQ (panel ().buttons [B::POINT_EDITOR]->state, 1);
}

TEST_F (Shape_Editor, HoverWidthAndFlashIdsReachTheChildren)
{
   command (5022);
   EXPECT_TRUE (view ().function_hover);
   command (5024);
   EXPECT_FALSE (view ().function_hover);
   // The hover flag is already down here; with a pencil active 5023 must not raise it.
   command (5006);
   command (5023);
   EXPECT_FALSE (view ().function_hover);

   command (5091);
   EXPECT_FLOAT_EQ (view ().function_hover_fade, 1.f);

   // The width goes from the view to the panel's readout on 5088; 5089 hides the readout and sets
   // it back to 0.
   view ().drag_cells = 3.f;
   command (5088);
   EXPECT_TRUE (panel ().width_readout_shown);
   EXPECT_FLOAT_EQ (panel ().width_readout, 3.f);
   command (5089);
   EXPECT_FALSE (panel ().width_readout_shown);
   EXPECT_FLOAT_EQ (panel ().width_readout, 0.f);

   panel ().hovered_tool = 15;
   command (5051);
   EXPECT_EQ (view ().hover_slot, 15);
   EXPECT_EQ (view ().hover_slot_last, 15);
   // Leaving the tools clears the current slot but keeps the last real one, 15, in
   // hover_slot_last.
   panel ().hovered_tool = -1;
   command (5051);
   EXPECT_EQ (view ().hover_slot, -1);
   EXPECT_EQ (view ().hover_slot_last, 15);
}

TEST_F (Shape_Editor, IdsOutsideTheTableChangeNothing)
{
   // Many of these ids sit right beside handled ones, such as 4999 below 5000 or 5207 and 5209
   // around 5208, which would catch a range that reaches one too far.
   for (int id : { 4999, 5002, 5003, 5008, 5010, 5025, 5041, 5085, 5092, 5207, 5209, 10000 })
      command (id);
   EXPECT_TRUE (take ().empty ());
   EXPECT_TRUE (root.take_ids ().empty ());
   EXPECT_EQ (view ().tool_mode, View::TOOL_POINTS);
   EXPECT_FALSE (editor->browser_shown);
}

// Records left in the three queues go with the panel (the sanitizer tree
// reports any that would not).
TEST_F (Shape_Editor, ClosingWithRecordsQueuedLeaksNothing)
{
   // A curve is needed, because an update without one queues nothing.
   use_zigzag ();
   command (5004);
   command (5040);
   panel ().___POST (true, 1024, false, 1, 2, 0, 7, 0.f, 0.f, 0.f, 0, 0, 0,
                     new TAVO_SHAPE_Store (view ().edited_shape), nullptr);
   editor->shape_browser->___POST (true, 1025, false, 1, 2, 0, 7, 0.f, 0.f, 0.f, 0, 0, 0,
                                   new TAVO_SHAPE_Store (view ().edited_shape), nullptr);
   // One record from 5004 and one from 5040. The two posted by the children wait in the children's
   // own queues.
   EXPECT_EQ (editor->POST_list.size (), 2u);
   // The panel is destroyed with the three queues still filled. The reset in the fixture's
   // destructor then finds an empty pointer and does nothing.
   editor.reset ();
}

// The root opens the panel on 523, re-points it on a second 523 with its
// new split, and hides it on 541.
TEST (Shape_Editor_Root, OpensAppliesEachSplitAndCloses)
{
   velq_test::TempUserFolder user;
   velq_test::Fake_Platform fake;
   TAVO_GUI_MAIN root (fake.platform ());
   root.stopTimer ();
   root.setBounds (0, 0, 1000, 700);
   POST_COMMAND engine;
   std::vector <COMMAND_POST *> records;
   // Plays the engine's side: it builds one record, moves it out of the engine's list so that only
   // one list holds it, lets the root carry it out and then deletes it.
   const auto send = [&] (int code, float f1, SG *payload) {
      engine.___POST (false, code, false, 1, 2, 0, 7, f1, 0.f, 0.f, 0, 0, 0, payload, nullptr);
      records.insert (records.end (), engine.POST_list.begin (), engine.POST_list.end ());
      engine.POST_list.clear ();
      root.COMMAND_execute_GUI_POST (&records);
      COMMAND_POST_delete_list (records);
   };
   TAVO_SG_EDITOR_COMMON &editor = *root.shape_editor;
   EXPECT_FALSE (editor.isVisible ());

   // release () gives the generator away with the record; the test does not delete it afterwards.
   // The 0.75 is the split, so 1000 * 0.75 makes the view 750 wide.
   send (523, 0.75f, generator (2).release ());
   EXPECT_TRUE (editor.isVisible ());
   EXPECT_EQ (editor.SG_current, root.sg_current);
   EXPECT_EQ (editor.getBounds (), Rect (0, 0, 1000, 700));
   EXPECT_EQ (editor.curve_view->getWidth (), 750);

   // The panel's size does not change this time, and JUCE calls resized () only on a change of
   // size, so the new split needs a layout of its own: 600 for the view, and 602 for the tool
   // panel's left edge.
   send (523, 0.6f, generator (2).release ());
   EXPECT_EQ (editor.SG_current, root.sg_current);
   EXPECT_EQ (editor.curve_view->getWidth (), 600);
   EXPECT_EQ (editor.tool_panel->getX (), 602);

   send (541, 0.f, nullptr);
   EXPECT_FALSE (editor.isVisible ());
   // Records and messages left by the panel are cleared while the root that owns it is still
   // alive.
   COMMAND_POST_delete_list (editor.POST_list);
   velq_test::Recording_Parent::deliver ();
}

} // namespace
