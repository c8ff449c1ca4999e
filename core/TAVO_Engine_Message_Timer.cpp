/*
 * Runs the engine's message step from a periodic timer that start and stop switch on and off.
 */
#include "core/TAVO_Engine_Message_Timer.h"

#include "core/TAVO_Engine_Lifecycle.h"

TAVO_Engine_Message_Timer::TAVO_Engine_Message_Timer (TAVO_Engine_Lifecycle &engine)
:  _engine (engine)
{
}

TAVO_Engine_Message_Timer::~TAVO_Engine_Message_Timer ()
{
   stop ();
}

void TAVO_Engine_Message_Timer::start ()
{
   _started = true;
   startTimer (INTERVAL_MS);
}

void TAVO_Engine_Message_Timer::stop ()
{
   // The destructor's stop after an explicit one returns here without taking the message lock.
   if (! _started)
      return;
   _started = false;
   const juce::MessageManagerLock no_step_in_hand;
   stopTimer ();
}

void TAVO_Engine_Message_Timer::timerCallback ()
{
   if (_stepping)
      return;
   _stepping = true;
   _engine.Engine_Message_Step ();
   _stepping = false;
}
