#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Time as the editor's timers and animations read it, so that tests step
// time instead of sleeping.
class Clock
{
public:
   virtual ~Clock () = default;

   // The framework's millisecond counter; it wraps, so take differences unsigned.
   virtual uint32_t millisecond_counter () = 0;
   virtual juce::Time local_time () = 0;
};

class System_Clock : public Clock
{
public:
   uint32_t millisecond_counter () override { return juce::Time::getMillisecondCounter (); }
   juce::Time local_time () override { return juce::Time::getCurrentTime (); }
};
