#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The generic selector, here as the preset browser: the preset name with
// its modified mark. Drawn as a labelled box until the browser lands.
class TAVO_SG_SELECTOR : public juce::Component, public POST_COMMAND
{
public:
   TAVO_SG_SELECTOR (int command_id, int mode);

   void paint (juce::Graphics &g) override;

   // The shown name, "* NAME *" while modified.
   juce::String shown_name () const;

   int command_id;
   int mode;
   juce::String preset_name;
   bool modified = false;
   bool audio_running = true;
   bool left_arrow_audio_running = true;
   bool right_arrow_audio_running = true;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_SELECTOR)
};
