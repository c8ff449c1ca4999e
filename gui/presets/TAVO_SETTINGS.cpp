#include "gui/presets/TAVO_SETTINGS.h"

#include "gui/widgets/Labelled_Box.h"

void TAVO_SETTINGS::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), "TAVO_SETTINGS");
}
