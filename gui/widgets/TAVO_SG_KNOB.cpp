/*
 * Draws the knob as a labelled box bearing the letter K.
 */
#include "gui/widgets/TAVO_SG_KNOB.h"

#include "gui/widgets/Labelled_Box.h"

void TAVO_SG_KNOB::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), "K");
}
