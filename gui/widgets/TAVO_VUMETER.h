#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The preset bar's small stereo peak meter: two bars with an instant rise
// and a slow fall, a clip indication and, while hovered or selected, the
// held peaks in decibels and a decibel scale. A click asks the parent to
// select it: 5188 for the input meter, 5189 for the output meter.
class TAVO_VUMETER : public juce::Component, public POST_COMMAND, public juce::Timer
{
public:
   static constexpr int CMD_SELECT_INPUT = 5188;
   static constexpr int CMD_SELECT_OUTPUT = 5189;
   static constexpr int TIMER_MS = 30;

   // meter_kind: 0 for the input meter, 1 for the output meter.
   TAVO_VUMETER (const Editor_Platform &platform, int meter_kind);
   ~TAVO_VUMETER () override;

   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void timerCallback () override;
   void paint (juce::Graphics &g) override;

   // A readout: "-inf." at or below -60 dB, else one decimal and " dB".
   static juce::String peak_text (float db);

   int meter_kind;
   bool no_audio = false;
   float level_l = 0.f;
   float level_r = 0.f;
   float display_l = 0.f;
   float display_r = 0.f;
   float clip_l = 0.f;
   float clip_r = 0.f;
   float peak_db_l = -180.f;
   float peak_db_r = -180.f;
   // One hold for both channels: a peak on either renews it.
   float peak_hold = 0.f;
   bool hover = false;
   bool selected = false;
   float hover_fade = 0.f;
   uint32_t last_tick_ms = 0;

private:
   void Timer_Channel (float level, float &display, float &clip, float &peak_db, float dt);
   void paint_scale (juce::Graphics &g, int w, float h, const juce::Font &font);

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_VUMETER)
};
