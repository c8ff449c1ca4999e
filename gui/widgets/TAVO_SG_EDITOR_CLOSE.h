#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small cross that closes the tool panel, the shape browser and a
// morph slot. It tells its parent when the pointer enters it (5029) and
// when it is pressed (5000); what that means is the parent's business.
class TAVO_SG_EDITOR_CLOSE : public juce::Component
{
public:
   TAVO_SG_EDITOR_CLOSE ();
   ~TAVO_SG_EDITOR_CLOSE () override = default;

   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void paint (juce::Graphics &g) override;
   // Its owner places it; painting reads the size itself.
   void resized () override {}

   bool hovered = false;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_CLOSE)
};
