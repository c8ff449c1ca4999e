#pragma once

#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The round "add" button with a plus sign, shared by the preset bar (save
// a new preset) and the shape editor's tool panel (add a shape). It only
// tells its parent: 5181 when pressed inside its hit circle, 5027 when the
// pointer enters. It fades in once shown, lights up and bounces while the
// pointer is over it, driven by a 10 ms timer on the clock seam.
class TAVO_FX_LOAD : public juce::Component, public juce::Timer
{
public:
   static constexpr int TIMER_MS = 10;

   explicit TAVO_FX_LOAD (const Editor_Platform &platform);
   ~TAVO_FX_LOAD () override = default;

   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   bool hitTest (int x, int y) override;
   void paint (juce::Graphics &g) override;
   // Painting reads the size itself.
   void resized () override {}
   void timerCallback () override;

   bool hovered = false;
   // Hover highlight, 0 .. 1, following hovered.
   float hoverLevel = 0.f;
   // Bounce cycle, 0 .. 1, and its angle 2 pi x phase^0.88.
   float phase = 0.f;
   float wobble = 0.f;
   // Appearance, -0.2 .. 1: nothing is drawn while it is 0 or less.
   float appear = -0.2f;
   uint32_t lastTickMs = 0;
   // The plus sign, in icon units.
   juce::Path icon;

private:
   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_FX_LOAD)
};
