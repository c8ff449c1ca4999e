/*
 * Tests the settings page by calling its mouse, command, timer and paint handlers directly. A
 * click travels from the switch to the page as a posted command, and the page answers with a
 * record in its own POST_list, while hover ids go on to the parent, which records them. Posted
 * commands arrive late, so a test pumps messages before it looks at either list. The last test
 * takes a record on through the engine: one exchange hands it over, a block runs, and a second
 * exchange brings back the echo.
 */
#include "gui/presets/TAVO_SETTINGS.h"

#include "Presets_Test_Support.h"
#include "core/COMMAND_POST.h"
#include "support/TempUserFolder.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Recording_Graphics.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int SETTLE_MS = 30;

class Settings : public ::testing::Test
{
protected:
   Settings ()
   {
      parent.addAndMakeVisible (page);
      page.setBounds (0, 0, 1000, 100);
   }

   // No test on this fixture hands the queued records to an engine, so they are freed here, before
   // page and its list are destroyed.
   ~Settings () override { COMMAND_POST_delete_list (page.POST_list); }

   void click (int index)
   {
      TAVO_SG_SELECTOR &s = *page.switches [index];
      s.mouseDown (velq_test::mouse_event (s));
   }

   // Posted commands arrive later, on the message thread.
   void settle () { velq_test::pump_messages (SETTLE_MS); }

   // page uses the platform from fakes and sits inside parent, so it is declared last and
   // destroyed first.
   velq_test::Presets_Platform fakes;
   velq_test::Fake_Platform &fake = fakes.fake;
   velq_test::Command_Recorder parent;
   TAVO_SETTINGS page { fakes.platform () };
};

TEST_F (Settings, ClickingLatencyOffQueuesItsPreferenceRecord)
{
   // A click toggles, so the switch has to start on for this one to send off: i1 is the switch's
   // index 8, i2 its new state 0.
   page.switches [8]->state_on = true;
   click (8);
   settle ();
   ASSERT_EQ (page.POST_list.size (), 1u);
   const COMMAND_POST &r = *page.POST_list [0];
   EXPECT_TRUE (r.sender);
   EXPECT_EQ (r.code, 1005);
   EXPECT_TRUE (r.pending);
   EXPECT_EQ (r.a, 0);
   EXPECT_EQ (r.b, 0);
   EXPECT_EQ (r.c, 0);
   EXPECT_EQ (r.d, 0);
   EXPECT_EQ (r.f1, 0.f);
   EXPECT_EQ (r.f2, 0.f);
   EXPECT_EQ (r.f3, 0.f);
   EXPECT_EQ (r.i1, 8);
   EXPECT_EQ (r.i2, 0);
   EXPECT_EQ (r.i3, 0);
   EXPECT_EQ (r.payload, nullptr);
   EXPECT_EQ (r.text, nullptr);
   // The engine's answer, not the click, is what the root acts on.
   EXPECT_TRUE (parent.ids.empty ());
}

TEST_F (Settings, EachClickQueuesItsOwnStateInOrder)
{
   // Each click's command is handled before the next click comes in.
   click (7);
   settle ();
   click (7);
   settle ();
   ASSERT_EQ (page.POST_list.size (), 2u);
   EXPECT_EQ (page.POST_list [0]->i1, 7);
   EXPECT_EQ (page.POST_list [0]->i2, 1);
   EXPECT_EQ (page.POST_list [1]->i1, 7);
   EXPECT_EQ (page.POST_list [1]->i2, 0);
}

// A switch sends 5112 plus its help index when the mouse enters, 5119 for switch 7, and 5111 when
// it leaves. The ids given directly probe the limits: 5112 and 5122 (5112 + 10) pass, 5110 and
// 5123 lie just outside, and 11 is one past the last switch index.
TEST_F (Settings, HoverIdsGoToTheParentUnchangedAndOthersAreIgnored)
{
   TAVO_SG_SELECTOR &wheel = *page.switches [7];
   wheel.mouseEnter (velq_test::mouse_event (wheel));
   wheel.mouseExit (velq_test::mouse_event (wheel));
   // Without this wait the ids given straight to the page could overtake the hover ids, which must
   // first travel from the switch to the page.
   settle ();
   for (int id : { 5112, 5122 })
      page.handleCommandMessage (id);
   for (int id : { -1, 11, 5080, 5110, 5123, 5182 })
      page.handleCommandMessage (id);
   settle ();
   EXPECT_EQ (parent.ids, (std::vector <int> { 5119, 5111, 5112, 5122 }));
   EXPECT_TRUE (page.POST_list.empty ());
}

