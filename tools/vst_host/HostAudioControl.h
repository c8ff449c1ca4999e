#pragma once

#include "HostPlayHead.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// What a script asks of the host's audio thread, as a host does around
// switching a plug-in off and on: its calls stop first and come back
// after, the input and the transport start again from the beginning, and
// one pass of the output from there is kept.
class Host_Audio_Control
{
public:
   Host_Audio_Control (double sample_rate, int block_size, int input_length);

   double sample_rate () const { return _sample_rate; }
   int block_size () const { return _block_size; }

   // Script side (the message thread).
   // Stops the processing calls; returns once none runs.
   void pause ();
   // The calls come back with the input and the transport at their start;
   // with keep, one pass of the output (the input's length) is kept.
   void play_from_start (bool keep);
   // While the kept pass is not complete.
   bool keeping () const { return _keeping.load (); }
   const juce::AudioBuffer<float> &kept () const { return _kept; }

   // Audio side: before a processing call, false while paused (the thread
   // then waits a little itself); when the calls come back from the start,
   // pos and the play head are back at 0.
   bool may_process (int &pos, HostPlayHead &play_head);
   // After a processing call: keeps the block's output while asked.
   void keep (const juce::AudioBuffer<float> &block);

private:
   const double _sample_rate;
   const int _block_size;
   std::atomic<bool> _pause { false };
   // Pauses asked and seen: a pause holds once the audio thread has seen
   // it, not a pause before.
   std::atomic<int> _pauses_asked { 0 };
   std::atomic<int> _pauses_seen { 0 };
   std::atomic<bool> _from_start { false };
   std::atomic<bool> _keeping { false };
   juce::AudioBuffer<float> _kept;   // written by the audio thread only while keeping
   int _kept_frames = 0;
};
