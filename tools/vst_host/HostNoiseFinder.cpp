#include "HostNoiseFinder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>

namespace
{

constexpr int BANDS = Host_Noise::BANDS;
constexpr double SEED_DB = 3.0;
constexpr double LEAST_SECONDS = 0.25;
constexpr double SPREADS = 3.0;
constexpr double SCORE_LO_DB = 2.0;
constexpr double SCORE_HI_DB = 8.0;
constexpr double WIDTH_LO_DB = 2.0;
constexpr double WIDTH_HI_DB = 4.0;
constexpr int RUN_FRAMES = 3;
constexpr double STANDING_OUT_DB = 10.0;
constexpr double RING_DB = 0.5;
constexpr double FADE_DB = 3.0;
constexpr double RISE_DB = 1.0;
// A follower this near (1 dB) its fall from before still falls.
constexpr double FALLING = 1.26;
// Lines that hold less of a band's power move its level by under 0.5 dB:
// a threshold at that level is the noise's under them, lines or none.
constexpr double TONAL_SHARE = 0.1;
// Two pauses hold the same lines when each holds four fifths (by power)
// of those of the other that it would show.
constexpr double SAME_LINES = 0.8;
// Lines that come and go, a quarter of the power of a pause's lines or
// more, are notes: a hum's hold, but for a stray line now and then. So are
// two or more that hold half the power of the lines of a band that lines
// fill: a fan's steady line in one band does not hide a chord dying in
// another, and two partials a beat apart, one line that comes and goes,
// lie in a held chord too.
constexpr double CHANGING = 0.25;
constexpr double CHANGING_IN_BAND = 0.5;
// A line's peak bin holds at least this share of its power.
constexpr double PEAK_SHARE = 0.4;
// A hum's line under a louder sound holds its power within this factor.
constexpr double ALIKE = 2.0;
// How far a line may drift between two pauses, against its frequency.
constexpr double DRIFT_SHARE = 0.03;
// A hum's lines: those that hold this share of the lines' power in their
// band or more lie within this share of a whole multiple of the mains'
// frequency, up to this harmonic, one of them at this harmonic or under.
constexpr double HUM_LINE_SHARE = 0.1;
constexpr double HUM_SHARE = 0.005;
constexpr double HUM_HIGHEST_HARMONIC = 12.0;
constexpr double HUM_LOW_HARMONIC = 4.0;
// The runs heard for a hum's lines under the parts, a second at most.
constexpr double ELSEWHERE_SECONDS = 1.0;
// A follower still falling from a part lies this share over the noise
// where it is taken to have settled (0.4 dB).
constexpr double SETTLED = 0.1;
// A frame of the noise stands this far over the noise's level in a band
// only by chance, in spreads of the band (4 dB at least).
constexpr double EVENT_SPREADS = 4.0;
constexpr double EVENT_DB = 4.0;
constexpr double PART_DB = 10.0;
constexpr double PART_POWER = 10.0;   // PART_DB as a power
// A noise's level that moves slower than over this many seconds each way
// swings, and stands out at no point of its swing.
constexpr double SWING_SECONDS = 1.0;
constexpr double LIKE_DB = 3.0;
constexpr double LOUDER_DB = 5.0;
// Where a noise that changes lies LOUDER_DB over the level found in a band,
// the other bands this far over it are told with it.
constexpr double ALSO_DB = 3.0;
constexpr double LOUDER_SECONDS = 0.5;
constexpr double MOVES_DB = 8.0;
constexpr double PUMPS_DB = 6.0;
// Pauses whose samples lie this far under the noise's power, in one part
// of the file, hold a noise that changed: the level found is the louder
// one's.
constexpr double QUIETER_DB = 6.0;
// The quieter noise, measured by its bands' power: its frames within this
// of their pause's power, its pauses within this of each other; nowhere
// over the louder noise by more than QUIETER_OVER_DB.
constexpr double QUIETER_SPREAD_DB = 3.0;
// A follower this far over its band's own level still falls to it; the
// noise found by the bands' own levels lies in such frames, this share of
// them at least.
constexpr double STILL_FALLS_DB = 3.0;
constexpr double FALLING_SHARE = 1.0 / 3.0;
constexpr double QUIETER_OVER_DB = 1.0;
// A pause's end, where its followers have fallen furthest: its last frames.
constexpr int END_FRAMES = 2;
constexpr int PUMP_PAUSES = 3;
// A band whose noise changes on its own: most bands at the noise's level,
// this one steady and far over it.
constexpr double STEADY_DB = 1.5;
constexpr double DRIFT_DB = 3.0;
// A frame in which each band holds within this (or three of its spreads),
// lies at the noise or falls by FALLS_DB or more, one of them falling so,
// lies in a pause, the followers still falling from the part before.
constexpr double STILL_DB = 0.5;
constexpr double FALLS_DB = 1.5;
// The noise found and a coarse grid's dither between the parts, their
// samples' powers within this: one sound.
constexpr double AT_DITHER_DB = 1.0;
// A noise held in such runs lies within this of one level in this many.
constexpr double HELD_LIKE_DB = 0.5;
constexpr int HELD_RUNS = 2;
// A steady band's tenth and ninetieth percentiles lie this many of its
// spreads apart (2.56 for a normal spread), with room.
constexpr double TENTHS_APART = 3.0;
// The noise under a soft passage's notes lies no higher than the passage
// in any band, but for a band's swing between stretches.
constexpr double NOTES_OVER_DB = 1.0;
// A quiet end: its frames' samples within this of the noise found there.
// Padding lies this far under the noise of the pauses, on average over
// the bands but the top, and over it in none by more than the second.
constexpr double QUIET_END_DB = 3.0;
constexpr double QUIET_END_UNDER_DB = 10.0;
constexpr double QUIET_END_OVER_DB = 1.0;
// Half its frames or more of a dither's shape or profile: a recording's
// own room noise in its lead-in, a louder one joining later, is no
// padding.
constexpr double QUIET_END_DITHER_SHARE = 0.5;
// The noise beside a gap: its frames' samples within this of its power.
constexpr double QUIET_END_BESIDE_DB = 6.0;
// Or, a louder noise there, those frames within this of each other.
constexpr double QUIET_END_ONE_DB = 3.0;

double median (std::vector<double> v)
{
   if (v.empty ())
      return 0.0;
   const size_t mid = v.size () / 2;
   std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (mid), v.end ());
   return v [mid];
}

// The median and the spread (from the median deviation, 0.6745 of a
// normal spread) of values.
std::pair<double, double> centre_and_spread (std::vector<double> v)
{
   const double centre = median (v);
   for (auto &x : v)
      x = std::fabs (x - centre);
   return { centre, median (v) / 0.6745 };
}

// Runs of consecutive frames of a sorted list, as [first, end).
std::vector<std::pair<int, int>> runs_of (const std::vector<int> &frames, int least)
{
   std::vector<std::pair<int, int>> runs;
   for (size_t i = 0; i < frames.size ();)
   {
      size_t j = i + 1;
      while (j < frames.size () && frames [j] == frames [j - 1] + 1)
         ++j;
      if (int (j - i) >= least)
         runs.emplace_back (frames [i], frames [j - 1] + 1);
      i = j;
   }
   return runs;
}

bool is_dither (Host_Gate_Ears::Padding p)
{
   using Padding = Host_Gate_Ears::Padding;
   return p == Padding::dither_16 || p == Padding::dither_24 || p == Padding::dither_scaled;
}

struct Heard
{
   const Host_Gate_Ears &ears;
   const std::vector<Host_Gate_Ears::Frame> &frames;
   std::vector<std::array<double, BANDS>> db;
   std::vector<double> score;
   std::vector<char> out;       // padding, or a fade from it
   std::vector<char> falling;   // followers still falling from a louder sound
   bool own_levels;             // the bands' own levels: no follower falls

   // Where a band's follower may still rise from the silence before the
   // file or padding, the frame is judged by the level it rises to: a
   // follower from silence reads a steady sound's level times 1 - e^(-t/a)
   // over its attack time a. A quarter of a second of noise from the
   // file's start is as steady as any other.
   // Padding besides the ears' own: frames that padding marks (1).
   // With dither_heard, the ears' dither is heard as the rest is.
   Heard (const Host_Gate_Ears &e, const std::vector<char> &padding, bool dither_heard, bool own)
      : ears (e), frames (e.frames ()), db (frames.size ()), score (frames.size (), 0.0), out (padding),
        falling (frames.size (), 0), own_levels (own)
   {
      const int n = int (frames.size ());
      const double frame_s = ears.frame_seconds ();
      int anew = 0;
      for (int f = 0; f < n; ++f)
      {
         const Host_Gate_Ears::Padding p = frames [size_t (f)].padding;
         out [size_t (f)] = out [size_t (f)] || (p != Host_Gate_Ears::Padding::none && ! (dither_heard && is_dither (p))) ? 1 : 0;
         if (out [size_t (f)])
            anew = f + 1;
         double sum = 0.0;
         for (int b = 0; b < BANDS; ++b)
         {
            double level = Host_Gate_Ears::db (frames [size_t (f)].level [size_t (b)]);
            if (! own && f < anew + ears.settled_frame (b))
            {
               const double a = ears.attack_seconds (b);
               const double t = (f - anew) * frame_s;
               const double risen = 1.0 - a / frame_s * (std::exp (-t / a) - std::exp (-(t + frame_s) / a));
               level -= Host_Gate_Ears::db (std::max (risen, 0.01));
            }
            db [size_t (f)] [size_t (b)] = level;
            sum += level;
         }
         score [size_t (f)] = sum / BANDS;
      }
      // A follower falls no faster than its release: where two bands or
      // more lie within a dB of how far they can have fallen from what
      // came before, they still fall, and the frame holds no steady sound.
      std::array<double, BANDS> floor {};
      for (int f = 0; f < n; ++f)
      {
         int at_floor = 0;
         for (int b = 0; b < BANDS; ++b)
         {
            const double level = frames [size_t (f)].level [size_t (b)];
            at_floor += out [size_t (f)] == 0 && level < FALLING * floor [size_t (b)] ? 1 : 0;
            floor [size_t (b)] = out [size_t (f)] ? 0.0
                                 : std::max (floor [size_t (b)], level) * std::exp (-frame_s / ears.release_seconds (b));
         }
         falling [size_t (f)] = at_floor >= 2 && ! own ? 1 : 0;
      }
   }

   double residual (int f, int b) const { return db [size_t (f)] [size_t (b)] - score [size_t (f)]; }

   // Band b's levels over frames first to end, in order, into v.
   void band_db (int b, int first, int end, std::vector<double> &v) const
   {
      v.clear ();
      for (int f = first; f < end; ++f)
         v.push_back (db [size_t (f)] [size_t (b)]);
   }
};

// Marks the fades from padding or the file's ends: from each end of a
// stretch of the recording, the level (the median of five frames) rises
// while it lies RISE_DB higher a quarter of a second on; the frames before
// that point that lie FADE_DB under its level, and under the quiet level
// of the rest, are the fade, when they last a quarter of a second. Returns
// how many.
int mark_fades (Heard &h, int least)
{
   const int n = int (h.frames.size ());
   int marked = 0;
   for (int a = 0; a < n;)
   {
      if (h.out [size_t (a)])
      {
         ++a;
         continue;
      }
      int b = a;
      while (b < n && ! h.out [size_t (b)])
         ++b;
      std::vector<double> level (size_t (b - a));
      for (int f = a; f < b; ++f)
         level [size_t (f - a)] = median (std::vector<double> (h.score.begin () + std::max (a, f - 2),
                                                               h.score.begin () + std::min (b, f + 3)));
      auto rises = [&] (int f, int step)
      {
         return level [size_t (f + least * step - a)] > level [size_t (f - a)] + RISE_DB;
      };
      int in = a;
      while (in + least < b && rises (in, 1))
         ++in;
      int out = b - 1;
      while (out - least > in && rises (out, -1))
         --out;
      // Under the level reached and the quiet level of the rest (its tenth
      // of the least levels): a part that dies away into the noise at the
      // end has its noise there. A follower's rise from silence is no fade:
      // a quarter of a second or more is.
      std::vector<double> rest (level.begin () + (in - a), level.begin () + (out - a) + 1);
      std::nth_element (rest.begin (), rest.begin () + std::ptrdiff_t (rest.size () / 10), rest.end ());
      const double quiet = rest [rest.size () / 10];
      for (const auto &fade : { std::make_pair (a, in), std::make_pair (out + 1, b) })
      {
         const double reached = std::min (quiet, level [size_t ((fade.first == a ? in : out) - a)]);
         int under = 0;
         for (int f = fade.first; f < fade.second; ++f)
            under += h.score [size_t (f)] < reached - FADE_DB ? 1 : 0;
         if (under < least)
            continue;
         for (int f = fade.first; f < fade.second; ++f)
            if (h.score [size_t (f)] < reached - FADE_DB)
            {
               h.out [size_t (f)] = 2;
               ++marked;
            }
      }
      a = b;
   }
   return marked;
}

// Band b's mean follower over the frames (in order), leaving out those
// where it may still be rising from the silence before the file or from
// padding, as long as others remain: it rises within four attack times (at
// a rate under 44.1 kHz, up to two seconds of the file in the low bands);
// where none remain, at the level it rises to.
// Where it may still fall from a louder sound before, the frames are left
// out already (noise_frames).
double mean_settled (const Heard &h, const std::vector<int> &frames, int b)
{
   const int rise = h.ears.settled_frame (b);
   double sum [2] = {};
   int count [2] = {};
   int anew = 0;   // where the file or the last padding gives way
   int next = 0;   // the first frame not looked at for padding
   for (const int f : frames)
   {
      for (; next < f; ++next)
         if (h.out [size_t (next)])
            anew = next + 1;
      // Where all of them may still rise, each is taken at the level
      // it rises to (Heard).
      const int kept = f < anew + rise ? 1 : 0;
      sum [0] += kept == 0 ? h.frames [size_t (f)].level [size_t (b)] : 0.0;
      count [0] += kept == 0 ? 1 : 0;
      sum [1] += std::pow (10.0, h.db [size_t (f)] [size_t (b)] / 10.0);
      ++count [1];
   }
   const int k = count [0] > 0 ? 0 : 1;
   return count [k] > 0 ? sum [k] / count [k] : 0.0;
}

std::array<double, BANDS> mean_settled (const Heard &h, const std::vector<int> &frames)
{
   std::array<double, BANDS> level {};
   for (int b = 0; b < BANDS; ++b)
      level [size_t (b)] = mean_settled (h, frames, b);
   return level;
}

// The cluster's shape: the median score and each band's median against
// it, with the widths that hold it.
struct Shape
{
   double score = 0.0;
   double score_width = 0.0;
   std::array<double, BANDS> residual {};
   std::array<double, BANDS> width {};
   std::array<double, BANDS> spread {};

   Shape (const Heard &h, const std::vector<int> &cluster)
   {
      std::vector<double> v;
      v.reserve (cluster.size ());
      for (const int f : cluster)
         v.push_back (h.score [size_t (f)]);
      const auto s = centre_and_spread (v);
      score = s.first;
      score_width = std::clamp (SPREADS * s.second, SCORE_LO_DB, SCORE_HI_DB);
      for (int b = 0; b < BANDS; ++b)
      {
         v.clear ();
         for (const int f : cluster)
            v.push_back (h.residual (f, b));
         const auto r = centre_and_spread (v);
         residual [size_t (b)] = r.first;
         spread [size_t (b)] = r.second;
         width [size_t (b)] = std::clamp (SPREADS * r.second, WIDTH_LO_DB, WIDTH_HI_DB);
      }
   }

