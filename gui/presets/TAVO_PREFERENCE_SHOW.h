#pragma once

#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The gear of the settings page and of its toggle: a disc of radius r
// around centre with a black hub and ten teeth, turned by phi radians.
void TAVO_draw_gear (juce::Graphics &g, juce::Point <float> centre, float r, float phi, juce::Colour colour);

// The gear button that opens and closes the settings page. It asks its
// parent (the preset bar) with 5081 and 5080, and turns while hovered.
class TAVO_PREFERENCE_SHOW : public juce::Component, public juce::Timer
{
public:
   static constexpr int TIMER_MS = 30;

   explicit TAVO_PREFERENCE_SHOW (const Editor_Platform &platform);
   ~TAVO_PREFERENCE_SHOW () override;

   void mouseEnter (const juce::MouseEvent &) override;
   void mouseExit (const juce::MouseEvent &) override;
   void mouseDown (const juce::MouseEvent &) override;
   void paint (juce::Graphics &g) override;
   void resized () override {}
   void timerCallback () override;

   // The gear's colour for the current state.
   juce::Colour gear_colour () const;

   bool hovered = false;
   // The page is open as far as the gear knows.
   bool open = false;
   // In tenths of pi.
   float rotation = 0.f;
   uint32_t lastTickMs;

private:
   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_PREFERENCE_SHOW)
};
