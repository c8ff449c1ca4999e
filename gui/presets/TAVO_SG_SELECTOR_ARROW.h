#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small buttons on a selector: a previous or next arrow (kind 0) or
// the random-preset die (kind 1). A press posts its command to the parent.
class TAVO_SG_SELECTOR_ARROW : public juce::Component
{
public:
   enum
   {
      KIND_ARROW = 0,
      KIND_RANDOM = 1
   };

   TAVO_SG_SELECTOR_ARROW (bool is_next, int kind);
   ~TAVO_SG_SELECTOR_ARROW () override;

   void mouseEnter (const juce::MouseEvent &) override;
   void mouseExit (const juce::MouseEvent &) override;
   void mouseDown (const juce::MouseEvent &) override;
   void mouseUp (const juce::MouseEvent &) override;
   void paint (juce::Graphics &g) override;
   void resized () override;

   // The command a press posts.
   int command () const;

   bool is_next;
   int kind;
   bool mouse_over = false;
   bool pressed = false;
   // Whether the engine runs blocks; the editor keeps it current.
   bool audio_running = true;
   // Left- and right-pointing triangles in the button's own pixels.
   juce::Path path_previous;
   juce::Path path_next;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_SELECTOR_ARROW)
};
