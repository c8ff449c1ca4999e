#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace velq_test
{

// A message thread of the test's own, for code whose timers run there as
// they do in a host: the framework's message side is made on it, its timers
// and messages are dispatched there while the object lives, and it ends
// with it. One at a time per program; what uses it goes first.
class Message_Thread
{
public:
   Message_Thread ();
   ~Message_Thread ();
   Message_Thread (const Message_Thread &) = delete;
   Message_Thread &operator = (const Message_Thread &) = delete;

   juce::Thread::ThreadID id () const;

private:
   class Loop;
   std::unique_ptr <Loop> _loop;
};

} // namespace velq_test
