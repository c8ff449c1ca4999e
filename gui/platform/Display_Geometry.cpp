/*
 * Reads monitor areas from the framework's desktop at each call, keeping no copy that could go
 * stale.
 */
#include "gui/platform/Display_Geometry.h"

juce::Array <juce::Rectangle <int>> Desktop_Geometry::user_areas ()
{
   juce::Array <juce::Rectangle <int>> areas;
   for (const juce::Displays::Display &display : juce::Desktop::getInstance ().getDisplays ().displays)
   {
      // The result may be empty if no display passes.
      if (! display.userArea.isEmpty ())
         areas.add (display.userArea);
   }
   return areas;
}

juce::Rectangle <int> Desktop_Geometry::monitor_area (const juce::Component &component)
{
   return component.getParentMonitorArea ();
}
