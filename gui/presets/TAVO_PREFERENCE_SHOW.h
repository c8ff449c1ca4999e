#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The toggle of the settings page. Drawn as a labelled box until it lands.
class TAVO_PREFERENCE_SHOW : public juce::Component, public POST_COMMAND
{
public:
   TAVO_PREFERENCE_SHOW ();

   void paint (juce::Graphics &g) override;

   bool hover = false;
   bool shown = false;
   int counter = 0;
   uint32_t last_tick_ms = 0;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_PREFERENCE_SHOW)
};
