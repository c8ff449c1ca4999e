#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Widgets report to their parent with the framework's asynchronous command
// messages; the parent handles them later on the message thread and reads
// what it needs from the sender's fields. Without a parent nothing is sent.
inline void post_command_to_parent (juce::Component &sender, int id)
{
   if (juce::Component *parent = sender.getParentComponent ())
      parent->postCommandMessage (id);
}

// The same one level further up: a thumbnail in a row reports to the row's
// holder.
inline void post_command_to_grandparent (juce::Component &sender, int id)
{
   if (juce::Component *parent = sender.getParentComponent ())
      post_command_to_parent (*parent, id);
}
