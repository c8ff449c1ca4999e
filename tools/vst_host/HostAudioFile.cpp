#include "HostAudioFile.h"

#include "HostAudioHeader.h"
#include "HostReadReport.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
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
// header walk (HostAudioHeader) adds the reasons and the warning it lacks.

namespace
{

constexpr double MAX_RATE = 768000.0;
// Frames decoded in one call: the interleaved piece the decoder fills.
constexpr int READ_FRAMES = 16384;
// The most one buffer holds, for the editor's whole-file read: half the
// int range leaves room for the latency fed on after the file.
constexpr std::uint64_t MAX_WHOLE_FRAMES = std::numeric_limits<int>::max () / 2;

} // namespace

// The descriptor and the decoder on it, closed together.
struct Host_Audio_Reader::Impl
{
   int                 fd   = -1;
   std::string         path;                // as opened
   SNDFILE            *file = nullptr;
   SF_INFO             info {};
   std::int64_t        size = 0;
   Host_Audio_Header   header;
   std::vector<float>  piece;
   std::uint64_t       frames = 0;
   bool                ended = false;
   bool                by_decoder = false;  // the decoder ended the audio, not the header's limit
   bool                flagged = false;     // the decoder flagged the block where it ended
   std::optional<Host_Flac_Chain> flac_blocks;

   // Takes the file open at fd, checks its header and opens the decoder on
   // it; false, with the reason in error, for a file it does not take.
   bool take (int descriptor, juce::String &error);

   ~Impl ()
   {
      if (file != nullptr)
         sf_close (file);
      if (fd >= 0)
         ::close (fd);
   }
};

Host_Audio_Reader::Host_Audio_Reader () : _impl (std::make_unique<Impl> ())
{
}

Host_Audio_Reader::~Host_Audio_Reader () = default;

