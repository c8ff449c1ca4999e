#pragma once

#include "core/Host_Notice_Queue.h"

namespace juce
{
class AudioProcessorParameter;
}

// Where the editor hands the host one change to a host parameter it made: a
// gesture's begin, a value, or the gesture's end. The engine queues it for
// its notice thread, which tells the host the value the parameter holds
// then: the editor runs on the message thread, which the framework stops or
// waits for inside some host calls, while a host may take its own lock in
// its callback and hold it around those calls.
class Host_Teller
{
public:
   // value counts for a VALUE only: the value the caller set.
   virtual void Host_Tell (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind, float value) = 0;

protected:
   ~Host_Teller () = default;
};
