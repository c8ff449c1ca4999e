#include "gui/presets/TAVO_GUI_PRESET.h"

#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "core/COMMAND_POST.h"
#include "support/TempUserFolder.h"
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

TEST_F (Bar_Fixture, LaysOutItsChildrenAcross800By50)
{
   using Rect = juce::Rectangle <int>;
   EXPECT_EQ (bar.getBounds (), Rect (0, 0, 800, 50));
   EXPECT_EQ (bar.browser->getBounds (), Rect (157, 9, 160, 32));
   EXPECT_EQ (bar.save_button->getBounds (), Rect (298, 0, 40, 50));
   EXPECT_EQ (bar.badge_bounds, juce::Rectangle <float> (650.f, 0.f, 50.f, 50.f));
   EXPECT_EQ (bar.help_toggle->getBounds (), Rect (700, 0, 50, 50));
   EXPECT_EQ (bar.settings_toggle->getBounds (), Rect (750, 0, 50, 50));
   EXPECT_EQ (bar.input_meter->getBounds (), Rect (350, 0, 300, 25));
   EXPECT_EQ (bar.output_meter->getBounds (), Rect (350, 25, 300, 25));
   EXPECT_EQ (bar.input_meter->meter_kind, 0);
   EXPECT_EQ (bar.output_meter->meter_kind, 1);
   EXPECT_EQ (bar.browser->command_id, 5108);
   EXPECT_EQ (bar.browser->mode, 3);
   EXPECT_FLOAT_EQ (bar.veil_level, 1.f);
   EXPECT_TRUE (bar.isOpaque ());
   EXPECT_EQ (bar.getNumChildComponents (), 8);

   // Panels grow leftwards from R = 700 up to S = 353 wide.
   bar.help_level = 1.f;
   bar.settings_level = 0.25f;
   bar.resized ();
   EXPECT_EQ (bar.help->getBounds (), Rect (347, 0, 353, 50));
   EXPECT_TRUE (bar.help->isVisible ());
   EXPECT_EQ (bar.settings->getBounds (), Rect (524, 0, 176, 50));
   EXPECT_FALSE (bar.input_meter->isVisible ());
   bar.help_level = 0.f;
   bar.resized ();
   EXPECT_EQ (bar.help->getWidth (), 0);
   EXPECT_FALSE (bar.help->isVisible ());
   EXPECT_TRUE (bar.input_meter->isVisible ());
}

TEST_F (Bar_Fixture, AMeterClickShowsItAloneOrBothAgain)
{
   using Rect = juce::Rectangle <int>;
   bar.handleCommandMessage (5189);
   EXPECT_TRUE (bar.output_meter->selected);
   EXPECT_FALSE (bar.input_meter->selected);
   EXPECT_EQ (bar.output_meter->getBounds (), Rect (350, 0, 300, 50));
   EXPECT_TRUE (bar.output_meter->isVisible ());
   EXPECT_FALSE (bar.input_meter->isVisible ());
   bar.handleCommandMessage (5189);
   EXPECT_FALSE (bar.output_meter->selected);
   EXPECT_EQ (bar.input_meter->getBounds (), Rect (350, 0, 300, 25));
   EXPECT_EQ (bar.output_meter->getBounds (), Rect (350, 25, 300, 25));
   EXPECT_TRUE (bar.input_meter->isVisible ());
   bar.handleCommandMessage (5188);
   EXPECT_TRUE (bar.input_meter->selected);

   ASSERT_EQ (bar.POST_list.size (), 3u);
   const int modes [] = { 2, 0, 1 };
   for (size_t k = 0; k < 3; ++k)
   {
      EXPECT_EQ (bar.POST_list [k]->code, 1017);
      EXPECT_EQ (bar.POST_list [k]->i1, modes [k]);
      EXPECT_TRUE (bar.POST_list [k]->sender);
   }
}

