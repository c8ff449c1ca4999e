#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TAVO_SG_KNOB;

// One control slot of the tool panel: its knob with the shown values.
class TAVO_KNOB_SHOW : public juce::Component, public POST_COMMAND
{
public:
   TAVO_KNOB_SHOW ();
   ~TAVO_KNOB_SHOW () override;

   void resized () override;

   float value_in = 0.f;
   float value_out = 0.f;
   TAVO_SG_KNOB *knob = nullptr;   // owned

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_KNOB_SHOW)
};
