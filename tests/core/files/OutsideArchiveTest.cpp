/*
 * Checks the opening of zip files under two size limits, with a status that says why a file was
 * refused. The first test runs one table of files through the class, and for those that open it
 * also reads an entry, since a status alone would not show that the directory was found in the
 * right place. The second compares the names as stored in the archive with those the framework
 * gives.
 */
#include "core/files/OutsideArchive.h"

#include "support/ScratchFolder.h"
#include "support/ZipBuilders.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using Status = Outside_Archive::Status;

// The two values are 64 MiB and 1 MiB.
constexpr Outside_Archive::Limits LIMITS { juce::int64 (64) << 20, juce::int64 (1) << 20 };

// Returns the file so that the table of cases can create it in place. Empty content needs its own
// branch, because replaceWithData() with no bytes deletes the file instead of leaving an empty
// one.
juce::File write (const juce::File &f, const juce::MemoryBlock &bytes)
{
   if (bytes.isEmpty ())
      f.create ();
   else
      f.replaceWithData (bytes.getData (), bytes.getSize ());
   return f;
}

} // namespace

TEST (Outside_Archive, OpensOnlyRegularArchivesWithinTheLimits)
{
   const velq_test::ScratchFolder scratch;
   const juce::MemoryBlock zip = velq_test::make_zip_raw ({ { "a.txt", "A" }, { "b.txt", "BB" } });
   // The directory's offset pointing just past its first signature, as
   // some writers do: the framework's reader steps back, and so must the
   // bound.
   juce::MemoryBlock shifted (zip);
   {
      auto *b = static_cast <unsigned char *> (shifted.getData ());
      // The end record takes 22 bytes when no comment follows it, and the offset of the directory
      // is stored 16 bytes into it, lowest byte first.
      const size_t end = shifted.getSize () - 22;
      const juce::uint32 offset = juce::uint32 (b [end + 16]) | (juce::uint32 (b [end + 17]) << 8)
                                | (juce::uint32 (b [end + 18]) << 16) | (juce::uint32 (b [end + 19]) << 24);
      // A signature is four bytes long, so adding 4 points just behind it.
      velq_test::put32 (b + end + 16, offset + 4);
   }
   juce::MemoryBlock past_the_end (zip);
   // Six bytes before the end is the same offset field, as 22 - 16 = 6. It now holds the size of
   // the file, the first position with no byte in it.
   velq_test::put32 (static_cast <unsigned char *> (past_the_end.getData ()) + past_the_end.getSize () - 6,
                     juce::uint32 (past_the_end.getSize ()));
   const juce::File fifo = scratch.make_fifo ("pipe.zip");
   const juce::File link_to_fifo = scratch.file ("link.zip");
   // Shows that the kind of file is decided by what a link leads to, not by the link itself.
   ASSERT_EQ (::symlink (fifo.getFullPathName ().toRawUTF8 (), link_to_fifo.getFullPathName ().toRawUTF8 ()), 0);
   const juce::File big = scratch.file ("big.zip");
   ASSERT_TRUE (velq_test::write_sparse_zip (big, zip, juce::int64 (3) << 30));
   const juce::File wide = scratch.file ("wide.zip");
   // The 2 MiB lie between the two limits, so this case is about the smaller one, while the 3 GiB
   // above exceed both.
   ASSERT_TRUE (velq_test::write_sparse_zip (wide, zip, juce::int64 (2) << 20));

   struct Case
   {
      const char *what;
      juce::File file;
      Status status;
      int entries;
   };
   const Case cases [] =
   {
      { "archive", write (scratch.file ("ok.zip"), zip), Status::ok, 2 },
      { "offset past the signature", write (scratch.file ("shifted.zip"), shifted), Status::ok, 2 },
      { "named pipe", fifo, Status::not_regular, 0 },
      { "link to a named pipe", link_to_fifo, Status::not_regular, 0 },
      { "device", juce::File ("/dev/zero"), Status::not_regular, 0 },
      { "folder", scratch.file (""), Status::missing, 0 },
      { "missing", scratch.file ("none.zip"), Status::missing, 0 },
      { "a few gigabytes", big, Status::too_large, 0 },
      { "directory beyond its limit", wide, Status::too_large, 0 },
      { "no end record", write (scratch.file ("text.zip"), juce::MemoryBlock ("not a zip", 9)), Status::damaged, 0 },
      { "empty", write (scratch.file ("empty.zip"), {}), Status::damaged, 0 },
      { "directory past the end", write (scratch.file ("past.zip"), past_the_end), Status::damaged, 0 },
   };
   for (const Case &c : cases)
   {
      Outside_Archive archive (c.file, LIMITS);
      // Fatal, because the lines below use the archive on the strength of this status.
      ASSERT_EQ (archive.status (), c.status) << c.what;
      if (c.status != Status::ok)
         continue;
      ASSERT_EQ (archive.zip ().getNumEntries (), c.entries) << c.what;
      EXPECT_EQ (archive.raw_name (1), "b.txt") << c.what;
      // Reading the second entry proves that its position is right as well, also where the
      // directory offset was shifted.
      const std::unique_ptr <juce::InputStream> in (archive.zip ().createStreamForEntry (1));
      ASSERT_NE (in, nullptr) << c.what;
      EXPECT_EQ (in->readEntireStreamAsString (), "BB") << c.what;
   }
}

TEST (Outside_Archive, KeepsEveryByteOfAName)
{
   const velq_test::ScratchFolder scratch;
   // The length is given because a string made from the literal alone would stop at the NUL: 7
   // bytes before it, the NUL, and 4 after it make 12.
   const std::string nul ("Old.txt\0evil", 12);
   const std::string control = "a\x1b.txt";
   const juce::File file = write (scratch.file ("names.zip"), velq_test::make_zip_raw ({ { nul, "x" }, { control, "y" } }));
   Outside_Archive archive (file, LIMITS);
   ASSERT_EQ (archive.status (), Status::ok);
   // The framework's own name stops at the NUL.
   EXPECT_EQ (archive.zip ().getEntry (0)->filename, "Old.txt");
   // All 12 bytes come back, so code that examines this name sees the part that the framework's
   // string leaves out.
   EXPECT_EQ (archive.raw_name (0), nul);
   EXPECT_EQ (archive.raw_name (1), control);
}
