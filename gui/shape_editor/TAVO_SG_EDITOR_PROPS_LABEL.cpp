/*
 * Shows a text at once and fades it out by elapsed time, not by tick count. show_hint raises the
 * level and starts the timer, the ticks lower the level, and paint uses it as opacity.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS_LABEL.h"

#include <algorithm>

TAVO_SG_EDITOR_PROPS_LABEL::TAVO_SG_EDITOR_PROPS_LABEL (const Editor_Platform &platform_)
:  platform (platform_)
{
   // Clicks reach the help box under it, which switches its help on and off.
   setInterceptsMouseClicks (false, false);
}

TAVO_SG_EDITOR_PROPS_LABEL::~TAVO_SG_EDITOR_PROPS_LABEL ()
{
   stopTimer ();
}

void TAVO_SG_EDITOR_PROPS_LABEL::show_hint (const juce::String &t)
{
   text = t;
   // From 4, at 2 per second, the text holds for 1.5 s and is gone after 2 s.
   display_level = ARRIVAL_LEVEL;
   last_tick_ms = platform.clock.millisecond_counter ();
   startTimer (TIMER_MS);
   repaint ();
}

void TAVO_SG_EDITOR_PROPS_LABEL::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   // Unsigned subtraction stays right when the counter wraps; 10 ms take off 0.02.
   const float step = FADE_RATE * float (uint32_t (now - last_tick_ms)) / 1000.f;
   last_tick_ms = now;

   // Both sides are capped at 1, so the hold phase asks for no repaints.
   const float shown_before = std::min (display_level, 1.f);
   display_level = std::max (0.f, display_level - step);
   if (std::min (display_level, 1.f) != shown_before)
      repaint ();
   if (display_level <= 0.f)
      stopTimer ();
}

void TAVO_SG_EDITOR_PROPS_LABEL::paint (juce::Graphics &g)
{
   const float opacity = juce::jlimit (0.f, 1.f, display_level);
   const int w = getWidth ();
   const int h = getHeight ();
   if (opacity <= 0.f || w <= 0 || h <= 0)
      return;
   // The help box's own background and lettering.
   g.fillAll (juce::Colours::black.withAlpha (opacity));
   g.setColour (juce::Colours::white.withAlpha (opacity));
   g.setFont (platform.fonts.font ("Arial", 0.31f * float (h), "Regular"));
   g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 2, 0.f);
}
