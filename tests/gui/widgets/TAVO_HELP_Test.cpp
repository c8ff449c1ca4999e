/*
 * Ticks a help strip by hand on a fake clock and records what it paints; the last test covers the
 * toggle that posts help on and off. A request sets the strip's text, and ticks then move three
 * levels: visibility fades the strip in and out, change_level runs from 1 to 0 while one text
 * replaces another, and pulse drives the icon. The tests read these levels directly, or check the
 * painted texts and colours that follow from them.
 */
#include "gui/widgets/TAVO_HELP.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Graphics.h"
#include "support/gui/Recording_Parent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

using velq_test::mouse_event;
using velq_test::Recording_Parent;

// Any real session runs longer than the icon animation before the strip
// exists; the strip's first tick then ends it.
constexpr uint32_t SESSION_MS = 2000;

class Help_Test : public ::testing::Test
{
protected:
   Help_Test ()
   {
      fake.clock.ms = SESSION_MS;
      help = std::make_unique <TAVO_HELP> (fake.platform ());
      // Stopped so that run_ms is the one source of ticks; timerCallback still works when called
      // directly.
      help->stopTimer ();
      help->setSize (300, 40);
   }

   // Ticks of 10 ms for the given time.
   void run_ms (int ms)
   {
      for (int t = 0; t < ms; t += TAVO_HELP::TIMER_MS)
      {
         fake.clock.advance (TAVO_HELP::TIMER_MS);
         help->timerCallback ();
      }
   }

   velq_test::Recording_Graphics paint ()
   {
      velq_test::Recording_Graphics context ({ 0, 0, help->getWidth (), help->getHeight () });
      {
         // The inner block ends the Graphics, which refers to context, before context is handed
         // back.
         juce::Graphics g (context);
         help->paint (g);
      }
      return context;
   }

   velq_test::Fake_Platform fake;
   std::unique_ptr <TAVO_HELP> help;
};

} // namespace

