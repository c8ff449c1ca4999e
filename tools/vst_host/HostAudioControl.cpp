/*
 * Passes control between the script and the audio thread through atomics. The script calls pause,
 * which waits for may_process to answer with the same count, then play_from_start.
 */
#include "HostAudioControl.h"

#include <chrono>
#include <thread>

Host_Audio_Control::Host_Audio_Control (double sample_rate, int block_size, int input_length)
:  _sample_rate (sample_rate), _block_size (block_size), _kept (2, input_length)
{
}

void Host_Audio_Control::pause ()
{
   const int asked = _pauses_asked.fetch_add (1) + 1;
   _pause.store (true);
   // There is no time limit: the audio thread must go on calling may_process.
   while (_pauses_seen.load () != asked)
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void Host_Audio_Control::play_from_start (bool keep)
{
   // The audio thread makes no call now: the kept buffer is this thread's.
   _kept.clear ();
   _kept_frames = 0;
   // _pause is cleared last, so that an audio thread seeing it false also sees the emptied buffer
   // and both flags.
   _keeping.store (keep);
   _from_start.store (true);
   _pause.store (false);
}

bool Host_Audio_Control::may_process (int &pos, HostPlayHead &play_head)
{
   const int asked = _pauses_asked.load ();
   if (_pause.load ())
   {
      _pauses_seen.store (asked);
      return false;
   }
   if (_from_start.exchange (false))
   {
      pos = 0;
      play_head.rewind ();
   }
   return true;
}

void Host_Audio_Control::keep (const juce::AudioBuffer<float> &block)
{
   if (! _keeping.load ())
      return;
   // The last block is cut to fit: a 1000-frame pass takes 512, then 488 frames.
   const int n = std::min (block.getNumSamples (), _kept.getNumSamples () - _kept_frames);
   for (int ch = 0; ch < 2; ++ch)
      _kept.copyFrom (ch, _kept_frames, block, ch, 0, n);
   _kept_frames += n;
   if (_kept_frames == _kept.getNumSamples ())
      _keeping.store (false);
}
