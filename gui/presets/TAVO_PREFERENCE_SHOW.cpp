/*
 * Draws a box labelled PREF; as the component is opaque, paint must cover its whole bounds.
 */
#include "gui/presets/TAVO_PREFERENCE_SHOW.h"

#include "gui/widgets/Labelled_Box.h"

TAVO_PREFERENCE_SHOW::TAVO_PREFERENCE_SHOW ()
:  last_tick_ms (juce::Time::getMillisecondCounter ())
{
   setOpaque (true);
   setSize (600, 400);
}

void TAVO_PREFERENCE_SHOW::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), "PREF");
}
