#pragma once

// A minimal XML element for the design document generator: attributes keep
// the order in which they are set, and a key set twice keeps its first place.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace design
{

struct Element
{
   std::string tag;
   std::vector <std::pair <std::string, std::string>> attributes;
   std::vector <Element> children;

   explicit Element (std::string tag_name);

   Element &set (const std::string &key, const std::string &value);
   Element &set (const std::string &key, int value);
   Element &add (Element child);
};

// Short-form values.
std::string fraction (double value);       // round (value × 100000)
std::string colour (uint32_t argb);        // floating-point notation, such as 4.282664004e9
std::string decimal (double value);        // plain decimal text

// The element as single-line UTF-8 text after an XML declaration.
std::string to_text (const Element &root);

// The framework's binary XML wrapper: "VC2!", the little-endian text
// length, the text, a zero byte.
std::vector <uint8_t> wrap_binary (const std::string &text);

// RFC 4648 Base64 with padding, without line breaks.
std::string to_base64 (const std::vector <uint8_t> &bytes);

// The design document: the description of the product's engine.
Element build_design_document ();

} // namespace design
