#pragma once

#include "HostGateEars.h"

#include <array>
#include <vector>

// Where a file heard by the gate's ears holds its noise alone, and the
// noise's level in each band.
//
// Padding is no part of the recording: digital silence, an editor's dither
// at the file's bit depth or a constant offset (Host_Gate_Ears::padding_of),
// and a fade from them or from the file's ends, whether before, after or
// between the parts (frames 3 dB under the level where the rise from there
// stops, and under the quiet level of the rest).
//
// The noise-only frames are the quiet, steady cluster of the rest: starting
// from the quietest 3 dB of frames that hold a quarter of a second, frames
// whose score (the mean of their band levels in dB) lies within three
// spreads (2 to 8 dB) of the cluster's median, and whose bands lie, against
// that score, within three spreads (2 to 4 dB) of the cluster's, until
// that settles; frames in runs of three or more count. A noise whose level
// moves as a whole thus stays whole, and a band that moves on its own by
// chance is not cut off where it is loud; a band whose follower still falls
// from a louder part lies out of the cluster's spectrum. The noise's level
// in a band is the mean of the gate's follower over all of them, every
// noise-only stretch of the file together (but where the follower may
// still rise from the silence before the file or padding, while others
// remain): a steady noise reads its own level, with no minimum of noisy
// measures that reads it low.
//
// Held notes are as steady as a noise in level, not in spectrum: a band
// where 15 % of the cluster's power or more lies in tones, or 70 % in bins
// that keep their power from one spectrum to the next, as a noise's do not
// (Host_Frame_Spectra), holds them. So does a hum, in the pauses between the parts: tones are
// taken as the noise when the cluster lies in three pauses or more, apart
// by parts whose level stands 6 dB over it, and they last, most of them
// at the same bins in two pauses in three; the notes of a soft passage lie
// in one stretch of music, or change, and are refused. A file with nothing
// standing 10 dB out of the cluster for a quarter of a second is noise
// alone when it holds no tones, and measured whole but for what stands out
// (a sound that starts at once rings through the bands, and their
// followers fall from it, at its start: that ringing is none of the
// file's parts); with tones it is one steady sound throughout, which no
// measure can tell from a held chord.
//
// A noise that changes is told: the stretches that hold a noise of the
// cluster's spectrum at another level (every band within three spreads, 3 dB
// at least, of the cluster's against the frame's score) show where a louder
// noise lies, 5 dB or more over the level found in one part of the file,
// or a level that moves by 8 dB or more, or between runs at the level
// found; and pauses whose noise rises 6 dB or more from their start to
// their end, most of them, show a recorder's automatic gain.
struct Host_Noise
{
   enum class Kind
   {
      noise,          // found among the wanted sound
      noise_alone,    // the file holds nothing else
      silence,        // nothing but digital silence
      padding,        // nothing but padding, dither or an offset among it
      unsteady,       // no stretch of a quarter second holds a steady sound
      held_notes,     // the quietest steady stretch is no noise
      steady_tones    // one steady sound throughout, with tones
   };
   static constexpr int BANDS = Host_Gate_Ears::BANDS;
   // The fewest pauses whose tones are a hum.
   static constexpr int HUM_PAUSES = 3;

   // A louder noise than the one found, or one that moves.
   struct Change
   {
      enum class Kind
      {
         louder,   // from start to end
         moves,    // over the whole file
         pumps     // within the pauses
      };
      Kind kind = Kind::louder;
      double start = 0.0;     // seconds
      double end = 0.0;
      double above_db = 0.0;  // the louder noise over the level found
      double below_db = 0.0;  // for a level that moves, its least under it
   };

   Kind kind = Kind::silence;
   std::array<double, BANDS> level {};   // power, on the follower's scale
   int frames = 0;                       // noise-only frames
   int stretches = 0;                    // their runs
   int pauses = 0;                       // the runs' groups, apart by wanted parts
   double seconds = 0.0;                 // in all
   double longest_start = 0.0;           // the longest run
   double longest_seconds = 0.0;
   double first_start = 0.0;             // where the cluster starts and ends
   double last_end = 0.0;
   std::vector<int> tonal_bands;         // for held_notes, steady_tones and a hum
   // Padding left out (besides digital silence), and fades from it.
   Host_Gate_Ears::Padding padding = Host_Gate_Ears::Padding::none;
   double padding_seconds = 0.0;
   double fade_seconds = 0.0;
   std::vector<Change> changes;
};

Host_Noise host_find_noise (const Host_Gate_Ears &ears);

// The fewest frames free of padding that a noise is found in: a
// quarter of a second, and three at least.
int host_least_noise_frames (const Host_Gate_Ears &ears);

// How far the gate turns down a band whose level lies above_db over its
// threshold, as a steady sound (by the gate's own law).
double host_gate_loss_db (double above_db);
