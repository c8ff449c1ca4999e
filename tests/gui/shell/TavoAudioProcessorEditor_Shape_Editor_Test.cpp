// The whole editor with the real engine behind it: the engine opens the
// shape editor, a drag in the curve view reaches the engine, and the
// engine's answer shows in the morph slot.

#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/ShapeTestHelpers.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Stand_In_Engine_Side.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace
{

struct Shape_Editor_In_Editor : public ::testing::Test
{
   Shape_Editor_In_Editor ()
   {
      side.processor_shell.prepareToPlay (48000.0, 64);
      editor = std::make_unique <TavoAudioProcessorEditor> (side, fakes.platform ());
      // The test runs the window's timer itself.
      editor->stopTimer ();
      editor->setVisible (true);
      engine ().editor = true;
   }

   ~Shape_Editor_In_Editor () override
   {
      editor.reset ();
      engine ().editor = false;
   }

   velq_test::Processor_Stand_In &engine () { return side.processor_shell.engine; }

   // Window ticks and host blocks in turn until done gives true.
   bool run_until (const std::function <bool ()> &done)
   {
      for (int k = 0; k < 20; ++k)
      {
         fakes.clock.advance (TavoAudioProcessorEditor::TIMER_MS);
         editor->timerCallback ();
         if (done ())
            return true;
         side.block ();
      }
      return false;
   }

   // A view pixel of the curve point (x, value).
   static juce::Point <float> px (const TAVO_SG_EDITOR_CURVE_GL &view, float x, float value)
   {
      const float mx = (float (view.getWidth ()) - view.scale_x) * 0.5f;
      const float my = (float (view.getHeight ()) - view.scale_y) * 0.5f;
      return { mx + x * view.scale_x, my + (1.f - value) * view.scale_y };
   }

   static float value_at (TAVO_SHAPE_Store &shape, float x)
   {
      return shape.get_value_at_X_Position (x, &shape_test::table ());
   }

   velq_test::TempUserFolder user_folder;
   velq_test::Fake_Platform fakes;
   velq_test::Stand_In_Engine_Side side;
   std::unique_ptr <TavoAudioProcessorEditor> editor;
};

TEST_F (Shape_Editor_In_Editor, ADragInTheCurveViewReachesTheEngineAndTheMorphSlot)
{
   ASSERT_TRUE (run_until ([&] { return editor->engine_part_done; }));

   // A generator of the built-in design, given a known zig-zag as shape 0 of two.
   Engine_FX_Chain &root = *engine ().root_node;
   ASSERT_FALSE (root.SG_CHAIN.empty ());
   SG &g = *root.SG_CHAIN.front ();
   g.clear_SG_LFO_SHAPE ();
   g.SG_LFO_SHAPE.push_back (shape_test::make_store ({ { 0.f, 0.2f, 0.5f, 0.5f, 0.25f, 0.8f },
                                                       { 0.25f, 0.8f, 0.5f, 0.5f, 0.5f, 0.2f },
                                                       { 0.5f, 0.2f, 0.5f, 0.5f, 1.f, 0.2f } }).release ());
   g.SG_LFO_SHAPE.push_back (shape_test::make_store ({ { 0.f, 0.5f, 0.5f, 0.5f, 1.f, 0.5f } }).release ());
   g.data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 0.f;
   g.Update_Morph ();

   // The request to edit it; the engine answers with 523.
   TAVO_GUI_MAIN &main = *editor->gui_main;
   TAVO_SG_EDITOR_COMMON &panel = *main.shape_editor;
   const SG_DATA &d = *g.data;
   main.___POST (true, CMD_ENGINE_OPEN_EDITOR, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f, 0, 0, 0,
                 nullptr, nullptr);
   ASSERT_TRUE (run_until ([&] { return panel.isVisible () && panel.SG_current != nullptr; }));
   EXPECT_EQ (panel.SG_id [0], d.ID_RK);
   EXPECT_EQ (panel.SG_id [1], d.ID_LV);
   EXPECT_EQ (panel.SG_id [3], d.ID_SG);
   ASSERT_EQ (panel.SG_current->SG_LFO_SHAPE.size (), 2u);
   // The morph slots fill from the engine's previews.
   ASSERT_TRUE (run_until ([&] { return panel.props_panel->thumbnails [0] != nullptr; }));

   // The scripted drag: the peak at (0.25, 0.8) down to 0.5.
   TAVO_SG_EDITOR_CURVE_GL &view = *panel.curve_view;
   ASSERT_GT (view.getWidth (), 100);
   ASSERT_EQ (view.edited_shape->segments.size (), 3u);
   view.stopTimer ();
   COMMAND_POST_delete_list (panel.POST_list);
   const auto mods = juce::ModifierKeys::leftButtonModifier;
   view.mouseDown (velq_test::mouse_event (view, px (view, 0.25f, 0.8f), mods));
   for (const float v : { 0.7f, 0.6f, 0.5f })
      view.mouseDrag (velq_test::mouse_event (view, px (view, 0.25f, v), mods));
   view.mouseUp (velq_test::mouse_event (view, px (view, 0.25f, 0.5f), mods));
   EXPECT_NEAR (view.edited_shape->segments [1]->Y1, 0.5f, 0.01f);

   // The view's tick reports the edit; the panel queues one 1024.
   fakes.clock.advance (TAVO_SG_EDITOR_CURVE_GL::TIMER_MS);
   view.timerCallback ();
   const auto count_1024 = [&]
   {
      return std::count_if (panel.POST_list.begin (), panel.POST_list.end (),
                            [] (const COMMAND_POST *r) { return r->code == CMD_ENGINE_OVERWRITE_SHAPE_2; });
   };
   ASSERT_TRUE (velq_test::pump_messages_until ([&] { return count_1024 () > 0; }));
   EXPECT_EQ (count_1024 (), 1);

   // The engine takes it and answers with 504 and 527.
   const float dragged = view.edited_shape->segments [1]->Y1;
   ASSERT_TRUE (run_until ([&] { return std::fabs (value_at (*g.SG_LFO_SHAPE [0], 0.25f) - dragged) < 1e-4f; }));
   ASSERT_TRUE (run_until ([&]
   {
      const TAVO_SHAPE_PREVIEW_CONTAINER *slot = panel.props_panel->thumbnails [0];
      return slot != nullptr && std::fabs (value_at (*slot->shape, 0.25f) - dragged) < 1e-4f;
   }));
   // What the slot draws: the peak is now the dragged point.
   const TAVO_SHAPE_PREVIEW_CONTAINER &slot = *panel.props_panel->thumbnails [0];
   ASSERT_GT (slot.pixelCount, 1);
   EXPECT_NEAR (*std::max_element (slot.pixels, slot.pixels + slot.pixelCount), dragged, 1e-3f);
   EXPECT_NEAR (value_at (*main.sg_current->SG_LFO_SHAPE [0], 0.25f), dragged, 1e-4f);
   // The other slot keeps its own curve.
   ASSERT_NE (panel.props_panel->thumbnails [1], nullptr);
   EXPECT_NEAR (value_at (*panel.props_panel->thumbnails [1]->shape, 0.25f), 0.5f, 1e-4f);
}

} // namespace
