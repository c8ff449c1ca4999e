#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The round action button that starts saving a preset. Drawn as a labelled
// box until the button lands.
class TAVO_FX_LOAD : public juce::Component, public POST_COMMAND
{
public:
   TAVO_FX_LOAD () = default;

   void paint (juce::Graphics &g) override;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_FX_LOAD)
};
