#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The shape editor's small knob. A labelled box until the knob lands.
class TAVO_SG_KNOB : public juce::Component, public POST_COMMAND
{
public:
   TAVO_SG_KNOB () = default;

   void paint (juce::Graphics &g) override;

   bool held = false;
   float value_in = 0.f;
   float value_out = 0.f;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_KNOB)
};
