#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// An audio file read for the file mode: the frames the file holds, at most.
struct Host_Audio_File
{
   juce::AudioBuffer<float> audio;        // two channels; a mono file's one twice
   int                      channels = 0; // as in the file: 1 or 2
   double                   sample_rate = 0.0;
   juce::StringArray        warnings;     // what was read other than the header says
};

// Reads the mono or stereo audio file at a path relative to the working
// folder, of any format the decoder knows by its content. False, with the
// reason in error, for a file it does not take.
bool read_host_audio (const juce::String &path, Host_Audio_File &out, juce::String &error);
