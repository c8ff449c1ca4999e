#pragma once

#include "support/gui/Recording_Graphics.h"
#include "support/gui/Recording_Parent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velq_test
{

// A mouse event on the component at (x, y) in its own coordinates, with
// the buttons and keys of mods.
inline juce::MouseEvent mouse_event (juce::Component &component, float x, float y, juce::ModifierKeys mods = {})
{
   return mouse_event (component, juce::Point <float> (x, y), mods);
}

// What the component's own paint draws at its current size, seen through
// the target area (the component's bounds when empty).
std::unique_ptr <Recording_Graphics> record_paint (juce::Component &component, juce::Rectangle <int> target = {});

} // namespace velq_test