   // Of the cluster's spectrum, at any level.
   bool alike (const Heard &h, int f) const
   {
      for (int b = 0; b < BANDS; ++b)
         if (std::fabs (h.residual (f, b) - residual [size_t (b)]) > std::max (LIKE_DB, SPREADS * spread [size_t (b)]))
            return false;
      return true;
   }

   bool holds (const Heard &h, int f) const
   {
      if (std::fabs (h.score [size_t (f)] - score) > score_width)
         return false;
      for (int b = 0; b < BANDS; ++b)
         if (std::fabs (h.residual (f, b) - residual [size_t (b)]) > width [size_t (b)])
            return false;
      return true;
   }
};

// A steady sound among frames (in order): starting from the quietest
// SEED_DB of scores that holds least frames, or the one that holds the
// most, the frames of its level and spectrum, until that settles. Empty
// where no window holds least frames.
enum class Seed
{
   quietest,
   fullest
};

std::vector<int> cluster_of (const Heard &h, const std::vector<int> &frames, int least, Seed seed = Seed::quietest)
{
   std::vector<int> by_score = frames;
   std::sort (by_score.begin (), by_score.end (), [&h] (int a, int b) { return h.score [size_t (a)] < h.score [size_t (b)]; });
   size_t lo = by_score.size ();
   size_t hi = lo;
   for (size_t first = 0, end = 0; first < by_score.size (); ++first)
   {
      end = std::max (end, first);
      while (end < by_score.size () && h.score [size_t (by_score [end])] <= h.score [size_t (by_score [first])] + SEED_DB)
         ++end;
      if (int (end - first) >= least && (lo == by_score.size () || end - first > hi - lo))
      {
         lo = first;
         hi = end;
         if (seed == Seed::quietest)
            break;
      }
   }
   if (lo == by_score.size ())
      return {};
   std::vector<int> cluster (by_score.begin () + std::ptrdiff_t (lo), by_score.begin () + std::ptrdiff_t (hi));
   std::sort (cluster.begin (), cluster.end ());
   for (int round = 0; round < 8; ++round)
   {
      const Shape shape (h, cluster);
      std::vector<int> next;
      for (const int f : frames)
         if (shape.holds (h, f))
            next.push_back (f);
      // A round that would leave too few frames keeps the last one's.
      if (next == cluster || int (next.size ()) < least)
         break;
      cluster = next;
   }
   return cluster;
}

// A noise that changes over the file: stretches of a noise of the
// cluster's spectrum at other levels.
void find_changes (const Heard &h, const Shape &shape, const std::vector<int> &noise, Host_Noise &found, int least)
{
   const double frame_s = h.ears.frame_seconds ();
   const double level_score = [&] {
      double sum = 0.0;
      for (int b = 0; b < BANDS; ++b)
         sum += Host_Gate_Ears::db (found.level [size_t (b)]);
      return sum / BANDS;
   } ();
   std::vector<int> alike;
   for (int f = 0; f < int (h.frames.size ()); ++f)
      if (! h.out [size_t (f)] && ! h.falling [size_t (f)] && shape.alike (h, f))
         alike.push_back (f);
   const auto runs = runs_of (alike, least);
   if (runs.empty ())
      return;

   auto mean_score = [&h] (int first, int end)
   {
      double sum = 0.0;
      for (int f = first; f < end; ++f)
         sum += h.score [size_t (f)];
      return sum / (end - first);
   };
   // Each run's level: the median of its quarter seconds.
   std::vector<double> level;
   for (const auto &r : runs)
   {
      std::vector<double> parts;
      for (int f = r.first; f + least <= r.second; f += least)
         parts.push_back (mean_score (f, f + least));
      level.push_back (median (parts));
   }

   // Louder: the runs LOUDER_DB or more over the level found, in one part
   // of the file; among runs at the level found, a level that moves.
   double lo = HUGE_VAL;
   double hi = -HUGE_VAL;
   size_t loudest = 0;
   for (size_t i = 0; i < runs.size (); ++i)
   {
      lo = std::min (lo, level [i]);
      if (level [i] > hi)
      {
         hi = level [i];
         loudest = i;
      }
   }
   std::vector<size_t> louder;
   double louder_seconds = 0.0;
   std::vector<double> above;
   for (size_t i = 0; i < runs.size (); ++i)
      if (level [i] >= level_score + LOUDER_DB)
      {
         louder.push_back (i);
         louder_seconds += (runs [i].second - runs [i].first) * frame_s;
         above.push_back (level [i] - level_score);
      }
   const bool among = ! louder.empty () && louder.back () - louder.front () + 1 > louder.size ();
   Host_Noise::Change c;
   if (louder_seconds >= LOUDER_SECONDS && ! among)
   {
      c.kind = Host_Noise::Change::Kind::louder;
      c.start = runs [louder.front ()].first * frame_s;
      c.end = runs [louder.back ()].second * frame_s;
      c.above_db = median (above);
      found.changes.push_back (c);
   }
   else if ((louder_seconds >= LOUDER_SECONDS && among) || hi - lo >= MOVES_DB)
   {
      c.kind = Host_Noise::Change::Kind::moves;
      c.start = runs [loudest].first * frame_s;
      c.end = runs [loudest].second * frame_s;
      c.above_db = hi - level_score;
      c.below_db = level_score - lo;
      found.changes.push_back (c);
   }

   // Pumps: the pauses (runs that hold noise-only frames) whose noise ends
   // 6 dB or more over where it starts.
   std::vector<double> rises;
   int pauses = 0;
   size_t next = 0;
   for (const auto &r : runs)
   {
      while (next < noise.size () && noise [next] < r.first)
         ++next;
      if (next == noise.size () || noise [next] >= r.second || r.second - r.first < 2 * least)
         continue;
      ++pauses;
      const double rise = mean_score (r.second - least, r.second) - mean_score (r.first, r.first + least);
      if (rise >= PUMPS_DB)
         rises.push_back (rise);
   }
   if (pauses >= PUMP_PAUSES && 2 * int (rises.size ()) > pauses)
   {
      Host_Noise::Change c;
      c.kind = Host_Noise::Change::Kind::pumps;
      c.above_db = median (rises);
      found.changes.push_back (c);
   }
}

// Where the noise was taken: its frames (in order), their runs and the
// longest.
void take_frames (Host_Noise &found, const std::vector<int> &taken, double frame_s)
{
   found.taken = taken;
   found.frames = int (taken.size ());
   found.seconds = double (taken.size ()) * frame_s;
   found.first_start = taken.front () * frame_s;
   found.last_end = (taken.back () + 1) * frame_s;
   int longest = 0;
   const auto noise_runs = runs_of (taken, 1);
   for (const auto &r : noise_runs)
      if (r.second - r.first > longest)
      {
         longest = r.second - r.first;
         found.longest_start = r.first * frame_s;
      }
   found.stretches = int (noise_runs.size ());
   found.longest_seconds = longest * frame_s;
}

// A frame's bands' own levels, their mean in dB.
double own_score (const Heard &h, int g)
{
   double score = 0.0;
   for (int b = 0; b < BANDS; ++b)
      score += Host_Gate_Ears::db (h.frames [size_t (g)].band_power [size_t (b)]) / BANDS;
   return score;
}

// The change a louder noise makes over a quieter one's level, from start
// to end: in the bands it lies LOUDER_DB or more over it, or, in all,
// louder by their median.
Host_Noise::Change louder_change (const std::array<double, BANDS> &louder, const std::array<double, BANDS> &level, double start, double end)
{
   Host_Noise::Change c;
   c.kind = Host_Noise::Change::Kind::bands;
   c.start = start;
   c.end = end;
   for (int b = 0; b < BANDS; ++b)
   {
      const double above = Host_Gate_Ears::db (louder [size_t (b)]) - Host_Gate_Ears::db (level [size_t (b)]);
      if (above >= LOUDER_DB)
      {
         c.bands.push_back (b);
         c.band_above.push_back (above);
      }
   }
   if (c.bands.size () == size_t (BANDS))
   {
      c.kind = Host_Noise::Change::Kind::louder;
      c.above_db = median (c.band_above);
      c.bands.clear ();
      c.band_above.clear ();
   }
   return c;
}

// The quieter noise of pauses too short for the followers to fall to it,
// measured by the bands' own power there (what a follower settles to),
// past each pause's first and last frame, where a part rings or starts.
// Only pauses between parts: a file's ends may hold padding.
// Taken as the noise where it lies QUIETER_DB or more under the level
// found in some band and over it in none, each pause at one level, and
// not at the level of the padding left out: the noise found is then the
// louder one, from where it was found, and told.
bool measure_where_quieter (const Heard &h, const std::vector<std::pair<int, int>> &quiet, Host_Noise &found, int least)
{
   const double frame_s = h.ears.frame_seconds ();
   std::vector<int> frames;
   std::vector<double> pause_score;
   const int n = int (h.frames.size ());
   for (const auto &r : quiet)
   {
      if (r.first == 0 || r.second >= n || h.out [size_t (r.first) - 1] || h.out [size_t (r.second)])
         continue;
      std::vector<int> in;
      std::vector<double> power;
      for (int g = r.first + 1; g < r.second - 1; ++g)
         if (! h.out [size_t (g)])
         {
            in.push_back (g);
            power.push_back (Host_Gate_Ears::db (h.frames [size_t (g)].power));
         }
      if (in.empty ())
         continue;
      const double middle = median (power);
      double score = 0.0;
      int kept = 0;
      for (size_t i = 0; i < in.size (); ++i)
         if (power [i] <= middle + QUIETER_SPREAD_DB)
         {
            frames.push_back (in [i]);
            score += own_score (h, in [i]);
            ++kept;
         }
      pause_score.push_back (score / kept);
   }
   if (int (frames.size ()) < least)
      return false;
   const double centre = median (pause_score);
   // At the level of the padding left out elsewhere (a quarter of a
   // second of it that holds a sound, not frames where digital silence
   // starts or ends), it is more of it.
   using Padding = Host_Gate_Ears::Padding;
   std::vector<double> padding_score;
   for (int g = 0; g < n; ++g)
      if (h.out [size_t (g)] == 1 && h.frames [size_t (g)].power > 0.0f && h.frames [size_t (g)].padding != Padding::silence
          && h.frames [size_t (g)].padding != Padding::offset)
         padding_score.push_back (own_score (h, g));
   if (int (padding_score.size ()) >= least && std::fabs (median (padding_score) - centre) <= QUIETER_SPREAD_DB)
      return false;
   for (const double score : pause_score)
      if (std::fabs (score - centre) > QUIETER_SPREAD_DB)
         return false;
   std::array<double, BANDS> level {};
   for (const int g : frames)
      for (int b = 0; b < BANDS; ++b)
         level [size_t (b)] += h.frames [size_t (g)].band_power [size_t (b)] / double (frames.size ());
   double under = 0.0;
   for (int b = 0; b < BANDS; ++b)
   {
      const double above = Host_Gate_Ears::db (found.level [size_t (b)]) - Host_Gate_Ears::db (level [size_t (b)]);
      if (above < -QUIETER_OVER_DB)
         return false;
      under = std::max (under, above);
   }
   if (under < QUIETER_DB)
      return false;
   const Host_Noise::Change c = louder_change (found.level, level, found.first_start, found.last_end);
   found.changes.push_back (c);
   found.level = level;
   for (const int b : c.bands)
      found.tonal_bands.erase (std::remove (found.tonal_bands.begin (), found.tonal_bands.end (), b), found.tonal_bands.end ());
   found.unsettled_bands.clear ();
   found.unsettled_high_db.clear ();
   found.own_levels = true;
   take_frames (found, frames, frame_s);
   found.pauses = int (pause_score.size ());
   return true;
}

// A noise that left, or joined after the pauses where it was quieter,
// where those pauses are too short for the followers to fall to it: told
// by their samples' power, the median of each pause's (frames under a
// part's power, a quarter of a second or more) against the noise's, or
// by a band whose follower falls in a pause after a part to under the
// level found and stays there, as a tone's that left does (falling, it
// bounds the pause's level), or by a band's own level in a lead-in from
// the file's start or padding.
void find_quieter (const Heard &h, const std::vector<int> &noise, Host_Noise &found, int least)
{
   const int n = int (h.frames.size ());
   auto db_of = [&h] (int f) { return Host_Gate_Ears::db (h.frames [size_t (f)].power); };
   std::vector<double> power;
   for (const int f : noise)
      power.push_back (db_of (f));
   if (power.empty ())
      return;
   const double noise_db = median (power);
   auto part_at = [&] (int g) { return ! h.out [size_t (g)] && db_of (g) > noise_db + PART_DB; };
   // Padding that fills a pause between two parts, a quarter of a second
   // of it or more, with none of the noise found beside it, is the
   // recording's own pause: its noise lies under
   // the dither of a coarse export there. A gap edited in keeps the noise
   // on each side, where the followers' fall into it may read as a fade.
   std::vector<char> own (size_t (n), 0);
   auto padding = [&h] (int g) { return h.out [size_t (g)] == 1; };
   int first_part = n;
   int last_part = -1;
   for (int g = 0; g < n; ++g)
      if (part_at (g))
      {
         first_part = std::min (first_part, g);
         last_part = g;
      }
   for (int a = 0; a < n;)
   {
      if (! padding (a))
      {
         ++a;
         continue;
      }
      int b = a;
      while (b < n && padding (b))
         ++b;
      power.clear ();
      for (int g = a; g < b; ++g)
         power.push_back (db_of (g));
      const double dither_db = median (power);
      // The dither past the run that the padding's bounds left out, then
      // the noise beside it, past the frame that holds both, each frame
      // near the noise's power (a rumble's swing by some dB).
      auto dither_at = [&] (int g) { return ! padding (g) && h.frames [size_t (g)].dither_like && std::fabs (db_of (g) - dither_db) <= LIKE_DB; };
      auto noise_at = [&] (int g) { return ! padding (g) && std::fabs (db_of (g) - noise_db) <= QUIETER_DB; };
      int lo = a;
      while (lo > 0 && dither_at (lo - 1))
         --lo;
      int hi = b;
      while (hi < n && dither_at (hi))
         ++hi;
      int beside = 0;
      for (int g = lo - 2; g >= 0 && noise_at (g); --g)
         ++beside;
      for (int g = hi + 1; g < n && noise_at (g); ++g)
         ++beside;
      if (b - a >= least && first_part < lo && hi <= last_part && ! padding (lo - 1) && ! padding (hi) && 2 * beside < least)
         std::fill (own.begin () + lo, own.begin () + hi, 1);
      a = b;
   }
   std::vector<std::pair<int, int>> quiet;
   std::vector<double> under;
   bool among = false;   // a pause at the noise's power between quiet ones
   bool after_quiet = false;
   // How high a band measured where its follower still fell may read.
   auto high_of = [&found] (int b)
   {
      const auto u = std::find (found.unsettled_bands.begin (), found.unsettled_bands.end (), b);
      return u == found.unsettled_bands.end () ? 0.0 : found.unsettled_high_db [size_t (u - found.unsettled_bands.begin ())];
   };
   // A pause at the noise: no band's own level, past its first and last
   // frames, lies LIKE_DB under the level found (less as high as it may
   // read). One too short for a follower to fall in (SUB's) tells nothing
   // either way.
   auto at_noise = [&] (int first, int last)
   {
      for (int b = 0; b < BANDS; ++b)
      {
         std::vector<double> own;
         for (int g = first + 1; g < last - 1; ++g)
            own.push_back (Host_Gate_Ears::db (h.frames [size_t (g)].band_power [size_t (b)]));
         if (! own.empty () && median (own) <= Host_Gate_Ears::db (found.level [size_t (b)]) - high_of (b) - LIKE_DB)
            return false;
      }
      return true;
   };
   for (int f = 0; f < n;)
   {
      // Dither-like frames far under the noise are padding left in, no
      // pause of the recording.
      auto in_pause = [&] (int g)
      {
         const double p = db_of (g);
         return own [size_t (g)]
                || (! h.out [size_t (g)] && p <= noise_db + PART_DB && ! (h.frames [size_t (g)].dither_like && p <= noise_db - PART_DB));
      };
      if (! in_pause (f))
      {
         ++f;
         continue;
      }
      int end = f;
      power.clear ();
      for (; end < n && in_pause (end); ++end)
         power.push_back (db_of (end));
      if (end - f >= least)
      {
         double by = noise_db - median (power);
         // After a part the followers fall; from the file's start or
         // padding they rise, and lie under the pause's level. They fall
         // into padding a frame early, and rise to a part so.
         const bool after_part = f > 0 && part_at (f - 1);
         const int last = end < n ? end - 1 : end;
         for (int b = 0; b < BANDS && after_part; ++b)
         {
            // Under it where the pause ends, as a noise that left stays: a
            // sound gone under a soft part alone comes back before then.
            double lowest = -HUGE_VAL;
            for (int g = std::max (f, last - END_FRAMES); g < last; ++g)
               lowest = std::max (lowest, h.db [size_t (g)] [size_t (b)]);
            by = std::max (by, Host_Gate_Ears::db (found.level [size_t (b)]) - high_of (b) - lowest);
         }
         // In a lead-in from the file's start or its padding no follower
         // falls: each band's own level, past the pause's first and last
         // frames, tells it. (Beside a gap edited in, the dither's fade
         // lies.)
         const bool from_start = (f == 0 || h.out [size_t (f) - 1]) && f < first_part;
         for (int b = 0; b < BANDS && from_start && last - f > 2; ++b)
         {
            std::vector<double> own;
            for (int g = f + 1; g < last - 1; ++g)
               own.push_back (Host_Gate_Ears::db (h.frames [size_t (g)].band_power [size_t (b)]));
            by = std::max (by, Host_Gate_Ears::db (found.level [size_t (b)]) - high_of (b) - median (own));
         }
         if (by >= QUIETER_DB)
         {
            among = among || (! quiet.empty () && ! after_quiet);
            quiet.emplace_back (f, end);
            under.push_back (by);
            after_quiet = true;
         }
         else if (at_noise (f, last))
            after_quiet = false;
      }
      f = end;
   }
   double seconds = 0.0;
   for (const auto &r : quiet)
      seconds += (r.second - r.first) * h.ears.frame_seconds ();
   if (seconds < LOUDER_SECONDS || among)
      return;
   if (found.changes.empty () && measure_where_quieter (h, quiet, found, least))
      return;
   Host_Noise::Change c;
   c.kind = Host_Noise::Change::Kind::quieter;
   c.start = quiet.front ().first * h.ears.frame_seconds ();
   c.end = quiet.back ().second * h.ears.frame_seconds ();
   c.below_db = median (under);
   found.changes.push_back (c);
}

