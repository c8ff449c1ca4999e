#include "HostSampleGuard.h"

#include "HostNumber.h"

#include <algorithm>
#include <cmath>

void Host_Sample_Guard::clean (float *const *audio, int channels, int n)
{
   for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
      {
         float &x = audio [c] [i];
         if (std::fabs (x) <= BOUND)
         {
            _sounding = _sounding || x != 0.0f;
            continue;
         }
         x = 0.0f;
         const std::uint64_t at = _frames + std::uint64_t (i);
         _first = _taken == 0 ? at : std::min (_first, at);
         _last = std::max (_last, at);
         ++_taken;
      }
   _frames += std::uint64_t (n);
}

std::string Host_Sample_Guard::warning (double rate) const
{
   if (_taken == 0)
      return {};
   const std::string where = _first == _last ? "at " + host_seconds_text (double (_first) / rate)
                                             : "from " + host_seconds_text (double (_first) / rate) + " to " + host_seconds_text (double (_last) / rate);
   return std::to_string (_taken) + (_taken == 1 ? " sample is" : " samples are")
          + " not a finite number or beyond 96 dB over full scale (65536), " + where
          + ": heard as silence, as the plug-in takes " + (_taken == 1 ? "it" : "them") + "; the levels come from the rest of the file";
}
