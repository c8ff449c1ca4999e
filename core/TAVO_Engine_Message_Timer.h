#pragma once

#include <juce_events/juce_events.h>

class TAVO_Engine_Lifecycle;

// The engine's step on the message thread, every INTERVAL_MS: the commands
// that no block is coming to run, then a wake of the notice thread when the
// host is to hear of changes the plug-in made itself
// (TAVO_Engine_Lifecycle::Engine_Message_Step).
// The processor owns one, started once the engine stands and stopped
// before the engine's end.
class TAVO_Engine_Message_Timer : private juce::Timer
{
public:
   static constexpr int INTERVAL_MS = 10;

   explicit TAVO_Engine_Message_Timer (TAVO_Engine_Lifecycle &engine);
   // Stops first.
   ~TAVO_Engine_Message_Timer () override;

   void start ();
   // No step runs after this returns. Off the message thread it waits for a
   // step in hand: the framework's VST wrapper on Linux already holds the
   // message thread here when it deletes the processor.
   void stop ();

private:
   void timerCallback () override;

   TAVO_Engine_Lifecycle &_engine;
   bool _started = false;
   // A message loop run from inside a step (a host's, inside a call the
   // step makes into the plug-in) does not enter it again.
   bool _stepping = false;
};