// The lines of each pause of the cluster, heard again in long spectra.
struct Pause_Lines
{
   std::vector<float> mean;
   int blocks = 0;
   std::vector<Host_Line> lines;
   std::vector<int> tonal;   // bands where lines hold TONAL_SHARE or more
   bool change = false;      // a quarter of its lines' power or more comes and goes
};

std::vector<int> tonal_bands_of (const Host_Pause_Spectra &spectra, const std::vector<float> &mean,
                                 const std::vector<Host_Line> &lines)
{
   const auto power = spectra.band_power (mean);
   std::array<double, BANDS> in_lines {};
   for (const auto &l : lines)
      in_lines [size_t (l.band)] += l.excess;
   std::vector<int> bands;
   for (int b = 0; b < BANDS; ++b)
      if (power [size_t (b)] > 0.0 && in_lines [size_t (b)] >= TONAL_SHARE * power [size_t (b)])
         bands.push_back (b);
   return bands;
}

// A group heard, its mean kept where it holds lines: the others' are
// needed no more.
Pause_Lines pause_lines (const Host_Pause_Spectra &spectra, const Host_Pause_Spectra::Group &group)
{
   Pause_Lines pl;
   pl.blocks = group.blocks;
   if (pl.blocks == 0)
      return pl;
   pl.lines = spectra.lines (group.mean, pl.blocks);
   pl.tonal = tonal_bands_of (spectra, group.mean, pl.lines);
   // By the pause's lines, and by those of each band that lines fill.
   std::array<double, BANDS> all {};
   std::array<double, BANDS> changing {};
   std::array<int, BANDS> changing_lines {};
   for (const auto &l : pl.lines)
   {
      const bool comes_and_goes = spectra.comes_and_goes (group, l);
      all [size_t (l.band)] += l.excess;
      changing [size_t (l.band)] += comes_and_goes ? l.excess : 0.0;
      changing_lines [size_t (l.band)] += comes_and_goes ? 1 : 0;
   }
   const double all_lines = std::accumulate (all.begin (), all.end (), 0.0);
   pl.change = all_lines > 0.0 && std::accumulate (changing.begin (), changing.end (), 0.0) >= CHANGING * all_lines;
   for (const int b : pl.tonal)
      pl.change = pl.change || (changing_lines [size_t (b)] >= 2 && changing [size_t (b)] >= CHANGING_IN_BAND * all [size_t (b)]);
   if (! pl.tonal.empty ())
      pl.mean = group.mean;
   return pl;
}

// The mean spectrum of several pauses' means, each as many times as its
// blocks.
std::vector<float> mean_of (const std::vector<Pause_Lines> &of, const std::vector<int> &pauses, int bins)
{
   std::vector<double> sum (static_cast<size_t> (bins), 0.0);
   int blocks = 0;
   for (const int p : pauses)
   {
      const Pause_Lines &pl = of [size_t (p)];
      blocks += pl.blocks;
      for (int k = 0; k < bins && ! pl.mean.empty (); ++k)
         sum [size_t (k)] += double (pl.mean [size_t (k)]) * pl.blocks;
   }
   std::vector<float> mean;
   if (blocks == 0)
      return mean;
   for (const double v : sum)
      mean.push_back (float (v / blocks));
   return mean;
}

// b's line nearest to l, where it lies within the drift of a line from
// one pause to another; none where none does.
const Host_Line *line_near (const Pause_Lines &b, const Host_Line &l)
{
   const Host_Line *nearest = nullptr;
   for (const auto &x : b.lines)
      if (nearest == nullptr || std::fabs (x.at - l.at) < std::fabs (nearest->at - l.at))
         nearest = &x;
   return nearest != nullptr && std::fabs (nearest->at - l.at) <= std::max (0.5, DRIFT_SHARE * l.at) ? nearest : nullptr;
}

// Whether pause b would show line l of another, were it there as loud.
bool would_show (const Host_Pause_Spectra &spectra, const Pause_Lines &b, const Host_Line &l)
{
   const double least = spectra.least_excess (b.mean, b.blocks, l);
   return least > 0.0 && PEAK_SHARE * l.excess >= 2.0 * least;
}

// Of the lines of pause a that pause b would show, were they there as
// loud, the share by power that held (line) holds for; -1 where b would
// show none.
template <typename Held>
double share_of (const Host_Pause_Spectra &spectra, const Pause_Lines &a, const Pause_Lines &b, Held held)
{
   double would = 0.0;
   double shares = 0.0;
   for (const auto &l : a.lines)
   {
      if (! would_show (spectra, b, l))
         continue;
      would += l.excess;
      shares += held (l) ? l.excess : 0.0;
   }
   return would > 0.0 ? shares / would : -1.0;
}

// The share of a's lines that b shows.
double shown_share (const Host_Pause_Spectra &spectra, const Pause_Lines &a, const Pause_Lines &b)
{
   return share_of (spectra, a, b, [&spectra, &b] (const Host_Line &l) { return spectra.holds (b.mean, b.blocks, l); });
}

// What pause b tells of each line of pause a: shown as loud as a shows it
// (within a factor of two), as a hum's lines under a louder sound, which
// holds lines of its own; or not. Its power about a line, where it may
// waver: a line that wavers is spread the wider, the longer the mean;
// where b shows a line that drifted, about that one. Nothing where b
// would not show it, or where b is the louder there: a note of its own
// covers the line. Where b is a pause at the noise's level, too short to
// show every line as surely, one that it shows near tells too (not so
// under a part, whose own lines lie near).
enum class Tells
{
   no,
   yes,
   nothing
};

std::vector<Tells> alike_tells (const Host_Pause_Spectra &spectra, const Pause_Lines &a, const Pause_Lines &b, bool pause)
{
   std::vector<Tells> tells;
   for (const auto &l : a.lines)
   {
      const Host_Line *near = line_near (b, l);
      if (! (pause && near != nullptr) && ! would_show (spectra, b, l))
      {
         tells.push_back (Tells::nothing);
         continue;
      }
      const bool drifted = near != nullptr && spectra.holds (b.mean, b.blocks, l);
      const double here = spectra.power_about (a.mean, l.at);
      const double there = spectra.power_about (b.mean, drifted ? near->at : l.at);
      tells.push_back (there > ALIKE * here ? Tells::nothing : there * ALIKE >= here ? Tells::yes : Tells::no);
   }
   return tells;
}

// Whether two pauses hold the same lines: each shows those of the other
// that it would show, four fifths of them at least; unknown where neither
// would show any of the other's.
enum class Same
{
   no,
   yes,
   unknown
};

Same same_lines (const Host_Pause_Spectra &spectra, const Pause_Lines &a, const Pause_Lines &b)
{
   const double ab = shown_share (spectra, a, b);
   const double ba = shown_share (spectra, b, a);
   if (ab < 0.0 && ba < 0.0)
      return Same::unknown;
   return (ab < 0.0 || ab >= SAME_LINES) && (ba < 0.0 || ba >= SAME_LINES) ? Same::yes : Same::no;
}

// What the pauses' lines tell. A hum or a whine is lines that hold, block
// by block, and keep their frequencies from one pause to the next: pauses
// that hold lines, two or more, each showing the other's, are its pauses,
// and with them every pause of no lines (a hum that is off there, or too
// faint to show). Lines that come and go within a pause, or that no other
// pause holds, are notes: a soft passage in one stretch, or notes that
// change; their pauses are left out, and the noise is that of the pauses
// without lines, if any.
struct Lines_Found
{
   std::vector<char> keep;         // by pause
   std::vector<int> tonal_bands;   // of the hum's pauses, or of the notes
   int lined = 0;                  // pauses with lines
   bool notes = false;             // and no hum among them
};

Lines_Found decide_lines (const Host_Pause_Spectra &spectra, const std::vector<Pause_Lines> &of)
{
   const int pauses = int (of.size ());
   Lines_Found found;
   found.keep.assign (size_t (pauses), 1);
   std::vector<int> lined;
   for (int p = 0; p < pauses; ++p)
      if (! of [size_t (p)].tonal.empty ())
         lined.push_back (p);
   found.lined = int (lined.size ());
   if (lined.empty ())
      return found;

   // Lined pauses next to each other (among the lined ones) that show each
   // other's lines make chains; the chain of the most blocks, of two pauses
   // or more, is the hum's, and so is every other chain, or pause, that
   // shows the same lines as it. Each pause is compared once or twice: the
   // cost grows with the file's length, not with its square.
   auto same = [&spectra] (const Pause_Lines &a, const Pause_Lines &b) { return same_lines (spectra, a, b) == Same::yes; };
   auto together = [&spectra, &of] (const std::vector<int> &ps)
   {
      Pause_Lines t;
      t.mean = mean_of (of, ps, spectra.bins ());
      for (const int p : ps)
         t.blocks += of [size_t (p)].blocks;
      t.lines = spectra.lines (t.mean, t.blocks);
      return t;
   };
   std::vector<std::vector<int>> chains;
   for (const int p : lined)
   {
      if (of [size_t (p)].change)
         continue;
      if (chains.empty () || ! same (of [size_t (chains.back ().back ())], of [size_t (p)]))
         chains.emplace_back ();
      chains.back ().push_back (p);
   }
   int longest = -1;
   int most = 0;
   for (size_t c = 0; c < chains.size (); ++c)
   {
      int blocks = 0;
      for (const int p : chains [c])
         blocks += of [size_t (p)].blocks;
      if (chains [c].size () >= 2 && blocks > most)
      {
         most = blocks;
         longest = int (c);
      }
   }
   std::vector<int> shown;
   if (longest >= 0)
   {
      const Pause_Lines hum = together (chains [size_t (longest)]);
      for (size_t c = 0; c < chains.size (); ++c)
         if (int (c) == longest || same (hum, together (chains [c])))
            shown.insert (shown.end (), chains [c].begin (), chains [c].end ());
      // Lines that change from pause to pause, more of them than hold: a
      // soft chord that comes back now and then among others is no hum.
      int held = 0;
      int other = 0;
      for (const int p : lined)
         (std::find (shown.begin (), shown.end (), p) != shown.end () ? held : other) += of [size_t (p)].blocks;
      if (other > held)
      {
         shown.clear ();
         longest = -1;
      }
   }
   std::vector<char> in_hum (size_t (pauses), 0);
   for (const int p : shown)
      in_hum [size_t (p)] = 1;
   for (const int p : lined)
      if (! in_hum [size_t (p)])
         found.keep [size_t (p)] = 0;
   found.notes = longest < 0;
   if (found.notes)
   {
      // Pauses too short for a spectrum of their own may hold the notes
      // too: only those that show none are kept.
      for (int p = 0; p < pauses; ++p)
         if (of [size_t (p)].blocks == 0)
            found.keep [size_t (p)] = 0;
      shown = lined;
   }
   const auto mean = mean_of (of, shown, spectra.bins ());
   int all = 0;
   for (const int p : shown)
      all += of [size_t (p)].blocks;
   found.tonal_bands = tonal_bands_of (spectra, mean, spectra.lines (mean, all));
   return found;
}

// A hum's lines lie under the parts too, in the short pauses between
// them and under the parts themselves, as loud there; a soft passage's
// notes lie in it alone, and what lies elsewhere changes from one place to
// the next. Whether the lines of a lined pause are held, as loud, in most
// of the stretches of a second apart from it by parts that would show
// them.
enum class Held
{
   no,
   yes,
   unread
};

