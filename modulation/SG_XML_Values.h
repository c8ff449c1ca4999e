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