bool Host_Audio_Reader::open (const juce::String &path, juce::String &error)
{
   struct stat st {};
   if (::stat (path.toRawUTF8 (), &st) != 0)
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
   // Opened without blocking, in case a pipe was swapped in after the check.
   const int fd = ::open (path.toRawUTF8 (), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
   if (fd < 0)
   {
      error = std::strerror (errno);
      return false;
   }
   _impl->path = path.toStdString ();
   return _impl->take (fd, error);
}

bool Host_Audio_Reader::open_again (const Host_Audio_Reader &other, juce::String &error)
{
   // The open file itself, with a position of its own, whatever its path
   // names by now.
   const std::string same = "/proc/self/fd/" + std::to_string (other._impl->fd);
   int fd = ::open (same.c_str (), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
   if (fd < 0 && errno == ENOENT && ::access ("/proc/self/fd", F_OK) != 0)
   {
      // No /proc (a sandbox, a container): its path again, while that
      // still names the same file.
      fd = ::open (other._impl->path.c_str (), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      struct stat opened {};
      struct stat playing {};
      if (fd >= 0 && (::fstat (fd, &opened) != 0 || ::fstat (other._impl->fd, &playing) != 0
                      || opened.st_dev != playing.st_dev || opened.st_ino != playing.st_ino))
      {
         ::close (fd);
         error = "its path names another file by now, and without /proc the file that plays cannot be opened again "
                 "to count its frames";
         return false;
      }
   }
   if (fd < 0)
   {
      error = std::strerror (errno);
      return false;
   }
   _impl->path = other._impl->path;
   return _impl->take (fd, error);
}

bool Host_Audio_Reader::Impl::take (int descriptor, juce::String &error)
{
   fd = descriptor;
   struct stat st {};
   if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode))
   {
      error = "it is not a regular file";
      return false;
   }
   if (st.st_size == 0)
   {
      error = "the file is empty";
      return false;
   }

   size = st.st_size;
   header = check_audio_header (fd, st.st_size);
   if (header.fault.isNotEmpty ())
   {
      error = header.fault;
      return false;
   }
   if (header.flac)
      flac_blocks.emplace (fd, size, *header.flac);

   file = sf_open_fd (fd, SFM_READ, &info, SF_FALSE);
   if (file == nullptr)
   {
      error = decoder_refusal (sf_error (nullptr), header);
      return false;
   }
   if (info.channels < 1 || info.channels > 2)
   {
      error = juce::String (info.channels) + " channels: only mono and stereo files are read, as the plug-in takes two channels";
      return false;
   }
   if (info.samplerate <= 0 || info.samplerate > MAX_RATE)
   {
      error = "its sample rate of " + juce::String (info.samplerate) + " Hz lies outside 1 to 768000 Hz";
      return false;
   }
   piece.resize (size_t (READ_FRAMES) * size_t (info.channels));
   return true;
}

int Host_Audio_Reader::channels () const
{
   return _impl->info.channels;
}

double Host_Audio_Reader::sample_rate () const
{
   return double (_impl->info.samplerate);
}

std::uint64_t Host_Audio_Reader::claimed_frames () const
{
   return stated_length (_impl->header, _impl->info.frames).value_or (0);
}

int Host_Audio_Reader::read (float *const *into, int n, juce::String &error)
{
   Impl &sound = *_impl;
   const int channels = sound.info.channels;
   int done = 0;
   // Decoded until the decoder gives nothing more: a short piece alone
   // does not end the file.
   while (done < n && ! sound.ended)
   {
      const std::uint64_t audio_left = sound.header.frame_limit - sound.frames;
      if (audio_left == 0)
      {
         sound.ended = true;
         break;
      }
      auto want = std::min<std::uint64_t> (std::uint64_t (std::min (n - done, READ_FRAMES)), audio_left);
      // A FLAC block's damage is flagged by the read that decodes the block:
      // reads that start on its first frame name that frame, whatever the
      // host's read size. A read that ends on the last block's end leaves
      // the bytes after it (a tag, padding) to the next, which gives no
      // frame and no damage.
      if (sound.flac_blocks)
         if (const auto end = sound.flac_blocks->block_end (sound.frames))
            want = std::min (want, *end - sound.frames);
      const sf_count_t got = sf_readf_float (sound.file, sound.piece.data (), sf_count_t (want));
      const int fault = sf_error (sound.file);
      if (got <= 0 || (sound.header.flac && fault != SF_ERR_NO_ERROR))
      {
         sound.ended = true;
         sound.by_decoder = true;
         // Damage ends the audio where it is, as the end of a file cut
         // short does; only a failing disk is not the file's. What the
         // decoder made of a flagged block is not the file's audio.
         if (fault == SF_ERR_SYSTEM)
         {
            error = "the system could not read it";
            return -1;
         }
         sound.flagged = fault != SF_ERR_NO_ERROR;
         break;
      }
      const float *from = sound.piece.data ();
      float *left = into [0] + done;
      float *right = into [1] + done;
      if (channels == 1)
      {
         std::copy (from, from + got, left);
         std::copy (from, from + got, right);
      }
      else
         for (sf_count_t i = 0; i < got; ++i)
         {
            left [i] = from [2 * i];
            right [i] = from [2 * i + 1];
         }
      done += int (got);
      sound.frames += std::uint64_t (got);
   }
   return done;
}

juce::StringArray Host_Audio_Reader::finish () const
{
   const Impl &sound = *_impl;
   // Its blocks are looked for further on in the file: the walk goes on.
   auto &blocks = _impl->flac_blocks;
   const auto claimed = stated_length (sound.header, sound.info.frames);
   bool damaged = false;
   if (sound.flagged && blocks)
      // Flagged where the file goes on, or in the last block it claims:
      // otherwise the file ends inside the flagged block, cut short.
      damaged = blocks->holds_block_after (sound.frames)
                || (claimed && *claimed > sound.frames && *claimed - sound.frames <= blocks->block_frames_from (sound.frames));
   else if (sound.by_decoder && claimed && *claimed > sound.frames)
      // The decoder stopped by itself with bytes of the file left: it met
      // damage there. A file cut short is read to its last byte; a FLAC
      // file cut inside its last block's header is damaged there, as one
      // cut further into that block is.
      damaged = ::lseek (sound.fd, 0, SEEK_CUR) < sound.size
                || (blocks && *claimed - sound.frames <= blocks->block_frames_from (sound.frames) && blocks->goes_on_after (sound.frames));
   Host_Read_End end;
   end.claimed = claimed;
   end.read = sound.frames;
   end.damaged = damaged;
   struct stat now {};
   end.bytes_at_open = sound.size;
   end.bytes_at_end = ::fstat (sound.fd, &now) == 0 ? std::int64_t (now.st_size) : sound.size;
   // The decoder reads no further than STREAMINFO's count: blocks past it
   // are named.
   if (blocks && ! sound.flagged && claimed && *claimed == sound.frames)
   {
      const std::uint64_t held = blocks->frames_held ();
      if (held > sound.frames)
         end.held = held;
   }
   juce::StringArray warnings;
   if (sound.header.warning.isNotEmpty ())
      warnings.add (sound.header.warning);
   const juce::String warning = read_end_warning (end);
   if (warning.isNotEmpty ())
      warnings.add (warning);
   return warnings;
}

bool count_host_audio_frames (const Host_Audio_Reader &playing, std::uint64_t &frames, juce::String &error)
{
   Host_Audio_Reader reader;
   if (! reader.open_again (playing, error))
      return false;
   juce::AudioBuffer<float> piece (2, READ_FRAMES);
   float *const into [2] = { piece.getWritePointer (0), piece.getWritePointer (1) };
   frames = 0;
   for (;;)
   {
      const int got = reader.read (into, READ_FRAMES, error);
      if (got < 0)
         return false;
      frames += std::uint64_t (got);
      if (got < READ_FRAMES)
         return true;
   }
}

bool read_host_audio (const juce::String &path, Host_Audio_File &out, juce::String &error)
{
   Host_Audio_Reader reader;
   if (! reader.open (path, error))
      return false;
   // Room is made as the frames come, so that memory follows what the file
   // holds, not what it claims.
   int frames = 0;
   out.audio.setSize (2, READ_FRAMES);
   for (;;)
   {
      if (frames + READ_FRAMES > out.audio.getNumSamples ())
      {
         if (std::uint64_t (frames) + READ_FRAMES > MAX_WHOLE_FRAMES)
         {
            error = "it holds more than " + frames_text (MAX_WHOLE_FRAMES) + ", the most one buffer takes";
            return false;
         }
         out.audio.setSize (2, int (std::min<std::uint64_t> (MAX_WHOLE_FRAMES, 2 * std::uint64_t (out.audio.getNumSamples ()))),
                            true, false, false);
      }
      float *const into [2] = { out.audio.getWritePointer (0, frames), out.audio.getWritePointer (1, frames) };
      const int got = reader.read (into, READ_FRAMES, error);
      if (got < 0)
         return false;
      frames += got;
      if (got < READ_FRAMES)
         break;
   }
   out.audio.setSize (2, frames, true, false, true);
   out.channels = reader.channels ();
   out.sample_rate = reader.sample_rate ();
   out.warnings = reader.finish ();
   return true;
}
