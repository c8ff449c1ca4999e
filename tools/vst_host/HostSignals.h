#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Generated stereo test signals for the host.
juce::AudioBuffer<float> make_host_signal (const juce::String &kind, double sample_rate, double seconds);
