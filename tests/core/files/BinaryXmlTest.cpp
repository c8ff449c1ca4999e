/*
 * Checks the conversion between an XML element and a binary blob made of four fixed bytes, a
 * little-endian 32-bit text length, the text and a zero byte. The written form is compared piece
 * by piece; the reader is given blobs from the writer, blobs made by hand and damaged ones, and
 * answers a refused one with a null pointer. The later tests put their text into a correct wrapper
 * first, so that the result depends on the document and not on the bytes around it.
 */
#include "core/files/BinaryXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// The attributes hold what a careless round trip would lose: non-ASCII letters, characters that
// need escaping and a number with many decimals.
std::unique_ptr <juce::XmlElement> sample ()
{
   std::unique_ptr <juce::XmlElement> root (new juce::XmlElement ("OneShape"));
   auto *shape = root->createNewChildElement ("Shape");
   shape->setAttribute ("nos", 1);
   shape->setAttribute ("name", juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9 <&>"));
   shape->createNewChildElement ("S0")->setAttribute ("a", 21.333333969116211);
   return root;
}

// Puts the value together by shifts, so the result depends neither on the byte order of the
// machine nor on the alignment of the pointer.
juce::uint32 le32 (const unsigned char *p)
{
   return juce::uint32 (p [0]) | (juce::uint32 (p [1]) << 8) | (juce::uint32 (p [2]) << 16) | (juce::uint32 (p [3]) << 24);
}

} // namespace

TEST (BinaryXml, LayoutOfTheWrapper)
{
   const auto xml = sample ();
   juce::MemoryBlock block;
   // The block starts with content to show that the writer replaces it. If it appended instead,
   // the size below would be 11 too large.
   block.append ("stale bytes", 11);
   _copyXmlToBinary (*xml, block);

   const auto *bytes = static_cast <const unsigned char *> (block.getData ());
   const std::string text = xml->toString (juce::XmlElement::TextFormat ().singleLine ()).toStdString ();
   ASSERT_EQ (block.getSize (), 8 + text.size () + 1);
   const unsigned char magic [] = { 0x56, 0x43, 0x32, 0x21 };
   EXPECT_EQ (std::memcmp (bytes, magic, 4), 0);
   // The stored length counts the text alone, without the 8 bytes before it and the zero after it,
   // hence the 9.
   EXPECT_EQ (le32 (bytes + 4), juce::uint32 (block.getSize () - 9));
   EXPECT_EQ (std::memcmp (bytes + 8, text.data (), text.size ()), 0);
   EXPECT_EQ (bytes [block.getSize () - 1], 0);
   EXPECT_EQ (text.find ('\n'), std::string::npos);
   // Searching backwards from position 0 can match at the very start only, so this is a test for a
   // prefix.
   EXPECT_EQ (text.rfind ("<?xml", 0), 0u);
}

TEST (BinaryXml, ReadsWhatItWritesAndHandMadeBlobs)
{
   const auto xml = sample ();
   juce::MemoryBlock block;
   _copyXmlToBinary (*xml, block);
   const auto back = _getXmlFromBinary (block.getData (), int (block.getSize ()));
   ASSERT_NE (back, nullptr);
   // The false makes the order of the attributes count as well.
   EXPECT_TRUE (back->isEquivalentTo (xml.get (), false));

   // Built byte by byte as the framework's processor writes state.
   const std::string doc = "<root a=\"1\"/>";
   // The text is 13 bytes long, so its length fits the lowest byte and the other three are zero.
   std::vector <unsigned char> blob = { 0x56, 0x43, 0x32, 0x21, juce::uint8 (doc.size ()), 0, 0, 0 };
   blob.insert (blob.end (), doc.begin (), doc.end ());
   blob.push_back (0);
   const auto hand = _getXmlFromBinary (blob.data (), int (blob.size ()));
   ASSERT_NE (hand, nullptr);
   EXPECT_EQ (hand->getTagName (), "root");
   EXPECT_EQ (hand->getIntAttribute ("a"), 1);
}

