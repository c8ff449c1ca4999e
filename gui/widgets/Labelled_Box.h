#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// A panel that is not drawn yet shows as a framed box with its name.
inline void paint_labelled_box (juce::Graphics &g, juce::Rectangle <int> area, const juce::String &name)
{
   if (area.isEmpty ())
      return;
   g.setColour (juce::Colour (0xff1c1f24));
   g.fillRect (area);
   g.setColour (juce::Colour (0xff5a6270));
   g.drawRect (area, 1);
   g.setColour (juce::Colour (0xffc8ccd4));
   g.setFont (juce::Font (juce::jmin (14.f, float (area.getHeight ()) * 0.6f)));
   g.drawFittedText (name, area.reduced (2), juce::Justification::centred, 1, 0.5f);
}

// Black of the veil level's opacity over the whole area.
inline void paint_veil (juce::Graphics &g, juce::Rectangle <int> area, float level)
{
   const float opacity = juce::jlimit (0.f, 1.f, level);
   if (opacity <= 0.f || area.isEmpty ())
      return;
   g.setColour (juce::Colours::black.withAlpha (juce::uint8 (std::lround (opacity * 255.f))));
   g.fillRect (area);
}
