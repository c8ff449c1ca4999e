#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The monitors as the editor sizes and places itself by them.
class Display_Geometry
{
public:
   virtual ~Display_Geometry () = default;

   // Each monitor's area without the system's bars, in desktop coordinates;
   // only areas of positive size.
   virtual juce::Array <juce::Rectangle <int>> user_areas () = 0;
   // The area of the monitor that holds the component.
   virtual juce::Rectangle <int> monitor_area (const juce::Component &component) = 0;
};

class Desktop_Geometry : public Display_Geometry
{
public:
   juce::Array <juce::Rectangle <int>> user_areas () override;
   juce::Rectangle <int> monitor_area (const juce::Component &component) override;
};
