#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A line of progress on stderr while audio is processed, when stderr is a
// terminal and the run takes longer than about a second: how far, where in
// the audio and how fast against real time, drawn over itself a few times a
// second and ended with a line end. A batch, whose stderr is no terminal,
// sees none of it.
class Host_Progress
{
public:
   // total_frames: the input's length as its header claims it, 0 when not
   // known.
   Host_Progress (double sample_rate, std::uint64_t total_frames);
   // Ends a line that is still open.
   ~Host_Progress ();
   Host_Progress (const Host_Progress &) = delete;
   Host_Progress &operator = (const Host_Progress &) = delete;

   // frames: processed so far. Cheap when no line is due.
   void update (std::uint64_t frames);
   // The run is complete: the line, if any, shows where it ended.
   void finish (std::uint64_t frames);

private:
   void draw (std::uint64_t frames, std::chrono::steady_clock::time_point now);
   void end_line ();

   const double _sample_rate;
   const std::uint64_t _total;
   const bool _terminal;
   const std::chrono::steady_clock::time_point _start;
   std::chrono::steady_clock::time_point _next;
   bool _open = false;
   size_t _width = 0;
};
