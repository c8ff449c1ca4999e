#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tool panel's hint line.
class TAVO_SG_EDITOR_PROPS_LABEL : public juce::Component
{
public:
   TAVO_SG_EDITOR_PROPS_LABEL () = default;

   void paint (juce::Graphics &g) override;

   juce::String text;
   float level = 0.f;
   bool fading_in = false;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_PROPS_LABEL)
};
