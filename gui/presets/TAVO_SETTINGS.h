#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The settings page: one switch per preference, in preference order. Drawn
// as a labelled box until the page lands.
class TAVO_SETTINGS : public juce::Component, public POST_COMMAND
{
public:
   static constexpr int NBR_PREFERENCES = 11;

   TAVO_SETTINGS () = default;

   void paint (juce::Graphics &g) override;

   bool switch_on [NBR_PREFERENCES] = {};

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SETTINGS)
};
