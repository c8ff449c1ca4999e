/*
 * Checks the text form of a preset: a header, a colon, a zipped document in Base64, the mark
 * ":END" and the preset's name, on one line. The first test takes a written file apart layer by
 * layer with JUCE's own classes, then compares that with what the reader returns. The others cover
 * awkward names, a byte-order mark, failed saves, a size limit and randomly damaged archives.
 * Reading gives 0 and fills a document, or gives a code that tells which step refused.
 */
#include "core/COMMAND_POST.h"
#include "core/VELQ_Preset_File.h"
#include "core/files/BinaryXml.h"
#include "support/FileSizeLimit.h"
#include "support/FolderSnapshot.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Given without the colon; the writer adds it, as the full head spelled out in the first test
// shows.
const juce::String HEADER = "VELQ Variz Vostane_PRESET";

std::unique_ptr <juce::XmlElement> sample_preset ()
{
   // The parent element owns the children it creates, so the raw pointers below need no delete and
   // stay valid as long as preset does.
   auto preset = std::make_unique <juce::XmlElement> ("PRESET");
   auto *data = preset->createNewChildElement ("Preset_Data");
   data->setAttribute ("SHO", "1");
   auto *pr = data->createNewChildElement ("PR3");
   pr->setAttribute ("PA", 50000);
   pr->setAttribute ("HS", 0);
   return preset;
}

std::string read_file (const juce::File &f)
{
   // The bytes are decoded as UTF-8 text on the way to the std::string, which suits these files
   // but not raw binary data.
   juce::MemoryBlock bytes;
   f.loadFileAsData (bytes);
   return bytes.toString ().toStdString ();
}

} // namespace

TEST (VELQ_Preset_File, OneLineOfHeaderZippedDocumentEndMarkAndName)
{
   const velq_test::TempUserFolder user;
   const juce::File folder = juce::File (user.path ()).getChildFile ("Presets");
   ASSERT_TRUE (folder.createDirectory ());
   const juce::File file = folder.getChildFile ("Soft Gate.txt");
   const auto preset = sample_preset ();

   ASSERT_TRUE (_write_VELQ_Preset_File (*preset, HEADER, file.getFullPathName ()));

   const auto files = velq_test::snapshot_folder (folder.getFullPathName ().toStdString ());
   // One entry means that the save left no temporary file beside the preset.
   ASSERT_EQ (files.size (), 1u);
   const std::string text = files.at ("Soft Gate.txt");
   EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);
   const std::string head = "VELQ Variz Vostane_PRESET:";
   const std::string tail = ":ENDSoft Gate";
   // rfind with position 0 tries just the start of the text, so this is a "begins with" test.
   ASSERT_EQ (text.rfind (head, 0), 0u);
   // Must come before the substr below: the sizes are unsigned, and a text shorter than head and
   // tail would wrap round to a huge length.
   ASSERT_GT (text.size (), head.size () + tail.size ());
   ASSERT_EQ (text.compare (text.size () - tail.size (), tail.size (), tail), 0);

   const std::string body = text.substr (head.size (), text.size () - head.size () - tail.size ());
   // Base64 writes four characters for three bytes and pads the last group with "=", so a whole
   // body is a multiple of four.
   EXPECT_EQ (body.size () % 4, 0u);
   EXPECT_EQ (body.find_first_not_of ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
   juce::MemoryOutputStream zip;
   ASSERT_TRUE (juce::Base64::convertFromBase64 (zip, body));

   // The false means that the stream does not copy the data: zip must outlive zip_in, the archive
   // and the entry stream, which the order of declaration ensures.
   juce::MemoryInputStream zip_in (zip.getData (), zip.getDataSize (), false);
   juce::ZipFile archive (zip_in);
   ASSERT_EQ (archive.getNumEntries (), 1);
   // Inside the archive the entry carries the preset's name with .xml in place of .txt.
   EXPECT_EQ (archive.getEntry (0)->filename, "Soft Gate.xml");
   // Compression method 8 (deflate) in the entry's local header.
   const auto *bytes = static_cast <const unsigned char *> (zip.getData ());
   // The field takes two bytes, the low one first: 8 | (0 << 8) = 8.
   EXPECT_EQ (bytes [8] | (bytes [9] << 8), 8);

   const std::unique_ptr <juce::InputStream> entry (archive.createStreamForEntry (0));
   ASSERT_NE (entry, nullptr);
   juce::MemoryBlock wrapped;
   entry->readIntoMemoryBlock (wrapped);
   // Checked before memcmp, which reads four bytes from the block.
   ASSERT_GT (wrapped.getSize (), 9u);
   EXPECT_EQ (std::memcmp (wrapped.getData (), "VC2!", 4), 0);
   const auto back = _getXmlFromBinary (wrapped.getData (), int (wrapped.getSize ()));
   ASSERT_NE (back, nullptr);
   // With false the order of the attributes counts too, so the document must come back just as it
   // was built.
   EXPECT_TRUE (back->isEquivalentTo (preset.get (), false));

   std::unique_ptr <juce::XmlElement> read;
   EXPECT_EQ (_read_VELQ_Preset_File (file.getFullPathName (), HEADER, read), 0);
   ASSERT_NE (read, nullptr);
   EXPECT_TRUE (read->isEquivalentTo (preset.get (), false));
}

