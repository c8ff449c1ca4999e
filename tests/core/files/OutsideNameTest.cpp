/*
 * Checks how names and texts that arrive as raw bytes are tested and turned into framework
 * strings, paths and listings. Both must be strict UTF-8 in its shortest form without a NUL; a
 * name must also be non-empty and free of control characters. A relative path is joined only if it
 * stays below the given folder, and a listing leaves out entries whose names fail. Fixed buffers
 * are treated more gently: they give the characters before the first fault instead of being
 * refused as a whole.
 */
#include "core/files/OutsideName.h"

#include "support/TempHome.h"
#include "support/TempUserFolder.h"
#include "support/ZipBuilders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace
{

// A file whose name is the raw bytes, made without any framework string.
void touch_raw (const juce::File &folder, const std::string &name)
{
   const std::string path = folder.getFullPathName ().toStdString () + "/" + name;
   const int fd = ::open (path.c_str (), O_CREAT | O_WRONLY, 0600);
   // A fatal assertion needs a function returning void. It leaves this function only, and the
   // calling test goes on.
   ASSERT_GE (fd, 0) << path;
   ::close (fd);
}

} // namespace

TEST (OutsideName, AcceptsOnlyStrictShortestFormNames)
{
   struct Case
   {
      const char *what;
      std::string name;
      bool name_ok;
      bool text_ok;
   };
   // The shortest form matters because C0 AF carries the bits of 0x2F, a plain slash, which a
   // search for the byte "/" would not find. At the upper end F4 8F BF BF is U+10FFFF, the last
   // code point, and F4 90 80 80 would be the one after it.
   const Case cases [] =
   {
      { "ascii", "Warm Pad.txt", true, true },
      { "two-byte", "Caf\xC3\xA9.txt", true, true },
      { "three-byte", "\xE6\x97\xA5\xE6\x9C\xAC.txt", true, true },
      { "four-byte", "\xF0\x9F\x8E\xB9.txt", true, true },
      { "last code point", "\xF4\x8F\xBF\xBF", true, true },
      { "empty", "", false, true },
      { "overlong NUL", "a" + velq_test::raw_bytes ({ 0xC0, 0x80 }) + ".txt", false, false },
      { "overlong slash", velq_test::raw_bytes ({ 0xC0, 0xAF }), false, false },
      { "overlong three-byte", velq_test::raw_bytes ({ 0xE0, 0x80, 0xAF }), false, false },
      { "overlong four-byte", velq_test::raw_bytes ({ 0xF0, 0x80, 0x80, 0xAF }), false, false },
      { "lead then ascii (E0 41)", velq_test::raw_bytes ({ 0xE0, 0x41 }) + ".txt", false, false },
      { "lead then ascii (F0 41)", velq_test::raw_bytes ({ 0xF0, 0x41 }) + ".txt", false, false },
      { "latin-1 name", velq_test::raw_bytes ({ 0xE0 }) + " la carte.txt", false, false },
      { "broken sequence at the start", velq_test::raw_bytes ({ 0xFF }) + ".txt", false, false },
      { "broken sequence at the end", "x.txt" + velq_test::raw_bytes ({ 0xE2, 0x82 }), false, false },
      { "stray continuation", velq_test::raw_bytes ({ 0x80 }) + "x", false, false },
      { "surrogate", velq_test::raw_bytes ({ 0xED, 0xA0, 0x80 }), false, false },
      { "above U+10FFFF", velq_test::raw_bytes ({ 0xF4, 0x90, 0x80, 0x80 }), false, false },
      { "F5 lead", velq_test::raw_bytes ({ 0xF5, 0x80, 0x80, 0x80 }), false, false },
      { "NUL", std::string ("a\0b", 3), false, false },
      { "line break", "a\nb", false, true },
      { "tab", "a\tb", false, true },
      { "DEL", "a\x7F", false, true },
      { "C1 control", "a\xC2\x85", false, true },
   };
   for (const Case &c : cases)
   {
      // The length is passed along, since one of the names has a NUL in the middle.
      EXPECT_EQ (_is_valid_outside_name (c.name.data (), c.name.size ()), c.name_ok) << c.what;
      EXPECT_EQ (_is_valid_outside_text (c.name.data (), c.name.size ()), c.text_ok) << c.what;
      juce::String s;
      // The conversion has to accept exactly the names that the check accepts, so both are held
      // against the same column.
      EXPECT_EQ (_outside_name_to_string (c.name.data (), c.name.size (), s), c.name_ok) << c.what;
      if (c.name_ok)
      {
         EXPECT_EQ (std::string (s.toRawUTF8 ()), c.name) << c.what;
      }
   }
}