TEST (BinaryXml, DamagedBlobsGiveNoDocument)
{
   const auto xml = sample ();
   juce::MemoryBlock block;
   _copyXmlToBinary (*xml, block);
   std::vector <unsigned char> good (static_cast <const unsigned char *> (block.getData ()),
                                     static_cast <const unsigned char *> (block.getData ()) + block.getSize ());

   EXPECT_EQ (_getXmlFromBinary (nullptr, 100), nullptr);
   // Eight bytes are the header alone, with no text after it.
   EXPECT_EQ (_getXmlFromBinary (good.data (), 8), nullptr);

   auto wrong_magic = good;
   wrong_magic [0] = 0x57;
   EXPECT_EQ (_getXmlFromBinary (wrong_magic.data (), int (wrong_magic.size ())), nullptr);

   // Zero means no text, and 0x80000000 becomes negative when taken as a signed 32-bit number.
   for (juce::uint32 length : { 0u, 0x80000000u })
   {
      auto bad_length = good;
      // This copies the value in the machine's own byte order, which matches the header on a
      // little-endian machine.
      std::memcpy (bad_length.data () + 4, &length, 4);
      EXPECT_EQ (_getXmlFromBinary (bad_length.data (), int (bad_length.size ())), nullptr) << length;
   }

   // A multi-byte character cut at the end of the data.
   std::vector <unsigned char> cut = { 0x56, 0x43, 0x32, 0x21, 100, 0, 0, 0 };
   // The header announces 100 bytes but 7 follow, so the reader has to go by the size it is given.
   // The last byte opens a two-byte character whose second byte would lie outside the data.
   const std::string doc = "<r a=\"\xc3";
   cut.insert (cut.end (), doc.begin (), doc.end ());
   EXPECT_EQ (_getXmlFromBinary (cut.data (), int (cut.size ())), nullptr);

   // Every truncation of a good blob is read without overrunning it (the
   // parser may still make something of the part that is there).
   for (size_t n = 0; n < good.size (); ++n)
   {
      // A heap block of its own for each length lets a memory checker notice a read past the end.
      // The extra byte is not part of the size passed on.
      const std::unique_ptr <unsigned char []> part (new unsigned char [n + 1]);
      std::memcpy (part.get (), good.data (), n);
      const auto doc_part = _getXmlFromBinary (part.get (), int (n));
      // Up to 8 bytes there is no text at all, so the answer is certain. For longer pieces the
      // call just has to return.
      if (n <= 8)
      {
         EXPECT_EQ (doc_part, nullptr);
      }
   }
}

namespace
{

// Writes the length with its lowest byte first: a text of 300 bytes gives 0x2C, 0x01, 0, 0.
std::vector <unsigned char> wrap_text (const std::string &doc)
{
   std::vector <unsigned char> blob = { 0x56, 0x43, 0x32, 0x21 };
   const juce::uint32 n = juce::uint32 (doc.size ());
   for (int i = 0; i < 4; ++i)
      blob.push_back (juce::uint8 (n >> (8 * i)));
   blob.insert (blob.end (), doc.begin (), doc.end ());
   blob.push_back (0);
   return blob;
}

std::unique_ptr <juce::XmlElement> read_text (const std::string &doc)
{
   const auto blob = wrap_text (doc);
   return _getXmlFromBinary (blob.data (), int (blob.size ()));
}

// For a depth of 2 this gives "<a><a></a></a>", so the root counts as the first level.
std::string nested (int depth)
{
   std::string doc;
   for (int i = 0; i < depth; ++i)
      doc += "<a>";
   for (int i = 0; i < depth; ++i)
      doc += "</a>";
   return doc;
}

} // namespace

