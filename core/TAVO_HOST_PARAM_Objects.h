#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The host parameters' objects. Every value written to one, by the host,
// the editor or the engine, goes through the framework's setValue, whose
// hook counts it in the processor's change count and marks the parameter
// written: while that count stands still, no parameter moved, and when it
// moves, only the marked ones did.
class TAVO_HOST_PARAM_Counted
{
public:
   // Set before the host sees the parameter. Count and mark are shared: the
   // framework may delete the parameter after the processor's own members.
   void count_changes_in (std::shared_ptr <std::atomic <uint32_t>> count,
                          std::shared_ptr <std::atomic <bool>> written)
   {
      _count = std::move (count);
      _written = std::move (written);
   }

protected:
   // After the new value is stored: a reader that sees the count sees the
   // mark, and a reader that sees the mark sees the value.
   void count_change ()
   {
      if (_written != nullptr)
         _written->store (true, std::memory_order_release);
      if (_count != nullptr)
         _count->fetch_add (1, std::memory_order_release);
   }

private:
   std::shared_ptr <std::atomic <uint32_t>> _count;
   std::shared_ptr <std::atomic <bool>> _written;
};

class TAVO_HOST_PARAM_Float : public juce::AudioParameterFloat, public TAVO_HOST_PARAM_Counted
{
public:
   using juce::AudioParameterFloat::AudioParameterFloat;

protected:
   void valueChanged (float) override { count_change (); }
};

class TAVO_HOST_PARAM_Choice : public juce::AudioParameterChoice, public TAVO_HOST_PARAM_Counted
{
public:
   using juce::AudioParameterChoice::AudioParameterChoice;

protected:
   void valueChanged (int) override { count_change (); }
};
