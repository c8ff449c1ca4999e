#pragma once

#include "core/POST_COMMAND.h"
#include "core/VELQ_PREFERENCES.h"
#include "gui/platform/Editor_Platform.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

// The settings page: one on/off switch per preference, six of them shown.
// A click sends the preference's new state to the engine (record 1005 on
// the page's own queue); hovering a switch is passed on to the parent so
// that the surface shows the preference's help. Opening turns the page's
// gear in with an easing animation.
class TAVO_SETTINGS : public juce::Component, public POST_COMMAND, public juce::Timer
{
public:
   static constexpr int TIMER_MS = 30;

   explicit TAVO_SETTINGS (const Editor_Platform &platform);
   ~TAVO_SETTINGS () override;

   void mouseEnter (const juce::MouseEvent &) override {}
   void mouseExit (const juce::MouseEvent &) override {}
   void mouseDown (const juce::MouseEvent &) override {}
   void paint (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void timerCallback () override;

   // What the preset bar does whenever the page opens or closes: the
   // animation starts again from 0.
   void Restart_Opening ();

   // Whether preference i has a switch on the page.
   static bool is_shown (int index);
   // What preference i does, shown on the main surface while its switch is
   // hovered; empty for any other index.
   static juce::String help_text (int index);

   // 0 .. 1.
   float opening = 0.f;
   uint32_t lastTickMs = 0;
   // Switch i: command id i, mode 1, the preference's label, help index i.
   std::unique_ptr <TAVO_SG_SELECTOR> switches [VELQ_PREFERENCE_COUNT];

private:
   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SETTINGS)
};
