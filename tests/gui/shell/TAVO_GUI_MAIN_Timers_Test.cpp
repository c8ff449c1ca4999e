/*
 * Checks the root and its children as the message loop runs them. Tests put records into the root
 * or call mouse handlers directly, then pump messages until a condition holds, because the effects
 * travel from one component to another through posted messages and timers. What the user would see
 * is read from recorded paint calls. The fixture comes with the system's clock for tests that wait
 * for an end state, and with a stepped clock for the one that compares exact levels.
 */
#include "gui/shell/TAVO_GUI_MAIN.h"

#include "core/COMMAND_POST.h"
#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_PREFERENCES.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS_LABEL.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_KNOB_SHOW.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Widget_Harness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// The root with its real children, driven only by the message loop: every
// animation here advances because a real timer runs, never because the test
// calls a tick. The time they read is the system's, or a clock the test
// steps where a check needs to know the time the animation saw.

namespace
{

// Clock_Kind is the time the animations read, not what drives them. With the fake clock the timers
// still fire, but an animation sees no time pass until the test advances it.
template <class Clock_Kind>
struct Root_With_Clock : public ::testing::Test
{
   Root_With_Clock ()
   {
      root = std::make_unique <TAVO_GUI_MAIN> (platform);
      // Gives the children real bounds: the surface becomes 1300 by 200, and the positions used
      // below are fractions of that.
      root->setSize (1300, 250);
      // The surface keeps a pointer to this vector, so the record added a few lines below is
      // visible to it as index 0.
      surface ().HOST_PARAMS = &host_params;
      param = std::make_unique <juce::AudioParameterFloat> ("gain", "Gain", juce::NormalisableRange <float> (0.f, 1.f), 0.2f);
      record.param_float = param.get ();
      host_params.push_back (&record);
   }

   ~Root_With_Clock () override
   {
      // The root, the surface and the bar each collect records in a list of their own. All three
      // are emptied here, before the members that hold them are destroyed.
      COMMAND_POST_delete_list (root->POST_list);
      COMMAND_POST_delete_list (surface ().POST_list);
      COMMAND_POST_delete_list (root->preset_bar->POST_list);
   }

   TAVO_OPENGL_FINAL_FX &surface () { return *root->final_fx; }

   // The controls arrive as the engine sends them: one list record.
   void send_controls ()
   {
      // The list and its elements are handed over through the record's payload; the fixture keeps
      // no pointer to them.
      auto *list = new std::vector <FFX_Element *> ();
      auto add = [list] (int type, float x, const char *name, int lock_group)
      {
         auto *e = new FFX_Element ();
         e->FFX_TYPE = type;
         e->FFX_X = x;
         e->FFX_Y = 0.f;
         e->FFX_W = 0.1f;
         e->FFX_H = 1.f;
         e->FFX_VPG_LOCK = lock_group;
         std::strncpy (e->FFX_NAME, name, FFX_Element::TEXT_SIZE - 1);
         list->push_back (e);
         return e;
      };
      // The last argument is the lock group: -1 for the knob, 0 for the solo and 1 for the
      // threshold. The lock badge test tells the two buttons apart by it.
      FFX_Element *knob = add (FFX_TYPE_KNOB, 0.1f, "Gain::Turn me", -1);
      // Ties the knob to the only host parameter. Its position equals the parameter's starting
      // value of 0.2, so a drag begins where the parameter stands.
      knob->FFX_HOST_PARAM = 0;
      knob->FFX_POS_CURRENT_IN = 0.2f;
      add (FFX_TYPE_BUTTON, 0.4f, "-Solo", 0);
      add (FFX_TYPE_BUTTON, 0.6f, "-Threshold", 1);
      std::vector <COMMAND_POST *> records { new COMMAND_POST () };
      records [0]->code = CMD_GUI_SCENE;
      records [0]->pending = true;
      records [0]->payload = list;
      // The root takes the records within this call, without the message loop: the drag test
      // presses the knob right after it.
      root->COMMAND_execute_GUI_POST (&records);
      COMMAND_POST_delete_list (records);
   }

