/*
 * Checks reads that take a largest size in bytes and return a result code beside the data. A file
 * has to be regular, directly or at the end of a link, and no larger than the limit. A stream is
 * judged by the bytes it delivers and not by the length it announces. In the refused cases the
 * output block ends up empty, whatever it held before.
 */
#include "core/files/BoundedFileRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST (BoundedFileRead, ReadsRegularFilesWithinTheLimitOnly)
{
   // Supplies an unused path; the test makes a folder there instead of a file.
   const juce::TemporaryFile temp;
   const juce::File folder = temp.getFile ();
   ASSERT_TRUE (folder.createDirectory ());
   const juce::File text = folder.getChildFile ("a.txt");
   ASSERT_TRUE (text.replaceWithText ("0123456789"));
   const juce::File fifo = folder.getChildFile ("fifo.txt");
   // A plain open of a named pipe for reading waits until someone opens it for writing, which
   // nobody does here, so a reader that opened it that way would hang.
   ASSERT_EQ (::mkfifo (fifo.getFullPathName ().toRawUTF8 (), 0600), 0);
   const juce::File device = folder.getChildFile ("zero.txt");
   // This device never runs out of bytes, and its name and suffix look like those of a text file.
   ASSERT_EQ (::symlink ("/dev/zero", device.getFullPathName ().toRawUTF8 ()), 0);
   const juce::File loop = folder.getChildFile ("loop.txt");
   // The link points to itself, so it exists but can't be resolved, which the cases below tell
   // apart from a missing file.
   ASSERT_EQ (::symlink (loop.getFullPathName ().toRawUTF8 (), loop.getFullPathName ().toRawUTF8 ()), 0);
   const juce::File link = folder.getChildFile ("link.txt");
   ASSERT_EQ (::symlink (text.getFullPathName ().toRawUTF8 (), link.getFullPathName ().toRawUTF8 ()), 0);

   struct Case
   {
      juce::File file;
      juce::int64 limit;
      Bounded_Read result;
      size_t size;
   };
   // The text has 10 bytes, so the limit is inclusive: 10 is enough and 9 is too little.
   const Case cases [] =
   {
      { text, 10, Bounded_Read::ok, 10 },
      { link, 10, Bounded_Read::ok, 10 },
      { text, 9, Bounded_Read::too_large, 0 },
      { fifo, 100, Bounded_Read::not_regular, 0 },
      { device, 100, Bounded_Read::not_regular, 0 },
      { loop, 100, Bounded_Read::unreadable, 0 },
      { folder, 100, Bounded_Read::missing, 0 },
      { folder.getChildFile ("none.txt"), 100, Bounded_Read::missing, 0 },
   };
   for (const Case &c : cases)
   {
      // The stale bytes show that the block is emptied on failure too, and not just overwritten on
      // success.
      juce::MemoryBlock out ("stale", 5);
      EXPECT_EQ (_read_file_bounded (c.file, c.limit, out), c.result) << c.file.getFileName ();
      EXPECT_EQ (out.getSize (), c.size) << c.file.getFileName ();
   }
}

TEST (BoundedFileRead, StopsAStreamOneBytePastTheLimit)
{
   juce::MemoryBlock data;
   data.setSize (100000, true);
   juce::MemoryBlock out;
   // With false the stream reads straight from the block without a copy, so the block has to
   // outlive it.
   juce::MemoryInputStream exact (data, false);
   EXPECT_EQ (_read_stream_bounded (exact, 100000, out), Bounded_Read::ok);
   EXPECT_EQ (out.getSize (), 100000u);
   juce::MemoryInputStream over (data, false);
   EXPECT_EQ (_read_stream_bounded (over, 99999, out), Bounded_Read::too_large);
   // One byte past the limit of 99999 is enough to tell a stream that is too long from one that
   // fits exactly.
   EXPECT_EQ (over.getPosition (), 100000);
   EXPECT_EQ (out.getSize (), 0u);
}

namespace
{

// A stream that announces a length of its own choosing.
class Announcing_Stream : public juce::MemoryInputStream
{
public:
   Announcing_Stream (const juce::MemoryBlock &data, juce::int64 announced)
      : juce::MemoryInputStream (data, false), _announced (announced) {}
   // Only the announcement is replaced; reading still goes through the base class and gives the
   // real data.
   juce::int64 getTotalLength () override { return _announced; }

private:
   juce::int64 _announced;
};

} // namespace

TEST (BoundedFileRead, ReadsAStreamWhateverLengthItAnnounces)
{
   juce::MemoryBlock data;
   data.setSize (300000);
   // The values repeat after 256 bytes, so a piece lost, doubled or shifted by another distance
   // shows when the blocks are compared.
   for (size_t i = 0; i < data.getSize (); ++i)
      data [i] = char (i * 7);
   struct Case
   {
      juce::int64 announced;
      juce::int64 limit;
      Bounded_Read result;
   };
   // The announcement of 2 to the power of 40 would be a terabyte if memory were reserved by it.
   // The last two cases hold one byte more than their limit, though neither announcement says so.
   const Case cases [] =
   {
      { 300000, 300000, Bounded_Read::ok },
      { -1, 300000, Bounded_Read::ok },              // unknown
      { 10, 300000, Bounded_Read::ok },              // fewer than it gives
      { 0, 300000, Bounded_Read::ok },
      { juce::int64 (1) << 40, 300000, Bounded_Read::ok },   // more than it gives
      { 10, 299999, Bounded_Read::too_large },
      { -1, 299999, Bounded_Read::too_large },
   };
   for (const Case &c : cases)
   {
      Announcing_Stream in (data, c.announced);
      juce::MemoryBlock out ("stale", 5);
      EXPECT_EQ (_read_stream_bounded (in, c.limit, out), c.result) << c.announced << " " << c.limit;
      if (c.result == Bounded_Read::ok)
         EXPECT_EQ (out, data) << c.announced;
      else
         EXPECT_EQ (out.getSize (), 0u) << c.announced;
   }
}
