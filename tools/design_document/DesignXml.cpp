/*
 * Builds a tree of elements, turns it into XML text and packs that text for storage. Element's
 * setters return the element itself, so calls chain while a tree is put together. to_text walks
 * the finished tree depth first and appends to one string; wrap_binary and to_base64 can then take
 * the result in turn.
 */
#include "DesignXml.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace design
{

Element::Element (std::string tag_name)
:  tag (std::move (tag_name))
{
}

Element &Element::set (const std::string &key, const std::string &value)
{
   for (auto &a : attributes)
   {
      if (a.first == key)
      {
         a.second = value;
         return *this;
      }
   }
   attributes.emplace_back (key, value);
   return *this;
}

Element &Element::set (const std::string &key, int value)
{
   return set (key, std::to_string (value));
}

// Returns the parent, not the child, so chained calls add siblings; a child's own content is set
// before it is passed in.
Element &Element::add (Element child)
{
   children.push_back (std::move (child));
   return *this;
}

std::string fraction (double value)
{
   // Halves go up, below zero too: a scaled 2.5 gives 3, a scaled -2.5 gives -2.
   return std::to_string (static_cast <long long> (std::floor (value * 100000.0 + 0.5)));
}

std::string colour (uint32_t argb)
{
   // Ten significant digits hold any 32-bit value exactly.
   char text [32];
   std::snprintf (text, sizeof (text), "%.9e", double (argb));
   std::string s (text);
   const auto e = s.find ('e');
   std::string exponent = s.substr (e + 1);
   const bool negative = (exponent [0] == '-');
   exponent.erase (0, 1);
   // Drops the padding zeros: 0xff444444 prints as 4.282664004e+09 and becomes 4.282664004e9. For
   // 0 the exponent is all zeros, so everything is erased and "0" is put back below.
   exponent.erase (0, exponent.find_first_not_of ('0'));
   if (exponent.empty ())
      exponent = "0";
   return s.substr (0, e + 1) + (negative ? "-" : "") + exponent;
}

std::string decimal (double value)
{
   char text [32];
   std::snprintf (text, sizeof (text), "%.1f", value);
   return text;
}

namespace
{

// Apostrophes can stay as they are, because append_element puts values between double quotes.
void append_escaped (std::string &out, const std::string &text)
{
   for (const char c : text)
   {
      switch (c)
      {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
      }
   }
}

// Only values are escaped: tags and keys go out unchanged and must already be valid XML names.
void append_element (std::string &out, const Element &e)
{
   out += '<';
   out += e.tag;
   for (const auto &a : e.attributes)
   {
      out += ' ';
      out += a.first;
      out += "=\"";
      append_escaped (out, a.second);
      out += '"';
   }
   if (e.children.empty ())
   {
      out += "/>";
      return;
   }
   out += '>';
   for (const Element &child : e.children)
      append_element (out, child);
   out += "</";
   out += e.tag;
   out += '>';
}

} // namespace

std::string to_text (const Element &root)
{
   std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
   append_element (out, root);
   return out;
}

std::vector <uint8_t> wrap_binary (const std::string &text)
{
   std::vector <uint8_t> bytes { 'V', 'C', '2', '!' };
   // Counts bytes, not characters, and leaves out the closing zero. A length of 300 is written as
   // 2C 01 00 00.
   const auto n = static_cast <uint32_t> (text.size ());
   for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back (static_cast <uint8_t> (n >> shift));
   bytes.insert (bytes.end (), text.begin (), text.end ());
   bytes.push_back (0);
   return bytes;
}

std::string to_base64 (const std::vector <uint8_t> &bytes)
{
   static const char alphabet [] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
   std::string out;
   out.reserve ((bytes.size () + 2) / 3 * 4);
   for (size_t i = 0; i < bytes.size (); i += 3)
   {
      const size_t left = bytes.size () - i;
      // Missing bytes count as zero bits, and '=' replaces the digits that hold none of the input:
      // the single byte 0x4D gives "TQ==".
      uint32_t group = uint32_t (bytes [i]) << 16;
      if (left > 1)
         group |= uint32_t (bytes [i + 1]) << 8;
      if (left > 2)
         group |= uint32_t (bytes [i + 2]);
      out += alphabet [(group >> 18) & 63];
      out += alphabet [(group >> 12) & 63];
      out += (left > 1) ? alphabet [(group >> 6) & 63] : '=';
      out += (left > 2) ? alphabet [group & 63] : '=';
   }
   return out;
}

} // namespace design
