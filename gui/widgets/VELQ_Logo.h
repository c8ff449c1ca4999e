#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's mark: the letters V E L Q drawn as white strokes, three
// times as wide as high. It is drawn within area, centred and keeping its
// proportions, at the given opacity (0 to 1).
void draw_VELQ_logo (juce::Graphics &g, juce::Rectangle <float> area, float alpha);