TEST (VELQ_Preset_File, NamesWithColonsAndFoldersNamedLikePresets)
{
   const velq_test::TempUserFolder user;
   const juce::File folder = juce::File (user.path ()).getChildFile ("x.txt");
   ASSERT_TRUE (folder.createDirectory ());
   const auto preset = sample_preset ();
   // "END:END" makes the line finish in ":ENDEND:END". Splitting at the last ":END" would leave
   // ":ENDEND" in the body and an empty name; Base64 has no colon, so the first mark after the
   // body is the right one. "x.txt" gives x.txt.txt inside a folder that is itself called x.txt.
   for (const char *name : { "a:b", "x.txt", "END:END", "Wow..Nice", "\xc3\xa9t\xc3\xa9" })
   {
      const juce::File file = folder.getChildFile (juce::String::fromUTF8 (name) + ".txt");
      ASSERT_TRUE (_write_VELQ_Preset_File (*preset, HEADER, file.getFullPathName ())) << name;
      const std::string text = read_file (file);
      // Built from the raw bytes of the name, so the accented one must stand in the file as UTF-8.
      const std::string tail = std::string (":END") + name;
      ASSERT_GT (text.size (), tail.size ());
      EXPECT_EQ (text.substr (text.size () - tail.size ()), tail);
      std::unique_ptr <juce::XmlElement> read;
      EXPECT_EQ (_read_VELQ_Preset_File (file.getFullPathName (), HEADER, read), 0) << name;
      ASSERT_NE (read, nullptr) << name;
      EXPECT_TRUE (read->isEquivalentTo (preset.get (), false)) << name;
   }
   EXPECT_TRUE (folder.isDirectory ());
   // One file for each of the five names: no two fell together and nothing else was left.
   EXPECT_EQ (velq_test::snapshot_folder (folder.getFullPathName ().toStdString ()).size (), 5u);
}

// Some text editors put a byte-order mark before what they save: it is not
// part of the text, for the reader nor for the split the preset list uses.
TEST (VELQ_Preset_File, AByteOrderMarkIsNotPartOfTheText)
{
   const velq_test::TempUserFolder user;
   const juce::File file = juce::File (user.path ()).getChildFile ("Marked.txt");
   const auto preset = sample_preset ();
   ASSERT_TRUE (_write_VELQ_Preset_File (*preset, HEADER, file.getFullPathName ()));
   const std::string mark = "\xEF\xBB\xBF";
   // Kept in memory so that the variants below start from the intact text and not from the file
   // they overwrite.
   const std::string text = read_file (file);
   const auto write = [&file] (const std::string &bytes) { ASSERT_TRUE (file.replaceWithData (bytes.data (), bytes.size ())); };

   write (mark + text);
   std::unique_ptr <juce::XmlElement> read;
   EXPECT_EQ (_read_VELQ_Preset_File (file.getFullPathName (), HEADER, read), 0);
   ASSERT_NE (read, nullptr);
   EXPECT_TRUE (read->isEquivalentTo (preset.get (), false));

   // Nine characters behind the mark are too few; a second mark is text.
   write (mark + "123456789");
   // With the mark the file is 12 bytes long, so the minimum length must be counted from behind
   // the mark.
   EXPECT_EQ (_read_VELQ_Preset_File (file.getFullPathName (), HEADER, read), CMD_GUI_PRESET_TOO_SHORT);
   write (mark + mark + text);
   EXPECT_EQ (_read_VELQ_Preset_File (file.getFullPathName (), HEADER, read), CMD_GUI_PRESET_HEADER);

   // Offsets count from the start of the buffer, mark included: the mark takes 0 to 2, H is at 3,
   // the body runs from 5 up to 9, ":END" fills 9 to 12, and the name starts at 13.
   const std::string line = mark + "H:QUJD:ENDa:b";
   VELQ_Preset_Line parts;
   ASSERT_EQ (_split_VELQ_Preset_Line (line.data (), line.size (), "H", parts), 0);
   EXPECT_EQ (parts.text, 3u);
   EXPECT_EQ (line.substr (parts.body, parts.body_end - parts.body), "QUJD");
   EXPECT_EQ (line.substr (parts.name), "a:b");
   // The same line without its mark: the positions move down by 3, so the name starts at 10.
   EXPECT_EQ (_split_VELQ_Preset_Line (line.data () + 3, line.size () - 3, "H", parts), 0);
   EXPECT_EQ (parts.text, 0u);
   EXPECT_EQ (parts.name, 10u);
}

