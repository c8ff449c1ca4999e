#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Generated stereo test signals for the host.
juce::AudioBuffer<float> make_host_signal (const juce::String &kind, double sample_rate, double seconds);

// Writes the buffer as a 32-bit float WAV file at a path relative to the
// working folder, whole or not at all; false, with the reason in error,
// when it cannot, and a file there before is left as it was.
bool write_host_wav (const juce::String &path, const juce::AudioBuffer<float> &buffer, double sample_rate,
                     juce::String &error);
