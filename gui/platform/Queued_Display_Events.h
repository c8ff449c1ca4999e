#pragma once

#include <juce_events/juce_events.h>

// The editor's OpenGL render threads share the framework's display
// connection. When one of them waits for a reply it reads the events that
// come meanwhile into the connection's queue, where the framework's message
// loop does not look: it only wakes when the connection has new data. A
// pointer release read that way waits until the next event arrives: the
// host sees a gesture that never ends and a pointer hidden for a knob drag
// stays hidden. While one of these lives, every tick hands the framework
// whatever waits in that queue.
class Queued_Display_Events : private juce::Timer
{
public:
   static constexpr int TICK_MS = 5;

   Queued_Display_Events ();
   ~Queued_Display_Events () override;

   // Handles the events already read from the display; true when there were
   // any. Does nothing without a display.
   static bool deliver ();

private:
   void timerCallback () override;
};
