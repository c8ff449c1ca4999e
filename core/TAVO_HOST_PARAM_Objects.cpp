/*
 * Reads the text a user types or a host sends as a parameter value from 0 to 1. In both classes
 * value_for_text does the parsing and tells whether the text named a value, while getValueForText
 * fills in the held value first and lets value_for_text overwrite it only on success.
 */
#include "core/TAVO_HOST_PARAM_Objects.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{

const char *const SWITCH_ON [] = { "on", "true", "yes" };
const char *const SWITCH_OFF [] = { "off", "false", "no" };

bool is_blank (char c)
{
   return c == ' ' || c == '\t';
}

bool any_of (const juce::String &word, const char *const (&words) [3])
{
   for (const char *w : words)
   {
      if (word.equalsIgnoreCase (w))
         return true;
   }
   return false;
}

// A number, as a user types a switch's value or a host writes it ("1",
// "1.0", "0.000000"): 1 or 0, or -1 for any other text.
int switch_number (const juce::String &word)
{
   const std::string s = word.toStdString ();
   double x = 0.0;
   const std::from_chars_result read = std::from_chars (s.data (), s.data () + s.size (), x);
   // The number must fill the whole word: "1x" stops before the "x" and gives -1, as does an empty
   // text.
   if (read.ec != std::errc () || read.ptr != s.data () + s.size ())
      return -1;
   return (x == 1.0) ? 1 : (x == 0.0) ? 0 : -1;
}

} // namespace

bool TAVO_HOST_PARAM_Float::value_for_text (const juce::String &text, float &value) const
{
   const std::string s = text.trim ().toStdString ();
   const char *p = s.data ();
   const char *const end = p + s.size ();
   // The reader takes a minus sign, not a plus.
   if (p != end && *p == '+' && end - p > 1 && p [1] != '-')
      ++ p;
   double x = 0.0;
   const std::from_chars_result read = std::from_chars (p, end, x);
   // from_chars also reads "inf" and "nan", which isfinite turns away.
   if (read.ec != std::errc () || ! std::isfinite (x))
      return false;
   p = read.ptr;
   while (p != end && is_blank (*p))
      ++ p;
   // What is left must be the unit: "+3.5 dB" skips the plus, reads 3.5, skips the blank and
   // leaves "dB".
   const juce::String unit = juce::String::fromUTF8 (p, int (end - p));
   if (unit.isNotEmpty () && ! unit.equalsIgnoreCase (getLabel ()))
      return false;
   value = convertTo0to1 (float (x));
   return true;
}

float TAVO_HOST_PARAM_Float::getValueForText (const juce::String &text) const
{
   // getValue is private in the JUCE parameter class but public in its base, hence the cast.
   float value = static_cast <const juce::AudioProcessorParameter &> (*this).getValue ();
   value_for_text (text, value);
   return value;
}

bool TAVO_HOST_PARAM_Choice::value_for_text (const juce::String &text, float &value) const
{
   const juce::String word = text.trim ();
   int index = -1;
   for (int i = 0; i < choices.size () && index < 0; ++i)
   {
      if (word.equalsIgnoreCase (choices [i]))
         index = i;
   }
   // Runs only when no choice matched: "yes" gives 1, "0.0" gives 0, and "2" gives -1, which is
   // refused below.
   if (index < 0 && choices.size () == 2 && choices [0].equalsIgnoreCase ("Off") && choices [1].equalsIgnoreCase ("On"))
      index = any_of (word, SWITCH_ON) ? 1 : any_of (word, SWITCH_OFF) ? 0 : switch_number (word);
   if (index < 0)
      return false;
   value = convertTo0to1 (float (index));
   return true;
}

float TAVO_HOST_PARAM_Choice::getValueForText (const juce::String &text) const
{
   float value = static_cast <const juce::AudioProcessorParameter &> (*this).getValue ();
   value_for_text (text, value);
   return value;
}
