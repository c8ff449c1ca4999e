/*
 * Checks the preset bar alone and joined to an engine: layout, commands, pointer hits, animation,
 * painting, and saving and loading. Tests call its handlers and timer directly under a fake clock,
 * then read its fields, the records in POST_list or the ids its parent received. Bar_Engine
 * carries those records through an engine and collects the answers. Ids posted to the parent
 * travel through the message queue, so they have to be delivered before they are read. Tests that
 * measure text or ink build their own bar at a chosen size.
 */
#include "gui/presets/TAVO_GUI_PRESET.h"

#include "gui/presets/PRESET_PACK.h"
#include "gui/presets/Preset_GUI_Commands.h"
#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/files/VELQ_PATHS.h"
#include "support/FileSizeLimit.h"
#include "support/FolderSnapshot.h"
#include "support/TempUserFolder.h"
#include "support/Within_Seconds.h"
#include "support/engine/Processor_Stand_In.h"
#include "Presets_Test_Support.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Ink.h"
#include "support/gui/Recording_Parent.h"
#include "support/gui/Stand_In_Engine_Side.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// The order of the members matters: the bar is built from fakes and destroyed before the parent
// that it is a child of.
struct Bar_Fixture : public ::testing::Test
{
   Bar_Fixture ()
   {
      // Adds the bar without making it visible; a test that needs it visible has to say so.
      parent.addChildComponent (bar);
   }

   velq_test::Fake_Platform fakes;
   velq_test::Recording_Parent parent;
   TAVO_GUI_PRESET bar { fakes.platform () };
};

} // namespace

// Pins the layout at the default size, then moves the two panels by setting their progress by
// hand.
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
   EXPECT_FLOAT_EQ (bar.cover, 1.f);
   EXPECT_TRUE (bar.isOpaque ());
   EXPECT_EQ (bar.getNumChildComponents (), 8);

   // Panels grow leftwards from R = 700 up to S = 353 wide.
   bar.help_progress = 1.f;
   bar.settings_progress = 0.25f;
   // Setting the progress fields moves nothing by itself; the layout takes them up here.
   bar.resized ();
   EXPECT_EQ (bar.help_panel->getBounds (), Rect (347, 0, 353, 50));
   EXPECT_TRUE (bar.help_panel->isVisible ());
   // A progress of 0.25 already gives 176 of the 353 pixels, so the width does not grow in
   // proportion. The right edge stays put: 524 + 176 = 700.
   EXPECT_EQ (bar.settings_page->getBounds (), Rect (524, 0, 176, 50));
   EXPECT_FALSE (bar.input_meter->isVisible ());
   bar.help_progress = 0.f;
   bar.resized ();
   EXPECT_EQ (bar.help_panel->getWidth (), 0);
   EXPECT_FALSE (bar.help_panel->isVisible ());
   // The settings page is still at 0.25 here, so a page that far out does not hide the meter.
   EXPECT_TRUE (bar.input_meter->isVisible ());
}

// Each meter's id works as a switch: the first click gives that meter the full height and hides
// the other, the second restores the two halves.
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

   // Three clicks leave three records: output alone is mode 2, both is 0, input alone is 1.
   ASSERT_EQ (bar.POST_list.size (), 3u);
   const int modes [] = { 2, 0, 1 };
   for (size_t k = 0; k < 3; ++k)
   {
      EXPECT_EQ (bar.POST_list [k]->code, 1017);
      EXPECT_EQ (bar.POST_list [k]->i1, modes [k]);
      EXPECT_TRUE (bar.POST_list [k]->sender);
   }
}

// The bar picks no preset itself; the click leaves a single record for the engine, with -1 in the
// two fields checked last.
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
   // A start time other than zero, so the check on last_tick_ms can tell the current time from a
   // field that was merely cleared.
   fakes.clock.ms = 7000;
   bar.handleCommandMessage (5079);
   EXPECT_TRUE (bar.help_panel->enabled);
   EXPECT_FLOAT_EQ (bar.help_panel->pulse, 0.f);
   // Switching on takes the current time as the base, so the first tick measures from here and not
   // from the last time the strip was shown.
   EXPECT_EQ (bar.help_panel->last_tick_ms, 7000u);
   EXPECT_TRUE (bar.help_panel->isTimerRunning ());
   bar.handleCommandMessage (5078);
   EXPECT_FALSE (bar.help_panel->enabled);
   EXPECT_FALSE (bar.help_panel->isTimerRunning ());
}

// Of the fifteen ids sent, seven arrive at the parent, in the order sent; the others, such as 5102
// and 5110, go no further than the bar.
TEST_F (Bar_Fixture, RelaysTheLockAndHoverIdsAndKeepsOrIgnoresTheRest)
{
   for (const int id : { 5074, 5082, 5098, 5099, 5100, 5101, 5102, 5103, 5110, 5111, 5112, 5122, 5108, 5078, 5123 })
      bar.handleCommandMessage (id);
   // Commands are posted, not called, so the parent has nothing until the queue has run.
   velq_test::Recording_Parent::deliver ();
   EXPECT_EQ (parent.ids, (std::vector <int> { 5098, 5099, 5100, 5101, 5111, 5112, 5122 }));
}