TEST_F (Settings, SixSwitchesShownInTheirPlaces)
{
   struct Place
   {
      juce::Rectangle <int> bounds;
      bool shown;
      const char *label;
   };
   // At 1000 x 100.
   const Place places [VELQ_PREFERENCE_COUNT] = {
      { { 100, 1, 190, 40 }, false, "ESC Exits Editor" },
      { { 100, 1, 190, 40 }, true, "Fast OpenGL" },
      { { 510, 1, 180, 40 }, false, "MIDI to Note" },
      { { 280, 50, 170, 40 }, false, "OBS MouseClick" },
      { { 550, 30, 170, 40 }, false, "MIDI Thru" },
      { { 100, 30, 190, 40 }, true, "OpenGL Knob" },
      { { 300, 1, 200, 40 }, false, "OpenGL Anim" },
      { { 510, 1, 180, 40 }, true, "MouseWheel" },
      { { 700, 1, 270, 40 }, true, "Latency Compensate" },
      { { 300, 30, 200, 40 }, true, "Waveform Graphic" },
      { { 510, 30, 180, 40 }, true, "Mouse Hide" },
   };
   for (int i = 0; i < VELQ_PREFERENCE_COUNT; ++i)
      EXPECT_EQ (page.switches [i]->getBounds (), places [i].bounds) << i;

   // Shown switches of one row never reach into each other: a label never
   // runs into its neighbour's box.
   for (int i = 0; i < VELQ_PREFERENCE_COUNT; ++i)
      for (int j = 0; j < VELQ_PREFERENCE_COUNT; ++j)
      {
         const juce::Rectangle <int> a = page.switches [i]->getBounds ();
         const juce::Rectangle <int> b = page.switches [j]->getBounds ();
         // Only an equal y makes a row, because the rows at 1 and 30 are 40 high and overlap
         // vertically (1 to 41, 30 to 70). Hidden switches are left out since they can share a
         // place with a shown one, as 0 does with 1.
         if (i != j && places [i].shown && places [j].shown && a.getY () == b.getY ())
         {
            EXPECT_FALSE (a.getHorizontalRange ().intersects (b.getHorizontalRange ()))
               << places [i].label << " / " << places [j].label;
         }
      }

   // Wide enough for the labels to be drawn whole.
   page.setBounds (0, 0, 2000, 100);
   velq_test::Recording_Graphics context (page.getLocalBounds ());
   {
      juce::Graphics g (context);
      page.paintEntireComponent (g, false);
   }
   // Texts on one line in one font are recorded joined.
   juce::String drawn;
   // The separator keeps a label from being found across the end of one text and the start of the
   // next.
   for (const auto &text : context.texts)
      drawn << text.text << "|";
   for (int i = 0; i < VELQ_PREFERENCE_COUNT; ++i)
   {
      const TAVO_SG_SELECTOR &s = *page.switches [i];
      EXPECT_EQ (s.isVisible (), places [i].shown) << i;
      EXPECT_EQ (s.isEnabled (), places [i].shown) << i;
      EXPECT_EQ (s.command_id, i);
      EXPECT_EQ (s.mode, TAVO_SG_SELECTOR::MODE_SWITCH);
      EXPECT_EQ (s.help_index, i);
      EXPECT_EQ (s.selections, juce::StringArray (places [i].label));
      EXPECT_EQ (drawn.contains (places [i].label), places [i].shown) << places [i].label;
   }
}

