#include "gui/presets/TAVO_SG_SELECTOR.h"

#include "gui/widgets/Labelled_Box.h"

TAVO_SG_SELECTOR::TAVO_SG_SELECTOR (int command_id_, int mode_)
:  command_id (command_id_), mode (mode_)
{
}

juce::String TAVO_SG_SELECTOR::shown_name () const
{
   return modified ? "* " + preset_name + " *" : preset_name;
}

void TAVO_SG_SELECTOR::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), "TAVO_SG_SELECTOR  " + shown_name ());
}
