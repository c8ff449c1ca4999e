/*
 * Checks that a file write either puts the whole new content under the target's name or leaves
 * what was there, with no extra entry in the folder. The cases go from a plain replacement,
 * through a target that cannot be replaced and a write cut short by a size limit, to two threads
 * writing one name at the same moment. Each test works in its own temporary folder and counts its
 * entries afterwards, so that a temporary left behind shows.
 */
#include "core/files/AtomicFileWrite.h"

#include "support/FileSizeLimit.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

TEST (AtomicFileWrite, ReplacesTheTargetAndLeavesNoTemporary)
{
   velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   const juce::File target = folder.getChildFile ("target.bin");
   ASSERT_TRUE (target.replaceWithText ("old content"));

   // Whoever holds the old file keeps reading the old bytes: it is replaced,
   // not rewritten in place.
   const int old_fd = ::open (target.getFullPathName ().toRawUTF8 (), O_RDONLY);
   ASSERT_GE (old_fd, 0);

   const char data [] = "new";
   // The length of 3 leaves out the terminating zero of the array, which must not end up in the
   // file.
   EXPECT_TRUE (_write_file_atomically (target, data, 3));
   EXPECT_EQ (target.loadFileAsString (), "new");
   char old [32] = {};
   // "old content" is 11 bytes. Reading one byte less than the zeroed buffer holds keeps the text
   // terminated for the comparison below.
   EXPECT_EQ (::read (old_fd, old, sizeof (old) - 1), 11);
   EXPECT_STREQ (old, "old content");
   ::close (old_fd);
   EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
   // Hidden entries count here. A temporary with a leading dot would make this 2 while the count
   // above stayed at 1.
   EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (AtomicFileWrite, AFailedWriteKeepsWhatWasThere)
{
   velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   // A folder where the file should go cannot be replaced.
   const juce::File target = folder.getChildFile ("taken");
   ASSERT_TRUE (target.createDirectory ());
   ASSERT_TRUE (target.getChildFile ("inside.txt").replaceWithText ("kept"));
   EXPECT_FALSE (_write_file_atomically (target, "x", 1));
   EXPECT_TRUE (target.isDirectory ());
   EXPECT_EQ (target.getChildFile ("inside.txt").loadFileAsString (), "kept");
   EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

   // The parent folder does not exist, so there is nowhere to put the file and the call has to
   // report failure.
   EXPECT_FALSE (_write_file_atomically (folder.getChildFile ("missing/file.bin"), "x", 1));
}

TEST (AtomicFileWrite, AShortWriteKeepsWhatWasThere)
{
   velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   const juce::File target = folder.getChildFile ("target.txt");
   ASSERT_TRUE (target.replaceWithText ("old"));
   // With a limit of 0 no byte of the new text fits, with 1 only the "n" does. Both must end as a
   // failure.
   for (size_t limit : { 0, 1 })
   {
      bool ok = true;
      {
         // Room for one byte: the system writes part of the data and reports no error.
         velq_test::FileSizeLimit cap (limit);
         // The result is kept in a variable outside this block, so that the checks and their
         // messages come after the scope of the limit.
         ok = _write_file_atomically (target, "new", 3);
      }
      EXPECT_FALSE (ok) << limit;
      EXPECT_EQ (target.loadFileAsString (), juce::String ("old")) << limit;
      EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << limit;
   }
}

TEST (AtomicFileWrite, TwoWritersOfOneNameLeaveOneWholeDocument)
{
   velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   const juce::File target = folder.getChildFile ("Same Name.txt");
   ASSERT_TRUE (target.replaceWithText ("old"));
   // Of different lengths, so that a file holding parts of both shows.
   const std::string documents [2] = { std::string (6000, 'a') + "<end a>", std::string (9000, 'b') + "<end b>" };
   constexpr int ROUNDS = 1000;

   // Both writers start each round together; the first checks the result
   // while the other waits.
   std::atomic <int> arrived { 0 };
   // A barrier for two threads that is never reset: the first meeting waits for 2 arrivals in
   // total, the second for 4, the third for 6. The test is "less than" because the other thread
   // may already have arrived at the next meeting. Both threads must call it equally often, or one
   // spins forever.
   const auto meet = [&] (int &generation) {
      const int everyone = 2 * ++generation;
      arrived.fetch_add (1);
      while (arrived.load () < everyone)
         std::this_thread::yield ();
   };
   // Each writer appends to its own element, and the two vectors below belong to writer 0, so none
   // of them needs a lock.
   std::vector <Atomic_Write_Outcome> outcomes [2];
   std::vector <std::string> found;
   std::vector <int> entries;
   const auto writer = [&] (int w) {
      int generation = 0;
      for (int round = 0; round < ROUNDS; ++round)
      {
         meet (generation);
         outcomes [w].push_back (_write_file_atomically_outcome (target, documents [w].data (), documents [w].size ()));
         // Past this point both writes of the round have returned, so writer 0 examines a folder
         // at rest.
         meet (generation);
         if (w == 0)
         {
            found.push_back (target.loadFileAsString ().toStdString ());
            entries.push_back (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
         }
         // Writer 0 arrives here after its reading, which keeps writer 1 from starting the next
         // round's write in the middle of it.
         meet (generation);
      }
   };
   std::thread other (writer, 1);
   writer (0);
   // The results of writer 1 may be read only after this join.
   other.join ();

   int mixed = 0;
   int lost = 0;
   int winner_not_told = 0;
   int overtaken_but_there = 0;
   int leftovers = 0;
   for (int round = 0; round < ROUNDS; ++round)
   {
      const std::string &doc = found [size_t (round)];
      // The value -1 stands for anything but one whole document: a mixture, a cut or empty file,
      // or the "old" text still in place.
      const int holder = (doc == documents [0]) ? 0 : (doc == documents [1]) ? 1 : -1;
      mixed += (holder < 0);
      for (int w = 0; w < 2; ++w)
      {
         const Atomic_Write_Outcome o = outcomes [w] [size_t (round)];
         lost += (o == Atomic_Write_Outcome::failed);
         // The writer whose document is in the file must have been told "written". An "overtaken"
         // here counts in this sum and in the next, which tells that case from a reported failure.
         winner_not_told += (w == holder && o != Atomic_Write_Outcome::written);
         overtaken_but_there += (w == holder && o == Atomic_Write_Outcome::overtaken);
      }
      leftovers += (entries [size_t (round)] != 1);
   }
   EXPECT_EQ (mixed, 0);
   EXPECT_EQ (lost, 0);
   EXPECT_EQ (winner_not_told, 0);
   EXPECT_EQ (overtaken_but_there, 0);
   EXPECT_EQ (leftovers, 0);
}
