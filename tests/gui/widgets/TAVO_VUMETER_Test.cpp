/*
 * Tests a two-channel level meter: falling bars, held peaks, clip and hover fades, scale, bypass
 * notice and selection clicks. Time is simulated by advancing a fake clock and calling the timer
 * callback by hand, so each fade or hold can be checked to within one tick. Levels are written
 * straight into the meter, and painting goes to a recorder whose shapes and texts are then
 * examined. Clicks are read back as commands from a recording parent.
 */
#include "gui/widgets/TAVO_VUMETER.h"

#include "support/CommaLocale.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Graphics.h"
#include "support/gui/Recording_Parent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using velq_test::mouse_event;
using velq_test::Recording_Parent;

class Meter_Test : public ::testing::Test
{
protected:
   Meter_Test ()
   {
      // With its own timer stopped, the meter moves on only when run_ms calls the callback.
      meter.stopTimer ();
      meter.setSize (111, 17);
   }

   // Ticks of 30 ms for the given time.
   void run_ms (int ms)
   {
      for (int t = 0; t < ms; t += TAVO_VUMETER::TIMER_MS)
      {
         fake.clock.advance (TAVO_VUMETER::TIMER_MS);
         meter.timerCallback ();
      }
   }

   void set_level (float l)
   {
      meter.level_l = l;
      meter.level_r = l;
   }

   velq_test::Recording_Graphics paint ()
   {
      // The inner block ends the life of g, which refers to context, before context is returned.
      velq_test::Recording_Graphics context ({ 0, 0, meter.getWidth (), meter.getHeight () });
      {
         juce::Graphics g (context);
         meter.paint (g);
      }
      return context;
   }

   // The scale's labels, in drawing order: words such as "-12dB", which no
   // readout ("-inf." or a value and " dB") holds.
   static juce::StringArray labels (const velq_test::Recording_Graphics &context)
   {
      juce::StringArray out;
      for (const auto &t : context.texts)
      {
         juce::StringArray words;
         words.addTokens (t.text, " ", "");
         // A readout such as "-6.0 dB" splits into "-6.0" and a bare "dB", which the length test
         // drops.
         for (const juce::String &word : words)
            if (word.length () > 2 && word.endsWith ("dB"))
               out.add (word);
      }
      return out;
   }

   velq_test::Fake_Platform fake;
   TAVO_VUMETER meter { fake.platform (), 0 };
};

} // namespace

TEST_F (Meter_Test, HalfLevelShowsAHalfBarAndMinusSixDecibels)
{
   // Lets the hover fade finish first, so that the readout is drawn in full white.
   meter.hover = true;
   run_ms (600);
   set_level (0.5f);
   run_ms (30);
   EXPECT_EQ (meter.display_l, 0.5f);
   const velq_test::Recording_Graphics context = paint ();
   ASSERT_GE (context.shapes.size (), 3u);
   // Black, then the two bars.
   EXPECT_NEAR (context.shapes [1].box.getWidth (), 0.5f * (111.f - 1.4f), 1e-4f);
   // The left bar's width is half of 111 - 1.4, which is 54.8.
   EXPECT_NEAR (context.shapes [1].box.getY (), 0.7f, 1e-4f);
   EXPECT_NEAR (context.shapes [2].box.getY (), 9.2f, 1e-4f);
   ASSERT_NE (context.find_text ("-6.0 dB"), nullptr);
   EXPECT_EQ (context.find_text ("-6.0 dB")->colour, juce::Colours::white);

   // Down to 0: the bar falls 0.66 of the full length per second.
   set_level (0.f);
   run_ms (300);
   // 0.66 * 0.3 = 0.198, leaving 0.302. The next 600 ms could take off 0.396, so the bar stops at
   // 0.
   EXPECT_NEAR (meter.display_l, 0.5f - 0.66f * 0.3f, 1e-4f);
   run_ms (600);
   EXPECT_EQ (meter.display_r, 0.f);
}

TEST_F (Meter_Test, APeakIsHeldForFiveEighthsOfASecondThenFollowsTheBar)
{
   set_level (std::pow (10.f, -3.f / 20.f));
   run_ms (30);
   set_level (0.f);
   // 600 ms is still inside the hold of 625 ms; the next tick, at 630 ms, is the first one past
   // it.
   run_ms (600);
   EXPECT_EQ (TAVO_VUMETER::peak_text (meter.peak_db_l), "-3.0 dB");
   EXPECT_EQ (TAVO_VUMETER::peak_text (meter.peak_db_r), "-3.0 dB");
   run_ms (30);
   EXPECT_EQ (meter.peak_hold, 0.f);
   EXPECT_NEAR (meter.peak_db_l, 20.f * std::log10 (meter.display_l), 1e-4f);
   // After 630 ms the bar is at 0.708 - 0.416 = 0.292, about -10.7 dB.
   EXPECT_LT (meter.peak_db_l, -9.f);
   run_ms (500);
   EXPECT_EQ (TAVO_VUMETER::peak_text (meter.peak_db_r), "-inf.");
}

