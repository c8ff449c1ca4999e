#pragma once

#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The tool panel's hint label: the engine's readout of a control being
// moved (such as "MORPH 25"), laid over the help box so that the help of
// the control under the pointer cannot hide it. A hint arrives above full
// display level, holds while the level falls to 1 and then fades out; the
// box under it shows through as it fades. Its timer runs only while the
// level moves.
class TAVO_SG_EDITOR_PROPS_LABEL : public juce::Component, public juce::Timer
{
public:
   static constexpr int TIMER_MS = 10;
   static constexpr float ARRIVAL_LEVEL = 4.f;
   // Display level per second.
   static constexpr float FADE_RATE = 2.f;

   explicit TAVO_SG_EDITOR_PROPS_LABEL (const Editor_Platform &platform);
   ~TAVO_SG_EDITOR_PROPS_LABEL () override;

   // A new hint: shown at once, whatever the label showed, then faded out.
   void show_hint (const juce::String &t);

   void paint (juce::Graphics &g) override;
   void timerCallback () override;

   juce::String text;
   // Drawn at min (level, 1); above 1 the text holds.
   float display_level = 0.f;
   uint32_t last_tick_ms = 0;

private:
   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_PROPS_LABEL)
};
