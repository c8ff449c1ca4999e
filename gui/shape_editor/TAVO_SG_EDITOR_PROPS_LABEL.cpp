#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS_LABEL.h"

void TAVO_SG_EDITOR_PROPS_LABEL::paint (juce::Graphics &g)
{
   g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.f, 1.f, level)));
   g.drawFittedText (text, getLocalBounds (), juce::Justification::centredLeft, 1);
}
