/*
 * Joins the built-in text chunks, and turns Base64 text by way of bytes into an XML tree, or null
 * on failure.
 */
#include "core/Design_Document.h"

#include "core/files/BinaryXml.h"

#include <limits>

juce::String _get_Design_Document_Built_In ()
{
   juce::MemoryOutputStream text;
   for (int i = 0; i < HEXFILETOLOAD_HASH_SIZE; ++i)
      text << HEXFILETOLOAD_HASH [i];
   return text.toString ();
}

std::unique_ptr <juce::XmlElement> _get_Design_Document_XML (const juce::String &base64_text)
{
   juce::MemoryOutputStream bytes;
   if (! juce::Base64::convertFromBase64 (bytes, base64_text))
      return {};
   // The size is passed on as an int, so a larger one would not survive the cast.
   if (bytes.getDataSize () > size_t (std::numeric_limits <int>::max ()))
      return {};
   return _getXmlFromBinary (bytes.getData (), int (bytes.getDataSize ()));
}
