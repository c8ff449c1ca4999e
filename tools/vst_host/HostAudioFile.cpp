#include "HostAudioFile.h"

#include "HostWavHeader.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// libsndfile decodes: it knows a file by its content, not its name, and
// reads what recorders and editors write (8 to 32-bit integers, 12-bit
// ones, 32 and 64-bit floats, EXTENSIBLE, RF64, lying RIFF sizes, AIFF...),
// bounded by what the file holds. Tried against the framework's WAV reader,
// which chooses by the suffix, trusts the data length, misframes 12-bit
// samples and refuses 64-bit floats, it needed fewer checks of our own: the
// header walk (HostWavHeader) adds the reasons and the warning it lacks.

namespace
{

// Half the int range leaves room for the latency fed on after the file.
constexpr sf_count_t MAX_FRAMES = std::numeric_limits<int>::max () / 2;
constexpr double MAX_RATE = 768000.0;
constexpr int READ_FRAMES = 65536;

// The descriptor and the decoder on it, closed together.
struct Sound_File
{
   int      fd   = -1;
   SNDFILE *file = nullptr;
   Sound_File () = default;
   Sound_File (const Sound_File &) = delete;
   Sound_File &operator = (const Sound_File &) = delete;
   ~Sound_File ()
   {
      if (file != nullptr)
         sf_close (file);
      if (fd >= 0)
         ::close (fd);
   }
};

juce::String frames_text (juce::uint64 n)
{
   return juce::String (n) + (n == 1 ? " frame" : " frames");
}

// Decodes every frame the file gives into out, growing it as the frames
// come, so that memory follows what the file holds, not what it claims.
// expected: the frames first made room for.
bool decode (SNDFILE *file, int channels, sf_count_t expected, juce::AudioBuffer<float> &out, juce::String &error)
{
   std::vector<float> block (size_t (READ_FRAMES) * size_t (channels));
   int frames = 0;
   out.setSize (2, int (std::clamp<sf_count_t> (expected, 1, MAX_FRAMES)));
   for (;;)
   {
      const sf_count_t got = sf_readf_float (file, block.data (), READ_FRAMES);
      if (got <= 0)
         break;
      if (frames + got > MAX_FRAMES)
      {
         error = "it holds more than " + frames_text (juce::uint64 (MAX_FRAMES)) + ", the most the file mode takes";
         return false;
      }
      if (frames + got > out.getNumSamples ())
         out.setSize (2, int (std::min<sf_count_t> (MAX_FRAMES, std::max<sf_count_t> (frames + got, 2 * sf_count_t (out.getNumSamples ())))),
                      true, false, false);
      for (int ch = 0; ch < 2; ++ch)
      {
         float *dest = out.getWritePointer (ch, frames);
         const int from = std::min (ch, channels - 1);
         for (sf_count_t i = 0; i < got; ++i)
            dest [i] = block [size_t (i) * size_t (channels) + size_t (from)];
      }
      frames += int (got);
   }
   if (sf_error (file) != SF_ERR_NO_ERROR)
   {
      error = juce::String ("decoding failed: ") + sf_strerror (file);
      return false;
   }
   out.setSize (2, frames, true, false, true);
   return true;
}

} // namespace

bool read_host_audio (const juce::String &path, Host_Audio_File &out, juce::String &error)
{
   const juce::String full = juce::File::getCurrentWorkingDirectory ().getChildFile (path).getFullPathName ();
   struct stat st {};
   if (::stat (full.toRawUTF8 (), &st) != 0)
   {
      error = std::strerror (errno);
      return false;
   }
   if (S_ISDIR (st.st_mode))
   {
      error = "it is a folder";
      return false;
   }
   if (! S_ISREG (st.st_mode))
   {
      error = "it is not a regular file";
      return false;
   }
   Sound_File sound;
   // Opened without blocking, in case a pipe was swapped in after the check.
   sound.fd = ::open (full.toRawUTF8 (), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
   if (sound.fd < 0)
   {
      error = std::strerror (errno);
      return false;
   }
   if (::fstat (sound.fd, &st) != 0 || ! S_ISREG (st.st_mode))
   {
      error = "it is not a regular file";
      return false;
   }
   if (st.st_size == 0)
   {
      error = "the file is empty";
      return false;
   }

   const Host_Wav_Header wav = check_wav_header (sound.fd, st.st_size);
   if (wav.fault.isNotEmpty ())
   {
      error = wav.fault;
      return false;
   }

   SF_INFO info {};
   sound.file = sf_open_fd (sound.fd, SFM_READ, &info, SF_FALSE);
   if (sound.file == nullptr)
   {
      error = juce::String ("not an audio file the decoder knows: ") + sf_strerror (nullptr);
      return false;
   }
   if (info.channels < 1 || info.channels > 2)
   {
      error = juce::String (info.channels) + " channels: the file mode takes mono and stereo files only";
      return false;
   }
   if (info.samplerate <= 0 || info.samplerate > MAX_RATE)
   {
      error = "its sample rate of " + juce::String (info.samplerate) + " Hz lies outside 1 to 768000 Hz";
      return false;
   }
   // A frame takes a byte of the file at least, but in compressed formats.
   if (! decode (sound.file, info.channels, std::min<sf_count_t> (info.frames, st.st_size), out.audio, error))
      return false;

   const auto frames = juce::uint64 (out.audio.getNumSamples ());
   const juce::uint64 claimed = wav.is_wav ? wav.claimed_frames : juce::uint64 (std::max<sf_count_t> (info.frames, 0));
   if (claimed > frames)
      out.warnings.add ("its header claims " + frames_text (claimed) + ", the file holds " + frames_text (frames)
                        + ": the frames present are read");
   out.channels = info.channels;
   out.sample_rate = double (info.samplerate);
   return true;
}
