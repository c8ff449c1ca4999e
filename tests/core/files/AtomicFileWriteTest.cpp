#include "core/files/AtomicFileWrite.h"

#include "support/FileSizeLimit.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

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
   EXPECT_TRUE (_write_file_atomically (target, data, 3));
   EXPECT_EQ (target.loadFileAsString (), "new");
   char old [32] = {};
   EXPECT_EQ (::read (old_fd, old, sizeof (old) - 1), 11);
   EXPECT_STREQ (old, "old content");
   ::close (old_fd);
   EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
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

   EXPECT_FALSE (_write_file_atomically (folder.getChildFile ("missing/file.bin"), "x", 1));
}

TEST (AtomicFileWrite, AShortWriteKeepsWhatWasThere)
{
   velq_test::TempUserFolder user;
   const juce::File folder (user.path ());
   const juce::File target = folder.getChildFile ("target.txt");
   ASSERT_TRUE (target.replaceWithText ("old"));
   for (size_t limit : { 0, 1 })
   {
      bool ok = true;
      {
         // Room for one byte: the system writes part of the data and reports no error.
         velq_test::FileSizeLimit cap (limit);
         ok = _write_file_atomically (target, "new", 3);
      }
      EXPECT_FALSE (ok) << limit;
      EXPECT_EQ (target.loadFileAsString (), juce::String ("old")) << limit;
      EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << limit;
   }
}
