#pragma once

#include "core/Host_Teller.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace velq_test
{

// What the host hears through a Host_Teller, kept in order from whatever
// thread it comes: in place of a host, for an engine or an editor surface.
class Host_Call_Log : public Host_Teller
{
public:
   struct Call
   {
      const juce::AudioProcessorParameter *parameter;
      Host_Notice_Queue::Kind kind;
      float value;
      juce::Thread::ThreadID thread;
      // Whether another thread could claim the engine's exchange meanwhile;
      // true where nobody asked.
      bool claim_free;
   };

   void Host_Tell (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind, float value) override;
   void add (const Call &call);

   std::vector <Call> taken () const;
   // One parameter's calls in order: "b" a begin, "v" a value, "e" an end.
   std::string events (const juce::AudioProcessorParameter &parameter) const;
   // The values told of one parameter, in order.
   std::vector <float> values (const juce::AudioProcessorParameter &parameter) const;
   // The calls of that kind, of one parameter or of all.
   size_t count (const juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind) const;
   size_t count (Host_Notice_Queue::Kind kind) const;
   void clear ();

private:
   mutable std::mutex _lock;
   std::vector <Call> _calls;
};

} // namespace velq_test