TEST_F (Meter_Test, APeakOnOneChannelRenewsTheHoldOfBoth)
{
   meter.level_l = 0.5f;
   run_ms (30);
   meter.level_l = 0.f;
   run_ms (480);
   meter.level_r = 0.25f;
   run_ms (30);
   meter.level_r = 0.f;
   // The left peak is now 990 ms old, well past 625 ms, but the right peak is only 480 ms old and
   // keeps both held.
   run_ms (480);
   EXPECT_EQ (TAVO_VUMETER::peak_text (meter.peak_db_l), "-6.0 dB");
}

TEST_F (Meter_Test, OversClipAndTheClipFadesInTwoSeconds)
{
   set_level (0.995f);
   run_ms (30);
   EXPECT_EQ (meter.clip_l, 1.f);
   EXPECT_EQ (paint ().shapes [1].colour, juce::Colour (0xccff0000u));
   set_level (0.5f);
   run_ms (990);
   // 990 ms of a 2000 ms fade leaves 0.505, hence the tolerance of 0.01.
   EXPECT_NEAR (meter.clip_r, 0.5f, 0.01f);
   run_ms (1020);
   EXPECT_EQ (meter.clip_r, 0.f);
   EXPECT_EQ (paint ().shapes [1].colour, juce::Colour (0x26e0e0e0u));
}

TEST_F (Meter_Test, HoverFadesInAndStaysWhileSelected)
{
   meter.mouseEnter (mouse_event (meter, { 5, 5 }));
   // 540 ms is 18 ticks and not quite full; the 19th tick, at 570 ms, completes the fade.
   run_ms (540);
   EXPECT_LT (meter.hover_fade, 1.f);
   run_ms (30);
   EXPECT_EQ (meter.hover_fade, 1.f);
   meter.selected = true;
   meter.mouseExit (mouse_event (meter, { 5, 5 }));
   run_ms (600);
   EXPECT_EQ (meter.hover_fade, 1.f);
   meter.selected = false;
   run_ms (600);
   EXPECT_EQ (meter.hover_fade, 0.f);
   // Silence: both readouts fall below -60 dB.
   meter.hover_fade = 1.f;
   const velq_test::Recording_Graphics context = paint ();
   int inf = 0;
   for (const auto &t : context.texts)
      inf += (t.text == "-inf.") ? 1 : 0;
   EXPECT_EQ (inf, 2);
}

TEST_F (Meter_Test, TheScaleShowsOnlyOnAWideHoveredMeter)
{
   EXPECT_TRUE (labels (paint ()).isEmpty ());

   meter.hover_fade = 1.f;
   EXPECT_EQ (labels (paint ()), juce::StringArray ({ "-24dB", "-15dB", "-12dB", "-9dB", "-6dB", "-3dB" }));

   // hover_fade is still 1 here, so it is the width of 40 that removes the labels.
   meter.setSize (40, 17);
   EXPECT_TRUE (labels (paint ()).isEmpty ());
}

TEST_F (Meter_Test, BypassNoticeOnlyWithoutAudio)
{
   EXPECT_EQ (paint ().find_text ("BYPASS - NO PLAY"), nullptr);
   meter.no_audio = true;
   const velq_test::Recording_Graphics context = paint ();
   const auto *notice = context.find_text ("BYPASS - NO PLAY");
   ASSERT_NE (notice, nullptr);
   EXPECT_EQ (notice->colour, juce::Colour (0xa3ffa500u));
   EXPECT_EQ (notice->style, "Italic");
}

TEST_F (Meter_Test, AClickAsksToSelectTheMeterWhateverItsState)
{
   Recording_Parent parent;
   TAVO_VUMETER output (fake.platform (), 1);
   output.stopTimer ();
   parent.addAndMakeVisible (meter);
   parent.addAndMakeVisible (output);
   meter.mouseDown (mouse_event (meter, { 5, 5 }));
   output.mouseDown (mouse_event (output, { 5, 5 }));
   // The second pair of clicks repeats the first with one meter selected and the other without
   // audio; the commands must be the same.
   meter.selected = true;
   output.no_audio = true;
   meter.mouseDown (mouse_event (meter, { 5, 5 }));
   output.mouseDown (mouse_event (output, { 5, 5 }));
   Recording_Parent::deliver ();
   EXPECT_EQ (parent.ids, (std::vector <int> { TAVO_VUMETER::CMD_SELECT_INPUT, TAVO_VUMETER::CMD_SELECT_OUTPUT,
                                               TAVO_VUMETER::CMD_SELECT_INPUT, TAVO_VUMETER::CMD_SELECT_OUTPUT }));
   // meter belongs to the fixture and outlives the local parent, so it is detached before parent
   // is destroyed.
   parent.removeAllChildren ();
}

TEST (Meter_Readout, IgnoresTheProcessLocale)
{
   velq_test::CommaLocale comma;
   EXPECT_EQ (TAVO_VUMETER::peak_text (-6.0206f), "-6.0 dB");
   EXPECT_EQ (TAVO_VUMETER::peak_text (-59.94f), "-59.9 dB");
   // The limit itself already reads as silence, while -59.94 above still shows a number.
   EXPECT_EQ (TAVO_VUMETER::peak_text (-60.f), "-inf.");
   EXPECT_EQ (TAVO_VUMETER::peak_text (-200.f), "-inf.");
}