Held lines_held_elsewhere (const Heard &h, const Shape &shape, const std::vector<std::pair<int, int>> &runs,
                           const Pause_Lines &lined, int block_frames, const Host_Hear_Again &hear_again)
{
   const int n = int (h.frames.size ());
   // The frames apart from the cluster's runs by a part: not the rest of
   // a soft passage, whose other notes hold its lines in part.
   std::vector<char> near (size_t (n), 0);
   for (const auto &r : runs)
   {
      int first = r.first;
      while (first > 0 && h.score [size_t (first) - 1] <= shape.score + PART_DB)
         --first;
      int end = r.second;
      while (end < n && h.score [size_t (end)] <= shape.score + PART_DB)
         ++end;
      std::fill (near.begin () + first, near.begin () + end, 1);
   }
   std::vector<int> apart;
   for (int f = 0; f < n; ++f)
      if (! h.out [size_t (f)] && ! near [size_t (f)])
         apart.push_back (f);
   const int longest = std::max (block_frames, int (ELSEWHERE_SECONDS / h.ears.frame_seconds ()) / block_frames * block_frames);
   // The short pauses among the parts heard apart from them, as the bands'
   // own levels tell them (a follower falls too slowly): a part's own
   // sound covers a line that a pause shows.
   std::vector<double> own;
   for (const auto &r : runs)
      for (int f = r.first; f < r.second; ++f)
         own.push_back (own_score (h, f));
   const double own_noise = median (own);
   auto quiet = [&h, own_noise] (int f) { return own_score (h, f) <= own_noise + PART_DB; };
   std::vector<Host_Pause_Spectra::Stretch> stretches;
   std::vector<char> pauses;
   for (const auto &r : runs_of (apart, 1))
      for (int a = r.first; a < r.second;)
      {
         const bool pause = quiet (a);
         int b = a + 1;
         while (b < r.second && quiet (b) == pause)
            ++b;
         for (int first = a; first + block_frames <= b; first += longest)
         {
            stretches.push_back ({ first, std::min (b, first + longest), int (stretches.size ()) });
            pauses.push_back (pause ? 1 : 0);
         }
         a = b;
      }
   if (stretches.empty ())
      return Held::no;
   // Stretches that tell of the lines, those that show them as loud by
   // power, four fifths of it; and for each line, the stretches that show
   // it as loud and those that show it not.
   int would = 0;
   int held = 0;
   std::vector<int> line_yes (lined.lines.size (), 0);
   std::vector<int> line_no (lined.lines.size (), 0);
   const Host_Pause_Spectra *heard = nullptr;
   Host_Pause_Spectra spectra (h.ears, stretches, [&] (const Host_Pause_Spectra::Group &g) {
      if (g.blocks == 0)
         return;
      Pause_Lines there;
      there.blocks = g.blocks;
      there.mean = g.mean;
      there.lines = heard->lines (there.mean, there.blocks);
      const std::vector<Tells> tells = alike_tells (*heard, lined, there, pauses [size_t (g.group)]);
      double told = 0.0;
      double alike = 0.0;
      for (size_t i = 0; i < tells.size (); ++i)
      {
         if (tells [i] == Tells::nothing)
            continue;
         told += lined.lines [i].excess;
         alike += tells [i] == Tells::yes ? lined.lines [i].excess : 0.0;
         ++(tells [i] == Tells::yes ? line_yes : line_no) [i];
      }
      if (told > 0.0)
      {
         ++would;
         held += alike >= SAME_LINES * told ? 1 : 0;
      }
   }, block_frames);
   heard = &spectra;
   if (! hear_again (spectra))
      return Held::unread;
   // A line that more than a third of the stretches which tell of it show
   // absent is a note's, however loud a hum's lines beside it; and lines
   // that none shows as loud, covered wherever they would show, may be
   // notes too: those shown as loud hold half the lines' power at least.
   double all = 0.0;
   double shown = 0.0;
   for (size_t i = 0; i < lined.lines.size (); ++i)
   {
      if (3 * line_no [i] > line_yes [i] + line_no [i])
         return Held::no;
      all += lined.lines [i].excess;
      shown += line_yes [i] > 0 ? lined.lines [i].excess : 0.0;
   }
   return would >= 1 && 3 * held >= 2 * would && 2.0 * shown >= all ? Held::yes : Held::no;
}

// Which steady sounds, each in its runs of frames, are notes (1): a held
// chord is as steady as a noise, and a chord comes back between the gaps
// of a piece, a piano's low partials die slowly; but their lines come and
// go from one run to the next, or die away within one, where a tone's, a
// hum's or a fan's hold. The sounds lie in order, each one's runs after
// the last one's. Where the file cannot be heard again, none is.
std::vector<char> notes_among (const Heard &h, const std::vector<std::vector<std::pair<int, int>>> &sounds,
                               const Host_Hear_Again &hear_again)
{
   std::vector<char> notes (sounds.size (), 0);
   if (sounds.empty ())
      return notes;
   std::vector<Host_Pause_Spectra::Stretch> stretches;
   for (size_t i = 0; i < sounds.size (); ++i)
      for (const auto &r : sounds [i])
         stretches.push_back ({ r.first, r.second, int (i) });
   Host_Pause_Spectra spectra (h.ears, stretches, [&spectra, &notes] (const Host_Pause_Spectra::Group &g) {
      notes [size_t (g.group)] = pause_lines (spectra, g).change ? 1 : 0;
   });
   if (! hear_again (spectra))
      return std::vector<char> (sounds.size (), 0);
   return notes;
}

// Whether a pause's lines are the mains' hum: every line that holds a
// tenth of the lines' power in its band or more lies at a whole multiple
// of 50 Hz up to the twelfth, or every one of 60 Hz, within half a
// hundredth of its frequency or half a bin, one of them at the
// fundamental or its second to fourth harmonic. No note of an
// even-tempered scale lies that near 50 to 240 Hz (the nearest, two
// hundredths away).
bool mains_hum (const Host_Pause_Spectra &spectra, const Pause_Lines &pl)
{
   std::array<double, BANDS> in_band {};
   for (const auto &l : pl.lines)
      in_band [size_t (l.band)] += l.excess;
   if (pl.lines.empty ())
      return false;
   for (const double mains : { 50.0, 60.0 })
   {
      bool on = true;
      bool low = false;
      for (const auto &l : pl.lines)
      {
         if (l.excess < HUM_LINE_SHARE * in_band [size_t (l.band)])
            continue;
         const double hz = l.at * spectra.bin_hz ();
         const double k = std::round (hz / mains);
         on = on && k >= 1.0 && k <= HUM_HIGHEST_HARMONIC
              && std::fabs (hz - k * mains) <= std::max (HUM_SHARE * hz, 0.5 * spectra.bin_hz ());
         low = low || (k >= 1.0 && k <= HUM_LOW_HARMONIC);
      }
      if (on && low)
         return true;
   }
   return false;
}

// The noise's level in each band, its spread, and how far over it a frame
// of the noise lies only by chance.
struct Noise_Level
{
   std::array<double, BANDS> db {};
   std::array<double, BANDS> bound {};
   std::array<double, BANDS> spread {};
   std::array<double, BANDS> tenth {};   // the level that a tenth of the frames lie under

   Noise_Level (const Heard &h, const std::vector<int> &frames)
   {
      std::vector<double> v;
      for (int b = 0; b < BANDS; ++b)
      {
         v.clear ();
         for (const int f : frames)
            v.push_back (h.db [size_t (f)] [size_t (b)]);
         std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (v.size () / 10), v.end ());
         tenth [size_t (b)] = v.empty () ? 0.0 : v [v.size () / 10];
         const auto cs = centre_and_spread (v);
         db [size_t (b)] = cs.first;
         spread [size_t (b)] = cs.second;
         bound [size_t (b)] = std::max (EVENT_DB, EVENT_SPREADS * cs.second);
      }
   }

   // A frame stands out of the noise (a knock, a breath, a part) where a
   // band lies over its bound: over the noise's level, and over the band's
   // median in the noise's frames of the second about it, so that a noise
   // that swings slowly stands out at no point of its swing.
   bool stands_out (const Heard &h, int f) const
   {
      for (int b = 0; b < BANDS; ++b)
         if (over_bound (h, f, b))
            return true;
      return false;
   }

   bool over_bound (const Heard &h, int f, int b) const
   {
      const double at = local.empty () ? db [size_t (b)] : std::max (db [size_t (b)], double (local [size_t (f)] [size_t (b)]));
      return h.db [size_t (f)] [size_t (b)] > at + bound [size_t (b)];
   }

   // The bands' medians about each frame, over the noise's frames (in
   // order) there.
   void follow_swings (const Heard &h, const std::vector<int> &quiet)
   {
      const int n = int (h.frames.size ());
      const int reach = int (std::ceil (SWING_SECONDS / h.ears.frame_seconds ()));
      local.assign (size_t (n), {});
      std::vector<double> v;
      size_t lo = 0;
      size_t hi = 0;
      for (int f = 0; f < n; ++f)
      {
         while (lo < quiet.size () && quiet [lo] < f - reach)
            ++lo;
         while (hi < quiet.size () && quiet [hi] <= f + reach)
            ++hi;
         for (int b = 0; b < BANDS; ++b)
         {
            v.clear ();
            for (size_t k = lo; k < hi; ++k)
               v.push_back (h.db [size_t (quiet [k])] [size_t (b)]);
            local [size_t (f)] [size_t (b)] = v.empty () ? float (db [size_t (b)]) : float (median (v));
         }
      }
   }

   std::vector<std::array<float, BANDS>> local;
};

} // namespace

double host_settle_seconds (const Host_Gate_Ears &ears, int band, double start, double noise)
{
   const double over = start - noise;
   return over > SETTLED * noise && noise > 0.0 ? ears.release_seconds (band) * std::log (over / (SETTLED * noise)) : 0.0;
}

double host_settle_seconds (const Host_Gate_Ears &ears, const std::array<float, Host_Noise::BANDS> &start,
                            const std::array<double, Host_Noise::BANDS> &noise)
{
   double longest = 0.0;
   for (int b = 0; b < BANDS; ++b)
      longest = std::max (longest, host_settle_seconds (ears, b, start [size_t (b)], noise [size_t (b)]));
   return longest;
}

