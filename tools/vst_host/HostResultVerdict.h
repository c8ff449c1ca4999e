#pragma once

#include "HostGateEars.h"

#include <array>
#include <string>
#include <vector>

// What a result did to its recording, judged from the two heard side by
// side, frame by frame (Host_Result_Check): how far the noise fell in the
// pauses between the parts, and how far the loudest and the quietest part
// moved, said in one line; a `warning:` where the pauses fell less than
// the thresholds promise, where the noise lies over them, or where a part
// lost more than 3 dB, with the way out.
//
// Parts are runs of a quarter of a second or more of frames where some
// band stands 10 dB or more over its threshold, and over the quietest
// quarter second within 3 s of the frame: where thresholds lie under a
// noise, the noise is still no part. A flat stretch at an end of the file,
// 10 dB or more under what lies beside it, is padding that no flag told
// (dither after a gain) and no such noise. Pauses are the frames of gaps of
// half a second or more between parts and padding, from 0.15 s after a
// part to 0.1 s before the next (the gate's look-ahead). A pause falls by
// the median of its frames' drops, input against output power; it lies at
// the thresholds where the gate's law takes 40 dB or more of a steady noise
// at its levels (every band within 3 dB of its threshold), over them
// elsewhere, where it counts only as a steady noise.
struct Host_Check_Frame
{
   std::array<float, Host_Gate_Ears::BANDS> level {};   // the input's, as the gate hears it (power)
   float in_power = 0.0f;    // mean square of the samples, over the channels
   float out_power = 0.0f;
   bool padding = false;     // digital silence, an offset or dither
};

struct Host_Result_Verdict
{
   struct Pauses
   {
      int count = 0;
      double fell_db = 0.0;      // the median of the pauses' own
      double over_db = 0.0;      // the median of how far their noise lies over the thresholds (its highest band)
      double promise_db = 0.0;   // the median of what the gate's law takes of a steady noise there
      double first = 0.0;        // seconds: where the first starts and the last ends
      double last = 0.0;
      double longest_start = 0.0;     // where its followers have settled
      double longest_seconds = 0.0;
      std::vector<int> bands;    // where the noise lies over the thresholds by 3 dB or more
   };
   struct Part
   {
      double start = 0.0;
      double end = 0.0;
      double level_db = 0.0;     // the input's mean power, dBFS
      double moved_db = 0.0;     // the output's against it
      double over_db = 0.0;      // its highest band over the thresholds
   };

   Pauses at_thresholds;
   Pauses over_thresholds;
   int parts = 0;
   Part loudest;
   Part quietest;
   Part most_lost;
   bool warning = false;
   std::string text;   // the line, without "result: " or "warning: "
};

// Frames of frame_seconds each; thresholds as powers on the followers'
// scale, 0 for a band the gate leaves open.
Host_Result_Verdict host_judge_result (const std::vector<Host_Check_Frame> &frames,
                                       const std::array<double, Host_Gate_Ears::BANDS> &threshold, double frame_seconds);
