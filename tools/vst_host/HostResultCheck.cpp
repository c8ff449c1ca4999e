/*
 * Gathers, frame by frame, what is needed to compare an input with its output. Blocks of each side
 * are copied and cleaned, then summed into mean powers over frames of the ears' size; the input
 * also goes through the ears. Both sides share one set of scratch buffers, so a cleaned block is
 * used up before the next is made. frames () joins the two by index, so both must start at the
 * same sample.
 */
#include "HostResultCheck.h"

#include <algorithm>

Host_Result_Check::Host_Result_Check (double sample_rate, int channels)
   : _ears (sample_rate, channels), _channels (channels)
{
}

const float *const *Host_Result_Check::cleaned (const float *const *audio, int n, Host_Sample_Guard &guard)
{
   for (int c = 0; c < _channels; ++c)
   {
      auto &clean = _clean [size_t (c)];
      if (int (clean.size ()) < n)
         clean.resize (size_t (n));
      std::copy (audio [c], audio [c] + n, clean.begin ());
      // Taken anew each call, since a resize may have moved the buffer.
      _clean_channels [c] = clean.data ();
   }
   guard.clean (_clean_channels, _channels, n);
   return _clean_channels;
}

void Host_Result_Check::add (Power &power, const float *const *audio, int n)
{
   const int size = _ears.frame_size ();
   int at = 0;
   while (at < n)
   {
      // With a frame size of 480, 400 samples filled and n = 200, the first turn takes 80 and
      // closes the frame, and the second leaves 120 for the next call.
      const int take = std::min (n - at, size - power.filled);
      for (int c = 0; c < _channels; ++c)
      {
         // Four sums side by side: each a chain of its own, in a fixed order.
         std::array<double, 4> s {};
         const float *x = audio [c] + at;
         int i = 0;
         for (; i + 4 <= take; i += 4)
            for (int j = 0; j < 4; ++j)
               s [size_t (j)] += double (x [i + j]) * x [i + j];
         for (; i < take; ++i)
            s [0] += double (x [i]) * x [i];
         power.sum += (s [0] + s [1]) + (s [2] + s [3]);
      }
      power.filled += take;
      at += take;
      if (power.filled == size)
      {
         // Two channels, one steady at 0.5 and one silent, give 0.125.
         power.frames.push_back (float (power.sum / (double (size) * _channels)));
         power.sum = 0.0;
         power.filled = 0;
      }
   }
}

void Host_Result_Check::hear_input (const float *const *audio, int n)
{
   const float *const *clean = cleaned (audio, n, _in_guard);
   _ears.hear (clean, n);
   add (_in, clean, n);
}

void Host_Result_Check::hear_output (const float *const *audio, int n)
{
   add (_out, cleaned (audio, n, _out_guard), n);
}

std::vector<Host_Check_Frame> Host_Result_Check::frames () const
{
   const auto &heard = _ears.frames ();
   // The side that is behind sets the count; a last frame not yet full was never pushed, so it is
   // left out.
   const size_t n = std::min ({ heard.size (), _in.frames.size (), _out.frames.size () });
   std::vector<Host_Check_Frame> frames (n);
   for (size_t i = 0; i < n; ++i)
   {
      frames [i].level = heard [i].level;
      frames [i].padding = heard [i].padding != Host_Gate_Ears::Padding::none;
      frames [i].in_power = _in.frames [i];
      frames [i].out_power = _out.frames [i];
   }
   return frames;
}
