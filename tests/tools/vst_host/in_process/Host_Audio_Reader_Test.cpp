// The file mode's reader in this program, on a thread of its own as the
// host's render thread runs it, while another thread writes to stderr.

#include "../Host_Run.h"
#include "../Wav_Builder.h"

#include "HostAudioFile.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The decoder's reads, counted: the program is linked with its reading
// call wrapped.
std::atomic<long> decoder_reads { 0 };

extern "C" sf_count_t __real_sf_readf_float (SNDFILE *file, float *into, sf_count_t frames);

extern "C" sf_count_t __wrap_sf_readf_float (SNDFILE *file, float *into, sf_count_t frames)
{
   ++decoder_reads;
   return __real_sf_readf_float (file, into, frames);
}

namespace
{

// While it lives, what reaches the process's stderr descriptor goes to a
// file, to be read afterwards.
class Stderr_Capture
{
public:
   explicit Stderr_Capture (const juce::File &file) : _file (file)
   {
      std::fflush (stderr);
      _saved = ::dup (2);
      const int fd = ::open (file.getFullPathName ().toRawUTF8 (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ::dup2 (fd, 2);
      ::close (fd);
   }

   ~Stderr_Capture () { restore (); }

   std::string restore ()
   {
      if (_saved >= 0)
      {
         std::fflush (stderr);
         ::dup2 (_saved, 2);
         ::close (_saved);
         _saved = -1;
      }
      return host_run::read_bytes (_file);
   }

private:
   juce::File _file;
   int        _saved = -1;
};

// The MPEG decoder's notes stay out of stderr, and nothing another thread
// writes there meanwhile is lost: the host once pointed the process's
// stderr elsewhere while it read an MPEG file, and lines written then by
// any thread went nowhere (or to a stream closed under them).
TEST (Host_Audio_Reader_Threads, AnMpegFileReadKeepsItsDecoderQuietAndTheOtherThreadsLines)
{
   velq_test::ScratchFolder folder;
   // One frame makes the decoder print a note as it opens the file, which
   // the reader then refuses.
   host_run::write_bytes (folder.file ("one.mp3"), wav_bytes::mpeg_layer3 (1));
   host_run::write_bytes (folder.file ("long.mp3"), wav_bytes::mpeg_layer3 (400));
   const juce::String paths [] = { folder.file ("one.mp3").getFullPathName (), folder.file ("long.mp3").getFullPathName () };

   Stderr_Capture capture (folder.file ("stderr.txt"));
   std::atomic<bool> reading { true };
   std::atomic<int> files_read { 0 };
   std::atomic<bool> failed { false };
   std::thread render ([&] {
      float left [512];
      float right [512];
      float *const into [2] = { left, right };
      for (int k = 0; reading.load (); ++k)
      {
         Host_Audio_Reader reader;
         juce::String error;
         if (reader.open (paths [k % 2], error))
         {
            while (reader.read (into, 512, error) == 512)
            {
            }
            ++files_read;
         }
         else if (k % 2 == 1)
         {
            failed = true;
            return;
         }
      }
   });
   constexpr int LINES = 2000;
   for (int i = 0; i < LINES; ++i)
   {
      std::fprintf (stderr, "line %d\n", i);
      if (i % 100 == 0)
         std::this_thread::sleep_for (std::chrono::milliseconds (2));
   }
   while (files_read.load () < 2 && ! failed.load ())
      std::this_thread::yield ();
   reading = false;
   render.join ();
   const std::string err = capture.restore ();

   ASSERT_FALSE (failed.load ());
   std::string expected;
   for (int i = 0; i < LINES; ++i)
      expected += "line " + std::to_string (i) + "\n";
   EXPECT_EQ (err.size (), expected.size ());
   EXPECT_TRUE (err == expected) << err.substr (0, 2000);
}

// A FLAC file whose blocks vary is read a block at a time, as one of
// blocks alike is, not a frame at a time (a ten-minute file took 1.55 s of
// processor time against 0.60 s), and gives the same frames.
TEST (Host_Audio_Reader_Flac, OfVaryingBlocksReadsABlockACall)
{
   std::vector<int> sizes;
   for (int k = 0; k < 40; ++k)
      sizes.push_back (k % 4 == 0 ? 4096 : k % 4 == 1 ? 1152 : k % 4 == 2 ? 4608 : 576);
   int total = 0;
   for (const int n : sizes)
      total += n;
   velq_test::ScratchFolder folder;
   host_run::write_bytes (folder.file ("in.flac"), wav_bytes::flac_varying (2, sizes, 48000));

   Host_Audio_Reader reader;
   juce::String error;
   ASSERT_TRUE (reader.open (folder.file ("in.flac").getFullPathName (), error)) << error;
   std::vector<float> left (size_t (total) + 16384);
   std::vector<float> right (left.size ());
   decoder_reads = 0;
   int frames = 0;
   long reads = 0;
   for (;;)
   {
      float *const into [2] = { left.data () + frames, right.data () + frames };
      const int got = reader.read (into, 16384, error);
      ++reads;
      ASSERT_GE (got, 0) << error;
      frames += got;
      if (got < 16384)
         break;
   }
   EXPECT_EQ (frames, total);
   // A call a block, and one more where a read ends inside a block.
   EXPECT_LE (decoder_reads.load (), long (sizes.size ()) + reads);
   EXPECT_TRUE (reader.finish ().isEmpty ()) << reader.finish ().joinIntoString ("\n");
   // The 16-bit samples as the decoder scales them.
   const std::string pcm = wav_bytes::samples (2, total, 16);
   int first_difference = 0;
   while (first_difference < total)
   {
      const auto sample = [&pcm] (size_t at) { return float (std::int16_t (std::uint8_t (pcm [at]) | (std::uint8_t (pcm [at + 1]) << 8))) / 32768.0f; };
      const size_t at = size_t (first_difference) * 4;
      if (left [size_t (first_difference)] != sample (at) || right [size_t (first_difference)] != sample (at + 2))
         break;
      ++first_difference;
   }
   EXPECT_EQ (first_difference, total);
}

} // namespace
