/*
 * Checks how on/off preferences are kept as one small text file per index, holding ON or OFF. The
 * tests work below a temporary user folder, mostly by putting bytes or odd objects in the place of
 * a preference file and then reading it through the preference functions. A missing file, or a
 * folder in its place, gives the default of that index; a file that is there but does not hold the
 * word ON reads off, whatever the default. Writes must be exact and leave the former value when
 * they fail.
 */
#include "core/VELQ_PREFERENCES.h"

#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct Entry
{
   const char *file_name;
   bool default_value;
};

// The position in this table is the preference index, so the order must match the VELQ_PREFERENCE_
// constants. The defaults are mixed, which lets a test tell a value read from a file from a
// fallback.
const Entry entries [] = {
   { "Allow_ESC_Key.txt", true }, { "OpenGLFast.txt", true }, { "use_MIDIINNOTE.txt", true },
   { "show_clicksforOBS.txt", false }, { "use_MIDITHRU.txt", false }, { "show_Animation.txt", true },
   { "show_Flux.txt", true }, { "MouseWheel.txt", false }, { "Latency.txt", true },
   { "Waveform.txt", true }, { "MouseHide.txt", false },
};

// Exactly these bytes, an empty file included.
bool put (const juce::File &file, const std::string &content)
{
   // Mode "wb" empties an existing file but makes no folders, so the parent has to exist already.
   std::FILE *f = std::fopen (file.getFullPathName ().toRawUTF8 (), "wb");
   if (f == nullptr)
      return false;
   const bool ok = std::fwrite (content.data (), 1, content.size (), f) == content.size ();
   // fclose stands first so that the file is closed even after a short write; it also reports
   // errors that show up when the buffer is flushed. With empty content fwrite returns 0, which
   // equals the size and counts as success.
   return (std::fclose (f) == 0) && ok;
}

juce::MemoryBlock bytes_of (const juce::File &file)
{
   juce::MemoryBlock bytes;
   file.loadFileAsData (bytes);
   return bytes;
}

juce::File preferences_folder (const velq_test::TempUserFolder &user)
{
   return juce::File (juce::String (user.path ()) + "/Application Support/VELQ/VELQ Variz Vostane/Preferences");
}

} // namespace

TEST (VELQ_PREFERENCES, EachIndexHasItsFileAndDefault)
{
   velq_test::TempUserFolder user;
   // Guards the loop, which indexes the table up to VELQ_PREFERENCE_COUNT.
   ASSERT_EQ (std::size (entries), size_t (VELQ_PREFERENCE_COUNT));
   const juce::File folder = preferences_folder (user);
   for (int index = 0; index < VELQ_PREFERENCE_COUNT; ++index)
   {
      SCOPED_TRACE (entries [index].file_name);
      // No file has been written for this index yet, so the default must come back.
      EXPECT_EQ (_read_VELQ_Preference_file (index), entries [index].default_value);
      const juce::File file = folder.getChildFile (entries [index].file_name);
      // The put below needs the Preferences folder, which this test does not create itself; it has
      // to be there by now.
      EXPECT_EQ (_get_VELQ_Preference_file (index), file);
      // The opposite of the default, written by hand, is what reads back.
      ASSERT_TRUE (put (file, entries [index].default_value ? "OFF" : "ON"));
      EXPECT_EQ (_read_VELQ_Preference_file (index), ! entries [index].default_value);
   }
}

TEST (VELQ_PREFERENCES, IndexesOutsideTheTableAreRefused)
{
   // 11 is the first index past the table and int (0x80000000u) the lowest int; 0 and 10 below are
   // the two ends that must be accepted.
   for (int index : { -1, 11, 1000, int (0x80000000u) })
      EXPECT_FALSE (_is_VELQ_Preference_index (index)) << index;
   for (int index : { 0, 10 })
      EXPECT_TRUE (_is_VELQ_Preference_index (index)) << index;
}