namespace
{

// The noise's frames: each pause kept, whole from its first frame of the
// cluster to its last, but for frames where a band stands out of the noise
// (a knock, a breath) and, after a louder frame, those where a follower
// may still fall from it, band by band. A band's level is not cut where it
// lies high by chance, so that its mean is the noise's, not that of its
// quiet moments.
struct Noise_Frames
{
   std::array<std::vector<int>, BANDS> band;   // where each band has settled
   std::vector<int> all;                       // where every band that settles has
   // The bands that settle nowhere for a quarter of a second (SUB, slowest
   // to fall, where the parts come within a second or so of each other):
   // each is taken at the ends of the pauses where its fall has gone
   // furthest, and may lie that far over the noise there.
   std::vector<int> unsettled;
   std::array<double, BANDS> lowest {};
   std::array<double, BANDS> high_db {};
};

// The end of a pause, a quarter of a second at most, in one band: its
// level and how far over the noise the follower may still lie there, by
// its fall from the frame after the part, or from the level it rose to.
struct Pause_End
{
   double level = 0.0;
   double over = 0.0;
   int frames = 0;
};

// Where the fall has gone furthest: the ends within half a dB of the
// least bound, their mean level, and the most that may lie over the noise.
std::pair<double, double> lowest_end (const std::vector<Pause_End> &ends)
{
   auto bound = [] (const Pause_End &e) { return Host_Gate_Ears::db (e.level) - Host_Gate_Ears::db (std::max (e.level - e.over, 1e-3 * e.level)); };
   double least = HUGE_VAL;
   for (const auto &e : ends)
      least = std::min (least, bound (e));
   double sum = 0.0;
   int frames = 0;
   double most = 0.0;
   for (const auto &e : ends)
      if (bound (e) <= least + 0.5)
      {
         sum += e.level * e.frames;
         frames += e.frames;
         most = std::max (most, bound (e));
      }
   return { frames > 0 ? sum / frames : 0.0, most };
}

Noise_Frames noise_frames (const Heard &h, const std::vector<std::pair<int, int>> &runs, const std::vector<int> &run_pause,
                           const std::vector<char> &keep, const Noise_Level &level, int least)
{
   const int n = int (h.frames.size ());
   const double frame_s = h.ears.frame_seconds ();
   auto power = [&h] (int f, int b) { return std::pow (10.0, h.db [size_t (f)] [size_t (b)] / 10.0); };
   // The bands' levels and where they settle, each from the other, from
   // under: where most frames of the pauses lie on a follower's fall, their
   // median lies over the noise, and a fall to it would seem to end sooner
   // than it does.
   std::array<double, BANDS> noise {};
   for (int b = 0; b < BANDS; ++b)
      noise [size_t (b)] = std::pow (10.0, level.tenth [size_t (b)] / 10.0);
   Noise_Frames out;
   for (int round = 0; round < 5; ++round)
   {
      for (auto &v : out.band)
         v.clear ();
      std::vector<int> heard;                       // frames of the pauses that stand out of nothing
      std::vector<std::array<int, BANDS>> skips;    // where each band settles, for each
      std::array<std::vector<Pause_End>, BANDS> ends;
      int reached = 0;   // the end of the last pause
      for (size_t i = 0; i < runs.size ();)
      {
         const int pause = run_pause [i];
         size_t j = i;
         while (j < runs.size () && run_pause [j] == pause)
            ++j;
         if (! keep [size_t (pause)])
         {
            i = j;
            continue;
         }
         // From the frame after the last that stands out before the pause:
         // the cluster may start where a slow follower still falls, or
         // where a band lies high by chance.
         int from = runs [i].first;
         while (from > reached && ! h.out [size_t (from) - 1] && ! level.stands_out (h, from - 1))
            --from;
         // To the frame before the next that stands out: the cluster's
         // shape leaves out the frames where a band lies high by chance,
         // and a pause cut there would hold too few of them.
         int to = runs [j - 1].second;
         const int next_pause = j < runs.size () ? runs [j].first : n;
         while (to < next_pause && ! h.out [size_t (to)] && ! level.stands_out (h, to))
            ++to;
         reached = to;
         std::array<int, BANDS> skip_to {};
         std::array<double, BANDS> start {};   // the follower after the louder frame
         int since = from;
         std::vector<int> run;                 // heard since then
         auto end_run = [&] ()
         {
            const size_t first = run.size () > size_t (least) ? run.size () - size_t (least) : 0;
            for (int b = 0; b < BANDS && first < run.size (); ++b)
            {
               Pause_End e;
               for (size_t k = first; k < run.size (); ++k)
               {
                  e.level += power (run [k], b);
                  e.over += start [size_t (b)] * std::exp (-(run [k] - since) * frame_s / h.ears.release_seconds (b));
               }
               e.frames = int (run.size () - first);
               e.level /= e.frames;
               e.over /= e.frames;
               ends [size_t (b)].push_back (e);
            }
            run.clear ();
         };
         bool taken = false;   // the frame before
         for (int f = from; f < to; ++f)
         {
            if (h.out [size_t (f)] || level.stands_out (h, f))
            {
               taken = false;
               continue;
            }
            // After a frame that stands out of the noise.
            // Its fall is timed from the louder frame's level where the
            // part lifts a band PART_DB or more over the noise; where less,
            // but over its bound, as from PART_DB over it; where under, the
            // band holds the noise. A fall timed from a level that the
            // noise's own swings move would leave out more of the frames
            // where the noise lies high by chance.
            if (! taken && f > 0 && ! h.out [size_t (f) - 1] && level.stands_out (h, f - 1))
            {
               end_run ();
               since = f - 1;
               for (int b = 0; b < BANDS; ++b)
               {
                  const double n_b = noise [size_t (b)];
                  const double at = h.frames [size_t (f) - 1].level [size_t (b)];
                  start [size_t (b)] = level.over_bound (h, f - 1, b) ? std::max (at, n_b * PART_POWER) : at;
                  skip_to [size_t (b)] = h.own_levels ? f
                                                      : since + int (std::ceil (host_settle_seconds (h.ears, b, start [size_t (b)], n_b) / frame_s));
               }
            }
            taken = true;
            run.push_back (f);
            heard.push_back (f);
            skips.push_back (skip_to);
            for (int b = 0; b < BANDS; ++b)
               if (f >= skip_to [size_t (b)])
                  out.band [size_t (b)].push_back (f);
         }
         end_run ();
         i = j;
      }
      out.unsettled.clear ();
      out.all.clear ();
      for (int b = 0; b < BANDS; ++b)
      {
         const bool settles = int (out.band [size_t (b)].size ()) >= least;
         if (! settles)
            out.unsettled.push_back (b);
         const auto lowest = settles ? std::make_pair (0.0, 0.0) : lowest_end (ends [size_t (b)]);
         out.lowest [size_t (b)] = lowest.first;
         out.high_db [size_t (b)] = lowest.second;
         const double mean = settles ? mean_settled (h, out.band [size_t (b)], b) : lowest.first;
         if (mean > 0.0)
            noise [size_t (b)] = mean;
      }
      // Where every band that settles has.
      for (size_t k = 0; k < heard.size (); ++k)
      {
         bool settled = true;
         for (int b = 0; b < BANDS; ++b)
            settled = settled && (int (out.band [size_t (b)].size ()) < least || heard [k] >= skips [k] [size_t (b)]);
         if (settled)
            out.all.push_back (heard [k]);
      }
   }
   return out;
}

// Bands whose noise changes on their own (a hum that switches on, a
// rumble that comes and goes): in runs of frames where most bands lie at
// the noise's level, a band that stays steady 5 dB or more over it, and
// four times as far as the noise's own pauses lie apart in it.
void find_band_changes (const Heard &h, const std::vector<int> &noise, Host_Noise &found, int least,
                        const Host_Hear_Again &hear_again)
{
   const int n = int (h.frames.size ());
   const double frame_s = h.ears.frame_seconds ();
   const Noise_Level level (h, noise);
   // How far the noise's own pauses lie apart in each band: a rumble low
   // in the spectrum swings by some dB from one second to the next, and a
   // pause as far from the rest by chance is no change.
   std::array<double, BANDS> apart {};
   {
      const auto noise_runs = runs_of (noise, least);
      std::vector<double> medians;
      std::vector<double> v;
      for (int b = 0; b < BANDS; ++b)
      {
         medians.clear ();
         for (const auto &r : noise_runs)
         {
            h.band_db (b, r.first, r.second, v);
            medians.push_back (median (v));
         }
         apart [size_t (b)] = medians.size () >= 3 ? centre_and_spread (medians).second : 0.0;
      }
   }
   // Frames of the wanted parts, whose level over the bands stands 10 dB
   // over the noise's (a tone burst in a band or two too), are none.
   double noise_score = 0.0;
   for (const double d : level.db)
      noise_score += d / BANDS;
   std::vector<int> quiet;
   for (int f = 0; f < n; ++f)
   {
      if (h.out [size_t (f)] || h.score [size_t (f)] > noise_score + PART_DB)
         continue;
      int at_noise = 0;
      for (int b = 0; b < BANDS; ++b)
         at_noise += h.db [size_t (f)] [size_t (b)] <= level.db [size_t (b)] + level.bound [size_t (b)] ? 1 : 0;
      if (2 * at_noise >= BANDS)
         quiet.push_back (f);
   }
   // Each band's quiet runs in order: 1 where it stands steady over the
   // noise, 0 where it lies at it, and where and how far.
   struct Run_Over
   {
      int first = 0;
      int end = 0;
      double above = 0.0;
   };
   std::array<std::vector<Run_Over>, BANDS> over;
   std::array<std::vector<char>, BANDS> states;
   std::vector<double> v;
   std::vector<double> part;
   for (const auto &r : runs_of (quiet, least))
      for (int b = 0; b < BANDS; ++b)
      {
         h.band_db (b, r.first, r.second, v);
         const auto cs = centre_and_spread (v);
         const double bound = level.db [size_t (b)] + level.bound [size_t (b)];
         // Steady over the noise nearly throughout the run: a tone that
         // beats on and off in one band, as a wanted part may, is not.
         std::sort (v.begin (), v.end ());
         const double low = v [v.size () / 10];
         const double high = v [v.size () - 1 - v.size () / 10];
         if (low < level.db [size_t (b)] + std::max (LOUDER_DB, EVENT_SPREADS * apart [size_t (b)])
             || high - low > std::max (STEADY_DB, 1.5 * level.spread [size_t (b)]) * TENTHS_APART)
         {
            if (cs.first <= bound)
               states [size_t (b)].push_back (0);
            continue;
         }
         const int third = (r.second - r.first) / 3;
         h.band_db (b, r.first, r.first + third, part);
         const double early = median (part);
         h.band_db (b, r.second - third, r.second, part);
         const double late = median (part);
         if (std::fabs (late - early) > DRIFT_DB)
            continue;
         // Where in the run the band lies over the noise's bound: nowhere,
         // where that bound, four of the noise's own spreads, lies over the
         // run's steady level.
         Run_Over o;
         o.first = r.first;
         o.end = r.second;
         while (o.first < o.end && h.db [size_t (o.first)] [size_t (b)] <= bound)
            ++o.first;
         while (o.end > o.first && h.db [size_t (o.end) - 1] [size_t (b)] <= bound)
            --o.end;
         if (o.first == o.end)
         {
            states [size_t (b)].push_back (0);
            continue;
         }
         o.above = cs.first - level.db [size_t (b)];
         over [size_t (b)].push_back (o);
         states [size_t (b)].push_back (1);
      }
   // A band over the noise in one part of the file is louder there; over it
   // in pauses among others at it, its level moves, and is told where it
   // moves by 8 dB or more.
   std::array<Host_Noise::Change, 2> changes;
   for (auto &c : changes)
   {
      c.kind = Host_Noise::Change::Kind::bands;
      c.start = HUGE_VAL;
   }
   changes [1].moves = true;
   // Where each lies, as a sound that may be notes: the frames of its
   // bands' runs over the noise.
   std::array<std::vector<char>, 2> sounds;
   for (auto &s : sounds)
      s.assign (size_t (n), 0);
   for (int b = 0; b < BANDS; ++b)
   {
      const auto &o = over [size_t (b)];
      double seconds = 0.0;
      for (const auto &r : o)
         seconds += (r.end - r.first) * frame_s;
      if (seconds < LOUDER_SECONDS)
         continue;
      const auto &st = states [size_t (b)];
      const auto first_over = std::find (st.begin (), st.end (), 1);
      const auto last_over = std::find (st.rbegin (), st.rend (), 1).base ();
      const bool among = std::find (first_over, last_over, 0) != last_over;
      std::vector<double> above;
      const Run_Over *loudest = &o.front ();
      for (const auto &r : o)
      {
         above.push_back (r.above);
         loudest = r.above > loudest->above ? &r : loudest;
      }
      if (among && loudest->above < MOVES_DB)
         continue;
      Host_Noise::Change &c = changes [among ? 1 : 0];
      for (const auto &r : o)
         if (! among || &r == loudest)
            std::fill (sounds [among ? 1 : 0].begin () + r.first, sounds [among ? 1 : 0].begin () + r.end, 1);
      c.bands.push_back (b);
      c.band_above.push_back (among ? loudest->above : median (above));
      c.start = std::min (c.start, (among ? loudest->first : o.front ().first) * frame_s);
      c.end = std::max (c.end, (among ? loudest->end : o.back ().end) * frame_s);
   }
   for (auto &c : changes)
      if (! c.bands.empty ())
      {
         // The other bands that lie ALSO_DB or more over the noise there,
         // so that thresholds at the change's levels take it whole.
         std::vector<double> there;
         for (int b = 0; b < BANDS; ++b)
         {
            if (std::find (c.bands.begin (), c.bands.end (), b) != c.bands.end ())
               continue;
            there.clear ();
            for (const int f : quiet)
               if (f * frame_s >= c.start && f * frame_s < c.end)
                  there.push_back (h.db [size_t (f)] [size_t (b)]);
            const double above = median (there) - level.db [size_t (b)];
            if (! there.empty () && above >= ALSO_DB)
            {
               const auto at = std::upper_bound (c.bands.begin (), c.bands.end (), b);
               c.band_above.insert (c.band_above.begin () + (at - c.bands.begin ()), above);
               c.bands.insert (at, b);
            }
         }
         c.above_db = *std::max_element (c.band_above.begin (), c.band_above.end ());
      }
   std::vector<std::vector<std::pair<int, int>>> told;
   std::vector<int> which;
   for (int i = 0; i < 2; ++i)
   {
      if (changes [size_t (i)].bands.empty ())
         continue;
      std::vector<int> frames;
      for (int f = 0; f < n; ++f)
         if (sounds [size_t (i)] [size_t (f)])
            frames.push_back (f);
      told.push_back (runs_of (frames, 1));
      which.push_back (i);
   }
   // Each heard on its own: the runs of one may lie among the other's.
   for (size_t k = 0; k < told.size (); ++k)
      if (! notes_among (h, { told [k] }, hear_again) [0])
         found.changes.push_back (changes [size_t (which [k])]);
}

// A run of frames at a level, and the runs of those at one level (a noise
// held from pause to pause): within HELD_LIKE_DB of their median level,
// that level, and how long they hold in all.
struct Held_Run
{
   int first;
   int end;
   double db;
};

struct One_Level
{
   std::vector<Held_Run> runs;
   double db = 0.0;
   double seconds = 0.0;
};

One_Level at_one_level (const std::vector<Held_Run> &held, double frame_s)
{
   One_Level out;
   std::vector<double> dbs;
   for (const auto &r : held)
      dbs.push_back (r.db);
   out.db = median (dbs);
   for (const auto &r : held)
      if (std::fabs (r.db - out.db) <= HELD_LIKE_DB)
      {
         out.runs.push_back (r);
         out.seconds += (r.end - r.first) * frame_s;
      }
   return out;
}

// A noise that joins in some bands, told where the pauses are too short
// for the followers of the others to fall from the parts (a second or
// more to a noise 90 dB under them): runs of frames in which every band
// holds, lies at the noise or falls fast, one of them falling throughout,
// as from the part before, in which a band lies steady
// LOUDER_DB or more over the noise. A noise holds its level from pause to
// pause, a note that dies away does not: two runs or more, most of those
// it holds in and of those between them, within half a dB of one level.
void find_held_in_short_pauses (const Heard &h, const std::vector<int> &noise, Host_Noise &found, int least)
{
   const int n = int (h.frames.size ());
   const double frame_s = h.ears.frame_seconds ();
   const Noise_Level level (h, noise);
   // Per frame, the bands that fall fast; none where a band does neither.
   std::vector<unsigned> fast (size_t (n), 0u);
   for (int f = 1; f < n; ++f)
   {
      if (h.out [size_t (f)] || h.out [size_t (f - 1)])
         continue;
      // Each band holds, lies at the noise, or falls fast; a note that
      // dies away falls slower.
      bool other = false;
      unsigned falls = 0u;
      for (int b = 0; b < BANDS && ! other; ++b)
      {
         const double step = h.db [size_t (f)] [size_t (b)] - h.db [size_t (f - 1)] [size_t (b)];
         if (step <= -FALLS_DB)
            falls |= 1u << b;
         else
            other = std::fabs (step) > std::max (STILL_DB, SPREADS * level.spread [size_t (b)])
                    && h.db [size_t (f)] [size_t (b)] > level.db [size_t (b)] + level.bound [size_t (b)];
      }
      fast [size_t (f)] = other ? 0u : falls;
   }
   // Runs in which one band falls fast throughout, as from the part before.
   std::vector<std::pair<int, int>> runs;
   for (int f = 0; f < n;)
   {
      unsigned common = fast [size_t (f)];
      int end = f;
      while (end < n && (common & fast [size_t (end)]) != 0u)
         common &= fast [size_t (end++)];
      if (end - f >= least)
         runs.emplace_back (f, end);
      f = std::max (end, f + 1);
   }
   Host_Noise::Change c;
   c.kind = Host_Noise::Change::Kind::bands;
   c.start = HUGE_VAL;
   std::vector<double> v;
   for (int b = 0; b < BANDS; ++b)
   {
      // A slow follower holds a part's level through the dips between its
      // syllables or notes, swinging with them: a noise lies PART_DB or
      // more under the parts, or holds within half a dB, as a tone does,
      // at any level up to theirs (a 100 Hz tone fills SUB as speech does).
      v.clear ();
      for (int f = 0; f < n; ++f)
         if (! h.out [size_t (f)])
            v.push_back (h.db [size_t (f)] [size_t (b)]);
      if (v.empty ())
         continue;
      std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (v.size () * 9 / 10), v.end ());
      const double parts = v [v.size () * 9 / 10];
      std::vector<Held_Run> held;
      std::vector<double> part;
      for (const auto &r : runs)
      {
         // From where the band itself has stopped falling fast from the
         // part before: a tone that joined holds under the part's tail.
         int first = r.first;
         while (first < r.second && (fast [size_t (first)] >> b & 1u) != 0u)
            ++first;
         if (r.second - first < least)
            continue;
         // Neither falling nor rising from its first third to its last, as
         // a slow follower falls.
         const int third = (r.second - first) / 3;
         h.band_db (b, first, first + third, part);
         const double early = median (part);
         h.band_db (b, r.second - third, r.second, part);
         if (std::fabs (median (part) - early) > STEADY_DB)
            continue;
         h.band_db (b, first, r.second, v);
         std::sort (v.begin (), v.end ());
         const double low = v [v.size () / 10];
         const double high = v [v.size () - 1 - v.size () / 10];
         if (low >= level.db [size_t (b)] + std::max (LOUDER_DB, EVENT_SPREADS * level.spread [size_t (b)])
             && (high <= parts - PART_DB || high - low <= HELD_LIKE_DB)
             && high - low <= std::max (STEADY_DB, 1.5 * level.spread [size_t (b)]) * TENTHS_APART)
            held.push_back ({ first, r.second, median (v) });
      }
      if (int (held.size ()) < HELD_RUNS)
         continue;
      const One_Level level_held = at_one_level (held, frame_s);
      const auto &alike = level_held.runs;
      const double at = level_held.db;
      if (int (alike.size ()) < HELD_RUNS || 2 * alike.size () < held.size () || level_held.seconds < LOUDER_SECONDS)
         continue;
      // And in most of the runs from where it is first heard to where it
      // is last: a noise that joined lies in every pause after.
      size_t among = 0;
      for (const auto &r : runs)
         among += r.first >= alike.front ().first && r.second <= alike.back ().end ? 1 : 0;
      if (2 * alike.size () < among)
         continue;
      c.bands.push_back (b);
      c.band_above.push_back (at - level.db [size_t (b)]);
      c.start = std::min (c.start, alike.front ().first * frame_s);
      c.end = std::max (c.end, alike.back ().end * frame_s);
   }
   if (c.bands.empty ())
      return;
   // Told once: a change found already there says it.
   for (const auto &o : found.changes)
      if (o.start < c.end && c.start < o.end)
         return;
   c.above_db = *std::max_element (c.band_above.begin (), c.band_above.end ());
   found.changes.push_back (c);
}

