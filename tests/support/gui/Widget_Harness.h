#pragma once

#include "support/gui/Recording_Graphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace velq_test
{

// A parent that keeps the command ids its children post to it, in the
// order they arrive.
class Recording_Parent : public juce::Component
{
public:
   void handleCommandMessage (int id) override;

   // Runs the message loop until everything posted so far has arrived, then
   // hands over the ids received and forgets them.
   std::vector <int> take_ids ();

private:
   std::vector <int> _ids;
   bool _flushed = false;
};

// A mouse event on the component at (x, y) in its own coordinates, with
// the buttons and keys of mods.
juce::MouseEvent mouse_event (juce::Component &component, float x, float y, juce::ModifierKeys mods = {});

// What the component's own paint draws at its current size, seen through
// the target area (the component's bounds when empty).
std::unique_ptr <Recording_Graphics> record_paint (juce::Component &component, juce::Rectangle <int> target = {});

} // namespace velq_test
