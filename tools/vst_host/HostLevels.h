#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Levels of the generated "noisy" signal's parts, in dBFS (RMS over both
// channels): the middle of the tone bursts and of the pauses between them,
// in every whole second from the given time on. A processed signal is read
// offset samples later, its latency.
struct NoisyLevels
{
   double tone_db;
   double pause_db;
};

NoisyLevels measure_noisy_levels (const juce::AudioBuffer<float> &signal, double sample_rate, int offset,
                                  double from_seconds);

// Samples that are not finite numbers.
int count_nonfinite (const juce::AudioBuffer<float> &signal);

// Where the largest magnitude of the first channel lies, within the first
// length samples.
int peak_position (const juce::AudioBuffer<float> &signal, int length);
