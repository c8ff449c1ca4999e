#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Transport that the host advances block by block.
class HostPlayHead : public juce::AudioPlayHead
{
public:
   HostPlayHead (double sample_rate, double bpm, int num, int den, double start_ppq, bool playing);

   juce::Optional<PositionInfo> getPosition () const override;
   void advance (int num_samples);
   // Back to the start position.
   void rewind () { _sample_pos = 0; }

private:
   double  _sample_rate;
   double  _bpm;
   int     _num;
   int     _den;
   double  _start_ppq;
   bool    _playing;
   int64_t _sample_pos = 0;
};