TEST (OutsideName, JoinsOnlyUnderTheFolder)
{
   velq_test::TempHome home;
   // The test never creates this folder, so the join has to work on the path alone.
   const juce::File folder = juce::File (juce::String (home.working ())).getChildFile ("Presets");
   // Starts with a tilde and holds bytes that are not UTF-8; the table also has cases for each of
   // these on its own.
   const std::string loop = "~/" + std::string (30, '\xFF') + "///" + std::string (30, '\xFF') + "//x.txt";
   struct Case
   {
      const char *what;
      std::string relative;
      const char *joined;   // below the folder; nullptr when refused
   };
   // Both kinds of slash separate, and doubled ones count once. A tilde is refused at the start of
   // the path but accepted further in. The long name has 304 bytes, more than the 255 that common
   // file systems allow. The last one, cut at its NUL, would look like a harmless "a".
   const Case cases [] =
   {
      { "plain", "Warm.txt", "Warm.txt" },
      { "nested", "Pads/Warm.txt", "Pads/Warm.txt" },
      { "backslashes", "Pads\\Warm.txt", "Pads/Warm.txt" },
      { "doubled separators", "Pads//Warm.txt", "Pads/Warm.txt" },
      { "tilde inside", "Pads/~Warm.txt", "Pads/~Warm.txt" },
      { "home", "~/x.txt", nullptr },
      { "home with backslashes", "~\\Documents\\todo.txt", nullptr },
      { "another user's home", "~root/x.txt", nullptr },
      { "tilde name", "~velq_update_escape", nullptr },
      { "loop in the framework", loop, nullptr },
      { "parent", "../x.txt", nullptr },
      { "parent inside", "Pads/../../x.txt", nullptr },
      { "backslash parent", "..\\x.txt", nullptr },
      { "current folder", "./x.txt", nullptr },
      { "absolute", "/tmp/x.txt", nullptr },
      { "absolute with backslash", "\\tmp\\x.txt", nullptr },
      { "drive", "C:\\x.txt", nullptr },
      { "drive with slash", "c:/x.txt", nullptr },
      { "only separators", "///", nullptr },
      { "empty", "", nullptr },
      { "overlong slash", "a" + velq_test::raw_bytes ({ 0xC0, 0xAF }) + "..", nullptr },
      { "300-character name", std::string (300, 'a') + ".txt", nullptr },
      { "NUL", std::string ("a\0/../../x", 10), nullptr },
   };
   for (const Case &c : cases)
   {
      juce::File out;
      const bool ok = _join_outside_name (folder, c.relative, out);
      // Fatal, because the path is compared only when the join succeeded.
      ASSERT_EQ (ok, c.joined != nullptr) << c.what;
      if (ok)
      {
         EXPECT_EQ (out.getFullPathName (), folder.getFullPathName () + "/" + c.joined) << c.what;
      }
   }
}