// The count goes 0, 1, 2 and back to 0, and the parent is told 5099, 5100 and 5098 for the new
// counts 1, 2 and 0.
TEST_F (Bar_Fixture, TheBadgeStepsTheLockAndALoadArmsItsReset)
{
   const auto click = [this]
   {
      // The middle of the badge, which covers x from 650 to 700 and y from 0 to 50.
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
   // The count is 1 at this point. With the reset pending the next click goes to 0 instead of 2,
   // so the last id is 5098 and not 5100.
   bar.badge_reset_pending = true;
   click ();
   EXPECT_EQ (bar.badge_count, 0);
   EXPECT_EQ (parent.take_ids (), std::vector <int> ({ 5099, 5100, 5098, 5099, 5098 }));
}

TEST (Preset_Bar_Badge, ShowsTheTwoAtCountTwoOnly)
{
   velq_test::Presets_Platform fakes;
   TAVO_GUI_PRESET bar (fakes.platform ());
   for (int count = 0; count <= 2; ++count)
   {
      bar.badge_count = count;
      const auto painted = velq_test::record_paint (bar);
      const velq_test::Recording_Graphics::Text *two = painted->find_text ("2");
      // Compares presence with expectation in one go: the text must be there at count 2 and absent
      // at 0 and 1.
      ASSERT_EQ (two != nullptr, count == 2) << count;
      if (two != nullptr)
      {
         EXPECT_EQ (two->colour, juce::Colours::white.withAlpha (juce::uint8 (0xc9)));
         EXPECT_EQ (two->family, "Arial");
         // 0.35 of the badge's height of 50.
         EXPECT_NEAR (two->height, 17.5f, 0.1f);
         // A fifth of the badge's height down.
         EXPECT_NEAR (two->box.getY (), 10.f, 1.f);
      }
   }
}

// The "2" stands beside the padlock, not on it: at the smallest and at the
// default bar, no pixel that the "2" changes belongs to the padlock.
TEST (Preset_Bar_Badge, TheTwoKeepsClearOfThePadlock)
{
   using Size = juce::Point <int>;
   // The smallest bar, the one in the default window, and the bar's own default size.
   for (const Size size : { Size (774, 26), Size (1456, 49), Size (800, 50) })
   {
      SCOPED_TRACE (size.toString ());
      velq_test::Presets_Platform fakes;
      TAVO_GUI_PRESET bar (fakes.platform ());
      bar.setSize (size.x, size.y);
      // Both paintings show the padlock fully red, so the count is all that differs between them
      // and the changed pixels are those of the "2".
      bar.badge_red = 1.f;
      bar.badge_count = 1;
      const juce::Image one = velq_test::paint_with_margin (bar, 0);
      bar.badge_count = 2;
      const juce::Image two = velq_test::paint_with_margin (bar, 0);

      // Inside the badge's frame lines.
      const juce::Rectangle <int> badge = bar.badge_bounds.toNearestInt ().reduced (2, 0).withTrimmedBottom (2);
      int drawn = 0, on_padlock = 0;
      for (int y = badge.getY (); y < badge.getBottom (); ++y)
         for (int x = badge.getX (); x < badge.getRight (); ++x)
         {
            const juce::Colour a = one.getPixelAt (x, y), b = two.getPixelAt (x, y);
            // The largest change among the three colour channels, so a change in just one of them
            // is noticed too.
            const int change = std::max ({ std::abs (a.getRed () - b.getRed ()), std::abs (a.getGreen () - b.getGreen ()),
                                           std::abs (a.getBlue () - b.getBlue ()) });
            // Skips faint changes, such as the soft edges of the glyph.
            if (change < 48)
               continue;
            ++drawn;
            // Ink in the painting without the "2" belongs to the padlock, so a changed pixel that
            // had ink there is an overlap.
            on_padlock += (velq_test::ink_of (a) > 0.15f) ? 1 : 0;
         }
      // Without this the test would pass when the "2" is not drawn at all.
      EXPECT_GT (drawn, 4);
      EXPECT_EQ (on_padlock, 0);
   }
}

// The points lie on both sides of the edges, which include the left and top and exclude the right
// and bottom: 141 is on the star, 157 is not.
TEST_F (Bar_Fixture, PointerOverLogoStarAndBadgeAndALogoClick)
{
   struct Case
   {
      float x, y;
      bool logo, star, badge;
   };
   // Logo x < 80 and y < 40; star 141 <= x < 157; badge (650, 0, 50, 50).
   const Case cases [] = { { 0.f, 0.f, true, false, false }, { 79.f, 39.f, true, false, false },
                           { 80.f, 10.f, false, false, false }, { 10.f, 40.f, false, false, false },
                           { 141.f, 49.f, false, true, false }, { 157.f, 10.f, false, false, false },
                           { 650.f, 0.f, false, false, true }, { 700.f, 25.f, false, false, false } };
   for (const Case &c : cases)
   {
      bar.mouseMove (velq_test::mouse_event (bar, c.x, c.y));
      EXPECT_EQ (bar.logo_hovered, c.logo) << c.x << ", " << c.y;
      EXPECT_EQ (bar.star_hovered, c.star) << c.x << ", " << c.y;
      EXPECT_EQ (bar.badge_hovered, c.badge) << c.x << ", " << c.y;
   }
   bar.mouseMove (velq_test::mouse_event (bar, 20.f, 20.f));
   bar.mouseDown (velq_test::mouse_event (bar, 20.f, 20.f));
   // This click is below the logo although the last move was over it, so the position of the click
   // decides and just one 5077 is expected.
   bar.mouseDown (velq_test::mouse_event (bar, 20.f, 45.f));
   EXPECT_EQ (parent.take_ids (), std::vector <int> { 5077 });
   // Leaving clears the hover even though the event's own position is still over the logo.
   bar.mouseExit (velq_test::mouse_event (bar, 20.f, 20.f));
   EXPECT_FALSE (bar.logo_hovered);
}

TEST_F (Bar_Fixture, TheLogoIsDrawnWhiteAtItsOpacityInItsPlace)
{
   struct Case
   {
      bool hovered;
      float flicker_time, flicker_level;
      int alpha;
   };
   // At rest the opacity depends on the hover. While the flicker runs its level decides instead:
   // level 0 gives 102, which is 0.4 of 255, even when hovered, and level 1 gives 255 even when
   // not.
   const Case cases [] = { { false, 0.f, 0.f, 0x80 }, { true, 0.f, 0.f, 0xc6 },
                           { true, 0.5f, 0.f, 102 }, { false, 0.5f, 1.f, 255 } };
   // Within (-18, 11, 120, 28), centred and proportional: 84 by 28 from x 0.
   const juce::Rectangle <float> logo (0.f, 11.f, 84.f, 28.f);
   for (const Case &c : cases)
   {
      bar.logo_hovered = c.hovered;
      bar.logo_flicker_time = c.flicker_time;
      bar.logo_flicker_level = c.flicker_level;
      const auto painted = velq_test::record_paint (bar);
      juce::Rectangle <float> drawn;
      // Collects the paths painted in exactly the expected colour. A wrong opacity therefore
      // leaves the box empty and fails the size checks below.
      for (const auto &shape : painted->shapes)
         if (shape.kind == velq_test::Recording_Graphics::Shape_Kind::path
             && shape.colour == juce::Colours::white.withAlpha (juce::uint8 (c.alpha)))
            drawn = drawn.isEmpty () ? shape.box : drawn.getUnion (shape.box);
      EXPECT_TRUE (logo.contains (drawn)) << c.alpha << " " << drawn.toString ();
      // The lower bounds keep an empty or tiny drawing from passing merely because it lies inside
      // the frame.
      EXPECT_GT (drawn.getWidth (), 0.8f * logo.getWidth ()) << c.alpha;
      EXPECT_GT (drawn.getHeight (), 0.6f * logo.getHeight ()) << c.alpha;
      EXPECT_NEAR (drawn.getCentreX (), logo.getCentreX (), 2.f) << c.alpha;
   }
}

// The timer may lay out and repaint while something moves, but once everything has reached its end
// a tick must cost neither.
TEST (Preset_Bar_Timer, NothingMovingLaysOutAndRepaintsNothing)
{
   // Counts the bar's layouts, and every repaint reaching it, its
   // children's included.
   struct Counting_Bar : public TAVO_GUI_PRESET
   {
      using TAVO_GUI_PRESET::TAVO_GUI_PRESET;
      // Counts and then lets the bar do its normal layout, so the behaviour under test stays the
      // same.
      void resized () override
      {
         ++layouts;
         TAVO_GUI_PRESET::resized ();
      }
      int layouts = 0;
   };
   // JUCE reports each repaint of the component to its cached image. Returning false ends the
   // request there, so no window is needed.
   struct Repaint_Counter : public juce::CachedComponentImage
   {
      void paint (juce::Graphics &) override {}
      bool invalidateAll () override { return ++count, false; }
      bool invalidate (const juce::Rectangle <int> &) override { return ++count, false; }
      void releaseResources () override {}
      int count = 0;
   };

   velq_test::Fake_Platform fakes;
   Counting_Bar bar (fakes.platform ());
   // The bar takes ownership when the image is set; the raw pointer stays good as long as the bar
   // lives and keeps this image.
   auto *repaints = new Repaint_Counter;
   bar.setCachedComponentImage (repaints);
   // An invisible component drops its repaint requests, and the counter would then stay at zero
   // for the wrong reason.
   bar.setVisible (true);
   // Resets the counters and runs 100 ticks of 10 ms, one second on the fake clock.
   const auto second = [&]
   {
      bar.layouts = repaints->count = 0;
      for (int k = 0; k < 100; ++k)
      {
         fakes.clock.advance (10);
         bar.timerCallback ();
      }
   };

   // Settings open, the lock red, the badge hovered: all moving at first...
   bar.handleCommandMessage (5081);
   bar.badge_count = 1;
   bar.badge_hovered = true;
   second ();
   EXPECT_GT (bar.layouts, 0);
   EXPECT_GT (repaints->count, 0);
   // These show that each animation has arrived, which the second run needs to find the bar at
   // rest.
   EXPECT_FLOAT_EQ (bar.settings_progress, 1.f);
   EXPECT_FLOAT_EQ (bar.badge_red, 1.f);
   EXPECT_FLOAT_EQ (bar.badge_glow, 1.f);
   // ...then at rest.
   second ();
   EXPECT_EQ (bar.layouts, 0);
   EXPECT_EQ (repaints->count, 0);
}

// One panel gives way to the other, and the engine is told of both states with one record each.
TEST_F (Bar_Fixture, HelpOnClosesTheSettingsPageAndThePanelsFollow)
{
   fakes.clock.ms = 1000;
   bar.handleCommandMessage (5081);
   // 300 ms on the fake clock, enough for the page to open fully.
   for (int k = 0; k < 30; ++k)
   {
      fakes.clock.ms += 10;
      bar.timerCallback ();
   }
   EXPECT_FLOAT_EQ (bar.settings_progress, 1.f);
   // Removes the records left from opening the page, so the next count covers the help command
   // alone.
   COMMAND_POST_delete_list (bar.POST_list);
   bar.handleCommandMessage (5079);
   EXPECT_FALSE (bar.settings_open);
   // First the record that the help is on, then the one that the settings page is off.
   ASSERT_EQ (bar.POST_list.size (), 2u);
   EXPECT_EQ (bar.POST_list [0]->code, 1015);
   EXPECT_EQ (bar.POST_list [0]->i1, 1);
   EXPECT_EQ (bar.POST_list [1]->code, 1016);
   EXPECT_EQ (bar.POST_list [1]->i1, 0);
   // After 210 ms both movements are over, the help opening while the settings page closes.
   for (int k = 0; k < 21; ++k)
   {
      fakes.clock.ms += 10;
      bar.timerCallback ();
   }
   EXPECT_FLOAT_EQ (bar.settings_progress, 0.f);
   EXPECT_FLOAT_EQ (bar.help_progress, 1.f);
   EXPECT_EQ (bar.help_panel->getBounds (), juce::Rectangle <int> (347, 0, 353, 50));
   EXPECT_EQ (bar.settings_page->getWidth (), 0);

   // Closing the settings page with the help toggle on brings the help back.
   COMMAND_POST_delete_list (bar.POST_list);
   // Sets the toggle's state directly, with no command sent for it.
   bar.help_toggle->help_on = true;
   bar.handleCommandMessage (5080);
   EXPECT_TRUE (bar.help_open);
   EXPECT_FALSE (bar.settings_open);
   ASSERT_EQ (bar.POST_list.size (), 2u);
   EXPECT_EQ (bar.POST_list [0]->code, 1015);
   EXPECT_EQ (bar.POST_list [0]->i1, 1);
   EXPECT_EQ (bar.POST_list [1]->code, 1016);
   EXPECT_EQ (bar.POST_list [1]->i1, 0);
}

// The menu leaves a code and a flag; the next paint turns the code into the folder title and
// clears the flag.
TEST_F (Bar_Fixture, AMenuChoiceSetsTheFolderTitleAndTheCoverDarkens)
{
   struct Case
   {
      int code;
      const char *title;
   };
   // With a short list the folders lie 1000 codes apart: 999 is still in the first one, 1000
   // starts User, and 2004 is in Favorites. Codes from 8000 on show the same title here.
   const Case cases [] = { { -1, "All Presets" }, { 999, "All Presets" }, { 1000, "User" }, { 2004, "Favorites" },
                           { 8000, "Env." }, { 9000, "Env." }, { 10000, "Env." } };
   juce::Image image (juce::Image::ARGB, 800, 50, true);
   for (const Case &c : cases)
   {
      bar.browser->selection_code = c.code;
      // Without the flag, paint would have no new choice to take up and the title of the case
      // before would remain.
      bar.browser->choice_made = true;
      juce::Graphics g (image);
      bar.paint (g);
      EXPECT_FALSE (bar.browser->choice_made);
      EXPECT_EQ (bar.browser->folder_title, c.title) << c.code;
   }

   // At 1 nothing of the bar or its children shows through.
   const juce::Image snapshot = bar.createComponentSnapshot (bar.getLocalBounds ());
   // The cover is 1 on a new bar, so all 40000 pixels must be black.
   int lit = 0;
   for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 800; ++x)
         lit += (snapshot.getPixelAt (x, y) != juce::Colours::black) ? 1 : 0;
   EXPECT_EQ (lit, 0);

   bar.cover = 0.5f;
   juce::Image covered (juce::Image::ARGB, 800, 50, true);
   {
      juce::Graphics g (covered);
      bar.paintOverChildren (g);
   }
   // The image starts transparent, so its alpha is that of the cover alone: half of 255, rounded
   // up.
   EXPECT_EQ (covered.getPixelAt (400, 25).getAlpha (), 128);
}

