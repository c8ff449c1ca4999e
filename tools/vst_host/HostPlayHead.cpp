/*
 * Works out the whole transport position afresh from one sample count, which advance moves on only
 * while playing, so that time, beat and bar agree.
 */
#include "HostPlayHead.h"

#include <cmath>

HostPlayHead::HostPlayHead (double sample_rate, double bpm, int num, int den, double start_ppq, bool playing)
:  _sample_rate (sample_rate)
,  _bpm (bpm)
,  _num (num)
,  _den (den)
,  _start_ppq (start_ppq)
,  _playing (playing)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition () const
{
   PositionInfo info;
   const double ppq = _start_ppq + double (_sample_pos) / _sample_rate * _bpm / 60.0;
   // Bar length in quarter notes: 6/8 gives 3.
   const double bar_ppq = double (_num) * 4.0 / double (_den);
   info.setBpm (_bpm);
   info.setTimeSignature (TimeSignature { _num, _den });
   info.setTimeInSamples (_sample_pos);
   info.setTimeInSeconds (double (_sample_pos) / _sample_rate);
   info.setPpqPosition (ppq);
   // Floor, not truncation, keeps a negative position right: at -1 in 4/4 the bar starts at -4 and
   // counts as -1.
   info.setPpqPositionOfLastBarStart (std::floor (ppq / bar_ppq) * bar_ppq);
   info.setBarCount (int64_t (std::floor (ppq / bar_ppq)));
   info.setIsPlaying (_playing);
   return info;
}

void HostPlayHead::advance (int num_samples)
{
   if (_playing)
      _sample_pos += num_samples;
}