// A noise that joins or leaves so loud, over pauses so short, that the
// followers fall from the parts through the whole of each (at a high rate
// a second or more to a hiss 30 dB under them): told by its samples'
// power, which holds at one level from the first frame after a part,
// LOUDER_DB or more over the noise's, in two runs or more of a quarter of
// a second between parts (a voice's or a note's swings over half a dB
// there).
void find_louder_by_power (const Heard &h, const std::vector<int> &noise, Host_Noise &found, int least)
{
   const int n = int (h.frames.size ());
   const double frame_s = h.ears.frame_seconds ();
   std::vector<double> power;
   std::vector<char> in_noise (size_t (n), 0);
   for (const int f : noise)
   {
      power.push_back (Host_Gate_Ears::db (h.frames [size_t (f)].power));
      in_noise [size_t (f)] = 1;
   }
   if (power.empty ())
      return;
   const double noise_db = median (power);
   std::vector<Held_Run> held;
   for (int f = 0; f < n;)
   {
      if (h.out [size_t (f)] || in_noise [size_t (f)])
      {
         ++f;
         continue;
      }
      const double at = Host_Gate_Ears::db (h.frames [size_t (f)].power);
      int end = f + 1;
      while (end < n && ! h.out [size_t (end)] && ! in_noise [size_t (end)]
             && std::fabs (Host_Gate_Ears::db (h.frames [size_t (end)].power) - at) <= HELD_LIKE_DB)
         ++end;
      // A pause between parts that stand PART_DB over it, not a held
      // chord between others.
      auto part_beside = [&] (int g)
      { return g < 0 || g >= n || h.out [size_t (g)] || Host_Gate_Ears::db (h.frames [size_t (g)].power) >= at + PART_DB; };
      if (end - f >= least && at >= noise_db + LOUDER_DB && part_beside (f - 1) && part_beside (end))
         held.push_back ({ f, end, at });
      f = end;
   }
   if (int (held.size ()) < HELD_RUNS)
      return;
   const One_Level level_held = at_one_level (held, frame_s);
   const auto &alike = level_held.runs;
   const double at = level_held.db;
   if (int (alike.size ()) < HELD_RUNS || level_held.seconds < LOUDER_SECONDS)
      return;
   Host_Noise::Change c;
   c.kind = Host_Noise::Change::Kind::louder;
   c.start = alike.front ().first * frame_s;
   c.end = alike.back ().end * frame_s;
   c.above_db = at - noise_db;
   // Told once: a change found already there says it.
   for (const auto &o : found.changes)
      if (o.start < c.end && c.start < o.end)
         return;
   found.changes.push_back (c);
}

// A noise of a spectrum of its own that joins or leaves, at any level, up
// to that of the parts: a stretch of the file that holds no pause of the
// noise found, in which a steady sound lies for a quarter of a second or
// more, some of its bands LOUDER_DB or more over the noise's, with a part
// between it and the noise found. A noise is as steady from frame to frame as the
// noise found; speech and notes are not.
void find_joined (const Heard &h, const std::vector<int> &noise, const std::vector<char> &in_noise, Host_Noise &found,
                  int least, const Host_Hear_Again &hear_again)
{
   const Noise_Level level (h, noise);
   const int n = int (h.frames.size ());
   const double frame_s = h.ears.frame_seconds ();
   std::vector<int> span;
   std::vector<int> steady_span;
   // Such frames in a run long enough for a noise, not a held vowel.
   const int louder_frames = int (std::ceil (LOUDER_SECONDS / frame_s));
   std::vector<double> v;
   // Frames in a quarter of a second whose bands each hold as steady as a
   // noise's: in short pauses, a loud noise's frames lie among those of the
   // parts at its level, where no cluster of the span's levels holds them.
   std::vector<char> steady_frame (size_t (n), 0);
   {
      std::array<double, BANDS> apart {};
      for (int b = 0; b < BANDS; ++b)
         apart [size_t (b)] = std::max (STEADY_DB, 1.5 * level.spread [size_t (b)]) * TENTHS_APART;
      for (int f = 0; f + least <= n; ++f)
      {
         bool steady = true;
         for (int g = f; g < f + least && steady; ++g)
            steady = ! h.out [size_t (g)] && ! h.falling [size_t (g)] && ! in_noise [size_t (g)];
         for (int b = 0; b < BANDS && steady; ++b)
         {
            double lo = HUGE_VAL;
            double hi = -HUGE_VAL;
            for (int g = f; g < f + least; ++g)
            {
               lo = std::min (lo, h.db [size_t (g)] [size_t (b)]);
               hi = std::max (hi, h.db [size_t (g)] [size_t (b)]);
            }
            steady = hi - lo <= apart [size_t (b)];
         }
         if (steady)
            std::fill (steady_frame.begin () + f, steady_frame.begin () + f + least, 1);
      }
   }
   // The steady sound of the span from lo to hi, between the noise found
   // or the file's ends and padding, from the seed given, where it is a
   // change: the change and its frames.
   struct Found
   {
      Host_Noise::Change change;
      int frames = 0;
      std::vector<std::pair<int, int>> runs;
   };
   auto look = [&] (int lo, int hi, const std::vector<int> &among, Seed seed, int shortest) -> Found
   {
      const Found none;
      const std::vector<int> steady = cluster_of (h, among, least, seed);
      if (steady.empty ())
         return none;
      const Noise_Level its (h, steady);
      // A part stands out of it in a band for a quarter of a second or
      // more: the click where a tone starts or stops rings a frame or two.
      auto part_between = [&] (int first, int end)
      {
         int run = 0;
         for (int f = first; f < end && run < least; ++f)
         {
            bool over = false;
            for (int b = 0; b < BANDS && ! over; ++b)
               over = h.db [size_t (f)] [size_t (b)] > its.db [size_t (b)] + PART_DB;
            run = over ? run + 1 : 0;
         }
         return run >= least;
      };
      // A noise as loud as the parts, which they hardly stand out of, is
      // absent from some of the stretch instead: a band lies PART_DB or more
      // under it for a quarter second of frames whose followers do not
      // fall, before it joined or after it left.
      auto absent_between = [&] (int first, int end)
      {
         int run = 0;
         for (int f = first; f < end && run < least; ++f)
         {
            if (h.falling [size_t (f)])
               continue;
            bool under = false;
            for (int b = 0; b < BANDS && ! under; ++b)
               under = h.db [size_t (f)] [size_t (b)] < its.db [size_t (b)] - PART_DB;
            run = under ? run + 1 : 0;
         }
         return run >= least;
      };
      // A noise so loud that the parts hardly stand out of it, that joined
      // or left within a pause of the noise found, lies PART_DB or more
      // over the noise there in some band, where the stretch starts or
      // ends at that pause.
      auto absent_beside = [&] ()
      {
         if (! ((lo > 0 && in_noise [size_t (lo) - 1]) || (hi < n && in_noise [size_t (hi)])))
            return false;
         for (int b = 0; b < BANDS; ++b)
            if (its.db [size_t (b)] >= Host_Gate_Ears::db (found.level [size_t (b)]) + PART_DB)
               return true;
         return false;
      };
      const auto steady_runs = runs_of (steady, least);
      std::vector<std::pair<int, int>> kept;
      for (const auto &r : steady_runs)
      {
         // Steady, and neither rising nor falling from its first third to
         // its last, as the flank of a burst does.
         bool held = true;
         const int third = (r.second - r.first) / 3;
         std::vector<double> part;
         for (int b = 0; b < BANDS && held; ++b)
         {
            h.band_db (b, r.first, r.first + third, part);
            const double early = median (part);
            h.band_db (b, r.second - third, r.second, part);
            const double late = median (part);
            h.band_db (b, r.first, r.second, v);
            std::sort (v.begin (), v.end ());
            held = v [v.size () - 1 - v.size () / 10] - v [v.size () / 10]
                      <= std::max (STEADY_DB, 1.5 * level.spread [size_t (b)]) * TENTHS_APART
                   && std::fabs (late - early) <= DRIFT_DB;
         }
         if (held)
            kept.push_back (r);
      }
      // With parts that stand out of it in its stretch: a tone burst
      // between two pauses of the noise is a part of its own, however
      // steady. Or, where it lies in two runs or more (a held note lies in
      // one), absent from some of the stretch; or, held steady in two runs
      // or more, absent from the pause of the noise beside it.
      if (! part_between (lo, hi) && ! (steady_runs.size () >= 2 && absent_between (lo, hi))
          && ! (kept.size () >= 2 && absent_beside ()))
         return none;
      int frames = 0;
      for (const auto &r : kept)
         frames += r.second - r.first;
      if (frames < shortest)
         return none;
      Host_Noise::Change c;
      c.kind = Host_Noise::Change::Kind::bands;
      c.start = kept.front ().first * frame_s;
      c.end = kept.back ().second * frame_s;
      for (const auto &o : found.changes)
         if (o.start < c.end && c.start < o.end)
            return none;
      // Its bands LOUDER_DB or more over the noise, and where there is one,
      // those ALSO_DB or more, so that thresholds at its levels take it
      // whole.
      // A band's own swings, four of its spreads, are no change.
      bool louder = false;
      for (int b = 0; b < BANDS; ++b)
         louder = louder || its.db [size_t (b)] - Host_Gate_Ears::db (found.level [size_t (b)])
                               >= std::max (LOUDER_DB, EVENT_SPREADS * level.spread [size_t (b)]);
      for (int b = 0; b < BANDS && louder; ++b)
      {
         const double above = its.db [size_t (b)] - Host_Gate_Ears::db (found.level [size_t (b)]);
         if (above >= ALSO_DB)
         {
            c.bands.push_back (b);
            c.band_above.push_back (above);
         }
      }
      if (c.bands.empty ())
         return none;
      c.above_db = *std::max_element (c.band_above.begin (), c.band_above.end ());
      return Found { c, frames, kept };
   };
   std::vector<Found> joined;
   int lo = 0;
   for (int f = 0; f <= n; ++f)
   {
      if (f == n || h.out [size_t (f)] || in_noise [size_t (f)])
      {
         // The joined noise lies under the parts, its pauses the span's
         // quietest frames; where the parts lie under it, its frames are
         // the most; where both are a change, the one that fills more of
         // the span.
         if (f > lo)
         {
            // Such a sound only where the span meets the file's ends or
            // padding, in the lead-in or the tail that no part shares: a
            // pad's chord holds as steady between parts.
            const bool opens = lo == 0 || h.out [size_t (lo) - 1];
            const bool closes = f == n || h.out [size_t (f)];
            std::vector<int> at_ends;
            for (const auto &r : runs_of (steady_span, 1))
               if ((opens && r.first <= lo + least) || (closes && r.second >= f - least))
                  for (int g = r.first; g < r.second; ++g)
                     at_ends.push_back (g);
            Found told;
            for (const auto *among : { &span, &at_ends })
               for (const Seed seed : { Seed::quietest, Seed::fullest })
               {
                  const Found tried = look (lo, f, *among, seed, among == &span ? least : louder_frames);
                  if (tried.frames > told.frames)
                     told = tried;
               }
            if (told.frames > 0)
               joined.push_back (told);
         }
         span.clear ();
         steady_span.clear ();
         lo = f + 1;
         continue;
      }
      if (! h.falling [size_t (f)])
         span.push_back (f);
      if (steady_frame [size_t (f)])
         steady_span.push_back (f);
   }
   std::vector<std::vector<std::pair<int, int>>> sounds;
   for (const auto &j : joined)
      sounds.push_back (j.runs);
   const std::vector<char> notes = notes_among (h, sounds, hear_again);
   for (size_t i = 0; i < joined.size (); ++i)
      if (! notes [i])
         found.changes.push_back (joined [i].change);
}

} // namespace

Host_Tones host_tones (const Host_Pause_Spectra &spectra, const Host_Pause_Spectra::Group &group)
{
   const Pause_Lines heard = pause_lines (spectra, group);
   return { heard.tonal, heard.change, heard.blocks };
}

int host_least_noise_frames (const Host_Gate_Ears &ears)
{
   return std::max (RUN_FRAMES, int (std::ceil (LEAST_SECONDS / ears.frame_seconds ())));
}

