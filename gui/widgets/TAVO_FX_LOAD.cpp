/*
 * Fills the component's whole area with a box labelled SAVE.
 */
#include "gui/widgets/TAVO_FX_LOAD.h"

#include "gui/widgets/Labelled_Box.h"

void TAVO_FX_LOAD::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), "SAVE");
}
