/*
 * Reads typed values out of XML attributes, tolerating damaged text by way of defaults and limits.
 * RecordReader picks the long or the short key, looks the attribute up and hands its text to one
 * of the parsers, which do not depend on the host's locale. Short keys also change the number
 * format of floats, which are then whole steps of 1/100000. Child lookups ignore case and give the
 * first match.
 */
#include "modulation/SG_XML_Values.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace sg_xml
{

namespace
{

bool is_blank (char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char *skip_blanks (const char *p)
{
   while (is_blank (*p))
      ++p;
   return p;
}

} // namespace

const juce::String *find_attribute (const juce::XmlElement &element, const juce::String &name)
{
   if (! element.hasAttribute (name))
      return nullptr;
   // Points into the element, so it is valid only while the element and this attribute stay
   // unchanged.
   return &element.getStringAttribute (name);
}

// Leading blanks and one sign are accepted, and reading stops at the first other character:
// "12abc" gives 12, and text without digits gives 0.
int64_t parse_integer (const juce::String &text)
{
   const char *p = skip_blanks (text.toRawUTF8 ());
   bool negative = false;
   if (*p == '-' || *p == '+')
   {
      negative = (*p == '-');
      ++p;
   }
   const uint64_t limit = negative ? uint64_t (std::numeric_limits <int64_t>::max ()) + 1u
                                   : uint64_t (std::numeric_limits <int64_t>::max ());
   uint64_t value = 0;
   for (; *p >= '0' && *p <= '9'; ++p)
   {
      const uint64_t digit = uint64_t (*p - '0');
      // The test comes before the multiplication, so value never wraps. At 922337203685477580 a
      // further 7 still fits exactly, while an 8 gives the limit, where later digits keep it.
      value = (value > (limit - digit) / 10u) ? limit : value * 10u + digit;
   }
   // The lowest int64_t has no positive counterpart, so it cannot be reached by negation.
   if (negative)
      return (value == limit) ? std::numeric_limits <int64_t>::min () : -int64_t (value);
   return int64_t (value);
}

// Holds values at the ends of the range instead of wrapping: 3000000000 becomes 2147483647.
int32_t to_int32 (int64_t value)
{
   if (value > std::numeric_limits <int32_t>::max ())
      return std::numeric_limits <int32_t>::max ();
   if (value < std::numeric_limits <int32_t>::min ())
      return std::numeric_limits <int32_t>::min ();
   return int32_t (value);
}

// Text without a number gives 0. Words such as "nan" and "inf" are accepted too, so callers check
// that the result is finite.
double parse_double (const juce::String &text)
{
   // strtod in the C locale: a host may run with a comma decimal separator.
   static const locale_t c_locale = newlocale (LC_ALL_MASK, "C", locale_t (0));
   return strtod_l (text.toRawUTF8 (), nullptr, c_locale);
}

bool to_finite_float (double value, float &out)
{
   // Written as a negated comparison so that a NaN fails as well. On failure out keeps its value.
   if (! (std::fabs (value) <= double (std::numeric_limits <float>::max ())))
      return false;
   out = float (value);
   return true;
}

// Only the first character after blanks counts: "true", "Yes" and "1" are true, while "on" and
// empty text are false.
bool parse_bool (const juce::String &text)
{
   const char c = *skip_blanks (text.toRawUTF8 ());
   return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

// size must be at least 1. The rest of dest is zeroed, so the text is always terminated and no old
// bytes remain.
void copy_text (const juce::String &text, char *dest, int size)
{
   const char *src = text.toRawUTF8 ();
   int n = int (std::strlen (src));
   if (n > size - 1)
   {
      // With size 4, "abé" has 4 bytes: n starts at 3, on the second byte of é, and steps back to
      // 2, leaving "ab".
      n = size - 1;
      // Step back over continuation bytes to the start of a character.
      while (n > 0 && (static_cast <unsigned char> (src [n]) & 0xC0) == 0x80)
         --n;
   }
   std::memcpy (dest, src, size_t (n));
   std::memset (dest + n, 0, size_t (size - n));
}

RecordReader::RecordReader (const juce::XmlElement &element, bool short_keys)
:  _element (element)
,  _short (short_keys)
{
}

const juce::String *RecordReader::find (const char *long_key, const char *short_key) const
{
   return find_attribute (_element, juce::String (_short ? short_key : long_key));
}

int32_t RecordReader::read_int (const char *long_key, const char *short_key, int32_t missing) const
{
   const juce::String *v = find (long_key, short_key);
   return (v == nullptr) ? missing : to_int32 (parse_integer (*v));
}

float RecordReader::read_float (const char *long_key, const char *short_key, float missing) const
{
   const juce::String *v = find (long_key, short_key);
   if (v == nullptr)
      return missing;
   double value = 0.0;
   if (_short)
   {
      const int64_t n = parse_integer (*v);
      // -1 marks a missing value in this format; "50000" gives 0.5.
      if (n == -1)
         return missing;
      value = double (n) / 100000.0;
   }
   else
      value = parse_double (*v);
   float result = missing;
   return to_finite_float (value, result) ? result : missing;
}

double RecordReader::read_double (const char *long_key, const char *short_key, double missing) const
{
   const juce::String *v = find (long_key, short_key);
   if (v == nullptr)
      return missing;
   const double value = parse_double (*v);
   return std::isfinite (value) ? value : missing;
}

bool RecordReader::read_bool (const char *long_key, const char *short_key, bool missing) const
{
   const juce::String *v = find (long_key, short_key);
   return (v == nullptr) ? missing : parse_bool (*v);
}

void RecordReader::read_text (const char *long_key, const char *short_key, char *dest, int size) const
{
   const juce::String *v = find (long_key, short_key);
   copy_text ((v == nullptr) ? juce::String () : *v, dest, size);
}

int32_t RecordReader::read_color (const char *long_key, const char *short_key) const
{
   const juce::String *v = find (long_key, short_key);
   if (v == nullptr)
      return 0;
   const double d = std::trunc (parse_double (*v));
   if (! std::isfinite (d))
      return 0;
   // As a double this literal is 2^63, just above the largest int64_t, so equality has to count as
   // too large for the cast.
   const double lim = 9223372036854775807.0;
   const int64_t n = (d >= lim) ? std::numeric_limits <int64_t>::max ()
                   : (d <= -lim) ? std::numeric_limits <int64_t>::min ()
                   : int64_t (d);
   // Keeps the low 32 bits, so 4294901760 and -65536 give the same colour.
   return int32_t (uint32_t (uint64_t (n)));
}

juce::String RecordReader::indexed (const char *base, int index)
{
   return juce::String (base) + juce::String (index);
}

const juce::XmlElement *find_child_ignoring_case (const juce::XmlElement &element, const juce::String &tag)
{
   for (const juce::XmlElement *child : element.getChildIterator ())
   {
      if (child->getTagName ().equalsIgnoreCase (tag))
         return child;
   }
   return nullptr;
}

// Indexes the direct children once, so that repeated lookups need no scan. Of children with equal
// tags the first is kept, as in find_child_ignoring_case. The element must outlive the index.
ChildIndex::ChildIndex (const juce::XmlElement &element)
{
   // Upper-casing every character is exactly the comparison of
   // equalsIgnoreCase.
   for (const juce::XmlElement *child : element.getChildIterator ())
      _first.emplace (child->getTagName ().toUpperCase (), child);
}

const juce::XmlElement *ChildIndex::find (const juce::String &tag) const
{
   const auto it = _first.find (tag.toUpperCase ());
   return (it == _first.end ()) ? nullptr : it->second;
}

} // namespace sg_xml
