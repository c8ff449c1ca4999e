#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace velq_test
{

// A parent (or any component) that records the command messages it
// receives. on_command runs as each one arrives, so a test can read the
// sender's fields at that moment, as a real parent does.
class Recording_Parent : public juce::Component
{
public:
   void handleCommandMessage (int id) override;

   // Delivers every command message waiting on the message queue.
   static void deliver ();

   // Delivers what is waiting, then hands over the ids received so far and
   // forgets them.
   std::vector <int> take_ids ();

   std::vector <int> ids;
   std::function <void (int)> on_command;
};

// A pointer event at position on component, pressed at down (the
// position itself when not given).
juce::MouseEvent mouse_event (juce::Component &component, juce::Point <float> position,
                              juce::ModifierKeys mods = juce::ModifierKeys (),
                              juce::Point <float> down = { -1.f, -1.f }, int clicks = 1);

} // namespace velq_test
