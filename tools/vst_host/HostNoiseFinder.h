#pragma once

#include "HostGateEars.h"

#include <array>
#include <vector>

// Where a file heard by the gate's ears holds its noise alone, and the
// noise's level in each band.
//
// The noise-only frames are the quiet, steady cluster: starting from the
// quietest 3 dB of frames that hold a quarter of a second, each band keeps
// the frames that lie within three spreads (2 to 4 dB) of the cluster's
// median level there, until that settles; frames in runs of three or more
// count. The noise's level in a band is the mean of the gate's follower
// over all of them, every noise-only stretch of the file together (but the
// start of a stretch where the follower may still lie on its release from
// the part before, or still rise from digital silence, while others
// remain): a steady noise reads its own level, with no minimum of noisy
// measures that reads it low.
//
// Held notes are as steady as a noise in level, not in spectrum: the
// cluster's mean spectrum must lie at the floor the file's spectrum keeps
// under everything (each bin's power in its quietest tenth of the frames).
// A noise does, hum included; notes that the louder parts do not hold
// under them do not, and a band whose power lies mostly above that floor
// refuses the cluster. A file whose frames all lie in the cluster, with
// nothing standing 10 dB out of it for a quarter of a second, is noise
// alone when its spectrum is flat within every band, and measured whole,
// as a noise whose level moves a lot in a narrow band leaves few frames in
// the cluster; with tones in a band it is one steady sound throughout,
// which no measure can tell from a held chord.
struct Host_Noise
{
   enum class Kind
   {
      noise,          // found among the wanted sound
      noise_alone,    // the file holds nothing else
      silence,        // nothing but digital silence
      unsteady,       // no stretch of a quarter second holds a steady sound
      held_notes,     // the quietest steady stretch is no noise
      steady_tones    // one steady sound throughout, with tones
   };
   static constexpr int BANDS = Host_Gate_Ears::BANDS;

   Kind kind = Kind::silence;
   std::array<double, BANDS> level {};   // power, on the follower's scale
   int frames = 0;                       // noise-only frames
   int stretches = 0;                    // their runs
   double seconds = 0.0;                 // in all
   double longest_start = 0.0;           // the longest run
   double longest_seconds = 0.0;
   std::vector<int> tonal_bands;         // for held_notes and steady_tones
};

Host_Noise host_find_noise (const Host_Gate_Ears &ears);

// The fewest frames free of digital silence that a noise is found in: a
// quarter of a second, and three at least.
int host_least_noise_frames (const Host_Gate_Ears &ears);