TEST (OutsideName, ListingsSkipNamesThatFailTheCheck)
{
   velq_test::TempHome home;
   const juce::File folder = juce::File (juce::String (home.working ())).getChildFile ("list");
   ASSERT_TRUE (folder.createDirectory ());
   touch_raw (folder, "Good.txt");
   touch_raw (folder, "Caf\xC3\xA9.txt");
   touch_raw (folder, "~Tilde.txt");
   touch_raw (folder, ".hidden.txt");
   // This name and the next two are not valid UTF-8, so the test needs a file system that takes
   // arbitrary bytes in names, as the usual ones on Linux do.
   touch_raw (folder, velq_test::raw_bytes ({ 0xE0 }) + " la carte.txt");
   touch_raw (folder, "a" + velq_test::raw_bytes ({ 0xC0, 0x80 }) + ".txt");
   touch_raw (folder, velq_test::raw_bytes ({ 0xFF }) + ".txt");
   touch_raw (folder, "Other.xml");
   // A folder with the suffix of a file shows that the listing looks at the kind of entry and not
   // just at its name.
   ASSERT_TRUE (folder.getChildFile ("Sub.txt").createDirectory ());
   // The suffix fits here too, but the link leads to a device and not to a regular file.
   ASSERT_EQ (::symlink ("/dev/zero", (folder.getFullPathName () + "/Zero.txt").toRawUTF8 ()), 0);

   juce::StringArray names;
   for (const juce::File &f : _list_outside_folder (folder, Outside_Listing::files, ".txt", false))
   {
      EXPECT_EQ (f.getParentDirectory (), folder);
      names.add (f.getFileName ());
   }
   // Sorting, with case taken into account, makes the comparison independent of the order in which
   // the folder is read.
   names.sort (false);
   EXPECT_EQ (names.joinIntoString ("|"), juce::String::fromUTF8 ("Caf\xC3\xA9.txt|Good.txt|~Tilde.txt"));

   const juce::Array <juce::File> hidden = _list_outside_folder (folder, Outside_Listing::files, ".txt", true);
   // The three names from above and ".hidden.txt". The names that are not UTF-8 stay out even when
   // hidden files are asked for.
   EXPECT_EQ (hidden.size (), 4);
   // Without a suffix the names are not filtered, and "Sub.txt" is the one folder there.
   const juce::Array <juce::File> folders = _list_outside_folder (folder, Outside_Listing::folders, nullptr, false);
   ASSERT_EQ (folders.size (), 1);
   EXPECT_EQ (folders [0].getFileName (), "Sub.txt");
   // A "~" name stays in the folder, never in the home folder.
   EXPECT_TRUE (folder.getChildFile ("Good.txt").existsAsFile ());
   for (const juce::File &f : hidden)
      EXPECT_TRUE (f.isAChildOf (folder)) << f.getFullPathName ();
   // A folder that does not exist gives an empty list.
   EXPECT_TRUE (_list_outside_folder (folder.getChildFile ("none"), Outside_Listing::files, nullptr, true).isEmpty ());
}

TEST (OutsideName, FixedBuffersGiveTheirWholeCharactersUpToTheFirstFault)
{
   struct Case
   {
      const char *what;
      std::string buffer;
      size_t capacity;
      const char *expected;
   };
   // The capacity bounds the reading when no zero comes first: 4 of "Warmth" gives "Warm". With a
   // capacity of 3, "ab" is followed by the first half of a two-byte character, which is dropped.
   // Line breaks pass, as these buffers follow the rule for texts and not the one for names.
   const Case cases [] =
   {
      { "plain", std::string ("Warm\0junk", 9), 9, "Warm" },
      { "no zero within the capacity", "Warmth", 4, "Warm" },
      { "a character cut by the capacity", "ab\xC3\xA9", 3, "ab" },
      { "a stray byte", "d\xC3\xA9j\xFF-x", 8, "d\xC3\xA9j" },
      { "overlong NUL", "A\xC0\x80" "B", 4, "A" },
      { "lead then ascii", "A\xE0" "B", 3, "A" },
      { "surrogate", "A\xED\xA0\x80", 4, "A" },
      { "a line break passes", "a\nb", 3, "a\nb" },
      { "fault first", "\xFF" "abc", 4, "" },
   };
   // The raw pointer belongs to a temporary string that lives to the end of the expression, long
   // enough for the copy into the std::string.
   for (const Case &c : cases)
      EXPECT_EQ (std::string (_outside_chars_to_string (c.buffer.data (), c.capacity).toRawUTF8 ()), c.expected) << c.what;
   // A null buffer must give an empty string even though the capacity says there are bytes to
   // read.
   EXPECT_TRUE (_outside_chars_to_string (nullptr, 10).isEmpty ());
}
