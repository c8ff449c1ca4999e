#include "core/files/BinaryXml.h"

#include <cstring>
#include <vector>

namespace
{

constexpr juce::uint32 MAGIC_XML = 0x21324356;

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
   const int text_size = std::min (size_in_bytes - 8, length);

   // A truncated multi-byte character must not make the decoder read past
   // the end, so the text gets a few zero bytes behind it.
   std::vector <char> text (size_t (text_size) + 4, 0);
   std::memcpy (text.data (), static_cast <const char *> (data) + 8, size_t (text_size));
   if (! juce::CharPointer_UTF8::isValidString (text.data (), text_size))
      return {};

   return juce::parseXML (juce::String::fromUTF8 (text.data (), text_size));
}
