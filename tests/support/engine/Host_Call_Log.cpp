/*
 * Records notices in one list behind a mutex, so that threads may add while others read. The
 * queries filter the copy that taken makes, so each one sees a single consistent state, though
 * calls may arrive between two queries.
 */
#include "support/engine/Host_Call_Log.h"

namespace velq_test
{

void Host_Call_Log::Host_Tell (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind, float value)
{
   // Runs on the telling thread, so the id recorded is that of the caller.
   add ({ &parameter, kind, value, juce::Thread::getCurrentThreadId (), true });
}

void Host_Call_Log::add (const Call &call)
{
   const std::lock_guard <std::mutex> hold (_lock);
   _calls.push_back (call);
}

std::vector <Host_Call_Log::Call> Host_Call_Log::taken () const
{
   const std::lock_guard <std::mutex> hold (_lock);
   // The copy is made before the lock is released.
   return _calls;
}

std::string Host_Call_Log::events (const juce::AudioProcessorParameter &parameter) const
{
   std::string out;
   for (const Call &c : taken ())
   {
      // Parameters are matched by address. A begin, two values and an end read "bvve".
      if (c.parameter == &parameter)
         out += (c.kind == Host_Notice_Queue::BEGIN) ? 'b' : (c.kind == Host_Notice_Queue::END) ? 'e' : 'v';
   }
   return out;
}

std::vector <float> Host_Call_Log::values (const juce::AudioProcessorParameter &parameter) const
{
   std::vector <float> out;
   for (const Call &c : taken ())
   {
      if (c.parameter == &parameter && c.kind == Host_Notice_Queue::VALUE)
         out.push_back (c.value);
   }
   return out;
}

size_t Host_Call_Log::count (const juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind) const
{
   size_t n = 0;
   // Counts in a copy, so the lock is not held during the loop.
   for (const Call &c : taken ())
      n += (c.parameter == &parameter && c.kind == kind) ? 1 : 0;
   return n;
}

size_t Host_Call_Log::count (Host_Notice_Queue::Kind kind) const
{
   size_t n = 0;
   for (const Call &c : taken ())
      n += (c.kind == kind) ? 1 : 0;
   return n;
}

void Host_Call_Log::clear ()
{
   const std::lock_guard <std::mutex> hold (_lock);
   _calls.clear ();
}

} // namespace velq_test
