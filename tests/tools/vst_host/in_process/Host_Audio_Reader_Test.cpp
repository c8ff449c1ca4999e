// The file mode's reader in this program, on a thread of its own as the
// host's render thread runs it, while another thread writes to stderr.

#include "../Host_Run.h"
#include "../Wav_Builder.h"

#include "HostAudioFile.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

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

} // namespace