// With more items than fit between two folders the codes are spread wider, and the title has to be
// worked out with the same stride as the menu.
TEST_F (Bar_Fixture, TheFolderTitleFollowsTheWidenedNumbering)
{
   // 1201 items: folders and packs lie 10000 codes apart.
   for (int i = 0; i < 1201; ++i)
      bar.browser->selections.add ("Preset " + juce::String (i));
   auto pack = std::make_unique <PRESET_PACK> ();
   pack->name = "Drums";
   pack->presets.add ("Kick");
   bar.browser->preset_packs.push_back (std::move (pack));
   // Checked before the titles, because the codes below mean what they say at this stride only.
   ASSERT_EQ (bar.browser->code_stride (), 10000);
   struct Case
   {
      int code;
      const char *title;
   };
   // Dividing by 10000 gives the folder: 1100 gives 0, where a stride of 1000 would have given
   // User, 21100 gives 2 for Favorites and 100000 gives 10 for the first pack.
   const Case cases [] = { { 1100, "All Presets" }, { 9999, "All Presets" }, { 10000, "User" },
                           { 21100, "Favorites" }, { 100000, "Drums" } };
   juce::Image image (juce::Image::ARGB, 800, 50, true);
   for (const Case &c : cases)
   {
      bar.browser->selection_code = c.code;
      bar.browser->choice_made = true;
      juce::Graphics g (image);
      bar.paint (g);
      EXPECT_EQ (bar.browser->folder_title, c.title) << c.code;
   }
}

