#pragma once

#include "HostOutputFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// A 32-bit float WAV file written by libsndfile as the audio comes, whole
// or not at all (Host_Output_File). It starts as RF64 with its size left
// open and is written as a plain RIFF WAV when it ends below 4 GB, so that
// a file of any length can be written in one pass.
class Host_Audio_Writer
{
public:
   Host_Audio_Writer ();
   // One not finished is discarded.
   ~Host_Audio_Writer ();
   Host_Audio_Writer (const Host_Audio_Writer &) = delete;
   Host_Audio_Writer &operator = (const Host_Audio_Writer &) = delete;

   // path: relative to the working folder. False, with the reason in
   // error, when the target is refused or cannot be written.
   bool open (const juce::String &path, int channels, double sample_rate, juce::String &error);
   // n frames, one pointer per channel.
   bool write (const float *const *channels, int n, juce::String &error);
   // Completes the header and puts the file in place.
   bool finish (juce::String &error);

private:
   struct Sound;
   Host_Output_File          _output;
   std::unique_ptr<Sound>    _sound;
   int                       _channels = 0;
   std::vector<float>        _interleaved;
};

// Writes the buffer whole through the writer.
bool write_host_wav (const juce::String &path, const juce::AudioBuffer<float> &buffer, double sample_rate,
                     juce::String &error);
