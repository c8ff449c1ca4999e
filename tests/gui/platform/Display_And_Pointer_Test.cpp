/*
 * Checks the desktop geometry and the key and pointer access against a real display instead of
 * fakes. Components are put on the desktop and messages pumped where a result depends on the
 * window system.
 */
#include "gui/platform/Display_Geometry.h"
#include "gui/platform/Keys_Pointer.h"

#include "support/gui/Message_Pump.h"

#include <gtest/gtest.h>

// The test display is one screen of 1600 x 1000 pixels.
TEST (Desktop_Geometry, OneMonitorHoldsTheComponent)
{
   Desktop_Geometry geometry;
   const auto areas = geometry.user_areas ();
   ASSERT_EQ (areas.size (), 1);
   EXPECT_FALSE (areas [0].isEmpty ());

   juce::Component component;
   component.setBounds (100, 100, 200, 50);
   component.addToDesktop (0);
   component.setVisible (true);
   velq_test::pump_messages (20);
   EXPECT_TRUE (geometry.monitor_area (component).contains (component.getScreenBounds ()));
}

TEST (System_Keys_Pointer, WarpsThePointerAndSetsTheCursor)
{
   System_Keys_Pointer keys;
   keys.warp_pointer ({ 123, 45 });
   // The new position is polled while messages run, because the warp may reach JUCE's mouse source
   // only later.
   const bool moved = velq_test::pump_messages_until ([] {
      return juce::Desktop::getInstance ().getMainMouseSource ().getScreenPosition ().roundToInt ()
          == juce::Point <int> (123, 45);
   });
   EXPECT_TRUE (moved);
   EXPECT_FALSE (keys.real_time_modifiers ().isAnyMouseButtonDown ());
   EXPECT_FALSE (keys.is_key_down (juce::KeyPress::escapeKey));

   juce::Component component;
   // The component is never shown: the cursor is checked as the component's own setting, not on
   // the screen.
   keys.set_cursor (component, juce::MouseCursor::NoCursor);
   EXPECT_EQ (component.getMouseCursor (), juce::MouseCursor (juce::MouseCursor::NoCursor));
}
