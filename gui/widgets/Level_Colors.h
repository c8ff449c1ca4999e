#pragma once

#include <juce_graphics/juce_graphics.h>

// The shape editor's palette: the colours of levels 0 to 19, for curves
// whose shape generator leaves its colour unset. Any other index gives a
// neutral grey. Stateless; callable from any thread.
juce::Colour _get_Level_Color (int index);
