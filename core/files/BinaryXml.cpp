#include "core/files/BinaryXml.h"

#include "core/files/OutsideName.h"

#include <cstring>
#include <vector>

namespace
{

constexpr juce::uint32 MAGIC_XML = 0x21324356;

// Far deeper than any document this program writes (a preset goes six
// levels down); the framework's parser recurses once per level.
constexpr int MAX_XML_DEPTH = 64;

bool is_space (char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_name_char (char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
       || c == '_' || c == '-' || c == ':' || c == '.';
}

int digit_value (char c, int base)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (base == 16 && c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (base == 16 && c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

// Accepts only the plain form that XML writers produce: an optional
// declaration, elements with quoted attributes, character data and the five
// named or numeric character references; no comments, processing
// instructions, CDATA or document type, so nothing can define entities or
// reach outside the text, and nesting is bounded. The framework's parser
// reads any text of this form the way this check walks it.
class Plain_Xml_Check
{
public:
   Plain_Xml_Check (const char *text, size_t size) : _t (text), _n (size) {}

   bool run ()
   {
      skip_spaces ();
      if (starts_with ("<?xml"))
      {
         const char *end = find ("?>");
         if (end == nullptr)
            return false;
         _i = size_t (end - _t) + 2;
      }
      skip_spaces ();
      if (! at ('<') || at (1, '/'))
         return false;

      int depth = 0;
      do
      {
         if (_i >= _n)
            return false;
         if (! at ('<'))
         {
            if (! character ())
               return false;
         }
         else if (at (1, '/'))
         {
            _i += 2;
            if (! name ())
               return false;
            skip_spaces ();
            if (! at ('>'))
               return false;
            ++_i;
            --depth;
         }
         else
         {
            bool open = false;
            if (! start_tag (open))
               return false;
            if (open && ++depth > MAX_XML_DEPTH)
               return false;
         }
      }
      while (depth > 0);

      skip_spaces ();
      return _i == _n;
   }

private:
   bool at (char c) const { return _i < _n && _t [_i] == c; }
   bool at (size_t offset, char c) const { return _i + offset < _n && _t [_i + offset] == c; }

   bool starts_with (const char *s) const
   {
      const size_t len = std::strlen (s);
      return _n - _i >= len && std::memcmp (_t + _i, s, len) == 0;
   }

   const char *find (const char *s) const
   {
      const size_t len = std::strlen (s);
      for (size_t k = _i; k + len <= _n; ++k)
      {
         if (std::memcmp (_t + k, s, len) == 0)
            return _t + k;
      }
      return nullptr;
   }

   void skip_spaces ()
   {
      while (_i < _n && is_space (_t [_i]))
         ++_i;
   }

   bool name ()
   {
      const size_t start = _i;
      while (_i < _n && is_name_char (_t [_i]))
         ++_i;
      return _i > start;
   }

   // At "&": one of the five named references, or a numeric one of a
   // valid, non-zero code point.
   bool reference ()
   {
      ++_i;
      for (const char *named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
      {
         if (starts_with (named))
         {
            _i += std::strlen (named);
            return true;
         }
      }
      if (! at ('#'))
         return false;
      ++_i;
      const int base = at ('x') ? 16 : 10;
      if (base == 16)
         ++_i;
      const int max_digits = (base == 16) ? 6 : 7;
      juce::uint32 code = 0;
      int digits = 0;
      for (int v; _i < _n && (v = digit_value (_t [_i], base)) >= 0; ++_i)
      {
         if (++digits > max_digits)
            return false;
         code = code * juce::uint32 (base) + juce::uint32 (v);
      }
      if (digits == 0 || ! at (';'))
         return false;
      ++_i;
      return code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
   }

   // One character of data, or a reference.
   bool character ()
   {
      if (at ('&'))
         return reference ();
      ++_i;
      return true;
   }

   // At "<": the name, attributes, then "/>" or ">" (open set).
   bool start_tag (bool &open)
   {
      ++_i;
      if (! name ())
         return false;
      for (;;)
      {
         const size_t before = _i;
         skip_spaces ();
         if (at ('/') && at (1, '>'))
         {
            _i += 2;
            open = false;
            return true;
         }
         if (at ('>'))
         {
            ++_i;
            open = true;
            return true;
         }
         if (_i == before || ! name ())
            return false;
         skip_spaces ();
         if (! at ('='))
            return false;
         ++_i;
         skip_spaces ();
         if (! at ('"') && ! at ('\''))
            return false;
         const char quote = _t [_i];
         ++_i;
         while (! at (quote))
         {
            if (_i >= _n || at ('<') || ! character ())
               return false;
         }
         ++_i;
      }
   }

   const char *_t;
   size_t _n;
   size_t _i = 0;
};

} // namespace

void _copyXmlToBinary (const juce::XmlElement &xml, juce::MemoryBlock &dest)
{
   {
      juce::MemoryOutputStream out (dest, false);
      out.writeInt (int (MAGIC_XML));
      out.writeInt (0);
      xml.writeTo (out, juce::XmlElement::TextFormat ().singleLine ());
      out.writeByte (0);
   }
   const juce::uint32 length = juce::ByteOrder::swapIfBigEndian (juce::uint32 (dest.getSize () - 9));
   std::memcpy (static_cast <char *> (dest.getData ()) + 4, &length, sizeof (length));
}

std::unique_ptr <juce::XmlElement> _getXmlFromBinary (const void *data, int size_in_bytes)
{
   if (data == nullptr || size_in_bytes <= 8 || juce::ByteOrder::littleEndianInt (data) != MAGIC_XML)
      return {};

   const int length = int (juce::ByteOrder::littleEndianInt (static_cast <const char *> (data) + 4));
   if (length <= 0)
      return {};
   const char *source = static_cast <const char *> (data) + 8;
   // The text ends at its length, the end of the data or a zero byte.
   const int text_size = int (::strnlen (source, size_t (std::min (size_in_bytes - 8, length))));

   // A truncated multi-byte character must not make the decoder read past
   // the end, so the text gets a few zero bytes behind it.
   std::vector <char> text (size_t (text_size) + 4, 0);
   std::memcpy (text.data (), source, size_t (text_size));
   // The framework's own check lets overlong and broken forms through,
   // and its string code then writes past its buffers.
   if (! _is_valid_outside_text (text.data (), size_t (text_size)))
      return {};
   if (! Plain_Xml_Check (text.data (), size_t (text_size)).run ())
      return {};

   return juce::parseXML (juce::String::fromUTF8 (text.data (), text_size));
}