TEST_F (Help_Test, RequestSequences)
{
   struct Case
   {
      const char *what;
      std::function <void (TAVO_HELP &, std::function <void (int)>)> requests;
      juce::String text;
      juce::String previous_text;
      float change_level;
   };
   const Case cases [] = {
      { "the same control twice changes nothing",
        [] (TAVO_HELP &h, auto run) {
           // The number decides whether a request is new: the second one keeps control 4, so its
           // different text is dropped.
           h.Show_Help_Text (4, "Four");
           run (500);
           h.Show_Help_Text (4, "Four again");
        },
        "Four", "", 0.f },
      { "no control in between shows the text anew",
        [] (TAVO_HELP &h, auto run) {
           h.Show_Help_Text (4, "Four");
           run (500);
           // -1 stands for no control. The old text stays for the fade-out, and the next request
           // for 4 counts as new, which is why text and previous_text both end as "Four".
           h.Show_Help_Text (-1, "");
           run (600);
           EXPECT_EQ (h.visibility, 0.f);
           h.Show_Help_Text (4, "Four");
        },
        "Four", "Four", 1.f },
      { "another control cross-fades",
        [] (TAVO_HELP &h, auto run) {
           h.Show_Help_Text (4, "Four");
           run (600);
           h.Show_Help_Text (7, "Seven");
        },
        "Seven", "Four", 1.f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      help = std::make_unique <TAVO_HELP> (fake.platform ());
      help->stopTimer ();
      c.requests (*help, [this] (int ms) { run_ms (ms); });
      EXPECT_EQ (help->text, c.text);
      EXPECT_EQ (help->previous_text, c.previous_text);
      EXPECT_EQ (help->change_level, c.change_level);
      EXPECT_TRUE (help->shown);
   }
}

TEST_F (Help_Test, ACrossFadeTakesAFifthOfASecondAtFullVisibility)
{
   help->Show_Help_Text (4, "Four");
   run_ms (600);
   ASSERT_EQ (help->visibility, 1.f);
   help->Show_Help_Text (7, "Seven");
   // 190 ms and 210 ms bracket the 0.2 s, one tick either way. Visibility must be 1 at both
   // points: the strip does not dip while the texts change.
   run_ms (190);
   EXPECT_GT (help->change_level, 0.f);
   EXPECT_EQ (help->visibility, 1.f);
   run_ms (20);
   EXPECT_EQ (help->change_level, 0.f);
   EXPECT_EQ (help->visibility, 1.f);
}

TEST_F (Help_Test, TheIconPlaysOnlyWhenHelpIsSwitched)
{
   run_ms (10);
   EXPECT_EQ (help->pulse, 1.f);

   // Switching on restarts pulse at 0. The timer is stopped again afterwards, so that ticks keep
   // coming from run_ms alone. The animation then ends between 1530 and 1540 ms.
   help->Set_Help_Enabled (true);
   help->stopTimer ();
   EXPECT_EQ (help->pulse, 0.f);
   run_ms (1530);
   EXPECT_LT (help->pulse, 1.f);
   run_ms (10);
   EXPECT_EQ (help->pulse, 1.f);

   // Switched off, the strip freezes with the text still shown.
   help->Show_Help_Text (3, "Three");
   run_ms (600);
   help->Set_Help_Enabled (false);
   EXPECT_FALSE (help->isTimerRunning ());
   EXPECT_EQ (help->pulse, 0.f);
   EXPECT_EQ (help->visibility, 1.f);
}

TEST_F (Help_Test, AClickInTextOnlyModeStopsAndAllowsTexts)
{
   // Outside text-only mode a click leaves hints_on as it was.
   help->mouseDown (mouse_event (*help, { 5, 5 }));
   EXPECT_TRUE (help->hints_on);

   help->text_only = true;
   help->Show_Help_Text (4, "Four");
   run_ms (600);
   help->mouseDown (mouse_event (*help, { 5, 5 }));
   EXPECT_FALSE (help->hints_on);
   run_ms (510);
   EXPECT_EQ (help->visibility, 0.f);
   // This request comes while texts are off: the strip stays hidden, but the next click lets it
   // fade in without a new request.
   help->Show_Help_Text (7, "Seven");
   run_ms (300);
   EXPECT_EQ (help->visibility, 0.f);
   help->mouseDown (mouse_event (*help, { 5, 5 }));
   run_ms (510);
   EXPECT_EQ (help->visibility, 1.f);
}

TEST_F (Help_Test, AFortyPixelStripDrawsTheIconAndTheText)
{
   // One tick ends the icon animation, as the session is already longer than it. The icon is still
   // drawn afterwards, with alpha 0.
   run_ms (10);
   help->Show_Help_Text (2, "Gate");
   run_ms (600);
   const velq_test::Recording_Graphics context = paint ();
   const auto *icon = context.find_text ("?");
   ASSERT_NE (icon, nullptr);
   EXPECT_EQ (icon->family, juce::Font::getDefaultSerifFontName ());
   EXPECT_FLOAT_EQ (icon->height, 40.f);
   // Centred in the 40-pixel box at x = 4.
   EXPECT_NEAR (icon->box.getCentreX (), 24.f, 3.f);
   // Past the animation the icon is transparent.
   EXPECT_EQ (icon->colour.getAlpha (), 0);

   const auto *text = context.find_text ("Gate");
   ASSERT_NE (text, nullptr);
   EXPECT_EQ (text->family, "Arial");
   // 13.6 is 0.34 of the strip's 40 pixels; in text-only mode below, 12.4 is 0.31 of them.
   EXPECT_NEAR (text->height, 13.6f, 1e-4f);
   EXPECT_EQ (text->colour, juce::Colours::white);
   EXPECT_NEAR (text->box.getCentreX (), 150.f, 2.f);

   // Frozen at the start of the animation: a white "?".
   help->Set_Help_Enabled (false);
   const velq_test::Recording_Graphics frozen = paint ();
   ASSERT_NE (frozen.find_text ("?"), nullptr);
   EXPECT_EQ (frozen.find_text ("?")->colour, juce::Colours::white);

   help->text_only = true;
   const velq_test::Recording_Graphics text_only = paint ();
   // Here the icon must be missing altogether, not merely transparent as after the animation.
   EXPECT_EQ (text_only.find_text ("?"), nullptr);
   ASSERT_NE (text_only.find_text ("Gate"), nullptr);
   EXPECT_NEAR (text_only.find_text ("Gate")->height, 12.4f, 1e-4f);
}

TEST_F (Help_Test, CrossFadedTextsShareTheVisibility)
{
   help->Show_Help_Text (4, "Four");
   run_ms (600);
   help->Show_Help_Text (7, "Seven");
   // At full visibility the new text gets (1 - 0.25) x 255 = 191.25 and the old one 0.25 x 255 =
   // 63.75, rounded to 191 and 64.
   help->change_level = 0.25f;
   const velq_test::Recording_Graphics context = paint ();
   ASSERT_NE (context.find_text ("Seven"), nullptr);
   ASSERT_NE (context.find_text ("Four"), nullptr);
   EXPECT_EQ (context.find_text ("Seven")->colour.getAlpha (), 191);
   EXPECT_EQ (context.find_text ("Four")->colour.getAlpha (), 64);
}

TEST (Help_Toggle, PostsOnThenOff)
{
   Recording_Parent parent;
   TAVO_HELP_SHOW toggle;
   parent.addAndMakeVisible (toggle);
   toggle.setBounds (0, 0, 20, 20);
   toggle.mouseEnter (mouse_event (toggle, { 5, 5 }));
   EXPECT_TRUE (toggle.hover);
   // A press flips help_on and also clears hover, though the pointer has not left.
   toggle.mouseDown (mouse_event (toggle, { 5, 5 }));
   EXPECT_TRUE (toggle.help_on);
   EXPECT_FALSE (toggle.hover);
   toggle.mouseDown (mouse_event (toggle, { 5, 5 }));
   // A restored state posts nothing.
   toggle.help_on = true;
   // Delivery comes after the direct write to help_on, so one list shows both that the two presses
   // post and that the write does not.
   Recording_Parent::deliver ();
   EXPECT_EQ (parent.ids, (std::vector <int> { TAVO_HELP_SHOW::CMD_HELP_ON, TAVO_HELP_SHOW::CMD_HELP_OFF }));

   velq_test::Recording_Graphics context ({ 0, 0, 20, 20 });
   {
      juce::Graphics g (context);
      toggle.paint (g);
   }
   const auto *mark = context.find_text ("?");
   ASSERT_NE (mark, nullptr);
   EXPECT_EQ (mark->colour, juce::Colours::lightgrey);
   EXPECT_NEAR (mark->height, 0.5482143f * 20.f, 1e-4f);
}
