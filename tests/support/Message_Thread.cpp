#include "support/Message_Thread.h"

namespace juce
{
// The framework's own step of its message loop, which it keeps out of its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace velq_test
{

class Message_Thread::Loop : public juce::Thread
{
public:
   Loop () : juce::Thread ("test message thread") {}

   void run () override
   {
      // The framework's message side, made here and ended here: its timer
      // thread does not outlive the test.
      const juce::ScopedJuceInitialiser_GUI framework;
      juce::MessageManager::getInstance ()->setCurrentThreadAsMessageThread ();
      started.signal ();
      while (! threadShouldExit ())
      {
         if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
      }
   }

   juce::WaitableEvent started;
};

Message_Thread::Message_Thread ()
:  _loop (std::make_unique <Loop> ())
{
   _loop->startThread ();
   _loop->started.wait (-1);
}

Message_Thread::~Message_Thread ()
{
   _loop->stopThread (10000);
}

juce::Thread::ThreadID Message_Thread::id () const
{
   return _loop->getThreadId ();
}

} // namespace velq_test
