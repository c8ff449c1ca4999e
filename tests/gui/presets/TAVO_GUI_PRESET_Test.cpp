#include "gui/presets/TAVO_GUI_PRESET.h"

#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Parent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Bar_Fixture : public ::testing::Test
{
   Bar_Fixture ()
   {
      parent.addChildComponent (bar);
   }

   velq_test::Fake_Platform fakes;
   velq_test::Recording_Parent parent;
   TAVO_GUI_PRESET bar { fakes.platform () };
};

} // namespace

TEST_F (Bar_Fixture, BuildsItsChildrenInPlace)
{
   using Rect = juce::Rectangle <int>;
   EXPECT_EQ (bar.getBounds (), Rect (0, 0, 800, 50));
   EXPECT_EQ (bar.input_meter->getBounds (), Rect (312, 0, 111, 17));
   EXPECT_EQ (bar.output_meter->getBounds (), Rect (328, 24, 111, 17));
   EXPECT_EQ (bar.input_meter->meter_kind, 0);
   EXPECT_EQ (bar.output_meter->meter_kind, 1);
   EXPECT_EQ (bar.help->getBounds (), Rect (448, 0, 121, 40));
   EXPECT_FALSE (bar.help->text_only);
   EXPECT_EQ (bar.help_toggle->getBounds (), Rect (704, 0, 40, 48));
   EXPECT_EQ (bar.settings_toggle->getBounds (), Rect (752, 0, 38, 41));
   EXPECT_EQ (bar.settings->getBounds (), Rect (584, 0, 112, 40));
   EXPECT_EQ (bar.browser->command_id, 5108);
   EXPECT_EQ (bar.browser->mode, 3);
   EXPECT_FLOAT_EQ (bar.veil_level, 1.f);
   EXPECT_TRUE (bar.isOpaque ());
   EXPECT_EQ (bar.getNumChildComponents (), 8);
}

TEST_F (Bar_Fixture, AMeterClickSelectsItOrClearsTheSelection)
{
   struct Step
   {
      int id;
      bool input, output;
   };
   const Step steps [] = { { 5188, true, false }, { 5189, false, false }, { 5189, false, true }, { 5188, false, false } };
   for (const Step &s : steps)
   {
      bar.handleCommandMessage (s.id);
      EXPECT_EQ (bar.input_meter->selected, s.input) << s.id;
      EXPECT_EQ (bar.output_meter->selected, s.output) << s.id;
   }
}

TEST_F (Bar_Fixture, HelpToggleSwitchesTheHelpStrip)
{
   fakes.clock.ms = 7000;
   bar.handleCommandMessage (5079);
   EXPECT_TRUE (bar.help->enabled);
   EXPECT_FLOAT_EQ (bar.help->pulse, 0.f);
   EXPECT_EQ (bar.help->last_tick_ms, 7000u);
   EXPECT_TRUE (bar.help->isTimerRunning ());
   bar.handleCommandMessage (5078);
   EXPECT_FALSE (bar.help->enabled);
   EXPECT_FALSE (bar.help->isTimerRunning ());
}

TEST_F (Bar_Fixture, RelaysTheRootsCommandsAndKeepsItsOwn)
{
   for (const int id : { 5074, 5082, 5098, 5099, 5100, 5110, 5111, 5112, 5122, 5108, 5078, 5123 })
      bar.handleCommandMessage (id);
   velq_test::Recording_Parent::deliver ();
   EXPECT_EQ (parent.ids, (std::vector <int> { 5074, 5082, 5098, 5099, 5100, 5110, 5111, 5112, 5122 }));
}
