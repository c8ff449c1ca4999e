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

// What a host's text (effString2Parameter) names of a parameter. A text
// that names none of its values is refused, and the parameter keeps its
// value: the framework's own reading makes such a text the lowest value.
class TAVO_HOST_PARAM_Text
{
public:
   // The parameter's value (0 to 1) for the text; false, value left alone,
   // when the text names none.
   virtual bool value_for_text (const juce::String &text, float &value) const = 0;

protected:
   ~TAVO_HOST_PARAM_Text () = default;
};

// A number with a point as its decimal mark, whatever the locale, blanks
// around it, then the parameter's unit ("%", "dB", ...) in any case or
// nothing. A number beyond the range gives the range's end.
class TAVO_HOST_PARAM_Float : public juce::AudioParameterFloat, public TAVO_HOST_PARAM_Counted, public TAVO_HOST_PARAM_Text
{
public:
   using juce::AudioParameterFloat::AudioParameterFloat;

   bool value_for_text (const juce::String &text, float &value) const override;
   // A refused text gives the value the parameter holds.
   float getValueForText (const juce::String &text) const override;

protected:
   void valueChanged (float) override { count_change (); }
};

// One of the choices' texts, in any case. A switch (its choices "Off" and
// "On") also takes the words a user types for them, in any case: "on",
// "true", "yes" and "off", "false", "no", and the numbers 1 and 0 however
// written ("1", "1.0", "0.000000").
class TAVO_HOST_PARAM_Choice : public juce::AudioParameterChoice, public TAVO_HOST_PARAM_Counted, public TAVO_HOST_PARAM_Text
{
public:
   using juce::AudioParameterChoice::AudioParameterChoice;

   bool value_for_text (const juce::String &text, float &value) const override;
   // A refused text gives the value the parameter holds.
   float getValueForText (const juce::String &text) const override;

protected:
   void valueChanged (int) override { count_change (); }
};
