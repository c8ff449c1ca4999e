/*
 * Drives a round button by hand on a fake clock and checks its hit area, the ids it posts to its
 * parent, and the motions its timer animates: appearing, highlight and bounce. The fixture puts
 * the button in a recording parent, from which take_ids collects what was posted. Time moves in
 * two steps whose order matters: the clock advances, then timerCallback turns the elapsed time
 * into progress. Several tests first run the timer until it stops, so that the appearance is over
 * before hovering or painting is measured.
 */
#include "gui/widgets/TAVO_FX_LOAD.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

constexpr float TWO_PI = 6.283185307f;

// At 300 x 100 the hit circle is centred on (219, 50) with a radius of 37.5, and many expected
// numbers below rest on this size. The platform is declared before the button because the button's
// initialiser uses it; members are destroyed in reverse order, so the button also goes first.
class Round_Button : public ::testing::Test
{
protected:
   Round_Button ()
   {
      parent.setBounds (0, 0, 300, 100);
      parent.setVisible (true);
      parent.addAndMakeVisible (button);
      button.setBounds (0, 0, 300, 100);
   }

   // Timer ticks of 10 ms on the fake clock for the given time.
   void run_ms (int ms)
   {
      // A time that is no multiple of 10 rounds up: 15 ms gives two ticks. The callback runs
      // whether or not the timer does, so a test that cares must check isTimerRunning itself.
      for (int t = 0; t < ms; t += TAVO_FX_LOAD::TIMER_MS)
      {
         fake.clock.advance (TAVO_FX_LOAD::TIMER_MS);
         button.timerCallback ();
      }
   }

   // Runs ticks while the timer runs, up to limit_ms; the time it ran.
   int run_until_stopped (int limit_ms)
   {
      int ms = 0;
      while (button.isTimerRunning () && ms < limit_ms)
      {
         run_ms (TAVO_FX_LOAD::TIMER_MS);
         ms += TAVO_FX_LOAD::TIMER_MS;
      }
      return ms;
   }

   // A press where the framework finds the button under the pointer.
   void press_at (int x, int y)
   {
      // Calling mouseDown alone would bypass the hit circle, so the parent's lookup decides first
      // whether the press arrives. The same x and y serve parent and button because the button
      // sits at (0, 0).
      if (parent.getComponentAt (x, y) == &button)
         button.mouseDown (velq_test::mouse_event (button, float (x), float (y)));
   }

   void enter () { button.mouseEnter (velq_test::mouse_event (button, 219.f, 50.f)); }
   void leave () { button.mouseExit (velq_test::mouse_event (button, 0.f, 0.f)); }

   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent parent;
   TAVO_FX_LOAD button { fake.platform () };
};

} // namespace

TEST_F (Round_Button, StartsWaitingToAppear)
{
   TAVO_FX_LOAD fresh (fake.platform ());
   EXPECT_EQ (fresh.getWidth (), 600);
   EXPECT_EQ (fresh.getHeight (), 400);
   EXPECT_FALSE (fresh.isOpaque ());
   EXPECT_FALSE (fresh.hovered);
   EXPECT_EQ (fresh.hoverLevel, 0.f);
   EXPECT_EQ (fresh.phase, 0.f);
   EXPECT_EQ (fresh.wobble, 0.f);
   EXPECT_FLOAT_EQ (fresh.appear, -0.2f);
   EXPECT_EQ (fresh.lastTickMs, fake.clock.ms);
   EXPECT_TRUE (fresh.isTimerRunning ());
   EXPECT_EQ (fresh.getTimerInterval (), 10);
   // The plus sign: 40 x 40 units, one unit above the origin.
   EXPECT_EQ (fresh.icon.getBounds (), juce::Rectangle <float> (-20.f, -21.f, 40.f, 40.f));
}