TEST (VELQ_PREFERENCES, WritesExactlyTheWord)
{
   velq_test::TempUserFolder user;
   const juce::File file = preferences_folder (user).getChildFile ("show_clicksforOBS.txt");
   // This preference defaults to off, so reading on afterwards proves that the file was used. The
   // byte counts of 2 and 3 rule out a line end or a closing zero.
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_show_clicksforOBS, true));
   EXPECT_EQ (bytes_of (file), juce::MemoryBlock ("ON", 2));
   EXPECT_TRUE (_read_VELQ_Preference_file (VELQ_PREFERENCE_show_clicksforOBS));

   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_show_clicksforOBS, false));
   EXPECT_EQ (bytes_of (file), juce::MemoryBlock ("OFF", 3));
   EXPECT_FALSE (_read_VELQ_Preference_file (VELQ_PREFERENCE_show_clicksforOBS));
   // Only the file itself is left in the folder.
   EXPECT_EQ (file.getParentDirectory ().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

// A file written by hand ("echo ON > Latency.txt") ends in a line end:
// blanks and line ends around the word count for nothing; the word itself,
// its case included, must be whole.
TEST (VELQ_PREFERENCES, TheWordReadsOnWhateverBlanksSurroundIt)
{
   velq_test::TempUserFolder user;
   const juce::File folder = preferences_folder (user);
   ASSERT_TRUE (folder.createDirectory ());
   struct Case
   {
      std::string content;
      bool on;
   };
   // The rows with a zero byte give their length, because a string built from a bare literal would
   // stop at the zero. An empty file reads off even where the default is on: it is not the same as
   // a missing file. A byte-order mark is not a blank, so it spoils the word.
   const Case cases [] = {
      { "ON", true }, { "ON\n", true }, { "ON\r\n", true }, { " ON \n", true }, { "ON ", true }, { " ON", true },
      { "\tON\r\n\r\n", true }, { "\n\nON", true },
      { "OFF", false }, { "OFF\n", false }, { "OFF\r\n", false }, { "on", false }, { "On\n", false }, { "", false },
      { " \r\n", false }, { "ONON", false }, { "O N", false }, { "ON\nON", false }, { "ON.", false },
      { std::string ("ON\0", 3), false }, { std::string ("\0ON", 3), false }, { "\xEF\xBB\xBFON", false },
      { "\x01\x7F\xFF\xFE", false },
   };
   // Every switch: those that default to on and those that default to off.
   for (int index = 0; index < VELQ_PREFERENCE_COUNT; ++index)
   {
      for (const Case &c : cases)
      {
         ASSERT_TRUE (put (folder.getChildFile (entries [index].file_name), c.content));
         EXPECT_EQ (_read_VELQ_Preference_file (index), c.on) << index << " \"" << c.content << "\"";
      }
   }
}

TEST (VELQ_PREFERENCES, AFolderInThePlaceOfTheFileGivesTheDefault)
{
   velq_test::TempUserFolder user;
   const juce::File in_the_way = preferences_folder (user).getChildFile ("Latency.txt");
   // Creates the missing parents too, and leaves a folder under the name the file should have.
   ASSERT_TRUE (in_the_way.createDirectory ());
   EXPECT_TRUE (_read_VELQ_Preference_file (VELQ_PREFERENCE_Latency));
   // The write has to report failure and must not remove the folder to make room.
   EXPECT_FALSE (_write_VELQ_Preference_file (VELQ_PREFERENCE_Latency, false));
   EXPECT_TRUE (in_the_way.isDirectory ());
   EXPECT_TRUE (_read_VELQ_Preference_file (VELQ_PREFERENCE_Latency));
}

TEST (VELQ_PREFERENCES, AFailedWriteKeepsThePreviousValue)
{
   velq_test::TempUserFolder user;
   // "Latency" defaults to on: a lost file would read on, the kept one reads off.
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_Latency, false));
   const juce::File folder = preferences_folder (user);
   // "ON" takes two bytes: a limit of 0 lets nothing through, and a limit of 1 stops the write
   // half-way, after the "O".
   for (size_t limit : { 0, 1 })
   {
      bool written = true;
      {
         // The inner block destroys the cap before the checks run; the result is carried out in a
         // variable declared outside.
         velq_test::FileSizeLimit cap (limit);
         written = _write_VELQ_Preference_file (VELQ_PREFERENCE_Latency, true);
      }
      EXPECT_FALSE (written) << limit;
      EXPECT_FALSE (_read_VELQ_Preference_file (VELQ_PREFERENCE_Latency)) << limit;
      EXPECT_EQ (folder.getChildFile ("Latency.txt").loadFileAsString (), juce::String ("OFF"));
      // A count of 1 also shows that the failed write left no partial file beside the kept one.
      EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
   }
}