TEST_F (Bar_Fixture, TheDieAsksTheEngineForARandomPreset)
{
   bar.handleCommandMessage (5109);
   ASSERT_EQ (bar.POST_list.size (), 1u);
   const COMMAND_POST &r = *bar.POST_list [0];
   EXPECT_EQ (r.code, 1019);
   EXPECT_EQ (r.i1, 0);
   EXPECT_EQ (r.a, -1);
   EXPECT_EQ (r.d, -1);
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

TEST_F (Bar_Fixture, TheBadgeStepsTheLockAndALoadArmsItsReset)
{
   const auto click = [this]
   {
      const juce::Point <float> at (675.f, 25.f);
      const juce::Time now = juce::Time::getCurrentTime ();
      bar.mouseDown (juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), at, {},
                                       juce::MouseInputSource::defaultPressure, 0.f, 0.f, 0.f, 0.f, &bar, &bar, now,
                                       at, now, 1, false));
   };
   click ();
   EXPECT_EQ (bar.badge_count, 1);
   click ();
   EXPECT_EQ (bar.badge_count, 2);
   click ();
   EXPECT_EQ (bar.badge_count, 0);
   click ();
   bar.badge_reset_pending = true;
   click ();
   EXPECT_EQ (bar.badge_count, 0);
   EXPECT_EQ (parent.take_ids (), std::vector <int> ({ 5099, 5100, 5098, 5099, 5098 }));
}

TEST_F (Bar_Fixture, HelpOnClosesTheSettingsPageAndThePanelsFollow)
{
   fakes.clock.ms = 1000;
   bar.handleCommandMessage (5081);
   for (int k = 0; k < 30; ++k)
   {
      fakes.clock.ms += 10;
      bar.timerCallback ();
   }
   EXPECT_FLOAT_EQ (bar.settings_level, 1.f);
   COMMAND_POST_delete_list (bar.POST_list);
   bar.handleCommandMessage (5079);
   EXPECT_FALSE (bar.settings_shown);
   ASSERT_EQ (bar.POST_list.size (), 2u);
   EXPECT_EQ (bar.POST_list [0]->code, 1015);
   EXPECT_EQ (bar.POST_list [0]->i1, 1);
   EXPECT_EQ (bar.POST_list [1]->code, 1016);
   EXPECT_EQ (bar.POST_list [1]->i1, 0);
   for (int k = 0; k < 21; ++k)
   {
      fakes.clock.ms += 10;
      bar.timerCallback ();
   }
   EXPECT_FLOAT_EQ (bar.settings_level, 0.f);
   EXPECT_FLOAT_EQ (bar.help_level, 1.f);
   EXPECT_EQ (bar.help->getBounds (), juce::Rectangle <int> (347, 0, 353, 50));
   EXPECT_EQ (bar.settings->getWidth (), 0);
}

TEST_F (Bar_Fixture, AMenuChoiceSetsTheFolderTitleAndTheCoverDarkens)
{
   struct Case
   {
      int code;
      const char *title;
   };
   const Case cases [] = { { -1, "All Presets" }, { 999, "All Presets" }, { 1000, "User" }, { 2004, "Favorites" },
                           { 8000, "Env." }, { 9000, "Env." }, { 10000, "Env." } };
   juce::Image image (juce::Image::ARGB, 800, 50, true);
   for (const Case &c : cases)
   {
      bar.browser->selection_code = c.code;
      bar.browser->choice_made = true;
      juce::Graphics g (image);
      bar.paint (g);
      EXPECT_FALSE (bar.browser->choice_made);
      EXPECT_EQ (bar.browser->folder_title, c.title) << c.code;
   }

   bar.veil_level = 0.5f;
   juce::Image covered (juce::Image::ARGB, 800, 50, true);
   {
      juce::Graphics g (covered);
      bar.paintOverChildren (g);
   }
   EXPECT_EQ (covered.getPixelAt (400, 25).getAlpha (), 128);
}

TEST (Preset_Bar_Logo, FlickersOnlyWhenBuiltAtTheRightSecondWithoutUpdate)
{
   const velq_test::TempUserFolder user;
   velq_test::Fake_Platform fakes;
   const auto run = [&fakes] (int second)
   {
      fakes.clock.now = juce::Time (2024, 0, 1, 14, 3, second, 0, true);
      fakes.clock.ms = 0;
      TAVO_GUI_PRESET bar (fakes.platform ());
      int first = -1, last = -1;
      for (int t = 10; t <= 5000; t += 10)
      {
         fakes.clock.ms = uint32_t (t);
         bar.timerCallback ();
         if (bar.logo_flicker_time > 0.f)
         {
            if (first < 0)
               first = t;
            last = t;
         }
      }
      return std::make_pair (first, last);
   };
   const auto armed = run (5);
   EXPECT_NEAR (armed.first, 2860, 30);
   EXPECT_NEAR (armed.second - armed.first, 1000, 30);
   EXPECT_EQ (run (6).first, -1);
}