// Whether the logo will flicker is settled when the bar is built, from the second on the clock and
// the presence of an update.
TEST (Preset_Bar_Logo, FlickersOnlyWhenBuiltAtTheRightSecondWithoutUpdate)
{
   const velq_test::TempUserFolder user;
   velq_test::Fake_Platform fakes;
   // Builds a bar at the given second, runs it for five seconds and returns the first and last
   // tick with the flicker on, or -1 twice when there was none.
   const auto run = [&fakes] (int second)
   {
      // JUCE counts months from 0, so this is a day in January. The clock has to be set before the
      // bar is built.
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
   // The flicker begins 2.86 s after the bar was built and lasts one second; the tolerance is
   // three ticks.
   EXPECT_NEAR (armed.first, 2860, 30);
   EXPECT_NEAR (armed.second - armed.first, 1000, 30);
   EXPECT_EQ (run (6).first, -1);
   // Written after the first two runs, which need a user folder without an update. The next run
   // repeats the second that flickered before.
   velq_test::write_update ("150", "update");
   EXPECT_EQ (run (5).first, -1);
}

namespace
{

// The bar's records run by the real engine: handed over as the editor's
// exchange does, then run by one audio block.
struct Bar_Engine : public ::testing::Test
{
   // Prepares the engine and gives it a current preset called "Old" that counts as modified, so a
   // test can tell whether a save or load touched either.
   Bar_Engine ()
   {
      side.processor_shell.engine.editor = true;
      side.processor ().prepareToPlay (48000.0, 64);
      // The bar takes its device name from the engine, so both agree on the header of the files
      // that preset () writes. The whole array is copied, so the source must be at least as long.
      std::memcpy (bar.header_name, root ().TEMP_DEV_NAME_FOR_PRESET, sizeof (bar.header_name));
      root ().preset_name = "Old";
      root ().preset_modified = true;
      juce::String path;
      _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
      presets = juce::File (path);
   }

   Engine_FX_Chain &root () { return *side.processor_shell.engine.root_node; }

   // Writes a preset file whose line names the device and the preset correctly while the body is
   // whatever the test passes in.
   void preset (const juce::String &name, const juce::String &body)
   {
      ASSERT_TRUE (presets.getChildFile (name + ".txt")
                      .replaceWithText (juce::String (bar.header_name) + "_PRESET:" + body + ":END" + name));
   }

   // The codes the engine answers with.
   std::vector <int> engine_runs ()
   {
      std::vector <COMMAND_POST *> incoming = engine_answers ();
      std::vector <int> codes;
      // Keeps the answer to a save and the range from HEADER to TOO_SHORT, and drops other
      // records. The comparison relies on the codes between those two being numbered in one run.
      for (const COMMAND_POST *r : incoming)
         if (r->code == CMD_GUI_PRESET_SAVED || (r->code >= CMD_GUI_PRESET_HEADER && r->code <= CMD_GUI_PRESET_TOO_SHORT))
            codes.push_back (r->code);
      COMMAND_POST_delete_list (incoming);
      return codes;
   }

   // Every record the engine has for the editor once it ran the bar's; the
   // caller deletes them.
   std::vector <COMMAND_POST *> engine_answers ()
   {
      // Hands the bar's records over, runs audio blocks until none is waiting, and then collects
      // the answers in a second exchange.
      auto &engine = side.processor_shell.engine;
      const auto clock = [] { return velq_test::Processor_Stand_In::clock_ms.load (); };
      std::vector <COMMAND_POST *> incoming, none;
      engine.COMMAND_Exchange_with_GUI (incoming, bar.POST_list, clock);
      EXPECT_TRUE (bar.POST_list.empty ());
      // What came in with the first exchange was queued before the bar's records ran, so it is no
      // answer to them.
      COMMAND_POST_delete_list (incoming);
      juce::AudioBuffer <float> buffer (2, 64);
      buffer.clear ();
      engine.run (buffer);
      // A save runs once the writer thread has written its file; blocks go
      // on meanwhile, and so do the records after it.
      const auto waiting = [&engine]
      {
         for (const COMMAND_POST *r : engine.inbound_list)
            if (r->pending && COMMAND_is_for_Engine (r->code))
               return true;
         return false;
      };
      // Each try runs one more block, since a waiting record is taken up by a later block once its
      // file is written. With nothing pending this ends after one.
      EXPECT_TRUE (velq_test::within_seconds (60, [&] {
         engine.run (buffer);
         return ! waiting ();
      }));
      // The empty list gives the engine nothing new, so this exchange just fetches.
      engine.COMMAND_Exchange_with_GUI (incoming, none, clock);
      return incoming;
   }

   velq_test::TempUserFolder user;
   velq_test::Stand_In_Engine_Side side;
   velq_test::Fake_Platform fakes;
   TAVO_GUI_PRESET bar { fakes.platform () };
   juce::File presets;
};

} // namespace

// The same save is tried twice, first where the file cannot be written and then where it can.
TEST_F (Bar_Engine, AFailedOverwriteKeepsTheOldFileTheNameAndTheFlag)
{
   preset ("Lead", "QUJD");
   const auto before = velq_test::snapshot_folder (presets.getFullPathName ().toStdString ());
   bar.browser->entered_name = "Lead";
   // Lead.txt exists already, so saving under that name asks first. The answer is laid out
   // beforehand and given in answer_all ().
   fakes.dialogs.answers = { 1 };
   bar.handleCommandMessage (5182);
   fakes.dialogs.answer_all ();
   // Nothing has been written yet; the save is still three records waiting for the engine.
   ASSERT_EQ (bar.POST_list.size (), 3u);
   {
      // Limited to this block so that just the engine's writing meets the limit; the second save
      // below has to run without it.
      const velq_test::FileSizeLimit limit (16);
      // The same code comes back after the successful save below, so the folder, the name and the
      // flag have to tell the two apart.
      EXPECT_EQ (engine_runs (), std::vector <int> { CMD_GUI_PRESET_SAVED });
   }
   EXPECT_EQ (velq_test::snapshot_folder (presets.getFullPathName ().toStdString ()), before);
   EXPECT_EQ (root ().preset_name, "Old");
   EXPECT_TRUE (root ().preset_modified);

   // The same save with room to write replaces the file and takes the name.
   fakes.dialogs.answers = { 1 };
   bar.handleCommandMessage (5182);
   fakes.dialogs.answer_all ();
   EXPECT_EQ (engine_runs (), std::vector <int> { CMD_GUI_PRESET_SAVED });
   EXPECT_NE (velq_test::snapshot_folder (presets.getFullPathName ().toStdString ()), before);
   EXPECT_EQ (root ().preset_name, "Lead");
   EXPECT_FALSE (root ().preset_modified);
}

// A load that fails must leave no trace: neither in the folder nor in the engine's preset name or
// modified flag.
TEST_F (Bar_Engine, ADamagedPresetLoadsNothingAndKeepsTheNameAndTheFlag)
{
   preset ("Broken", "QUJD");
   const auto before = velq_test::snapshot_folder (presets.getFullPathName ().toStdString ());
   // Six letters and the terminating zero, which strcpy writes too.
   juce::HeapBlock <char> name (7, true);
   std::strcpy (name, "Broken");
   bar.refresh_preset_list (name);
   // Makes sure that the refreshed list has the damaged preset selected, or the load below would
   // be for something else.
   ASSERT_EQ (bar.browser->get_Current_Selected_char (), "Broken");
   bar.handleCommandMessage (5108);
   ASSERT_EQ (bar.POST_list.size (), 3u);
   const std::vector <int> answers = engine_runs ();
   ASSERT_EQ (answers.size (), 1u);
   // Which of the five errors comes back is left open here; the next test pins two of them by
   // their text.
   EXPECT_GE (answers [0], CMD_GUI_PRESET_ERROR_1);
   EXPECT_LE (answers [0], CMD_GUI_PRESET_ERROR_5);
   EXPECT_EQ (velq_test::snapshot_folder (presets.getFullPathName ().toStdString ()), before);
   EXPECT_EQ (root ().preset_name, "Old");
   EXPECT_TRUE (root ().preset_modified);
}

// A preset whose line is good is listed, whatever its body holds; when the
// body is damaged its load is refused, and the root component tells the
// user why, as it does for every load that fails.
TEST_F (Bar_Engine, AListedPresetWithADamagedBodyTellsTheUserWhyItDoesNotLoad)
{
   // Shares the bar's fake platform, so its message boxes arrive in the same list of dialogs.
   TAVO_GUI_MAIN shown (fakes.platform ());
   // With its timer stopped, boxes appear just when the test asks for them.
   shown.stopTimer ();
   struct Case
   {
      const char *body;
      const char *text;
   };
   const Case cases [] =
   {
      { "@@@@", "Could not load Preset...(error 3)" },   // not Base64
      { "QUJD", "Could not load Preset...(error 4)" },   // no archive
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.body);
      preset ("Broken", c.body);
      juce::HeapBlock <char> name (7, true);
      std::strcpy (name, "Broken");
      bar.refresh_preset_list (name);
      ASSERT_EQ (bar.browser->get_Current_Selected_char (), "Broken");
      bar.handleCommandMessage (5108);
      std::vector <COMMAND_POST *> answers = engine_answers ();
      // The boxes of earlier cases stay in the list, so the new one is found by comparing with
      // this count.
      const size_t shown_before = fakes.dialogs.calls.size ();
      shown.COMMAND_execute_GUI_POST (&answers);
      // Executing the records does not have to open the box at once; this shows what is waiting.
      shown.show_pending_boxes ();
      // The root component has just read the records; the caller still owns them and deletes them
      // here.
      COMMAND_POST_delete_list (answers);
      ASSERT_EQ (fakes.dialogs.calls.size (), shown_before + 1);
      EXPECT_EQ (fakes.dialogs.calls.back ().title, "Failed to Load...");
      EXPECT_EQ (fakes.dialogs.calls.back ().text, c.text);
      EXPECT_EQ (root ().preset_name, "Old");
      // Closes the box so that the next case starts with none open.
      fakes.dialogs.answer_all ();
   }
}

