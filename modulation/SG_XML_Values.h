#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <unordered_map>

// Decoding of attribute texts as the generator and shape readers need it,
// independent of the process locale and safe on any text.
namespace sg_xml
{

// The value of the first attribute with exactly this name, or null.
const juce::String *find_attribute (const juce::XmlElement &element, const juce::String &name);

// Leading blanks and a sign accepted; reading stops at the first non-digit;
// no digits gives 0. Values beyond the type saturate.
int64_t parse_integer (const juce::String &text);
int32_t to_int32 (int64_t value);

// A decimal floating-point number; 0 when the text holds none. May be
// infinite or not a number.
double parse_double (const juce::String &text);

// The double as a float when it is finite and within the float range.
bool to_finite_float (double value, float &out);

// True when the first character after leading blanks is 1, t, T, y or Y.
bool parse_bool (const juce::String &text);

// UTF-8 copy cut to at most size - 1 bytes without splitting a character.
void copy_text (const juce::String &text, char *dest, int size);

// Reads keyed fields of one element in the long or the short key form.
// Damaged values never leave a field non-finite: they give the field's value
// for a missing key. In the short form a fraction is an integer, the value
// times 100000, and -1 stands for the missing value.
class RecordReader
{
public:
   RecordReader (const juce::XmlElement &element, bool short_keys);

   // The value of the key of the reader's form, or null.
   const juce::String *find (const char *long_key, const char *short_key) const;

   int32_t read_int (const char *long_key, const char *short_key, int32_t missing) const;
   float read_float (const char *long_key, const char *short_key, float missing) const;
   double read_double (const char *long_key, const char *short_key, double missing) const;
   bool read_bool (const char *long_key, const char *short_key, bool missing) const;
   // Empty when missing; cut to size - 1 bytes on a character boundary.
   void read_text (const char *long_key, const char *short_key, char *dest, int size) const;
   // A colour as a decimal number whose low 32 bits are the ARGB value.
   int32_t read_color (const char *long_key, const char *short_key) const;

   // Array keys: the base name followed by the index in decimal.
   static juce::String indexed (const char *base, int index);

private:
   const juce::XmlElement &_element;
   bool _short;
};

// First child whose tag equals the name, ignoring case.
const juce::XmlElement *find_child_ignoring_case (const juce::XmlElement &element, const juce::String &tag);

// The first child for each tag, ignoring case, found in one pass.
class ChildIndex
{
public:
   explicit ChildIndex (const juce::XmlElement &element);
   const juce::XmlElement *find (const juce::String &tag) const;

private:
   std::unordered_map <juce::String, const juce::XmlElement *> _first;
};

} // namespace sg_xml