// The hit circle lies around (0.73 w, 0.5 h) with a radius of 0.375 h,
// whatever the drawn circle (diameter 0.8 w / 3) covers.
TEST_F (Round_Button, PressInsideTheHitCirclePosts5181)
{
   struct Case
   {
      int w;
      int h;
      int x;
      int y;
      bool hit;
   };
   // At 300 x 200 the centre moves to (219, 100) and the radius grows to 75, so x = 269 is 50 away
   // and x = 292 is 73 away.
   const Case cases [] = {
      { 300, 100, 182, 50, true },   // 37 from the centre
      { 300, 100, 181, 50, false },  // 38: still inside the drawn circle (radius 40)
      { 300, 100, 219, 13, true },
      { 300, 100, 219, 12, false },
      { 300, 100, 40, 50, false },   // the left part of the button
      { 300, 200, 269, 100, true },  // outside the drawn circle (radius 40), inside the hit one (75)
      { 300, 200, 292, 100, true },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.x * 1000 + c.y);
      parent.setBounds (0, 0, c.w, c.h);
      button.setBounds (0, 0, c.w, c.h);
      press_at (c.x, c.y);
      EXPECT_EQ (parent.take_ids (), c.hit ? std::vector <int> { 5181 } : std::vector <int> {});
   }
}

TEST_F (Round_Button, EveryPressPostsAndEnteringPosts5027)
{
   // No tick has run, so appear is still -0.2 and nothing is drawn, yet both presses count.
   press_at (219, 50);
   press_at (219, 50);
   EXPECT_EQ (parent.take_ids (), (std::vector <int> { 5181, 5181 }));
   EXPECT_FALSE (button.hovered);

   run_until_stopped (2000);
   // The clock moves on while the timer is stopped. Entering must reset lastTickMs, or the first
   // tick would count these 500 ms and lift the highlight by 9.4 x 0.5 = 4.7, straight to its end.
   fake.clock.advance (500);
   enter ();
   EXPECT_TRUE (button.hovered);
   EXPECT_TRUE (button.isTimerRunning ());
   EXPECT_EQ (button.lastTickMs, fake.clock.ms);
   EXPECT_EQ (parent.take_ids (), std::vector <int> { 5027 });
}