// The smallest window gives a bar about 26 pixels high; the meters'
// captions and the folder title stay legible there.
TEST (Preset_Bar_Captions, LegibleOnTheSmallestBar)
{
   struct Case
   {
      int width, height;
      float caption;
   };
   // The caption is 0.204 of the bar's height but no less than 9: at 49 that gives about 10, while
   // at 26 it would be 5.3 and the floor applies.
   const Case cases [] = { { 774, 26, 9.f }, { 1456, 49, 0.204f * 49.f } };
   for (const Case &c : cases)
   {
      velq_test::Presets_Platform fakes;
      TAVO_GUI_PRESET bar (fakes.platform ());
      bar.setSize (c.width, c.height);
      const auto painted = velq_test::record_paint (bar);
      for (const char *caption : { "Input", "Output" })
      {
         const velq_test::Recording_Graphics::Text *t = painted->find_text (caption);
         // The lines below read through the pointer, so a missing caption has to end the test
         // here.
         ASSERT_NE (t, nullptr) << caption;
         EXPECT_NEAR (t->height, c.caption, 0.01f) << caption << " " << c.height;
         // White at 0x99 on the bar: about 7 : 1.
         EXPECT_GE (t->colour.getAlpha (), 0x99) << caption;
      }
   }
}

// A meter's hover texts, as the bar places its meters. At the default size
// (a bar 49 pixels high, meters of 24) the readouts and the scale's labels
// read as a 9-pixel text does; at the smallest (26, meters of 13) they stay
// whole: inside the meter and the two readouts apart.
TEST (Preset_Bar_Meters, HoverTextsReadAtTheDefaultSizeAndStayWholeAtTheSmallest)
{
   struct Case
   {
      int width, height;
      bool default_size;
   };
   for (const Case &c : { Case { 1456, 49, true }, Case { 774, 26, false } })
   {
      SCOPED_TRACE (c.width);
      velq_test::Presets_Platform fakes;
      TAVO_GUI_PRESET bar (fakes.platform ());
      bar.setSize (c.width, c.height);
      TAVO_VUMETER &meter = *bar.input_meter;
      // A running timer would change the fade and the levels that are set by hand next.
      meter.stopTimer ();
      meter.hover_fade = 1.f;
      meter.peak_db_l = -6.02f;
      meter.peak_db_r = -6.02f;
      // A border around the meter in the picture, so ink that runs past the meter's edge can be
      // seen at all.
      const int W = meter.getWidth (), H = meter.getHeight (), margin = 10;
      const juce::Image image = velq_test::paint_with_margin (meter, margin);

      // Nothing lies where the bar cuts the meter off.
      const juce::Rectangle <int> meter_area (margin, margin, W, H);
      EXPECT_TRUE (meter_area.contains (velq_test::ink_bounds (image, image.getBounds (), 0.3f)));

      // The readouts at the right end, apart: a row without ink between them.
      const juce::Rectangle <int> readouts (margin + W - 50, margin, 44, H);
      // One flag for each pixel row of the readouts' area: true when the row has any ink.
      std::vector <bool> inked;
      for (int y = readouts.getY (); y < readouts.getBottom (); ++y)
         inked.push_back (! velq_test::ink_bounds (image, readouts.withY (y).withHeight (1), 0.3f).isEmpty ());
      const auto first = std::find (inked.begin (), inked.end (), true);
      // Searching from the back and taking base () gives the position just past the last inked
      // row.
      const auto last = std::find (inked.rbegin (), inked.rend (), true).base ();
      ASSERT_LT (first, last);
      // A row without ink between the first and the last inked one separates the readouts; were
      // they to touch, the search would run through to the end.
      EXPECT_NE (std::find (first, last, false), last);

      if (c.default_size)
      {
         // The meter's typeface, as the bar's browser left it, at the floor.
         const juce::Font floor (juce::Font::getDefaultSansSerifFontName (), 9.f, juce::Font::italic);
         // The left readout in the upper half; the labels left of the -3 dB line.
         EXPECT_GE (velq_test::ink_height (image, readouts.withHeight (H / 2)),
                    velq_test::text_ink_height (floor, "-6.0 dB") - 0.15f);
         // Stops at 0.69 of the width, so the labels measured here are the ones named in the
         // comparison text.
         const juce::Rectangle <int> scale (margin + 2, margin, int (0.69f * float (W)), H);
         EXPECT_GE (velq_test::ink_height (image, scale),
                    velq_test::text_ink_height (floor, "-24dB -15dB -12dB -9dB -6dB") - 0.35f);
         // Where the lines crowd: the -24 dB label, first from the left.
         EXPECT_GE (velq_test::ink_height (image, scale.withWidth (W / 8)),
                    velq_test::text_ink_height (floor, "-24dB") - 0.35f);
      }
   }
}