TEST (VELQ_Preset_File, AFailedSaveKeepsTheOldFile)
{
   const velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   const juce::File file = folder.getChildFile ("Old.txt");
   ASSERT_TRUE (file.replaceWithText ("old preset"));
   const auto before = velq_test::snapshot_folder (user.path ());
   {
      // 64 bytes cannot hold a preset. The header and its colon take 26, and the fixed records of
      // a zip with one entry, 30 + 46 + 22 = 98 bytes, already need 132 characters of Base64.
      const velq_test::FileSizeLimit limit (64);
      EXPECT_FALSE (_write_VELQ_Preset_File (*sample_preset (), HEADER, file.getFullPathName ()));
   }
   // The snapshot compares the names as well as the contents, so a leftover partial file would
   // fail here too.
   EXPECT_EQ (velq_test::snapshot_folder (user.path ()), before);

   // A path that names no folder, or no absolute place, writes nothing.
   EXPECT_FALSE (_write_VELQ_Preset_File (*sample_preset (), HEADER, folder.getChildFile ("none/x.txt").getFullPathName ()));
   EXPECT_FALSE (_write_VELQ_Preset_File (*sample_preset (), HEADER, "relative.txt"));
   EXPECT_EQ (velq_test::snapshot_folder (user.path ()), before);
}

TEST (VELQ_Preset_File, ATextBeyondItsLimitIsNotRead)
{
   const velq_test::TempUserFolder user;
   const juce::File file = juce::File (user.path ()).getChildFile ("Huge.txt");
   ASSERT_TRUE (_write_VELQ_Preset_File (*sample_preset (), HEADER, file.getFullPathName ()));
   std::unique_ptr <juce::XmlElement> read;
   // Grown sparsely past the limit: refused before anything is read.
   std::filesystem::resize_file (file.getFullPathName ().toStdString (), VELQ_PRESET_MAX_TEXT + 1);
   // The file still begins with the right header, so the refusal has to come from the size and
   // carries the archive code, not the header one.
   EXPECT_EQ (_read_VELQ_Preset_File (file.getFullPathName (), HEADER, read), CMD_GUI_PRESET_ARCHIVE);
   EXPECT_EQ (read, nullptr);
}

TEST (VELQ_Preset_File, MutatedArchivesReadAsACodeOrADocument)
{
   velq_test::TempUserFolder user;
   const juce::File file = juce::File (juce::String (user.path ())).getChildFile ("Seed.txt");
   ASSERT_TRUE (_write_VELQ_Preset_File (*sample_preset (), HEADER, file.getFullPathName ()));
   const juce::String text = file.loadFileAsString ();
   // The name "Seed" holds no ":END", so the last occurrence is the mark here, which would not be
   // true of a name such as "END:END".
   const juce::String name = text.fromLastOccurrenceOf (":END", false, false);
   juce::MemoryOutputStream seed;
   ASSERT_TRUE (juce::Base64::convertFromBase64 (seed, text.fromFirstOccurrenceOf (":", false, false)
                                                         .upToLastOccurrenceOf (":END", false, false)));
   // A fixed seed gives the same damage on every run, so the round number in a message is enough
   // to repeat a failure.
   juce::Random random (77);
   for (int round = 0; round < 300; ++round)
   {
      // A fresh copy of the good archive for each round; otherwise the damage would pile up and
      // soon nothing would get past the first checks.
      juce::MemoryBlock zip (seed.getData (), seed.getDataSize ());
      auto *b = static_cast <unsigned char *> (zip.getData ());
      // nextInt (6) gives 0 to 5, so one to six bytes are set. A byte may be hit twice or get its
      // old value, so a round can leave the archive intact.
      const int changes = 1 + random.nextInt (6);
      for (int k = 0; k < changes; ++k)
         b [random.nextInt (int (zip.getSize ()))] = juce::uint8 (random.nextInt (256));
      // About one round in eight also cuts the archive to between 1 byte and its full size.
      // setSize may move the data, so b must not be used after this.
      if (random.nextInt (8) == 0)
         zip.setSize (size_t (1 + random.nextInt (int (zip.getSize ()))));
      // Encoded anew after the damage, so that the header, the Base64 and the end mark stay valid
      // and the faults reach the zip and document layers.
      const juce::String damaged = HEADER + ":" + juce::Base64::toBase64 (zip.getData (), zip.getSize ()) + ":END" + name;
      ASSERT_TRUE (file.replaceWithText (damaged));
      std::unique_ptr <juce::XmlElement> document;
      const int code = _read_VELQ_Preset_File (file.getFullPathName (), HEADER, document);
      // Either a clear refusal without a document, or a read that gave one
      // (the document itself may still be damaged).
      EXPECT_TRUE (code == 0 || document == nullptr) << "round " << round;
      // Reading must leave the file as it was, even when it is refused.
      EXPECT_EQ (file.loadFileAsString (), damaged) << "round " << round;
   }
}
