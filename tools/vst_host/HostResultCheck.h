#pragma once

#include "HostGateEars.h"
#include "HostResultVerdict.h"
#include "HostSampleGuard.h"

#include <array>
#include <vector>

// The file mode's result heard beside its input as it is written, in the
// same pass: the input through the gate's own ears (its band levels and
// padding, frame by frame, as the measure hears a file), and the power of
// both the input and the output in the same frames. The output is the one
// written, the plug-in's latency already made up for, so that its frames
// line up with the input's. The output is heard by its power alone: the
// gate's followers fall 87 dB a second at the most (51 dB in SUB), so that
// through them a pause of a second would show some 40 dB whatever the gate
// did. What the plug-in takes out as silence (a sample that is no number,
// or beyond 65536) is heard as silence.
class Host_Result_Check
{
public:
   Host_Result_Check (double sample_rate, int channels);

   // The next n frames of the input as read, and of the output as written,
   // in two channels (the second one unheard for a mono file).
   void hear_input (const float *const *audio, int n);
   void hear_output (const float *const *audio, int n);

   // Once both have ended: the whole frames heard of both.
   std::vector<Host_Check_Frame> frames () const;
   double frame_seconds () const { return _ears.frame_seconds (); }

private:
   // A frame's power at a time, mean square over the channels.
   struct Power
   {
      double sum = 0.0;
      int filled = 0;
      std::vector<float> frames;
   };
   // The samples cleaned as the plug-in cleans them, in _clean.
   const float *const *cleaned (const float *const *audio, int n, Host_Sample_Guard &guard);
   void add (Power &power, const float *const *audio, int n);

   Host_Gate_Ears _ears;
   int _channels;
   Host_Sample_Guard _in_guard;
   Host_Sample_Guard _out_guard;
   std::array<std::vector<float>, 2> _clean;
   float *_clean_channels [2] = { nullptr, nullptr };
   Power _in;
   Power _out;
};
