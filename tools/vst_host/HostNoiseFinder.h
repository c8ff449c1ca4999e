#pragma once

#include "HostGateEars.h"
#include "HostPaddingFinder.h"
#include "HostPauseSpectra.h"

#include <array>
#include <functional>
#include <vector>

// Where a file heard by the gate's ears holds its noise alone, and the
// noise's level in each band.
//
// Padding is no part of the recording: digital silence, a constant offset
// or an editor's dither of any word length, scaled by any gain, plain or
// shaped (Host_Gate_Ears), dither that a save dithered again where it
// lies only where the recording is not (host_find_past_placed_padding),
// and a fade from them or from the file's ends, whether before, after or
// between the parts (frames 3 dB under the level where the rise from
// there stops, and under the quiet level of the rest).
//
// The noise is found as a cluster of the rest: starting from the quietest
// 3 dB of frames that hold a quarter of a second, frames whose score (the
// mean of their band levels in dB) lies within three spreads (2 to 8 dB)
// of the cluster's median, and whose bands lie, against that score, within
// three spreads (2 to 4 dB) of the cluster's, until that settles; frames
// in runs of three or more count, the runs in pauses apart by parts 10 dB
// over them.
//
// Lines tell a hum from notes (Host_Pause_Spectra): each pause is heard
// again in long spectra, and its lines found. A hum or a whine keeps its
// lines' frequencies: pauses that show each other's lines are its pauses,
// with those of no lines. Lines that no other pause shows are notes, a soft
// passage in one stretch or notes that change: their pauses are left out,
// and the file is refused where no other pause remains. But the lines of
// one pause alone are a hum's where the parts and the short pauses between
// them, each heard apart, show them as loud wherever no louder note of
// their own covers them, and absent nowhere that they would show.
//
// The noise's level in a band is the mean of the gate's follower over the
// pauses kept, each whole from its first frame of the cluster to its last,
// but for frames where a band stands out of the noise (a knock, a breath;
// four of its spreads over it, 4 dB at least) and, after a louder frame,
// those where a follower may still fall from it by its release; and where
// the follower may still rise from the silence before the file or padding,
// while others remain. A band is never cut where it lies high by chance:
// a steady noise reads its own level, a noise that swings its mean. A file
// with nothing standing 10 dB out of the cluster for a quarter of a second
// is noise alone when it holds no lines, and measured whole but for what
// stands out (a sound that starts at once rings through the bands, and
// their followers fall from it, at its start: that ringing is none of the
// file's parts); with lines it is one steady sound throughout, which no
// measure can tell from a held chord.
//
// A noise that changes is told: stretches that hold a noise of the
// cluster's spectrum at another level show where a louder noise lies, 5 dB
// or more over the level found in one part of the file, or a level that
// moves by 8 dB or more; pauses whose noise rises 6 dB or more from their
// start to their end, most of them, show a recorder's automatic gain; and
// a band that lies steady 5 dB or more over its level in runs of frames
// where most bands lie at theirs shows a noise of its own that comes and
// goes: in one part of the file (a hum that switches on), or moving by
// 8 dB or more from pause to pause (a rumble). A steady sound whose lines
// come and go from one of its runs to the next, or die away, is notes (a
// chord that comes back, a piano's dying partials), not such a change.
struct Host_Noise
{
   enum class Kind
   {
      noise,          // found among the wanted sound
      noise_alone,    // the file holds nothing else
      silence,        // nothing but digital silence
      padding,        // nothing but padding, dither or an offset among it
      unsteady,       // no stretch of a quarter second holds a steady sound
      unsettled,      // nor one where the followers have fallen from the parts
      held_notes,     // the quietest steady stretch is no noise
      steady_tones,   // one steady sound throughout, with lines
      unread          // the file could not be heard again
   };
   static constexpr int BANDS = Host_Gate_Ears::BANDS;

   // A louder noise than the one found, or one that moves.
   struct Change
   {
      enum class Kind
      {
         louder,   // from start to end
         moves,    // over the whole file
         pumps,    // within the pauses
         bands,    // in some bands, in some pauses
         quieter   // in some pauses, under the level found
      };
      Kind kind = Kind::louder;
      double start = 0.0;     // seconds
      double end = 0.0;
      double above_db = 0.0;  // the louder noise over the level found
      double below_db = 0.0;  // for a level that moves, its least under it;
                              // for quieter, its samples' power under the noise's
      std::vector<int> bands;          // for bands: which, and each one's
      std::vector<double> band_above;  // above_db
      bool moves = false;              // in pauses among others at the level found
   };

   Kind kind = Kind::silence;
   std::array<double, BANDS> level {};   // power, on the follower's scale
   int frames = 0;                       // noise-only frames
   std::vector<int> taken;               // which (for unsettled, the cluster's)
   int stretches = 0;                    // their runs
   int pauses = 0;                       // the runs' groups, apart by wanted parts
   int lined_pauses = 0;                 // pauses that hold lines
   int left_out_pauses = 0;              // pauses of notes left out
   double seconds = 0.0;                 // in all
   double longest_start = 0.0;           // the longest run
   double longest_seconds = 0.0;
   double first_start = 0.0;             // where the cluster starts and ends
   double last_end = 0.0;
   std::vector<int> tonal_bands;         // for held_notes, steady_tones and a hum
   double heard_seconds = 0.0;           // the file free of padding
   // Padding left out (besides digital silence), and fades from it.
   Host_Gate_Ears::Padding padding = Host_Gate_Ears::Padding::none;
   double padding_seconds = 0.0;
   double fade_seconds = 0.0;
   Host_Placed_Padding placed;
   std::vector<Change> changes;
   // Bands whose follower settles in no pause, taken where they lie
   // lowest, and how far over the noise each may lie there (dB).
   std::vector<int> unsettled_bands;
   std::vector<double> unsettled_high_db;
   // Measured by the bands' own levels, in pauses too short for the
   // followers to fall to it.
   bool own_levels = false;
};

