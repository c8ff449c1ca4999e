#pragma once

#include <juce_graphics/juce_graphics.h>

// The "pencilmouse" cursor of the curve view's pencils: a pencil whose lead
// sits in the bottom-left corner, which is its hot spot.
constexpr int PENCIL_MOUSE_SIZE = 20;
constexpr juce::Point <int> PENCIL_MOUSE_HOT_SPOT { 0, 19 };

juce::Image pencil_mouse_image ();