   // The padlock badges painted over the controls: tinted rounded boxes
   // whose width is the control's.
   int badges_over (float x) const
   {
      TAVO_OPENGL_FINAL_FX &s = *root->final_fx;
      const auto r = velq_test::record_paint (s);
      int found = 0;
      // Positions are fractions of the surface width. At 1300 pixels the control at 0.4 starts at
      // 520 and is 130 wide, and a path counts when both values match to within a pixel.
      for (const auto &shape : r->shapes)
         if (shape.kind == velq_test::Recording_Graphics::Shape_Kind::path
             && std::abs (shape.box.getX () - x * float (s.getWidth ())) < 1.f
             && std::abs (shape.box.getWidth () - 0.1f * float (s.getWidth ())) < 1.f)
            ++found;
      return found;
   }

   velq_test::TempUserFolder folder;
   velq_test::Fake_Platform fakes;
   Clock_Kind clock;
   System_Fonts fonts;
   // Built from the members above, so it has to follow them, and the root has to follow it.
   // Dialogs, display and keys are fakes, while the clock is the one chosen by the template.
   Editor_Platform platform { fakes.dialogs, clock, fakes.display, fakes.keys, fonts };
   std::unique_ptr <TAVO_GUI_MAIN> root;
   std::unique_ptr <juce::AudioParameterFloat> param;
   TAVO_HOST_PARAM record;
   std::vector <TAVO_HOST_PARAM *> host_params;
};

using Root_Alive = Root_With_Clock <System_Clock>;
using Root_Stepped = Root_With_Clock <velq_test::Fake_Clock>;

} // namespace

// Nothing is pumped here, so no callback has run yet and the table describes the timers as
// construction and the first layout leave them.
TEST_F (Root_Alive, EveryComponentTimerThatRunsFromConstructionRuns)
{
   TAVO_GUI_PRESET &bar = *root->preset_bar;
   TAVO_SG_EDITOR_COMMON &shapes = *root->shape_editor;
   const struct
   {
      const char *what;
      juce::Timer *timer;
      int interval_ms;   // 0: stopped
   } cases [] = {
      { "root", root.get (), 5 },
      { "main surface", root->final_fx, 10 },
      { "preset bar", &bar, 10 },
      { "help panel", bar.help_panel, 10 },
      { "input meter", bar.input_meter, 30 },
      { "output meter", bar.output_meter, 30 },
      { "preset browser", bar.browser, 40 },
      { "save button", bar.save_button, 10 },
      { "settings page", bar.settings_page, 0 },
      { "settings toggle", bar.settings_toggle, 0 },
      { "shape editor", &shapes, 0 },
      { "curve view", shapes.curve_view, 3 },
      { "tool panel", shapes.props_panel, 10 },
      { "tool panel's thumbnail row", shapes.props_panel->thumbnail_list, 5 },
      { "tool panel's add button", shapes.props_panel->add_button, 10 },
      { "shape browser", shapes.load_panel, 10 },
   };
   for (const auto &c : cases)
   {
      // Stops the test on a missing child, since the next line uses the pointer.
      ASSERT_NE (c.timer, nullptr) << c.what;
      EXPECT_EQ (c.timer->isTimerRunning (), c.interval_ms > 0) << c.what;
      // The interval is compared only for a running timer; for a stopped one the table's 0 is just
      // a mark.
      if (c.interval_ms > 0)
      {
         EXPECT_EQ (c.timer->getTimerInterval (), c.interval_ms) << c.what;
      }
   }
}

TEST_F (Root_Alive, HoveringASettingsSwitchRaisesItsHelpOnTheSurfaceAndLeavingLowersIt)
{
   send_controls ();
   TAVO_SG_SELECTOR &hovered = *root->preset_bar->settings_page->switches [VELQ_PREFERENCE_MouseWheel];
   // An index of -1 stands for no help, so a switch without a text would leave the test waiting
   // for nothing.
   ASSERT_GE (hovered.help_index, 0);
   // Entering the switch only starts the chain. The surface raises the alpha step by step in its
   // timer, hence the wait for 1.
   hovered.mouseEnter (velq_test::mouse_event (hovered, 2.f, 2.f));
   ASSERT_TRUE (velq_test::pump_messages_until ([this] { return surface ().pref_help_alpha >= 1.f; }));
   EXPECT_EQ (surface ().pref_help_index, hovered.help_index);
   const auto painted = velq_test::record_paint (surface ());
   bool shown = false;
   // The help may be painted in several pieces, so a fully opaque text that is part of it is
   // enough.
   for (const auto &text : painted->texts)
      shown |= text.colour.getAlpha () == 255
               && TAVO_SETTINGS::help_text (hovered.help_index).contains (text.text);
   EXPECT_TRUE (shown);

   hovered.mouseExit (velq_test::mouse_event (hovered, 2.f, 2.f));
   // The index outlasts the hover and drops to -1 only at the end of the fade, so the alpha must
   // be exactly 0 by then.
   ASSERT_TRUE (velq_test::pump_messages_until ([this] { return surface ().pref_help_index == -1; }));
   EXPECT_EQ (float (surface ().pref_help_alpha), 0.f);
}

