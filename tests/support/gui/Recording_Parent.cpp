/*
 * Collects the command messages a component receives and builds mouse events for tests to pass to
 * components directly. Posted commands wait in the message queue, so ids is up to date only after
 * deliver (), which take_ids () calls itself.
 */
#include "support/gui/Recording_Parent.h"

namespace juce
{
// The framework's own step of its message loop, which it keeps out of its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace velq_test
{

void Recording_Parent::handleCommandMessage (int id)
{
   // Stored before the callback runs, so on_command already finds the id in ids.
   ids.push_back (id);
   if (on_command)
      on_command (id);
}

void Recording_Parent::deliver ()
{
   // Goes on until the queue is empty, so messages posted by the handlers it runs are delivered
   // too.
   while (juce::dispatchNextMessageOnSystemQueue (true))
      continue;
}

std::vector <int> Recording_Parent::take_ids ()
{
   deliver ();
   std::vector <int> taken;
   taken.swap (ids);
   return taken;
}

juce::MouseEvent mouse_event (juce::Component &component, juce::Point <float> position, juce::ModifierKeys mods,
                              juce::Point <float> down, int clicks)
{
   // Only two negative coordinates mean "not given"; a press at (-3, 5) is kept.
   if (down.x < 0.f && down.y < 0.f)
      down = position;
   const juce::Time now = juce::Time::getCurrentTime ();
   return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, clicks,
                            position != down);
}

} // namespace velq_test