TEST (BinaryXml, WhatWritersProduceIsRead)
{
   // Every character the writer escapes, text content, numeric references
   // and the indented form with line breaks.
   juce::XmlElement root ("PRESET");
   auto *data = root.createNewChildElement ("Preset_Data");
   // Besides quotes, brackets, a tab and a line break, the value holds one character of three
   // bytes and one of four.
   data->setAttribute ("LP", juce::CharPointer_UTF8 ("a\"b'c<d>e&f\tg\nh \xe2\x82\xac \xf0\x9f\x8e\xb9"));
   data->addTextElement ("text & <more>");
   data->createNewChildElement ("PR1")->setAttribute ("PA", 50000);
   for (const auto &format : { juce::XmlElement::TextFormat ().singleLine (), juce::XmlElement::TextFormat () })
   {
      const auto back = read_text (root.toString (format).toStdString ());
      ASSERT_NE (back, nullptr);
      // The line breaks and indentation of the second format must not come back as extra text
      // elements, or the two trees would differ.
      EXPECT_TRUE (back->isEquivalentTo (&root, false));
   }

   // Forms that are legal but differ from what the writer gives: single quotes, spaces around the
   // equals sign or before a closing bracket, and numeric references in decimal and hexadecimal.
   for (const char *doc : { "<r/>", "  <r  a = 'x' b=\"y\" />  ", "<?xml version=\"1.0\"?>\n<r>&#233;&#x1F3B9;&amp;&lt;&gt;&quot;&apos;</r>",
                            "<r><s></s ><t/></r>" })
      EXPECT_NE (read_text (doc), nullptr) << doc;
}

TEST (BinaryXml, DocumentsBeyondThePlainFormAreRefused)
{
   // An entity defined in terms of itself sends the framework's parser into
   // endless recursion; a document this deep exhausts the stack.
   const std::string refused [] =
   {
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"&e;\">]><r>&e;</r>",
      "<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>",
      nested (200000),
      nested (65),
      "<r><!-- comment --></r>",
      "<r><![CDATA[x]]></r>",
      "<r><?pi x?></r>",
      "<r>&unknown;</r>",
      "<r a=\"&#0;\"/>",
      "<r a=\"&#1114112;\"/>",
      "<r a=\"&#xD800;\"/>",
      "<r>&#12345678;</r>",
      "<r a=\"<\"/>",
      "<r a=x/>",
      "<r>",
      "<r></r><r/>",
      "text<r/>",
      "</r>",
      "< r/>",
   };
   // The message shows the first 80 characters only, since the deepest document is 1.4 million
   // characters long.
   for (const std::string &doc : refused)
      EXPECT_EQ (read_text (doc), nullptr) << doc.substr (0, 80);

   // The limit is inclusive: 64 levels are read, while the 65 in the list above are refused.
   const auto deepest = read_text (nested (64));
   ASSERT_NE (deepest, nullptr);
   int depth = 0;
   // Each element has a single child, so following the first children passes through all the
   // levels.
   for (const juce::XmlElement *e = deepest.get (); e != nullptr; e = e->getFirstChildElement ())
      ++depth;
   EXPECT_EQ (depth, 64);
}

TEST (BinaryXml, TextThatIsNotStrictUtf8GivesNoDocument)
{
   // Forms the framework's own check lets through, and its strings then
   // overrun: each in an attribute value, where labels and names live.
   struct Case
   {
      const char *what;
      std::string value;
      bool read;
   };
   // Some literals are split in two because a hexadecimal escape takes in all the hex digits that
   // follow it: without the split, the letter A or B would become part of the escape.
   const Case cases [] =
   {
      { "plain", "Warm", true },
      { "accents and symbols", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", true },
      { "overlong NUL", "A\xc0\x80" "B", false },
      { "overlong three-byte", "\xe0\x80\xaf", false },
      { "lead then ascii", "\xe0" "A", false },
      { "four-byte lead then ascii", "\xf0" "A", false },
      { "latin-1", "\xe0 la carte", false },
      { "broken sequence", "\xff", false },
      { "surrogate", "\xed\xa0\x80", false },
      { "above U+10FFFF", "\xf4\x90\x80\x80", false },
   };
   for (const Case &c : cases)
   {
      // The markup is the same for all the cases, so a refusal comes from the bytes of the value.
      const auto doc = read_text ("<r F=\"" + c.value + "\"/>");
      EXPECT_EQ (doc != nullptr, c.read) << c.what;
      if (doc != nullptr)
      {
         // Comparing raw bytes shows that an accepted value also comes through unchanged.
         EXPECT_EQ (std::string (doc->getStringAttribute ("F").toRawUTF8 ()), c.value) << c.what;
      }
   }
}
