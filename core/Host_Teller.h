#pragma once

#include "core/Host_Notice_Queue.h"

namespace juce
{
class AudioProcessorParameter;
}

// Tells the host of one change to a host parameter: a gesture's begin, a
// value, or the gesture's end. The host may take its own lock in there and
// call into the plug-in, setting that very parameter among others: so the
// teller holds nothing another thread may wait for while it tells, none of
// the plug-in's locks and none of the framework's. Message thread, or the
// host's own thread inside its suspend or its state restore.
class Host_Teller
{
public:
   // value counts for a VALUE only: the value the caller set. The
   // processor tells the value the parameter holds when it tells, which
   // may be newer.
   virtual void Host_Tell (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind, float value) = 0;

protected:
   ~Host_Teller () = default;
};
