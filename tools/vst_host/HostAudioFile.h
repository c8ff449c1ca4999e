#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

// An audio file read for the file mode block by block: opened, with every
// refusal given before any audio is read; read in blocks; finished, with
// the warnings that only the whole file can tell.
class Host_Audio_Reader
{
public:
   Host_Audio_Reader ();
   ~Host_Audio_Reader ();
   Host_Audio_Reader (const Host_Audio_Reader &) = delete;
   Host_Audio_Reader &operator = (const Host_Audio_Reader &) = delete;

   // Opens the mono or stereo audio file at the path, of any format the
   // decoder knows by its content. False, with the reason in error, for a
   // file it does not take.
   bool open (const juce::String &path, juce::String &error);
   // Opens the file that the other reader has open, whatever its path
   // names by now, to be read from its start on its own.
   bool open_again (const Host_Audio_Reader &other, juce::String &error);

   int channels () const;                // as in the file: 1 or 2
   double sample_rate () const;
   // The frames the header claims, 0 where it states none; the file may
   // hold fewer.
   std::uint64_t claimed_frames () const;

   // Reads up to n frames into two channels (a mono file's one twice);
   // fewer only at the end of the audio, where the file ends, is damaged
   // or holds no more frames that are audio. -1, with the reason in error,
   // when the system cannot read the file.
   int read (float *const *into, int n, juce::String &error);

   // After the last read: what was read other than the header says, and
   // a file cut short while it was read.
   juce::StringArray finish () const;

private:
   struct Impl;
   std::unique_ptr<Impl> _impl;
};

// The frames a reader gives for the file that one plays, read to its end
// once, apart from it: for what is placed by them before they stream.
// False, with the reason in error, when it cannot be read.
bool count_host_audio_frames (const Host_Audio_Reader &playing, std::uint64_t &frames, juce::String &error);

// An audio file read whole, for the editor, which plays it in a loop.
struct Host_Audio_File
{
   juce::AudioBuffer<float> audio;        // two channels; a mono file's one twice
   int                      channels = 0; // as in the file: 1 or 2
   double                   sample_rate = 0.0;
   juce::StringArray        warnings;     // what was read other than the header says
};

// Reads the whole file as the reader does; false, with the reason in error,
// for a file it does not take or that does not fit in memory's one buffer.
bool read_host_audio (const juce::String &path, Host_Audio_File &out, juce::String &error);
