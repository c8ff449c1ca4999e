/*
 * Runs the message loop from the calling thread, for a set time or until a condition holds,
 * sleeping 1 ms whenever no message is waiting.
 */
#include "support/gui/Message_Pump.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdio>

namespace juce
{
// The framework's own step of its message loop, which it keeps out of its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace velq_test
{

void pump_messages (int ms)
{
   // Both loops compare times by signed difference, which outlasts the counter's wrap: with end at
   // 5 and the counter at 4294967290, 11 ms remain.
   const uint32_t end = juce::Time::getMillisecondCounter () + uint32_t (ms);
   do
   {
      if (! juce::dispatchNextMessageOnSystemQueue (true))
         juce::Thread::sleep (1);
   } while (int32_t (end - juce::Time::getMillisecondCounter ()) > 0);
}

bool pump_messages_until (const std::function <bool ()> &done)
{
   const uint32_t end = juce::Time::getMillisecondCounter () + uint32_t (1000 * MESSAGE_WATCHDOG_SECONDS);
   while (! done ())
   {
      // Checked only after done () has failed, so a condition met at the last moment still counts.
      if (int32_t (end - juce::Time::getMillisecondCounter ()) <= 0)
      {
         std::fprintf (stderr, "HUNG: the message loop waited %d s for what the test awaits\n", MESSAGE_WATCHDOG_SECONDS);
         return false;
      }
      if (! juce::dispatchNextMessageOnSystemQueue (true))
         juce::Thread::sleep (1);
   }
   return true;
}

} // namespace velq_test
