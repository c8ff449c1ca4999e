/*
 * Redraws one status line on stderr in place, with the audio done and its speed against the wall
 * clock. On a terminal, update draws first after a second and then at most every quarter second;
 * finish and the destructor both end the line through end_line. The open flag ties them together:
 * draw sets it, end_line clears it, and both pass it on to host_progress_line_open.
 */
#include "HostProgress.h"

#include "HostStopSignals.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include <unistd.h>

namespace
{

constexpr std::chrono::milliseconds FIRST_AFTER { 1000 };
constexpr std::chrono::milliseconds EVERY { 250 };

// H:MM:SS or M:SS of audio; integers only, in no locale's format.
std::string clock_text (double seconds)
{
   // Casting a negative double to an unsigned type is undefined, so it is held at zero first.
   const auto whole = std::uint64_t (std::max (0.0, seconds));
   char text [32];
   if (whole >= 3600)
      std::snprintf (text, sizeof text, "%" PRIu64 ":%02u:%02u", whole / 3600, unsigned (whole / 60 % 60), unsigned (whole % 60));
   else
      std::snprintf (text, sizeof text, "%u:%02u", unsigned (whole / 60), unsigned (whole % 60));
   return text;
}

} // namespace

Host_Progress::Host_Progress (double sample_rate, std::uint64_t total_frames)
:  _sample_rate (sample_rate),
   _total (total_frames),
   _terminal (::isatty (STDERR_FILENO) == 1),
   _start (std::chrono::steady_clock::now ()),
   _next (_start + FIRST_AFTER)
{
}

Host_Progress::~Host_Progress ()
{
   end_line ();
}

void Host_Progress::update (std::uint64_t frames)
{
   if (! _terminal)
      return;
   const auto now = std::chrono::steady_clock::now ();
   if (now < _next)
      return;
   // Counted from now, not from the last due time, so a late call brings no burst of redraws.
   _next = now + EVERY;
   draw (frames, now);
}

void Host_Progress::finish (std::uint64_t frames)
{
   // A run too short to have drawn a line stays silent.
   if (_open)
      draw (frames, std::chrono::steady_clock::now ());
   end_line ();
}

void Host_Progress::draw (std::uint64_t frames, std::chrono::steady_clock::time_point now)
{
   const double audio_s = double (frames) / _sample_rate;
   const double wall_s = std::chrono::duration<double> (now - _start).count ();
   std::string line;
   if (_total > 0)
   {
      char percent [16];
      std::snprintf (percent, sizeof percent, "%3u%%  ", unsigned (std::min<std::uint64_t> (100, frames * 100 / _total)));
      line = percent + clock_text (audio_s) + " of " + clock_text (double (_total) / _sample_rate);
   }
   else
      line = clock_text (audio_s);
   if (wall_s > 0.0)
   {
      // Tenths as a whole number keep the locale's decimal sign out: 12.34 gives 123, printed as
      // 12.3.
      const auto tenths = std::uint64_t (audio_s / wall_s * 10.0 + 0.5);
      char speed [48];
      std::snprintf (speed, sizeof speed, "  %" PRIu64 ".%ux real time", tenths / 10, unsigned (tenths % 10));
      line += speed;
   }
   // Spaces cover what a longer line before left.
   const size_t width = line.size ();
   line.append (_width > width ? _width - width : 0, ' ');
   // Kept without the padding: after 30 characters, a line of 27 gets three spaces.
   _width = width;
   line = "\r" + line;
   std::fwrite (line.data (), 1, line.size (), stderr);
   std::fflush (stderr);
   _open = true;
   host_progress_line_open (true);
}

void Host_Progress::end_line ()
{
   // Makes a second call harmless, as when the destructor follows finish.
   if (! _open)
      return;
   std::fputc ('\n', stderr);
   std::fflush (stderr);
   _open = false;
   host_progress_line_open (false);
}
