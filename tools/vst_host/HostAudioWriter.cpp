/*
 * Writes float audio to a file through libsndfile, whose output goes by way of callbacks into a
 * Host_Output_File. The calls go in order: open, any number of writes, then finish, which closes
 * the encoder and commits the output. A writer destroyed without finish discards what it wrote.
 */
#include "HostAudioWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace
{

// Frames interleaved and handed to the encoder at once.
constexpr int PIECE_FRAMES = 16384;

Host_Output_File &output_of (void *user)
{
   return *static_cast<Host_Output_File *> (user);
}

sf_count_t io_length (void *user)
{
   return output_of (user).length ();
}

sf_count_t io_seek (sf_count_t offset, int whence, void *user)
{
   return output_of (user).seek (offset, whence);
}

// The writer reads nothing back.
sf_count_t io_read (void *, sf_count_t, void *)
{
   return 0;
}

sf_count_t io_write (const void *data, sf_count_t size, void *user)
{
   return output_of (user).write (data, size);
}

sf_count_t io_tell (void *user)
{
   return output_of (user).tell ();
}

// Filled by position, so the order must stay that of SF_VIRTUAL_IO: length, seek, read, write,
// tell.
SF_VIRTUAL_IO virtual_io { io_length, io_seek, io_read, io_write, io_tell };

} // namespace

struct Host_Audio_Writer::Sound
{
   SNDFILE *file = nullptr;
   ~Sound ()
   {
      if (file != nullptr)
         sf_close (file);
   }
};

Host_Audio_Writer::Host_Audio_Writer () = default;

Host_Audio_Writer::~Host_Audio_Writer ()
{
   // The encoder goes first, as closing it still writes through the callbacks into _output.
   _sound.reset ();
   _output.discard ();
}

bool Host_Audio_Writer::open (const juce::String &path, int channels, double sample_rate, juce::String &error)
{
   if (! _output.open (path, error))
      return false;
   SF_INFO info {};
   info.samplerate = int (std::lround (sample_rate));
   info.channels = channels;
   info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
   _sound = std::make_unique<Sound> ();
   _sound->file = sf_open_virtual (&virtual_io, SFM_WRITE, &info, &_output);
   if (_sound->file == nullptr)
   {
      // The output's own failure is preferred, as the encoder sees only a callback that fell
      // short. With no handle to ask, sf_strerror takes null for the failed opening.
      const juce::String failure = _output.failure ();
      error = _output.reason (failure.isNotEmpty () ? failure : juce::String (sf_strerror (nullptr)));
      _output.discard ();
      return false;
   }
   // Lets libsndfile turn the RF64 file into a plain WAV at closing when its size fits one. It has
   // to be set before any audio is written.
   sf_command (_sound->file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
   // The header as it will stand, written now: one left from the opening,
   // shorter, would give a file without audio a RIFF size too small.
   sf_command (_sound->file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
   _channels = channels;
   return true;
}

// Needs a successful open first. Frames go out in pieces, so 40000 become 16384, 16384 and 7232,
// and n of 0 writes nothing and succeeds. After a failure the output is left for the destructor to
// discard.
bool Host_Audio_Writer::write (const float *const *channels, int n, juce::String &error)
{
   for (int done = 0; done < n;)
   {
      const int piece = std::min (n - done, PIECE_FRAMES);
      _interleaved.resize (size_t (piece) * size_t (_channels));
      float *to = _interleaved.data ();
      if (_channels == 2)
      {
         const float *left = channels [0] + done;
         const float *right = channels [1] + done;
         for (int i = 0; i < piece; ++i)
         {
            to [2 * i] = left [i];
            to [2 * i + 1] = right [i];
         }
      }
      else
         for (int ch = 0; ch < _channels; ++ch)
            for (int i = 0; i < piece; ++i)
               to [size_t (i) * size_t (_channels) + size_t (ch)] = channels [ch][done + i];
      if (sf_writef_float (_sound->file, to, piece) != piece)
      {
         const juce::String failure = _output.failure ();
         error = _output.reason (failure.isNotEmpty () ? failure : juce::String (sf_strerror (_sound->file)));
         return false;
      }
      done += piece;
   }
   return true;
}

bool Host_Audio_Writer::finish (juce::String &error)
{
   // Closing writes the header's sizes.
   const int closed = sf_close (_sound->file);
   // The handle is gone whatever sf_close returned; cleared, it is not closed again by ~Sound.
   _sound->file = nullptr;
   // An encoder error is reported here only if the output recorded none; otherwise the outcome is
   // left to commit.
   if (closed != 0 && _output.failure ().isEmpty ())
   {
      error = _output.reason (sf_error_number (closed));
      _output.discard ();
      return false;
   }
   return _output.commit (error);
}

bool write_host_wav (const juce::String &path, const juce::AudioBuffer<float> &buffer, double sample_rate,
                     juce::String &error)
{
   Host_Audio_Writer writer;
   // The first step to fail ends the chain with its reason in error, and the writer's destructor
   // then discards the output.
   return writer.open (path, buffer.getNumChannels (), sample_rate, error)
          && writer.write (buffer.getArrayOfReadPointers (), buffer.getNumSamples (), error)
          && writer.finish (error);
}