namespace
{

// The first and the last of n frames where sounding holds (n and -1 where
// none does).
template <typename Sounding>
std::pair<int, int> first_and_last (int n, Sounding sounding)
{
   int first = 0;
   while (first < n && ! sounding (first))
      ++first;
   int last = n - 1;
   while (last >= 0 && ! sounding (last))
      --last;
   return { first, last };
}

// Dither on the file's own grid that a save dithered again (a finer
// export's, lifted by a gain, and the save's) lies near the bound of plain
// dither's level, and is told frame by frame where chance keeps it under:
// the frames of it that chance lifts over lie between such frames, one or
// two at a time, or more before the first sound that is no such dither
// or after the last, where each is dither-like on that grid with its
// samples at the power of the frames beside (within LIKE_DB), and are
// padding too: between the parts, the pauses of a recording whose noise
// lies under the dither are such runs. (A coarser grid, or padding found
// in the file a copy was made from, is told whole.)
std::vector<char> padding_closed (const Host_Gate_Ears &ears, const std::vector<char> &padding)
{
   using Padding = Host_Gate_Ears::Padding;
   const auto &frames = ears.frames ();
   const int n = int (frames.size ());
   auto out = [&] (int f) { return padding [size_t (f)] || frames [size_t (f)].padding != Padding::none; };
   auto own_grid = [&] (int f)
   {
      const Padding p = frames [size_t (f)].padding;
      return p == Padding::dither_16 || p == Padding::dither_24;
   };
   const auto [first_sound, last_sound] = first_and_last (n, [&] (int f) { return ! out (f) && ! frames [size_t (f)].dither_like; });
   std::vector<char> closed = padding;
   for (int f = 0; f < n;)
   {
      if (out (f))
      {
         ++f;
         continue;
      }
      int end = f;
      while (end < n && ! out (end))
         ++end;
      // Each frame of the run dither-like on the grid beside it, its
      // samples at the power of the frames beside.
      auto like_beside = [&] (int g)
      {
         const auto &frame = frames [size_t (g)];
         const double beside = 0.5 * (Host_Gate_Ears::db (frames [size_t (f - 1)].power) + Host_Gate_Ears::db (frames [size_t (end)].power));
         return frame.dither_like && frame.step == frames [size_t (f - 1)].step
                && std::fabs (Host_Gate_Ears::db (frame.power) - beside) <= LIKE_DB;
      };
      if (f > 0 && end < n && own_grid (f - 1) && own_grid (end))
      {
         bool like = end <= first_sound || f > last_sound;
         for (int g = f; g < end && like; ++g)
            like = like_beside (g);
         if (end - f < RUN_FRAMES || like)
            std::fill (closed.begin () + f, closed.begin () + end, char (1));
      }
      f = end;
   }
   return closed;
}

// Whether a run of dither on a grid coarser than the file's own (a
// coarse export's, which the file's format did not add) lies between
// frames of the recording, as in a pause between two parts.
bool dither_between_parts (const Host_Gate_Ears &ears)
{
   const auto &frames = ears.frames ();
   const int n = int (frames.size ());
   const auto [first, last] = first_and_last (n, [&] (int f) { return frames [size_t (f)].padding == Host_Gate_Ears::Padding::none; });
   const int least = host_least_noise_frames (ears);
   int run = 0;
   for (int f = first; f < last; ++f)
   {
      run = frames [size_t (f)].padding == Host_Gate_Ears::Padding::dither_scaled ? run + 1 : 0;
      if (run >= least)
         return true;
   }
   return false;
}

Host_Noise find_noise (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const std::vector<char> &given,
                       bool dither_heard = false, bool own_levels = false)
{
   Host_Noise found;
   found.own_levels = own_levels;
   const std::vector<char> padding = dither_heard ? given : padding_closed (ears, given);
   Heard h (ears, padding, dither_heard, own_levels);
   const int n = int (h.frames.size ());
   const double frame_s = ears.frame_seconds ();
   const int least = host_least_noise_frames (ears);

   // Padding, the most of it that is more than digital silence.
   using Padding = Host_Gate_Ears::Padding;
   for (const Padding p : { Padding::dither_16, Padding::dither_24, Padding::offset, Padding::dither_scaled })
      if ((! dither_heard || ! is_dither (p))
          && ears.padding_frames (p) > (found.padding == Padding::none ? 0 : ears.padding_frames (found.padding)))
         found.padding = p;
   int padded = 0;
   for (int f = 0; f < n; ++f)
      padded += h.out [size_t (f)] ? 1 : 0;
   const int fades = mark_fades (h, least);
   found.padding_seconds = padded * frame_s;
   found.fade_seconds = fades * frame_s;

   std::vector<int> heard;
   for (int f = 0; f < n; ++f)
      if (! h.out [size_t (f)])
         heard.push_back (f);
   found.heard_seconds = double (heard.size ()) * frame_s;
   if (heard.empty ())
   {
      found.kind = padded < n || found.padding != Padding::none ? Host_Noise::Kind::padding : Host_Noise::Kind::silence;
      return found;
   }
   found.kind = Host_Noise::Kind::unsteady;

   const std::vector<int> cluster = cluster_of (h, heard, least);
   if (cluster.empty ())
      return found;
   const Shape shape (h, cluster);

   // Frames in runs, the runs in pauses apart by wanted parts: padding, or
   // frames whose level stands 10 dB over the cluster's, over the bands.
   // (Notes that change in a soft passage raise a band or two, not the
   // whole: the passage stays one stretch.)
   const auto runs = runs_of (cluster, RUN_FRAMES);
   auto part = [&h, &shape] (int f) { return h.score [size_t (f)] > shape.score + PART_DB; };
   std::vector<int> run_pause;
   int pauses = 0;
   for (size_t i = 0; i < runs.size (); ++i)
   {
      bool apart = i == 0;
      for (int f = i == 0 ? runs [i].first : runs [i - 1].second; f < runs [i].first && ! apart; ++f)
         apart = h.out [size_t (f)] || part (f);
      pauses += apart ? 1 : 0;
      run_pause.push_back (pauses - 1);
   }
   int in_runs = 0;
   for (const auto &r : runs)
      in_runs += r.second - r.first;
   if (in_runs < least)
      return found;

   // Noise alone: nothing stands out of it.
   std::vector<int> cluster_runs;
   for (const auto &r : runs)
      for (int f = r.first; f < r.second; ++f)
         cluster_runs.push_back (f);
   const Noise_Level cluster_level (h, cluster_runs);
   std::array<double, BANDS> level {};
   for (int b = 0; b < BANDS; ++b)
      level [size_t (b)] = std::pow (10.0, cluster_level.db [size_t (b)] / 10.0);
   int standing = 0;
   // A sound that starts at once (a thump, a tone switched on) rings
   // through the bands, and their followers fall from it at their release:
   // frames from the file's start or padding that stand out, rising and
   // then only falling, are that ringing.
   std::vector<int> settled;
   bool ringing = false;
   bool fell = false;
   for (const int f : heard)
   {
      bool out = false;
      bool rises = false;
      bool falls = false;
      for (int b = 0; b < BANDS; ++b)
         if (h.db [size_t (f)] [size_t (b)] > cluster_level.db [size_t (b)] + STANDING_OUT_DB)
         {
            out = true;
            const double step = f > 0 ? h.db [size_t (f)] [size_t (b)] - h.db [size_t (f) - 1] [size_t (b)] : 0.0;
            rises = rises || step > RING_DB;
            falls = falls || step < -RING_DB;
         }
      if (f == 0 || h.out [size_t (f) - 1])
      {
         ringing = out;
         fell = false;
      }
      else
         ringing = ringing && out && ! (fell && rises);
      fell = fell || falls;
      standing += out && ! ringing ? 1 : 0;
      if (! out)
         settled.push_back (f);
   }
   if (standing < least)
   {
      // All of it is the noise, but for what stands out (a knock, the
      // ringing) and the followers' fall from it; lines in it are one
      // steady sound throughout.
      std::vector<Host_Pause_Spectra::Stretch> whole;
      for (const auto &r : runs_of (heard, 1))
         whole.push_back ({ r.first, r.second, 0 });
      Host_Tones tones;
      Host_Pause_Spectra spectra (ears, whole, [&spectra, &tones] (const Host_Pause_Spectra::Group &g) { tones = host_tones (spectra, g); });
      if (! hear_again (spectra))
      {
         found.kind = Host_Noise::Kind::unread;
         return found;
      }
      found.tonal_bands = tones.bands;
      found.level = mean_settled (h, settled);
      found.taken = settled;
      found.frames = int (heard.size ());
      found.seconds = double (heard.size ()) * frame_s;
      found.kind = found.tonal_bands.empty () ? Host_Noise::Kind::noise_alone : Host_Noise::Kind::steady_tones;
      return found;
   }

   // The lines of each pause.
   std::vector<Host_Pause_Spectra::Stretch> stretches;
   for (size_t i = 0; i < runs.size (); ++i)
      stretches.push_back ({ runs [i].first, runs [i].second, run_pause [i] });
   std::vector<Pause_Lines> heard_lines (static_cast<size_t> (pauses));
   Host_Pause_Spectra spectra (ears, stretches, [&spectra, &heard_lines] (const Host_Pause_Spectra::Group &g) {
      heard_lines [size_t (g.group)] = pause_lines (spectra, g);
   }, 0, Host_Pause_Spectra::Wander::span);
   if (! hear_again (spectra))
   {
      found.kind = Host_Noise::Kind::unread;
      return found;
   }
   Lines_Found lines = decide_lines (spectra, heard_lines);
   if (lines.notes)
   {
      // No two pauses show the same lines, or only one shows any: where
      // the longest pause whose lines hold within it has them held between
      // and under the parts elsewhere, they are a hum's, and it is kept with
      // the pauses of no lines (the others hold notes besides).
      int longest = -1;
      for (int p = 0; p < pauses; ++p)
      {
         const Pause_Lines &pl = heard_lines [size_t (p)];
         if (! pl.tonal.empty () && ! pl.change && (longest < 0 || pl.blocks > heard_lines [size_t (longest)].blocks))
            longest = p;
      }
      const Held held = longest < 0 ? Held::no
                                    : lines_held_elsewhere (h, shape, runs, heard_lines [size_t (longest)], spectra.block_frames (), hear_again);
      if (held == Held::unread)
      {
         found.kind = Host_Noise::Kind::unread;
         return found;
      }
      // Where that leaves too little of the noise, the mains' hum is known
      // by its lines alone.
      const auto kept_frames = [&]
      {
         int frames = 0;
         for (size_t i = 0; i < runs.size (); ++i)
            frames += lines.keep [size_t (run_pause [i])] ? runs [i].second - runs [i].first : 0;
         return frames;
      };
      if (held == Held::yes || (longest >= 0 && kept_frames () < least && mains_hum (spectra, heard_lines [size_t (longest)])))
      {
         for (int p = 0; p < pauses; ++p)
            lines.keep [size_t (p)] = p == longest || heard_lines [size_t (p)].tonal.empty () ? 1 : 0;
         lines.notes = false;
      }
   }
   found.tonal_bands = lines.tonal_bands;
   found.lined_pauses = lines.lined;

   // The runs kept, counted as the noise line tells them.
   std::vector<int> kept;
   for (size_t i = 0; i < runs.size (); ++i)
      if (lines.keep [size_t (run_pause [i])])
         for (int f = runs [i].first; f < runs [i].second; ++f)
            kept.push_back (f);
   if (int (kept.size ()) < least)
   {
      // Notes and nothing else: where they lie, in how many pauses.
      found.kind = Host_Noise::Kind::held_notes;
      found.frames = in_runs;
      found.seconds = in_runs * frame_s;
      found.first_start = runs.front ().first * frame_s;
      found.last_end = runs.back ().second * frame_s;
      found.pauses = pauses;
      found.stretches = int (runs.size ());
      return found;
   }
   Noise_Level kept_level (h, kept);
   kept_level.follow_swings (h, kept);
   const Noise_Frames noise = noise_frames (h, runs, run_pause, lines.keep, kept_level, least);
   const std::vector<int> &taken = noise.all;
   // Each band is measured where its follower has fallen from the parts,
   // a quarter of a second of the noise in all, or where it has fallen
   // furthest; where none has, the parts come too close together.
   if (int (noise.unsettled.size ()) == BANDS || taken.empty ())
   {
      found.kind = Host_Noise::Kind::unsettled;
      found.seconds = double (kept.size ()) * frame_s;
      found.taken = kept;
      return found;
   }
   found.kind = Host_Noise::Kind::noise;
   for (int b = 0; b < BANDS; ++b)
      found.level [size_t (b)] = mean_settled (h, noise.band [size_t (b)], b);
   for (const int b : noise.unsettled)
   {
      found.level [size_t (b)] = noise.lowest [size_t (b)];
      found.unsettled_bands.push_back (b);
      found.unsettled_high_db.push_back (noise.high_db [size_t (b)]);
   }
   take_frames (found, taken, frame_s);
   found.left_out_pauses = lines.notes ? lines.lined : 0;
   for (int p = 0; p < pauses; ++p)
      found.pauses += lines.keep [size_t (p)] ? 1 : 0;
   find_changes (h, shape, taken, found, least);
   find_quieter (h, taken, found, least);
   find_band_changes (h, taken, found, least, hear_again);
   std::vector<char> in_noise (size_t (n), 0);
   for (size_t i = 0; i < runs.size (); ++i)
      if (lines.keep [size_t (run_pause [i])])
         std::fill (in_noise.begin () + runs [i].first, in_noise.begin () + runs [i].second, 1);
   find_joined (h, taken, in_noise, found, least, hear_again);
   find_held_in_short_pauses (h, taken, found, least);
   find_louder_by_power (h, taken, found, least);
   return found;
}

// The search, and where it lands on notes in one stretch, the search past
// them.
Host_Noise notes_passed (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, std::vector<char> out, bool own_levels = false)
{
   const Host_Noise found = find_noise (ears, hear_again, out, false, own_levels);
   if (found.kind != Host_Noise::Kind::held_notes || found.stretches != 1)
      return found;
   // Notes in one stretch (a soft passage), where the search, seeded at
   // the quietest frames, drew over to it from a gap of the noise alone
   // that lies a little quieter: past that stretch, a noise that lies
   // under it in every band, as the noise under those notes does, is
   // the recording's.
   const auto &frames = ears.frames ();
   const double frame_s = ears.frame_seconds ();
   const int n = int (frames.size ());
   const int from = std::clamp (int (found.first_start / frame_s), 0, n);
   const int to = std::clamp (int (std::ceil (found.last_end / frame_s)), from, n);
   std::array<double, BANDS> notes {};
   for (int f = from; f < to; ++f)
      for (int b = 0; b < BANDS; ++b)
         notes [size_t (b)] += frames [size_t (f)].level [size_t (b)] / double (to - from);
   std::fill (out.begin () + from, out.begin () + to, 1);
   const Host_Noise past = find_noise (ears, hear_again, out, false, own_levels);
   if (past.kind != Host_Noise::Kind::noise && past.kind != Host_Noise::Kind::noise_alone)
      return past.kind == Host_Noise::Kind::unread ? past : found;
   for (int b = 0; b < BANDS; ++b)
      if (Host_Gate_Ears::db (past.level [size_t (b)]) > Host_Gate_Ears::db (notes [size_t (b)]) + NOTES_OVER_DB)
         return found;
   return past;
}

} // namespace

Host_Noise host_find_noise (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const std::vector<char> &padding,
                            bool own_levels)
{
   return host_find_past_placed_padding (ears, [&ears, &hear_again, &padding, own_levels] (const std::vector<char> &placed)
   {
      std::vector<char> out = placed;
      for (size_t f = 0; f < padding.size () && f < out.size (); ++f)
         out [f] = out [f] || padding [f] ? 1 : 0;
      return notes_passed (ears, hear_again, out, own_levels);
   });
}

Host_Noise host_find_noise_by_own_levels (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again,
                                          const std::vector<char> &padding)
{
   const Host_Gate_Ears own_ears = ears.with_own_levels ();
   Host_Noise own = host_find_noise (own_ears, hear_again, padding, true);
   if (own.kind != Host_Noise::Kind::noise && own.kind != Host_Noise::Kind::noise_alone)
      return own;
   // Only where that is why: in a third of its frames or more, some
   // follower still lies over the band's own level. Where they had all
   // settled on it, the followers heard it, and what it holds (a soft
   // passage's chords) refused it.
   // And not at the file's ends alone, which may hold padding: some of
   // it lies between two parts (frames PART_DB over its power).
   const auto &frames = ears.frames ();
   int falling = 0;
   std::vector<double> power;
   for (const int f : own.taken)
   {
      const auto &frame = frames [size_t (f)];
      bool over = false;
      for (int b = 0; b < BANDS; ++b)
         over = over || Host_Gate_Ears::db (frame.level [size_t (b)]) >= Host_Gate_Ears::db (frame.band_power [size_t (b)]) + STILL_FALLS_DB;
      falling += over ? 1 : 0;
      power.push_back (frame.power);
   }
   const double part = median (power) * PART_POWER;
   int first_part = int (frames.size ());
   int last_part = -1;
   for (int f = 0; f < int (frames.size ()); ++f)
      if (frames [size_t (f)].power > part)
      {
         first_part = std::min (first_part, f);
         last_part = f;
      }
   const bool between = std::any_of (own.taken.begin (), own.taken.end (), [&] (int f) { return f > first_part && f < last_part; });
   if (FALLING_SHARE * double (own.taken.size ()) > falling || ! between)
      own.kind = Host_Noise::Kind::unsteady;
   return own;
}