// No messages are pumped here, so each step comes from a direct timerCallback () after the fake
// clock has moved 30 ms.
TEST_F (Settings, OpeningEasesInAndStopsAtOne)
{
   EXPECT_FALSE (page.isTimerRunning ());
   page.Restart_Opening ();
   EXPECT_TRUE (page.isTimerRunning ());
   fake.clock.advance (30);
   page.timerCallback ();
   EXPECT_NEAR (page.opening, 0.015f, 1e-6f);

   // Starts at 1 for the callback already made. Equal steps of 0.015 would reach 1 on tick 67 (67
   // x 0.015 = 1.005), so 222 ticks mean that the steps shrink. The limit of 1000 ends the loop
   // should the timer never stop.
   int ticks = 1;
   while (page.isTimerRunning () && ticks < 1000)
   {
      fake.clock.advance (30);
      page.timerCallback ();
      ++ticks;
   }
   EXPECT_EQ (ticks, 222);
   EXPECT_EQ (page.opening, 1.f);

   // Closing and opening again starts from 0.
   page.Restart_Opening ();
   EXPECT_EQ (page.opening, 0.f);
   EXPECT_TRUE (page.isTimerRunning ());
   fake.clock.advance (30);
   page.timerCallback ();
   EXPECT_NEAR (page.opening, 0.015f, 1e-6f);
}

TEST_F (Settings, PageDrawsTheGearInsideItself)
{
   page.opening = 1.f;
   velq_test::Recording_Graphics context (page.getLocalBounds ());
   {
      juce::Graphics g (context);
      page.paint (g);
   }
   const juce::Colour gear = juce::Colour (0xffc0c0c0).withMultipliedBrightness (0.9f);
   int gear_parts = 0;
   for (const auto &shape : context.shapes)
   {
      // A circle of radius 69 around (21, 95) would pass the left edge (21 - 69 = -48) and the
      // bottom (95 + 69 = 164, height 100), yet no recorded box may leave the page.
      EXPECT_TRUE (page.getLocalBounds ().toFloat ().contains (shape.box));
      if (shape.colour == gear)
      {
         ++gear_parts;
         // Centre (21, 95), radius 69 with teeth reaching 1.22 r.
         EXPECT_LE (shape.box.getX (), 21.f + 1.22f * 69.f);
         EXPECT_GE (shape.box.getRight (), 21.f - 1.22f * 69.f);
      }
   }
   EXPECT_GT (gear_parts, 1);
}

// The page's record through the real command processor and back.
TEST (Settings_Engine, LatencyOffIsStoredAndEchoed)
{
   velq_test::TempUserFolder user_folder;
   velq_test::Stand_In_Engine_Side side;
   auto &engine = side.processor_shell.engine;
   engine.editor = true;
   side.processor ().prepareToPlay (48000.0, 64);

   velq_test::Presets_Platform fakes;
   velq_test::Command_Recorder parent;
   TAVO_SETTINGS page (fakes.platform ());
   parent.addAndMakeVisible (page);
   page.setBounds (0, 0, 1000, 100);
   page.switches [8]->state_on = true;
   page.switches [8]->mouseDown (velq_test::mouse_event (*page.switches [8]));
   velq_test::pump_messages (SETTLE_MS);
   ASSERT_EQ (page.POST_list.size (), 1u);

   const auto clock = [] { return velq_test::Processor_Stand_In::clock_ms.load (); };
   std::vector <COMMAND_POST *> incoming;
   // The page's records pass to the engine here and POST_list ends up empty, so from now on the
   // test frees only what arrives in incoming.
   engine.COMMAND_Exchange_with_GUI (incoming, page.POST_list, clock);
   EXPECT_TRUE (page.POST_list.empty ());
   COMMAND_POST_delete_list (incoming);

   juce::AudioBuffer <float> buffer (2, 64);
   buffer.clear ();
   engine.run (buffer);
   std::vector <COMMAND_POST *> none;
   engine.COMMAND_Exchange_with_GUI (incoming, none, clock);

   const juce::File latency = _get_VELQ_Preference_file (VELQ_PREFERENCE_Latency);
   EXPECT_EQ (latency.getFileName (), "Latency.txt");
   EXPECT_EQ (latency.loadFileAsString (), "OFF");
   int echoes = 0;
   // Records with other codes may come in the same batch, so only the preference ones are counted.
   for (const COMMAND_POST *r : incoming)
   {
      if (r->code == CMD_GUI_PREFERENCE)
      {
         ++echoes;
         EXPECT_EQ (r->i1, 8);
         EXPECT_EQ (r->i2, 0);
      }
   }
   EXPECT_EQ (echoes, 1);
   COMMAND_POST_delete_list (incoming);
}

} // namespace
