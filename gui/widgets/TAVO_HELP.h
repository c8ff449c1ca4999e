#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The help strip: a black strip with the help text of the control under
// the pointer, cross-fading from one text to the next. In the preset bar
// it carries a "?" icon whose rings play when help is switched on or off;
// the shape editor's panels use it as text only.
class TAVO_HELP : public juce::Component, public POST_COMMAND, public juce::Timer
{
public:
   static constexpr int TIMER_MS = 10;

   explicit TAVO_HELP (const Editor_Platform &platform);
   ~TAVO_HELP () override;

   // Help switched on or off: restarts the icon animation; the timer runs
   // only while help is on.
   void Set_Help_Enabled (bool on);
   // The owner's request to show text t of control k; k = -1 for none.
   // The timer repaints.
   void Show_Help_Text (int k, const juce::String &t);

   void paint (juce::Graphics &g) override;
   void timerCallback () override;
   void mouseDown (const juce::MouseEvent &e) override;

   float pulse = 0.f;
   bool enabled = false;
   // 0 at construction, so the first tick ends the icon animation at once.
   uint32_t last_tick_ms = 0;
   juce::String text;
   juce::String previous_text;
   float change_level = 0.f;
   int shown_index = -1;
   int requested_index = -1;
   bool text_only = false;
   bool hints_on = true;
   float visibility = 0.f;
   bool shown = false;

private:
   void paint_icon (juce::Graphics &g, float h);

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_HELP)
};

// The "?" toggle that switches help on and off. It reports to its parent:
// 5079 to switch help on, 5078 to switch it off.
class TAVO_HELP_SHOW : public juce::Component, public POST_COMMAND
{
public:
   static constexpr int CMD_HELP_OFF = 5078;
   static constexpr int CMD_HELP_ON = 5079;

   TAVO_HELP_SHOW ();

   void paint (juce::Graphics &g) override;
   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;

   bool hover = false;
   // Set by a click or by the owner (a restored state posts nothing).
   bool help_on = false;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_HELP_SHOW)
};