TEST_F (Root_Alive, TheLockBadgeShowsOverTheControlsItsModeKeeps)
{
   send_controls ();
   TAVO_GUI_PRESET &bar = *root->preset_bar;
   ASSERT_FALSE (bar.badge_bounds.isEmpty ());
   // Before the first click no group is locked, so neither button has a badge.
   EXPECT_EQ (badges_over (0.4f) + badges_over (0.6f), 0);
   const struct
   {
      const char *what;
      float kept_x;
      float other_x;
   } clicks [] = {
      { "first click: solos kept", 0.4f, 0.6f },
      { "second click: thresholds kept", 0.6f, 0.4f },
   };
   // The clicks build on each other: the first keeps group 0, the second moves on to group 1 and
   // must also take the badge off group 0.
   for (const auto &c : clicks)
   {
      const juce::Point <float> at = bar.badge_bounds.getCentre ();
      bar.mouseDown (velq_test::mouse_event (bar, at.x, at.y));
      // The new mode reaches the surface through the message loop, so the surface is painted anew
      // at each look until the badges match.
      const bool shown = velq_test::pump_messages_until ([&] {
         return badges_over (c.kept_x) > 0 && badges_over (c.other_x) == 0;
      });
      EXPECT_TRUE (shown) << c.what;
   }
}

TEST_F (Root_Alive, ADragWithMouseHideBringsThePointerBackWhereItWasPressed)
{
   send_controls ();
   root->apply_preference (VELQ_PREFERENCE_MouseHide, true);
   TAVO_OPENGL_FINAL_FX &s = surface ();
   // The knob spans 0.1 to 0.2 of the width and the full height, so this point is its centre: 195
   // of 1300 pixels across, 100 of 200 down.
   const float x = 0.15f * float (s.getWidth ());
   const float y = 0.5f * float (s.getHeight ());
   // Worked out before the press, in screen coordinates, because that is the form in which the
   // pointer is moved back.
   const juce::Point <int> press_on_screen = s.localPointToGlobal (juce::Point <float> (x, y)).roundToInt ();
   s.mouseDown (velq_test::mouse_event (s, x, y));
   // An upward drag raises the value, so the parameter must end above its 0.2.
   s.mouseDrag (velq_test::mouse_event (s, x, y - 40.f));
   s.mouseUp (velq_test::mouse_event (s, x, y - 40.f));
   EXPECT_GT (param->get (), 0.2f);

   // The return of the pointer is waited for, not expected from mouseUp itself. The normal cursor
   // must be back and the pending mark cleared along with it.
   ASSERT_TRUE (velq_test::pump_messages_until ([this] { return ! fakes.keys.warps.empty (); }));
   EXPECT_EQ (fakes.keys.warps.back (), press_on_screen);
   EXPECT_EQ (fakes.keys.cursor_of (s), juce::MouseCursor::NormalCursor);
   EXPECT_FALSE (s.cursor_restore_pending);
}