// Hears the file again into the spectra, from its start, and finishes
// them; false where it cannot.
using Host_Hear_Again = std::function<bool (Host_Pause_Spectra &)>;

// The frames given marked (1), where not empty, are padding besides the
// ears' own (that of a file this one was resampled from).
Host_Noise host_find_noise (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again,
                            const std::vector<char> &padding = {}, bool own_levels = false);

// Where the search finds no steady sound, or notes alone, the pauses may
// be too short for the followers to fall to the noise: the same search by
// each band's own level (Host_Gate_Ears::with_own_levels). A noise found
// where every follower had settled on it is refused (unsteady): the
// followers heard it, and what it holds refused it.
Host_Noise host_find_noise_by_own_levels (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again,
                                          const std::vector<char> &padding = {});

// Where the noise found lies only where the recording is not, half its
// frames or more of a dither's shape or profile: in quiet runs (within 3 dB of
// its samples' power) at the file's ends, before the first part and after
// the last, or between the parts, gaps edited in that hold frames of it or
// a quarter of a second of such frames; and the noise past them, by the
// bands' own levels (where the runs lie at both of the file's ends alone
// and those hold no steady sound, as the followers hear it), lies far
// over it (10 dB on average over the bands but the top, under it in none
// by more than 1 dB), and beside each gap on both sides (or a louder
// noise that joined or left, at one power on both sides): the runs are
// padding, as a shaped dither that a gain lifted off dither's level is,
// and the noise is that one. Else what was found.
Host_Noise host_find_past_quiet_ends (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const std::vector<char> &padding,
                                      const Host_Noise &found);

// The frames of a file that its padding fills: those of the ears' own
// padding, those marked (1), and the frames among the padding that dither
// on the file's own grid strays from, as the noise is sought past them.
std::vector<char> host_padding_closed (const Host_Gate_Ears &ears, const std::vector<char> &padding);

// Where dither on a grid coarser than the file's own (a coarse export's)
// lies in a pause between the parts as well as at the ends, and the rest
// holds no noise alone, that dither is the floor
// the whole recording was exported to, its noise under it: the noise found
// with the dither heard as the rest is. Host_Noise::Kind::unsteady where
// it lies at the ends only.
Host_Noise host_find_noise_in_dither (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again);
// Where the noise found lies at the samples' power of such dither between
// the parts, a quarter of a second of its frames in all, and at its bands'
// own levels: one sound, the recording's noise a little over its export's
// floor, which chance keeps under the dither's bound in some frames of
// each pause and over it in others. That noise, sought with the dither
// heard, but that at the file's ends (which may be padding of the dither
// alone). Else found.
Host_Noise host_find_noise_at_coarse_dither (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const Host_Noise &found);
// Where the noise found is the louder side of one that changed, and its
// quieter pauses are filled by dither from part to part (the recording's
// noise under the dither of its export or save): the noise sought with the
// dither heard, but that at the file's ends, as the followers hear it or,
// where those pauses are too short for them, by the bands' own levels.
// Where it lies in those pauses alone, a quarter of a second of it
// dither, 6 dB or more under the level found in some band and no more
// than 1 dB over it in any, and tells a louder noise, it is the noise.
// Else found.
Host_Noise host_find_quieter_in_dither (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const Host_Noise &found);
// Where the noise found is still the louder side of one that changed, and
// its quieter pauses are too short for the followers to fall to the
// quieter noise: that noise sought by the bands' own levels in those
// pauses and the louder noise's own frames alone. Where it lies in those
// pauses alone (the file's tail among them), 6 dB or more under the level
// found in some band and no more than 1 dB over it in any, it is the
// noise, and the louder noise is told: as that search tells it, or else
// from where it was found, in the bands 5 dB or more over it. Else found.
Host_Noise host_find_quieter_by_own_levels (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const Host_Noise &found);

// The changes of a noise found as they stand against another level (a
// stretch named): a louder noise, or a band, told where it lies 5 dB or
// more over that level; the noise found, where it lies 6 dB or more
// under it in some band.
std::vector<Host_Noise::Change> host_changes_against (const Host_Noise &found, const std::array<double, Host_Noise::BANDS> &level);

// A group's tones: the bands where its lines hold a tenth of the power or
// more, and whether a quarter of its lines' power or more comes and goes from one
// block to the next, as notes do and a hum's lines do not.
struct Host_Tones
{
   std::vector<int> bands;
   bool change = false;
   int blocks = 0;
};
Host_Tones host_tones (const Host_Pause_Spectra &spectra, const Host_Pause_Spectra::Group &group);

// How long a follower that lies at start where it falls to a noise of
// levels noise (powers) takes to lie within a tenth of it, in seconds of
// the file: the longest band's.
double host_settle_seconds (const Host_Gate_Ears &ears, const std::array<float, Host_Noise::BANDS> &start,
                            const std::array<double, Host_Noise::BANDS> &noise);
// The same for band b alone.
double host_settle_seconds (const Host_Gate_Ears &ears, int band, double start, double noise);

// The fewest frames free of padding that a noise is found in: a
// quarter of a second, and three at least.
int host_least_noise_frames (const Host_Gate_Ears &ears);

// How far the gate turns down a band whose level lies above_db over its
// threshold, as a steady sound (by the gate's own law).
double host_gate_loss_db (double above_db);