// With a panel fully open, no part of a meter's caption shows beside it,
// between the save button and the panel's left edge (on the smallest bar
// the caption is wider than the panel covers). The bar's timer opens the
// panel and repaints that strip when the captions go.
TEST (Preset_Bar_Captions, GiveWayToAnOpenPanel)
{
   // The areas the bar is asked to repaint.
   struct Repaint_Recorder : public juce::CachedComponentImage
   {
      void paint (juce::Graphics &) override {}
      bool invalidateAll () override { return invalidate (owner->getLocalBounds ()); }
      // Adds up the areas asked for instead of repainting; false ends the request here.
      bool invalidate (const juce::Rectangle <int> &area) override
      {
         asked = asked.getUnion (area);
         return false;
      }
      void releaseResources () override {}
      // Needed by invalidateAll (), which is given no area and has to ask for the component's
      // bounds.
      juce::Component *owner = nullptr;
      juce::Rectangle <int> asked;
   };
   struct Case
   {
      int width, height, open_id;
   };
   for (const Case &c : { Case { 774, 26, TAVO_HELP_SHOW::CMD_HELP_ON }, Case { 774, 26, GUI_CMD_SETTINGS_OPEN },
                          Case { 1456, 49, TAVO_HELP_SHOW::CMD_HELP_ON } })
   {
      SCOPED_TRACE (juce::String (c.width) + " " + juce::String (c.open_id));
      velq_test::Presets_Platform fakes;
      TAVO_GUI_PRESET bar (fakes.platform ());
      // The loop below is to be the one source of ticks, so each tick's repaints can be told
      // apart.
      bar.stopTimer ();
      // A new bar is covered in black, which would hide a leftover caption and let the test pass.
      bar.cover = 0.f;
      bar.setSize (c.width, c.height);
      bar.setVisible (true);
      auto *repaints = new Repaint_Recorder;
      repaints->owner = &bar;
      bar.setCachedComponentImage (repaints);
      bar.handleCommandMessage (c.open_id);
      // A reference, so the loop sees the bar's field change with each tick.
      const float &progress = (c.open_id == GUI_CMD_SETTINGS_OPEN) ? bar.settings_progress : bar.help_progress;
      // The limit of 100 ticks keeps a panel that does not open from looping for good; the check
      // after the loop reports it.
      for (int tick = 0; tick < 100 && progress < 1.f; ++tick)
      {
         // Cleared on every tick, so what remains afterwards is what the last tick asked for, the
         // one that brought the panel fully out.
         repaints->asked = {};
         fakes.fake.clock.advance (10);
         bar.timerCallback ();
      }
      ASSERT_EQ (progress, 1.f);
      const bool settings = (c.open_id == GUI_CMD_SETTINGS_OPEN);
      // The two panels have different types, so one is cast to their common base for the
      // conditional to compile.
      const juce::Component &panel = settings ? static_cast <juce::Component &> (*bar.settings_page) : *bar.help_panel;
      const int left = bar.save_button->getRight ();
      // There has to be a gap beside the panel, or the strip checked below would be empty and
      // prove nothing.
      ASSERT_LT (left, panel.getX ());
      const juce::Rectangle <int> strip (left, 0, panel.getX () - left, c.height);
      EXPECT_TRUE (repaints->asked.contains (strip));
      // This deletes the recorder, so its area has to be checked first.
      bar.setCachedComponentImage (nullptr);
      const juce::Image shown = bar.createComponentSnapshot (bar.getLocalBounds ());
      EXPECT_TRUE (velq_test::ink_bounds (shown, strip, 0.2f).isEmpty ());
   }
}
