/*
 * Checks a gear button's clicks, hover animation and drawing without real time or a real screen.
 * The fixture puts a 40 by 40 gear inside a parent that records command ids, and gives it a fake
 * platform whose clock the tests move by hand. Mouse handlers and timer callbacks are called
 * directly, then the state, the recorded ids or the recorded shapes are compared.
 */
#include "gui/presets/TAVO_PREFERENCE_SHOW.h"

#include "Presets_Test_Support.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Recording_Graphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class Gear : public ::testing::Test
{
protected:
   Gear ()
   {
      parent.addAndMakeVisible (gear);
      gear.setBounds (0, 0, 40, 40);
   }

   void tick (uint32_t ms)
   {
      // The clock must move before the callback, since rotation follows elapsed time, not the
      // number of ticks.
      fake.clock.advance (ms);
      gear.timerCallback ();
   }

   velq_test::Fake_Platform fake;
   velq_test::Command_Recorder parent;
   // Declared last because it is built from fake, and so it is destroyed before both fake and
   // parent.
   TAVO_PREFERENCE_SHOW gear { fake.platform () };
};

TEST_F (Gear, ClicksAskToOpenThenToClose)
{
   EXPECT_TRUE (gear.isOpaque ());
   gear.mouseEnter (velq_test::mouse_event (gear));
   EXPECT_EQ (gear.gear_colour (), juce::Colours::grey);
   gear.mouseDown (velq_test::mouse_event (gear));
   EXPECT_TRUE (gear.open);
   // Still under the pointer, shown as if it had left; it keeps turning.
   EXPECT_FALSE (gear.hovered);
   EXPECT_EQ (gear.gear_colour (), juce::Colours::lightgrey);
   EXPECT_TRUE (gear.isTimerRunning ());
   gear.mouseDown (velq_test::mouse_event (gear));
   EXPECT_FALSE (gear.open);
   EXPECT_EQ (gear.gear_colour (), juce::Colours::darkgrey);
   velq_test::pump_messages (30);
   // Ids are read only after pumping messages: 5081 from the opening click, then 5080 from the
   // closing one.
   EXPECT_EQ (parent.ids, (std::vector <int> { 5081, 5080 }));

   // Set by hand because a click clears hovered, so clicking alone never leaves both flags true.
   gear.open = true;
   gear.hovered = true;
   EXPECT_EQ (gear.gear_colour (), juce::Colour (0xfff8f8f8));
}

TEST_F (Gear, TurnsByElapsedTimeWhileHovered)
{
   gear.mouseEnter (velq_test::mouse_event (gear));
   EXPECT_TRUE (gear.isTimerRunning ());
   EXPECT_EQ (gear.getTimerInterval (), 30);
   tick (30);
   EXPECT_NEAR (gear.rotation, 0.075f, 1e-6f);
   // A quarter of pi per second: 2.5 tenths of pi.
   for (int i = 0; i < 32; ++i)
      tick (30);
   // 33 ticks of 0.075 give 2.475.
   EXPECT_NEAR (gear.rotation, 2.475f, 1e-4f);

   gear.mouseExit (velq_test::mouse_event (gear));
   EXPECT_FALSE (gear.isTimerRunning ());
   // Ten seconds away: the first tick after coming back adds them all.
   fake.clock.advance (10000);
   gear.mouseEnter (velq_test::mouse_event (gear));
   const float before = gear.rotation;
   tick (30);
   // 10000 ms away plus the 30 ms tick is 10.03 s, so about 25.075 is added without wrapping.
   EXPECT_NEAR (gear.rotation - before, 2.5f * 10.03f, 1e-3f);
}

TEST_F (Gear, DrawsTheGearInItsColourOnBlack)
{
   velq_test::Recording_Graphics context (gear.getLocalBounds ());
   {
      juce::Graphics g (context);
      gear.paint (g);
   }
   ASSERT_FALSE (context.shapes.empty ());
   EXPECT_EQ (context.shapes [0].colour, juce::Colours::black);
   juce::Rectangle <float> gear_box;
   int teeth_and_disc = 0;
   for (const auto &shape : context.shapes)
   {
      if (shape.colour == juce::Colours::darkgrey)
      {
         ++teeth_and_disc;
         // The first match seeds the box; a union with the default rectangle would stretch it to
         // (0, 0).
         gear_box = gear_box.isEmpty () ? shape.box : gear_box.getUnion (shape.box);
      }
   }
   EXPECT_EQ (teeth_and_disc, 11);
   // r = 12 around (20, 20); the teeth end about 1.22 r out.
   EXPECT_NEAR (gear_box.getCentreX (), 20.f, 0.5f);
   EXPECT_NEAR (gear_box.getCentreY (), 20.f, 0.5f);
   // 2 * 1.22 * 12 is 29.28, give or take 1.
   EXPECT_NEAR (gear_box.getWidth (), 2.f * 1.22f * 12.f, 1.f);
}

} // namespace
