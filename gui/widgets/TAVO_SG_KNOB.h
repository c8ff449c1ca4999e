#pragma once

#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The value a small knob is bound to. The knob reads and writes only these.
struct TAVO_KNOB_DATA
{
   // What the knob sets; drawn as the pointer.
   float value = 0.f;
   // Drawn as the coloured arc: the control's current output.
   float shownValue = 0.f;
   // 0 unipolar (arc from the start of the travel), 1 bipolar (from the top).
   int32_t style = 0;
   // What a double-click restores.
   float defaultValue = 0.f;
};

// A small rotary knob turned by vertical drag: 250 pixels cover the range.
// It tells its parent 1 on a press, 0 when its value changed and 2 on the
// release; the parent reads the value when it handles the message. While
// dragged the pointer is hidden and unbounded, and it goes back where the
// press happened on release.
class TAVO_SG_KNOB : public juce::Component
{
public:
   static constexpr int MSG_CHANGED = 0;
   static constexpr int MSG_PRESSED = 1;
   static constexpr int MSG_RELEASED = 2;
   // Value per pixel of vertical drag.
   static constexpr float DRAG_STEP = 0.004f;

   explicit TAVO_SG_KNOB (const Editor_Platform &platform);
   ~TAVO_SG_KNOB () override = default;

   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void mouseDrag (const juce::MouseEvent &e) override;
   void mouseUp (const juce::MouseEvent &e) override;
   void mouseDoubleClick (const juce::MouseEvent &e) override;
   bool hitTest (int x, int y) override;
   void paint (juce::Graphics &g) override;

   TAVO_KNOB_DATA *data = nullptr;   // not owned; set by the owner before the knob is shown
   // The value at the press, moved when a drag runs into a limit.
   float startValue = 0.f;
   bool pressed = false;
   bool centreMark = false;

private:
   Editor_Platform platform;
   // Where the press happened, on the screen.
   juce::Point <int> pressScreen;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_KNOB)
};