// The label's own timer moves the hint; the test steps the time it reads
// and lets that timer run before each look.
TEST_F (Root_Stepped, EachEngineHintOfAKnobTurnedUnderThePointerShowsOverItsHelpHoldsAndFades)
{
   TAVO_SG_EDITOR_PROPS &panel = *root->shape_editor->props_panel;
   // The shape editor is not open, so its panel is sized by hand to give the help and the hint an
   // area to paint in.
   panel.setSize (600, 600);
   // Both veils are taken off. The root's level starts at 10 and would otherwise cover the panel
   // for the first three seconds of stepped time.
   root->fade_level = 0.f;
   panel.veil_level = 0.f;
   ASSERT_FALSE (panel.help->getBounds ().isEmpty ());
   const TAVO_SG_EDITOR_PROPS_LABEL &label = *panel.hint_label;
   // How much of a text the panel shows now, 0..1.
   const auto shown = [&panel] (const juce::String &text) {
      // Paints the panel with all its children into a recording. A text painted more than once
      // counts with its strongest alpha, and one not painted at all gives 0.
      velq_test::Recording_Graphics context (panel.getLocalBounds ());
      juce::Graphics g (context);
      panel.paintEntireComponent (g, true);
      float most = 0.f;
      for (const auto &t : context.texts)
         if (t.text == text)
            most = std::max (most, context.shown_alpha (t));
      return most;
   };
   // Feeds the hint in as a control label record, the way send_controls() feeds a scene. The
   // record is deleted once the root has taken it.
   const auto send_hint = [this] (const char *text) {
      std::vector <COMMAND_POST *> records { new COMMAND_POST () };
      records [0]->code = CMD_GUI_CONTROL_LABEL;
      records [0]->pending = true;
      records [0]->text = COMMAND_new_Text (text, COMMAND_POST::TEXT_SIZE);
      root->COMMAND_execute_GUI_POST (&records);
      COMMAND_POST_delete_list (records);
   };
   // Time passes; the label's timer has seen it once it ticked at the new
   // time, or stopped.
   const auto pass = [&] (uint32_t ms) {
      // Advancing the clock does not move the label by itself. A stopped timer also ends the wait,
      // as no tick would ever come, and a result of false means that neither happened in time.
      clock.advance (ms);
      return velq_test::pump_messages_until ([&] {
         return label.last_tick_ms == clock.ms || ! label.isTimerRunning ();
      });
   };

   // The pointer rests on the Morph knob while the user turns it.
   TAVO_KNOB_SHOW &morph = *panel.knobs [TAVO_SG_EDITOR_PROPS::MORPH_KNOB];
   morph.mouseEnter (velq_test::mouse_event (morph, 2.f, 2.f));
   // The help must name the knob first, or there would be nothing for the hint to cover and later
   // uncover.
   ASSERT_TRUE (velq_test::pump_messages_until ([&panel] {
      return panel.help->shown_index == TAVO_SG_EDITOR_PROPS::HELP_MORPH_KNOB;
   }));

   send_hint ("MORPH 25");
   // After 0.1 s the level is 4 - 0.2 = 3.8, shown as 1. The second hint therefore arrives while
   // the first is still in full view.
   ASSERT_TRUE (pass (100));
   EXPECT_GT (shown ("MORPH 25"), 0.99f);
   EXPECT_LT (shown ("SHAPE SELECT"), 0.01f);

   // Arrives at level 4 and falls by 2 a second: held for 1.5 s, then faded
   // out over 0.5 s.
   send_hint ("MORPH 75");
   // The level after each step is 4 - 1.6 = 2.4 and 4 - 2.8 = 1.2, both shown as 1, then 4 - 3.5 =
   // 0.5 and 4 - 4 = 0.
   const struct
   {
      uint32_t after_ms;
      float shown;
   } steps [] = { { 800, 1.f }, { 1400, 1.f }, { 1750, 0.5f }, { 2000, 0.f } };
   uint32_t after = 0;
   for (const auto &step : steps)
   {
      SCOPED_TRACE (step.after_ms);
      // The table counts from the arrival of the hint but pass() takes a difference, so the clock
      // moves by 800, 600, 350 and 250 ms.
      ASSERT_TRUE (pass (step.after_ms - after));
      after = step.after_ms;
      EXPECT_NEAR (shown ("MORPH 75"), step.shown, 0.01f);
      // Exactly 0 at each step: the new hint replaces the old one at once, with no fade between
      // them.
      EXPECT_EQ (shown ("MORPH 25"), 0.f);
      // The help is required to be covered only while the hint shows in full, not during the fade.
      if (step.shown == 1.f)
         EXPECT_LT (shown ("SHAPE SELECT"), 0.01f);
   }
   EXPECT_EQ (shown ("MORPH 75"), 0.f);
   // Its timer stops once the level reached nothing.
   ASSERT_TRUE (pass (TAVO_SG_EDITOR_PROPS_LABEL::TIMER_MS));
   // pass() succeeds on a tick as well as on a stopped timer, so the stop needs this check of its
   // own.
   EXPECT_FALSE (label.isTimerRunning ());
   // The help of the knob under the pointer is back.
   EXPECT_GT (shown ("SHAPE SELECT"), 0.99f);
}