TEST (VELQ_PREFERENCES, AnUnreadableFileReadsOff)
{
   // The superuser can read a file whatever its mode bits say, so the test would prove nothing
   // there.
   if (::geteuid () == 0)
      GTEST_SKIP () << "file permissions do not stop this user";
   velq_test::TempUserFolder user;
   const juce::File file = preferences_folder (user).getChildFile ("Waveform.txt");
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_Waveform, true));
   ASSERT_EQ (::chmod (file.getFullPathName ().toRawUTF8 (), 0), 0);
   // The file holds ON and the default is on, so off can come from nothing but the failed read.
   EXPECT_FALSE (_read_VELQ_Preference_file (VELQ_PREFERENCE_Waveform));
}

TEST (VELQ_PREFERENCES, FilesThatNeverEndOrAreHugeReadOffAtOnce)
{
   velq_test::TempUserFolder user;
   const juce::File folder = preferences_folder (user);
   ASSERT_TRUE (folder.createDirectory ());
   const juce::File file = folder.getChildFile ("Waveform.txt");   // on by default
   struct Case
   {
      const char *what;
      // ASSERT macros need a function returning void, and a failed one leaves just this lambda,
      // not the test.
      std::function <void ()> make;
      bool expected;
   };
   // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so a
   // careless read would hang or fill memory. Waveform defaults to on, so the rows expecting false
   // also show that such objects are not taken for a missing file. The last two rows are the
   // counterpart: a normal file and no file must both read on.
   const Case cases [] =
   {
      { "a pipe", [&] { ASSERT_EQ (::mkfifo (file.getFullPathName ().toRawUTF8 (), 0600), 0); }, false },
      { "a link to an endless device", [&] { ASSERT_EQ (::symlink ("/dev/zero", file.getFullPathName ().toRawUTF8 ()), 0); }, false },
      { "200 MB beginning with ON", [&] {
           ASSERT_TRUE (put (file, "ON"));
           // Lengthens the file with zero bytes without writing them, so the row costs little disk
           // space; the text is then no longer just ON.
           ASSERT_EQ (::truncate (file.getFullPathName ().toRawUTF8 (), 200 * 1024 * 1024), 0);
        }, false },
      { "a link to itself", [&] { ASSERT_EQ (::symlink (file.getFullPathName ().toRawUTF8 (), file.getFullPathName ().toRawUTF8 ()), 0); }, false },
      { "ON", [&] { ASSERT_TRUE (put (file, "ON")); }, true },
      { "none", [] {}, true },
   };
   // The former object must go first: mkfifo and symlink fail on an existing name, and put would
   // write through a link left behind. unlink removes the link itself, not its target, and an
   // absent file does no harm.
   for (const Case &c : cases)
   {
      ::unlink (file.getFullPathName ().toRawUTF8 ());
      c.make ();
      // A hang or a read of the whole file ends the child, not the test.
      const velq_test::Child_Result result = velq_test::run_in_child ([&] {
         ::_exit (_read_VELQ_Preference_file (VELQ_PREFERENCE_Waveform) == c.expected ? 0 : 1);
      }, 20, 64);
      // The child compares and hands the outcome back as its exit status, since its memory is gone
      // afterwards. _exit ends it without running the exit handlers it inherited from the test
      // program.
      EXPECT_EQ (result, velq_test::Child_Result::returned) << c.what;
   }
   ::unlink (file.getFullPathName ().toRawUTF8 ());
}
