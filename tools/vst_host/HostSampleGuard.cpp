/*
 * Finds samples that are NaN, infinite or beyond BOUND in successive blocks of a recording, and
 * words the finding as text. A first pass over a channel counts them without leaving the loop
 * early; where they lie is worked out just for a channel with a count above zero. Both block
 * methods number frames from _frames, which moves on by n after the last channel, so blocks must
 * come in file order, one call for each. The text methods read what these gathered and change
 * nothing.
 */
#include "HostSampleGuard.h"

#include "HostNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// A float's magnitude orders as its bits without the sign do, a NaN's above
// infinity's: one compare of signed 32-bit lanes, which the vectoriser
// takes.
std::int32_t magnitude_bits (float x)
{
   std::int32_t bits;
   std::memcpy (&bits, &x, sizeof bits);
   return bits & 0x7FFFFFFF;
}

} // namespace

void Host_Sample_Guard::clean (float *const *audio, int channels, int n)
{
   std::int32_t bound;
   std::memcpy (&bound, &BOUND, sizeof bound);
   for (int c = 0; c < channels; ++c)
   {
      // A channel of none beyond is looked at once, in lanes.
      const float *y = audio [c];
      std::int32_t some = 0;
      std::int32_t heard = 0;
      for (int i = 0; i < n; ++i)
      {
         const std::int32_t m = magnitude_bits (y [i]);
         some += m > bound ? 1 : 0;
         // ORs the magnitudes of the kept samples: heard stays 0 as long as they are 0 or -0,
         // whose sign bit is masked off.
         heard |= m > bound ? 0 : m;
      }
      _sounding = _sounding || heard != 0;
      if (some == 0)
         continue;
      for (int i = 0; i < n; ++i)
      {
         float &x = audio [c] [i];
         if (magnitude_bits (x) <= bound)
            continue;
         x = 0.0f;
         const std::uint64_t at = _frames + std::uint64_t (i);
         // Channels run one after another, so a later one may hold an earlier frame: hits at frame
         // 900 in the first and 300 in the second give _first 300. While _taken is 0, _first is no
         // hit and must stay out of the min.
         _first = _taken == 0 ? at : std::min (_first, at);
         _last = std::max (_last, at);
         ++_taken;
      }
   }
   _frames += std::uint64_t (n);
}

void Host_Sample_Guard::count (const float *const *audio, int channels, int n)
{
   // Where they lie is looked for only in a channel that holds some.
   std::int32_t bound;
   std::memcpy (&bound, &BOUND, sizeof bound);
   const auto beyond = [bound] (const float &x) { return magnitude_bits (x) > bound; };
   for (int c = 0; c < channels; ++c)
   {
      const float *x = audio [c];
      std::int32_t some = 0;
      for (int i = 0; i < n; ++i)
         some += beyond (x [i]) ? 1 : 0;
      if (some == 0)
         continue;
      int first = 0;
      // Needs no end check: some above 0 means that a hit lies in this channel.
      while (! beyond (x [first]))
         ++first;
      int last = n - 1;
      while (! beyond (x [last]))
         --last;
      const std::uint64_t at = _frames + std::uint64_t (first);
      _first = _taken == 0 ? at : std::min (_first, at);
      _last = std::max (_last, _frames + std::uint64_t (last));
      _taken += std::uint64_t (some);
   }
   _frames += std::uint64_t (n);
}

std::string Host_Sample_Guard::found (double rate) const
{
   if (_taken == 0)
      return {};
   // Two channels hit in the same frame count as 2 samples but share one time, so _first equals
   // _last and the text says `at`.
   const std::string where = _first == _last ? "at " + host_seconds_text (double (_first) / rate)
                                             : "from " + host_seconds_text (double (_first) / rate) + " to " + host_seconds_text (double (_last) / rate);
   return std::to_string (_taken) + (_taken == 1 ? " sample is" : " samples are")
          + " not a finite number or beyond 96 dB over full scale (65536), " + where;
}

std::string Host_Sample_Guard::warning (double rate) const
{
   if (_taken == 0)
      return {};
   return found (rate) + ": heard as silence, as the plug-in takes " + (_taken == 1 ? "it" : "them")
          + "; the levels come from the rest of the file";
}
