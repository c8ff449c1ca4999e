#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Widgets report to their parent with a command id that the framework
// delivers later on the message thread. A widget without a parent has
// nobody to tell.
inline void post_to_parent (juce::Component &child, int id)
{
   if (juce::Component *parent = child.getParentComponent ())
      parent->postCommandMessage (id);
}
