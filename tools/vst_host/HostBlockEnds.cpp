/*
 * Moves two-channel audio between the block loop and either a buffer or a file, each end keeping
 * its own position from one call to the next.
 */
#include "HostBlockEnds.h"

#include <algorithm>

int Buffer_Source::pull (float *const *into, int n)
{
   // A 1000-frame input pulled 512 at a time gives 512, then 488; the short count tells the loop
   // that the input has ended.
   const int got = std::min (n, _input.getNumSamples () - _pos);
   for (int ch = 0; ch < 2; ++ch)
      juce::FloatVectorOperations::copy (into [ch], _input.getReadPointer (ch, _pos), got);
   _pos += got;
   return got;
}

Buffer_Sink::Buffer_Sink (int frames) : output (2, frames)
{
   output.clear ();
}

bool Buffer_Sink::push (float *const *from, int n)
{
   const int room = std::min (n, output.getNumSamples () - _pos);
   for (int ch = 0; ch < 2; ++ch)
      juce::FloatVectorOperations::copy (output.getWritePointer (ch, _pos), from [ch], room);
   _pos += room;
   return true;
}

int File_Source::pull (float *const *into, int n)
{
   const int got = _reader.read (into, n, error);
   if (got > 0)
      guard.count (into, _reader.channels (), got);
   if (got > 0 && _check != nullptr)
      _check->hear_input (into, got);
   if (got > 0 && _copy != nullptr && ! _copy->write (into, got, error))
   {
      // A failed read and a failed copy both leave their reason in error, so this flag tells them
      // apart.
      copy_failed = true;
      return -1;
   }
   return got;
}

bool File_Sink::push (float *const *from, int n)
{
   // With 700 frames to drop and pushes of 512, the first is skipped whole and the second loses
   // 188 and keeps 324.
   const int skip = std::min (n, _drop);
   _drop -= skip;
   n -= skip;
   if ((_writer == nullptr && _check == nullptr) || n == 0)
      return true;
   float *const kept [2] = { from [0] + skip, from [1] + skip };
   if (_channels == 1)
   {
      // A mono file went through as two equal channels and comes back as
      // one: their mean, the very samples where the two stayed equal.
      float *left = kept [0];
      const float *right = kept [1];
      // Each is halved before the sum, so that two large samples cannot overflow.
      for (int i = 0; i < n; ++i)
         if (left [i] != right [i])
            left [i] = 0.5f * left [i] + 0.5f * right [i];
   }
   if (_check != nullptr)
      _check->hear_output (kept, n);
   return _writer == nullptr || _writer->write (kept, n, error);
}