Host_Noise host_find_past_quiet_ends (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const std::vector<char> &padding,
                                      const Host_Noise &found)
{
   if (found.kind != Host_Noise::Kind::noise || found.taken.empty () || ! found.placed.runs.empty ())
      return found;
   const auto &frames = ears.frames ();
   const int n = int (frames.size ());
   std::vector<double> power;
   int like = 0;
   for (const int f : found.taken)
   {
      power.push_back (frames [size_t (f)].power);
      like += frames [size_t (f)].shaped || frames [size_t (f)].dither_like ? 1 : 0;
   }
   if (like < QUIET_END_DITHER_SHARE * double (found.taken.size ()))
      return found;
   const double quiet_db = Host_Gate_Ears::db (median (power)) + QUIET_END_DB;
   auto quiet = [&] (int f)
   {
      return frames [size_t (f)].padding != Host_Gate_Ears::Padding::none || Host_Gate_Ears::db (frames [size_t (f)].power) <= quiet_db;
   };
   // The quiet runs at the file's ends, before the first part and after
   // the last, and between the parts those that hold frames of it or a
   // quarter of a second of such frames (gaps edited in): they hold it all.
   std::vector<char> in_found (size_t (n), 0);
   for (const int f : found.taken)
      in_found [size_t (f)] = 1;
   const int least = host_least_noise_frames (ears);
   std::vector<std::pair<int, int>> runs;
   for (int f = 0; f < n;)
   {
      int end = f;
      int alike = 0;
      for (; end < n && quiet (end); ++end)
         alike += frames [size_t (end)].shaped || frames [size_t (end)].dither_like ? 1 : 0;
      if (end > f
          && (f == 0 || end == n || std::find (in_found.begin () + f, in_found.begin () + end, 1) != in_found.begin () + end
              || (end - f >= least && alike >= QUIET_END_DITHER_SHARE * (end - f))))
         runs.emplace_back (f, end);
      f = std::max (end, f + 1);
   }
   if (runs.empty () || (runs.front ().first > 0 && runs.back ().second < n) || runs.front () == std::make_pair (0, n))
      return found;
   std::vector<char> placed (size_t (n), 0);
   for (size_t f = 0; f < padding.size () && f < placed.size (); ++f)
      placed [f] = padding [f];
   for (const auto &r : runs)
      std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
   if (std::any_of (found.taken.begin (), found.taken.end (), [&placed] (int f) { return ! placed [size_t (f)]; }))
      return found;
   // By the bands' own levels, as pauses too short for the followers are
   // heard. The followers would take a louder noise that left, in a
   // lead-in, for the noise past a recording's own faint one at its end,
   // or a louder one that joined for the noise past a faint lead-in; but
   // where the runs lie at both of the file's ends and nowhere else, as an
   // export's padding, and the bands' own levels hold no steady sound past
   // them (the followers settled in gaps long enough for them, as music's),
   // as the followers hear it.
   Host_Noise past = host_find_noise_by_own_levels (ears, hear_again, placed);
   const bool both_ends = runs.size () == 2 && runs.front ().first == 0 && runs.back ().second == n;
   if (both_ends && (past.kind == Host_Noise::Kind::unsteady || past.kind == Host_Noise::Kind::held_notes))
      past = host_find_noise (ears, hear_again, placed);
   if (past.kind != Host_Noise::Kind::noise)
      return past.kind == Host_Noise::Kind::unread ? past : found;
   double under = 0.0;
   for (int band = 0; band < BANDS - 1; ++band)
   {
      const double by = Host_Gate_Ears::db (past.level [size_t (band)]) - Host_Gate_Ears::db (found.level [size_t (band)]);
      if (! (by >= -QUIET_END_OVER_DB))
         return found;
      under += by / (BANDS - 1);
   }
   if (under < QUIET_END_UNDER_DB)
      return found;
   // A gap edited in keeps a little of the pause on each side, the noise
   // found past it, past the frame that holds both: a pause of the
   // recording's own quieter noise has parts beside it.
   power.clear ();
   for (const int f : past.taken)
      power.push_back (frames [size_t (f)].power);
   const double noise_db = Host_Gate_Ears::db (median (power));
   auto noise_at = [&] (int f)
   {
      return f >= 0 && f < n && ! placed [size_t (f)] && std::fabs (Host_Gate_Ears::db (frames [size_t (f)].power) - noise_db) <= QUIET_END_BESIDE_DB;
   };
   // Or a louder noise that joined or left, at one power on both sides:
   // the parts of a pause's quieter noise differ.
   auto one_louder = [&] (const std::pair<int, int> &r)
   {
      std::vector<double> beside;
      for (const int f : { r.first - 3, r.first - 2, r.second + 1, r.second + 2 })
      {
         if (f < 0 || f >= n || placed [size_t (f)])
            return false;
         beside.push_back (Host_Gate_Ears::db (frames [size_t (f)].power));
      }
      const auto [least, most] = std::minmax_element (beside.begin (), beside.end ());
      return *most - *least <= QUIET_END_ONE_DB && *least >= noise_db + QUIET_END_BESIDE_DB;
   };
   for (const auto &r : runs)
      if (r.first > 0 && r.second < n
          && ! (noise_at (r.first - 2) && noise_at (r.first - 3) && noise_at (r.second + 1) && noise_at (r.second + 2))
          && ! one_louder (r))
         return found;
   // With the runs that search placed besides.
   std::vector<char> out (size_t (n), 0);
   for (const auto *each : { &runs, &past.placed.runs })
      for (const auto &r : *each)
         std::fill (out.begin () + r.first, out.begin () + r.second, 1);
   std::vector<int> out_frames;
   power.clear ();
   for (int f = 0; f < n; ++f)
      if (out [size_t (f)])
      {
         out_frames.push_back (f);
         if (frames [size_t (f)].padding == Host_Gate_Ears::Padding::none)
            power.push_back (frames [size_t (f)].power);
      }
   past.placed.runs = runs_of (out_frames, 1);
   past.placed.power = median (power);
   if (past.padding == Host_Gate_Ears::Padding::none)
      past.padding = Host_Gate_Ears::Padding::quiet_placed;
   return past;
}

std::vector<char> host_padding_closed (const Host_Gate_Ears &ears, const std::vector<char> &padding)
{
   std::vector<char> closed = padding_closed (ears, padding);
   for (size_t f = 0; f < closed.size (); ++f)
      closed [f] = closed [f] || ears.frames () [f].padding != Host_Gate_Ears::Padding::none ? 1 : 0;
   return closed;
}

Host_Noise host_find_noise_in_dither (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again)
{
   if (! dither_between_parts (ears))
   {
      Host_Noise none;
      none.kind = Host_Noise::Kind::unsteady;
      return none;
   }
   return find_noise (ears, hear_again, std::vector<char> (ears.frames ().size (), 0), true);
}

namespace
{

// Where the parts lie about a noise found: the samples' power of its
// frames, and the first and last frame PART_DB over it.
struct Parts_About
{
   double noise_db = 0.0;
   int first = 0;
   int last = 0;
};

Parts_About parts_about (const Host_Gate_Ears &ears, const Host_Noise &found)
{
   const auto &frames = ears.frames ();
   std::vector<double> power;
   for (const int f : found.taken)
      power.push_back (frames [size_t (f)].power);
   Parts_About out;
   out.noise_db = Host_Gate_Ears::db (median (power));
   std::tie (out.first, out.last)
      = first_and_last (int (frames.size ()), [&] (int f) { return Host_Gate_Ears::db (frames [size_t (f)].power) > out.noise_db + PART_DB; });
   return out;
}

// The frames before the first part and after the last that dither holds,
// which may be padding of the dither alone.
template <typename Dither>
std::vector<char> dither_at_ends (const Host_Gate_Ears &ears, const Parts_About &parts, Dither dither)
{
   const auto &frames = ears.frames ();
   std::vector<char> ends (frames.size (), 0);
   for (int f = 0; f < int (frames.size ()); ++f)
      ends [size_t (f)] = (f <= parts.first || f >= parts.last) && dither (frames [size_t (f)].padding) ? 1 : 0;
   return ends;
}

} // namespace

Host_Noise host_find_noise_at_coarse_dither (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const Host_Noise &found)
{
   if (found.kind != Host_Noise::Kind::noise || found.taken.empty ())
      return found;
   const auto &frames = ears.frames ();
   const Parts_About parts = parts_about (ears, found);
   // That dither between the parts: a quarter of a second of its frames,
   // though chance may lift every other one over its bound.
   std::vector<int> dither;
   std::vector<double> power;
   for (int f = parts.first + 1; f < parts.last; ++f)
      if (frames [size_t (f)].padding == Host_Gate_Ears::Padding::dither_scaled)
      {
         dither.push_back (f);
         power.push_back (frames [size_t (f)].power);
      }
   if (int (dither.size ()) < host_least_noise_frames (ears) || std::fabs (parts.noise_db - Host_Gate_Ears::db (median (power))) > AT_DITHER_DB)
      return found;
   // And in each band, by its own level: a shaped dither at a hiss's
   // power is no hiss.
   auto own_db = [&frames] (const std::vector<int> &of, int b)
   {
      std::vector<double> v;
      for (const int f : of)
         v.push_back (Host_Gate_Ears::db (frames [size_t (f)].band_power [size_t (b)]));
      return median (v);
   };
   double most = 0.0;
   for (int b = 0; b < BANDS; ++b)
      most = std::max (most, std::fabs (own_db (found.taken, b) - own_db (dither, b)));
   if (most > LIKE_DB)
      return found;
   // Heard with the dither, but that at the file's ends.
   const auto ends = dither_at_ends (ears, parts, [] (Host_Gate_Ears::Padding p) { return p == Host_Gate_Ears::Padding::dither_scaled; });
   Host_Noise in_dither = find_noise (ears, hear_again, ends, true);
   if (in_dither.kind != Host_Noise::Kind::noise)
      return found;
   if (in_dither.padding == Host_Gate_Ears::Padding::none && std::count (ends.begin (), ends.end (), char (1)) > 0)
      in_dither.padding = Host_Gate_Ears::Padding::dither_scaled;
   return in_dither;
}

namespace
{

// The quieter pauses of a noise found that changed.
std::vector<std::pair<double, double>> quieter_spans (const Host_Noise &found)
{
   std::vector<std::pair<double, double>> quieter;
   if (found.kind != Host_Noise::Kind::noise || found.taken.empty ())
      return quieter;
   for (const auto &c : found.changes)
      if (c.kind == Host_Noise::Change::Kind::quieter)
         quieter.emplace_back (c.start, c.end);
   return quieter;
}

bool in_spans (double t, const std::vector<std::pair<double, double>> &spans)
{
   return std::any_of (spans.begin (), spans.end (), [t] (const std::pair<double, double> &q) { return t >= q.first && t < q.second; });
}

// Whether a noise sought again lies where the one found is quieter: in
// those pauses alone (and between the parts, where the file's ends may
// hold padding that the search heard), QUIETER_DB or more under the level
// found in some band and no more than QUIETER_OVER_DB over it in any.
bool lies_quieter (const Host_Gate_Ears &ears, const Host_Noise &found, const std::vector<std::pair<double, double>> &quieter,
                   const Parts_About &parts, const Host_Noise &again, bool between_parts)
{
   if (again.kind != Host_Noise::Kind::noise)
      return false;
   const double frame_s = ears.frame_seconds ();
   for (const int f : again.taken)
      if (! in_spans ((f + 0.5) * frame_s, quieter) || (between_parts && (f <= parts.first || f >= parts.last)))
         return false;
   double under = 0.0;
   for (int b = 0; b < BANDS; ++b)
   {
      const double below = Host_Gate_Ears::db (found.level [size_t (b)]) - Host_Gate_Ears::db (again.level [size_t (b)]);
      if (below < -QUIETER_OVER_DB)
         return false;
      under = std::max (under, below);
   }
   return under >= QUIETER_DB;
}

bool tells_louder (const Host_Noise &again)
{
   return std::any_of (again.changes.begin (), again.changes.end (), [] (const Host_Noise::Change &c)
                       { return c.kind != Host_Noise::Change::Kind::quieter; });
}

} // namespace

Host_Noise host_find_quieter_in_dither (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const Host_Noise &found)
{
   const auto quieter = quieter_spans (found);
   if (quieter.empty ())
      return found;
   const auto &frames = ears.frames ();
   const Parts_About parts = parts_about (ears, found);
   const auto ends = dither_at_ends (ears, parts, is_dither);
   // As the followers hear it, or, where its pauses are too short for
   // them to fall to it, by the bands' own levels; a quarter of a second
   // of it dither.
   auto in_quieter = [&] (const Host_Noise &in_dither)
   {
      return lies_quieter (ears, found, quieter, parts, in_dither, true) && tells_louder (in_dither)
             && std::count_if (in_dither.taken.begin (), in_dither.taken.end (), [&frames] (int f) { return is_dither (frames [size_t (f)].padding); })
                   >= host_least_noise_frames (ears);
   };
   Host_Noise in_dither = find_noise (ears, hear_again, ends, true);
   if (! in_quieter (in_dither))
   {
      const Host_Gate_Ears own_ears = ears.with_own_levels ();
      in_dither = find_noise (own_ears, hear_again, ends, true, true);
      if (! in_quieter (in_dither))
         return found;
   }
   if (in_dither.padding == Host_Gate_Ears::Padding::none && std::count (ends.begin (), ends.end (), char (1)) > 0)
      in_dither.padding = found.padding;
   return in_dither;
}

Host_Noise host_find_quieter_by_own_levels (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const Host_Noise &found)
{
   const auto quieter = quieter_spans (found);
   if (quieter.empty ())
      return found;
   // Heard in those pauses and in the louder noise's own frames alone:
   // over the whole file the search lands on the louder side again.
   const double frame_s = ears.frame_seconds ();
   std::vector<char> elsewhere (ears.frames ().size (), 1);
   for (int f = 0; f < int (elsewhere.size ()); ++f)
      elsewhere [size_t (f)] = in_spans ((f + 0.5) * frame_s, quieter) ? 0 : 1;
   for (const int f : found.taken)
      elsewhere [size_t (f)] = 0;
   Host_Noise quiet = find_noise (ears.with_own_levels (), hear_again, elsewhere, false, true);
   if (! lies_quieter (ears, found, quieter, parts_about (ears, found), quiet, false))
      return found;
   // The louder noise, where it lies only where the search does not tell
   // a change (a lead-in before the first part): the bands it lies over
   // the quieter one in, from where it was found.
   if (! tells_louder (quiet))
   {
      const Host_Noise::Change c = louder_change (found.level, quiet.level, found.first_start, found.last_end);
      if (c.kind == Host_Noise::Change::Kind::bands && c.bands.empty ())
         return found;
      quiet.changes.push_back (c);
   }
   // The padding is the file's, as the search over the whole file told it.
   quiet.padding = found.padding;
   quiet.padding_seconds = found.padding_seconds;
   quiet.fade_seconds = found.fade_seconds;
   quiet.placed = found.placed;
   quiet.heard_seconds = found.heard_seconds;
   return quiet;
}

std::vector<Host_Noise::Change> host_changes_against (const Host_Noise &found, const std::array<double, BANDS> &level)
{
   double shift = 0.0;
   for (int b = 0; b < BANDS; ++b)
      shift += (Host_Gate_Ears::db (found.level [size_t (b)]) - Host_Gate_Ears::db (level [size_t (b)])) / BANDS;
   std::vector<Host_Noise::Change> against;
   for (Host_Noise::Change c : found.changes)
   {
      if (c.kind == Host_Noise::Change::Kind::bands)
      {
         Host_Noise::Change kept = c;
         kept.bands.clear ();
         kept.band_above.clear ();
         for (size_t i = 0; i < c.bands.size (); ++i)
         {
            const int b = c.bands [i];
            const double above = c.band_above [i] + Host_Gate_Ears::db (found.level [size_t (b)]) - Host_Gate_Ears::db (level [size_t (b)]);
            if (above >= LOUDER_DB)
            {
               kept.bands.push_back (b);
               kept.band_above.push_back (above);
            }
         }
         if (kept.bands.empty ())
            continue;
         kept.above_db = *std::max_element (kept.band_above.begin (), kept.band_above.end ());
         against.push_back (kept);
         continue;
      }
      if (c.kind == Host_Noise::Change::Kind::quieter)
      {
         c.below_db -= shift;
         if (c.below_db >= QUIETER_DB)
            against.push_back (c);
         continue;
      }
      // A recorder's gain rises within the pauses, wherever the level lies.
      if (c.kind != Host_Noise::Change::Kind::pumps)
      {
         c.above_db += shift;
         c.below_db -= shift;
         if (c.above_db < LOUDER_DB)
            continue;
      }
      against.push_back (c);
   }
   // A stretch named over a louder noise than the one found: the pauses
   // of the noise found lie under it.
   double over = 0.0;
   for (int b = 0; b < BANDS; ++b)
      over = std::max (over, Host_Gate_Ears::db (level [size_t (b)]) - Host_Gate_Ears::db (found.level [size_t (b)]));
   if (over >= QUIETER_DB && ! found.taken.empty ())
   {
      Host_Noise::Change c;
      c.kind = Host_Noise::Change::Kind::quieter;
      c.start = found.first_start;
      c.end = found.last_end;
      c.below_db = over;
      against.push_back (c);
   }
   return against;
}

double host_gate_loss_db (double above_db)
{
   mfx::pi::vstn::FilterBankSimd bank;
   bank.set_threshold (0, 1.0f);
   const double gain = bank.compute_gain (float (std::pow (10.0, above_db / 10.0)), 0);
   return -20.0 * std::log10 (std::max (double (gain), 1e-15));
}