TEST_F (Round_Button, AppearanceWaitsWhileHiddenOrDisabled)
{
   struct Case
   {
      const char *what;
      std::function <void (TAVO_FX_LOAD &, bool)> set;
   };
   const Case cases [] = {
      { "hidden", [] (TAVO_FX_LOAD &b, bool on) { b.setVisible (on); } },
      { "disabled", [] (TAVO_FX_LOAD &b, bool on) { b.setEnabled (on); } },
      { "parent disabled", [this] (TAVO_FX_LOAD &, bool on) { parent.setEnabled (on); } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      TAVO_FX_LOAD fresh (fake.platform ());
      parent.addChildComponent (fresh);
      fresh.setBounds (0, 0, 300, 100);
      fresh.setVisible (true);
      c.set (fresh, false);
      for (int i = 0; i < 200; ++i)
      {
         fake.clock.advance (10);
         fresh.timerCallback ();
      }
      EXPECT_FLOAT_EQ (fresh.appear, -0.2f);
      // lastTickMs keeps following the clock while the button waits. Otherwise the first active
      // tick would count the whole 2 s; instead it adds 1.15 x 0.01 = 0.0115.
      EXPECT_EQ (fresh.lastTickMs, fake.clock.ms);
      EXPECT_TRUE (fresh.isTimerRunning ());
      c.set (fresh, true);
      fake.clock.advance (10);
      fresh.timerCallback ();
      EXPECT_NEAR (fresh.appear, -0.2f + 0.0115f, 1e-5f);
   }
}

// appear rises 1.15 per second from -0.2: nothing shows for 0.2 / 1.15 s,
// and the timer stops at 1.2 / 1.15 s.
TEST_F (Round_Button, AppearsAfterASixthOfASecondAndSettlesAfterOne)
{
   // -0.2 + 1.15 x 0.17 = -0.0045 is still hidden, and one tick later 0.007 is drawn. At 1040 ms
   // appear is 0.996; at 1050 ms 1.0075 is cut to 1 and the timer stops.
   run_ms (170);
   EXPECT_TRUE (velq_test::record_paint (button)->shapes.empty ());
   run_ms (10);
   EXPECT_FALSE (velq_test::record_paint (button)->shapes.empty ());
   run_ms (1040 - 180);
   EXPECT_TRUE (button.isTimerRunning ());
   EXPECT_LT (button.appear, 1.f);
   run_ms (10);
   EXPECT_FALSE (button.isTimerRunning ());
   EXPECT_EQ (button.appear, 1.f);
   EXPECT_EQ (button.hoverLevel, 0.f);
   EXPECT_EQ (button.phase, 0.f);
}

TEST_F (Round_Button, EnterAndLeaveWithinOneTickLeaveNoBounce)
{
   run_until_stopped (2000);
   enter ();
   leave ();
   EXPECT_EQ (parent.take_ids (), std::vector <int> { 5027 });
   run_until_stopped (2000);
   EXPECT_FALSE (button.isTimerRunning ());
   EXPECT_EQ (button.hoverLevel, 0.f);
   const auto drawn = velq_test::record_paint (button);
   ASSERT_FALSE (drawn->shapes.empty ());
   EXPECT_EQ (drawn->shapes [0].box.getCentre (), juce::Point <float> (219.f, 50.f));
}

// The highlight rises 9.4 per second while hovered and falls 1.4 per second after.
TEST_F (Round_Button, HighlightRisesQuicklyAndFadesInSevenTenths)
{
   run_until_stopped (2000);
   enter ();
   // 9.4 x 0.1 = 0.94; the next tick would give 1.034 and is held at 1. The timer goes on although
   // the highlight is full, because the bounce needs it.
   run_ms (100);
   EXPECT_NEAR (button.hoverLevel, 0.94f, 1e-4f);
   run_ms (10);
   EXPECT_EQ (button.hoverLevel, 1.f);
   EXPECT_TRUE (button.isTimerRunning ());

   leave ();
   // 1 - 1.4 x 0.7 = 0.02 is left; 20 ms more would give -0.008, which is held at 0 and ends the
   // timer.
   run_ms (700);
   EXPECT_NEAR (button.hoverLevel, 0.02f, 1e-4f);
   EXPECT_TRUE (button.isTimerRunning ());
   run_ms (20);
   EXPECT_EQ (button.hoverLevel, 0.f);
   EXPECT_FALSE (button.isTimerRunning ());
}

// The appearance completing while the pointer is over the button stops the
// timer; leaving starts it again, so the highlight still fades out.
TEST_F (Round_Button, HighlightFadesAfterTheAppearanceStoppedTheTimer)
{
   run_ms (500);
   enter ();
   run_until_stopped (2000);
   EXPECT_EQ (button.appear, 1.f);
   EXPECT_EQ (button.hoverLevel, 1.f);
   const float resting_phase = button.phase;

   // The pointer rests on the button for 3 s without ticks. If leaving did not reset lastTickMs,
   // the first tick would take off 1.4 x 3 = 4.2 and end the fade at once. Counted from the exit
   // it takes 1 / 1.4 = 0.714 s, that is 72 ticks, and the bounds allow one tick either way.
   fake.clock.advance (3000);
   leave ();
   EXPECT_TRUE (button.isTimerRunning ());
   EXPECT_EQ (button.lastTickMs, fake.clock.ms);
   const int fade_ms = run_until_stopped (2000);
   EXPECT_GE (fade_ms, 710);
   EXPECT_LE (fade_ms, 730);
   EXPECT_EQ (button.hoverLevel, 0.f);
   EXPECT_NE (button.phase, resting_phase);
}

TEST_F (Round_Button, LeavingDuringTheAppearanceFadesOutFully)
{
   struct Case
   {
      int enter_at_ms;
      int hover_ms;
   };
   // The last case enters before anything shows and leaves at once.
   for (const Case &c : { Case { 300, 200 }, Case { 800, 200 }, Case { 0, 10 } })
   {
      SCOPED_TRACE (c.enter_at_ms);
      TAVO_FX_LOAD fresh (fake.platform ());
      parent.addAndMakeVisible (fresh);
      fresh.setBounds (0, 0, 300, 100);
      const auto run = [this, &fresh] (int ms) {
         for (int t = 0; t < ms; t += 10)
         {
            fake.clock.advance (10);
            fresh.timerCallback ();
         }
      };
      run (c.enter_at_ms);
      fresh.mouseEnter (velq_test::mouse_event (fresh, 219.f, 50.f));
      run (c.hover_ms);
      fresh.mouseExit (velq_test::mouse_event (fresh, 0.f, 0.f));
      run (2000);
      EXPECT_EQ (fresh.hoverLevel, 0.f);
      EXPECT_EQ (fresh.appear, 1.f);
      EXPECT_FALSE (fresh.isTimerRunning ());
   }
}

// While hovered the circle bounces: phase 0.9 per second, wobble
// 2 pi phase^0.88, centre moved by sin (wobble) x 0.04 x w / 3.
TEST_F (Round_Button, BouncesWhileHovered)
{
   run_until_stopped (2000);
   enter ();
   run_ms (300);
   EXPECT_NEAR (button.phase, 0.27f, 1e-4f);
   // 0.27^0.88 is about 0.316, which makes wobble about 1.985 and its sine 0.915; times 0.04 x 300
   // / 3 = 4, the circle sits about 3.66 below 50.
   const float wobble = TWO_PI * std::pow (0.27f, 0.88f);
   EXPECT_NEAR (button.wobble, wobble, 1e-4f);
   auto drawn = velq_test::record_paint (button);
   ASSERT_FALSE (drawn->shapes.empty ());
   EXPECT_NEAR (drawn->shapes [0].box.getCentreY (), 50.f + std::sin (wobble) * 4.f, 1e-3f);
   EXPECT_NEAR (drawn->shapes [0].box.getCentreX (), 219.f, 1e-3f);

   run_ms (900);
   // 1.2 s of hovering adds up to 1.08, which wraps at 1 to 0.08.
   EXPECT_NEAR (button.phase, 0.08f, 1e-3f);

   leave ();
   // No tick runs before this paint, so the circle must drop its offset as soon as the pointer
   // leaves, not while the highlight fades.
   drawn = velq_test::record_paint (button);
   EXPECT_NEAR (drawn->shapes [0].box.getCentreY (), 50.f, 1e-4f);
}

TEST_F (Round_Button, PaintsCircleOutlineAndPlus)
{
   run_until_stopped (2000);
   struct Case
   {
      float hover_level;
      float t;
      int outline_alpha;
   };
   // t is 0.45 + 0.55 x hoverLevel and the outline's alpha is t x 255: 0.725 x 255 = 184.9,
   // rounded to 185.
   for (const Case &c : { Case { 0.f, 0.45f, 115 }, Case { 0.5f, 0.725f, 185 }, Case { 1.f, 1.f, 255 } })
   {
      SCOPED_TRACE (c.hover_level);
      // Setting the level directly leaves hovered false, so no bounce shifts the boxes.
      button.hoverLevel = c.hover_level;
      const auto drawn = velq_test::record_paint (button);
      ASSERT_EQ (drawn->shapes.size (), 4u);
      // 300 x 100: diameter 80 around (219, 50).
      EXPECT_EQ (drawn->shapes [0].box, juce::Rectangle <float> (179.f, 10.f, 80.f, 80.f));
      EXPECT_EQ (drawn->shapes [0].colour, juce::Colours::darkgrey.interpolatedWith (juce::Colours::lightgrey, c.t));
      EXPECT_NEAR (drawn->shapes [1].box.getWidth (), 80.3f, 0.01f);
      EXPECT_EQ (drawn->shapes [1].colour, juce::Colours::lightgrey.withAlpha (juce::uint8 (c.outline_alpha)));
      // The plus scaled by 80 / 60, filled then stroked 0.5 wide.
      const float k = 80.f / 60.f;
      const juce::Rectangle <float> plus (219.f - 20.f * k, 50.f - 21.f * k, 40.f * k, 40.f * k);
      for (int i = 2; i < 4; ++i)
      {
         const float grow = (i == 2) ? 0.f : 0.25f;
         EXPECT_EQ (drawn->shapes [size_t (i)].colour, juce::Colours::black.withAlpha (juce::uint8 (0x80)));
         EXPECT_NEAR (drawn->shapes [size_t (i)].box.getX (), plus.getX () - grow, 1e-3f);
         EXPECT_NEAR (drawn->shapes [size_t (i)].box.getBottom (), plus.getBottom () + grow, 1e-3f);
      }
   }
}

TEST_F (Round_Button, NothingDrawnWithoutSizeOrBeforeItAppears)
{
   run_until_stopped (2000);
   for (const auto size : { juce::Point <int> (0, 100), juce::Point <int> (300, 0) })
   {
      button.setSize (size.x, size.y);
      // The clip area reaches well beyond the button, so a shape drawn outside its empty bounds
      // would be recorded too.
      EXPECT_TRUE (velq_test::record_paint (button, { -400, -400, 1200, 1200 })->shapes.empty ());
   }
   button.setSize (300, 100);
   button.appear = 0.f;
   EXPECT_TRUE (velq_test::record_paint (button)->shapes.empty ());
}
