#include "HostPaddingFinder.h"

#include "HostNoiseFinder.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

using Padding = Host_Gate_Ears::Padding;
constexpr int BANDS = Host_Gate_Ears::BANDS;
// Dither far under the pauses' noise lies this far under it over the bands
// but the top one, where a shaped dither's power lies, and over it in
// none: in a band that the recording's noise hardly fills, the pauses hold
// the same dither as the padding, which may read up to 1 dB over them
// there.
constexpr double UNDER_DB = 10.0;
constexpr double BAND_OVER_DB = 1.0;
// A sound where the recording is not lies this far under the pauses' noise
// in some band: a coarse export's dither that a gain brought near a
// rumble's or a faint pink hiss's level is as loud as the pauses but under
// them low down.
constexpr double SOME_BAND_UNDER_DB = 6.0;
// A frame of dither strays over the profile's bound now and then: nearly
// all of the quietest cluster's frames are dither-like.
constexpr double LIKE_SHARE = 0.9;
// A shaped dither's frames stray from white dither's profile, at a rate
// under 44.1 kHz nearly all of them; a faint hiss's hardly ever.
constexpr double SHAPED_SHARE = 0.5;
// A part stands this far over the noise, over the bands, as the noise
// finder tells its pauses apart.
constexpr double PART_DB = 10.0;
// A frame this near the pauses' noise, over the bands, is of that noise
// where a follower still falls to it.
constexpr double NEAR_DB = 3.0;
// Or this many of the spreads of the noise frames' power.
constexpr double NEAR_SPREADS = 2.0;
// A held noise's frames lie this near the median of those before them:
// a rumble's, whose few cycles a frame holds, swing by some dB, the
// followers, which smooth that swing, within NEAR_DB. Frames as loud as
// a part lie within NEAR_DB of the first: a voice's vowels swing as far.
constexpr double HELD_DB = 6.0;
// Runs of dither-like frames this near the cluster's level, over the
// bands, are of the same padding.
constexpr double LIKE_CLUSTER_DB = 6.0;
// A frame whose samples lie this far over the cluster's power, and its own
// level over the cluster's in the lower half of the bands by
// LIKE_CLUSTER_DB, is a faint noise's, not the padding's.
constexpr int LOW_BANDS = BANDS / 2;
constexpr double OVER_CLUSTER_DB = 1.0;
// Frames of the recording's noise on each side of padding between parts,
// before any part, that tell it lies where the recording is not: an editor
// that cuts a pause short keeps a little of it on each side, a tenth of a
// second or so. Padding at a file's end has the recording on one side
// only, and a quarter of a second of its noise there: a quiet lead-in that
// a noise follows from just before the first part is the recording's.
constexpr int GAP_BESIDE_FRAMES = 2;
// A run of the recording's own quieter noise holds this many frames: a
// louder noise's frames that swing down to the sound now and then do not.
constexpr int OWN_RUN_FRAMES = 3;

// The frames of noise that must lie on each side of a run of [first, end)
// among n frames.
int beside_frames (const Host_Gate_Ears &ears, int first, int end, int n)
{
   return first > 0 && end < n ? GAP_BESIDE_FRAMES : host_least_noise_frames (ears);
}

template <typename T>
double mean_db (const std::array<T, BANDS> &level)
{
   double sum = 0.0;
   for (const T p : level)
      sum += Host_Gate_Ears::db (p);
   return sum / BANDS;
}

// The middle of v, which it reorders.
double median (std::vector<double> &v)
{
   std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (v.size () / 2), v.end ());
   return v [v.size () / 2];
}

// A run's level in each band where it lies lowest (its lower quartile):
// the followers fall into it from the sound before it. None where it
// holds nothing but the ears' own padding.
std::optional<std::array<double, BANDS>> quiet_level (const std::vector<Host_Gate_Ears::Frame> &frames, int first, int end)
{
   std::array<double, BANDS> level {};
   std::vector<double> v;
   for (int b = 0; b < BANDS; ++b)
   {
      v.clear ();
      for (int f = first; f < end; ++f)
         if (frames [size_t (f)].padding == Padding::none)
            v.push_back (frames [size_t (f)].level [size_t (b)]);
      if (v.empty ())
         return std::nullopt;
      std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (v.size () / 4), v.end ());
      level [size_t (b)] = v [v.size () / 4];
   }
   return level;
}

// How near its median power (dB, which it sorts) a frame of the noise
// lies: a brown noise's or a rumble's frames swing by some dB.
double near_noise_db (std::vector<double> &power_db)
{
   std::sort (power_db.begin (), power_db.end ());
   const double spread = 0.5 * (power_db [power_db.size () * 84 / 100] - power_db [power_db.size () * 16 / 100]);
   return std::max (NEAR_DB, NEAR_SPREADS * spread);
}

// Whether levels (powers) lie far under the noise's.
bool far_under (const std::array<double, BANDS> &level, const std::array<double, BANDS> &noise)
{
   double under = 0.0;
   for (int b = 0; b < BANDS - 1; ++b)
   {
      const double by = Host_Gate_Ears::db (noise [size_t (b)]) - Host_Gate_Ears::db (level [size_t (b)]);
      if (! (by >= -BAND_OVER_DB))
         return false;
      under += by / (BANDS - 1);
   }
   return under >= UNDER_DB;
}

// Whether levels lie under the noise's by SOME_BAND_UNDER_DB in some band
// but the top one, and over it in none.
bool under_somewhere (const std::array<double, BANDS> &level, const std::array<double, BANDS> &noise)
{
   bool some = false;
   for (int b = 0; b < BANDS - 1; ++b)
   {
      const double by = Host_Gate_Ears::db (noise [size_t (b)]) - Host_Gate_Ears::db (level [size_t (b)]);
      if (! (by >= -BAND_OVER_DB))
         return false;
      some = some || by >= SOME_BAND_UNDER_DB;
   }
   return some;
}

// Whether from the frame next to a run, stepping by step, least frames
// of the noise of the pauses (frames of it, or near its level, or where a
// follower still falls from a part, near its samples' power), or of a
// noise that has joined it (its samples held near one power from the frame
// after the one next to the run, which may hold a fade; no part, but at
// a file's end, where a quarter of a second so held is no part but as
// loud a noise), or the file's end come before any part or other run: a
// noise that starts with a part is no noise of the recording that padding
// was put before, and padding lies beside the recording's noise, not
// between runs of its own. A frame whose samples lie no higher than the
// noise's is no part, whatever a follower still falling from one says.
// A dither-like frame over the padding's power is of the recording: a
// faint noise under the dither of its own save looks like dither too.
bool noise_beside (const std::vector<Host_Gate_Ears::Frame> &frames, const std::vector<char> &placed,
                   const std::vector<char> &noise, double noise_db, double noise_power_db, double padding_power_db, int least,
                   bool at_end, int from, int step)
{
   int heard = 0;
   bool held = true;
   std::vector<double> held_db;
   std::vector<double> held_level_db;
   for (int f = from; f >= 0 && f < int (frames.size ()); f += step)
   {
      if (placed [size_t (f)])
         return false;
      const auto &frame = frames [size_t (f)];
      const double db = mean_db (frame.level);
      const double power_db = Host_Gate_Ears::db (frame.power);
      const bool own = frame.padding == Padding::none && (! frame.dither_like || power_db > padding_power_db + LIKE_CLUSTER_DB);
      const double over_power = power_db - noise_power_db;
      const bool next = f == from;
      const bool part = frame.padding == Padding::none && db > noise_db + PART_DB && over_power > NEAR_DB;
      // Only while the noise holds: once it breaks, it is held no more.
      if (held && ! next)
      {
         held_db.push_back (power_db);
         held_level_db.push_back (db);
      }
      auto near_median = [] (const std::vector<double> &v, double x, double by)
      {
         std::vector<double> sorted = v;
         return std::fabs (x - median (sorted)) <= by;
      };
      held = held && own
             && (next
                 || (part ? at_end && std::fabs (power_db - held_db.front ()) <= NEAR_DB
                          : near_median (held_db, power_db, HELD_DB) && near_median (held_level_db, db, NEAR_DB)));
      heard += noise [size_t (f)] || (held && ! (next && part)) || (own && (db <= noise_db + NEAR_DB || std::fabs (over_power) <= NEAR_DB)) ? 1 : 0;
      if (heard >= least)
         return true;
      if (! noise [size_t (f)] && part && ! (held && at_end))
         return false;
   }
   return true;
}

// Whether from the frame next to a run, stepping by step, least frames
// at the noise's own power (of their samples, which a follower still
// falling from a part does not hide; within near_db) or the file's end
// come before any other run, and before any part unless part_ends.
bool noise_power_beside (const std::vector<Host_Gate_Ears::Frame> &frames, const std::vector<char> &placed,
                         double noise_db, double near_db, int least, int from, int step, bool part_ends = false)
{
   int heard = 0;
   for (int f = from; f >= 0 && f < int (frames.size ()); f += step)
   {
      const auto &frame = frames [size_t (f)];
      if (placed [size_t (f)])
         return false;
      if (frame.padding != Padding::none)
         continue;
      const double over = Host_Gate_Ears::db (frame.power) - noise_db;
      if (std::fabs (over) <= near_db && ++heard >= least)
         return true;
      if (over > PART_DB)
         return part_ends;
   }
   return true;
}

// What a search past runs of padding found.
struct Past_Search
{
   Host_Noise found;
   bool at_ends = false;   // every run at an end of the file
   std::vector<std::pair<int, int>> runs;
   double power = 0.0;     // the runs' samples' median
};

// The noise found past the runs of padding at the first search's cluster
// (by the followers' level; with by_power, by their samples' power too,
// where the followers still fall from the part before a run, and each run
// and the cluster judged by that power), or none where they are no
// padding; what the search past them found, and whether every run lies
// at an end of the file, into past.
std::optional<Host_Noise> past_runs (const Host_Gate_Ears &ears, const Host_Noise_Search &search, const Host_Noise &first,
                                     bool by_power, Past_Search &past)
{
   const auto &frames = ears.frames ();
   const int n = int (frames.size ());
   // The cluster's level, as the followers read it (an unsettled search
   // gives none), and its samples' power.
   std::array<double, BANDS> cluster_level {};
   std::vector<double> power;
   for (const int f : first.taken)
   {
      for (int b = 0; b < BANDS; ++b)
         cluster_level [size_t (b)] += frames [size_t (f)].level [size_t (b)] / double (first.taken.size ());
      power.push_back (frames [size_t (f)].power);
   }
   const double cluster_db = mean_db (cluster_level);
   const double cluster_power_db = Host_Gate_Ears::db (median (power));

   // The runs of dither-like frames and padding that hold the cluster, or
   // lie at its level, which the search may have left out as a fade or as
   // where a follower still falls: each with frames that are no padding of
   // the ears' own.
   std::vector<char> in_cluster (size_t (n), 0);
   for (const int f : first.taken)
      in_cluster [size_t (f)] = 1;
   // A lone frame of the cluster that strays from dither's profile between
   // two that keep it is of the same padding.
   auto dither_like = [&frames, &in_cluster, n] (int f)
   {
      auto like = [&frames] (int g) { return frames [size_t (g)].dither_like || frames [size_t (g)].padding != Padding::none; };
      return like (f) || (in_cluster [size_t (f)] && f > 0 && f + 1 < n && like (f - 1) && like (f + 1));
   };
   // A run's frames lie at the cluster's power: dither-like frames of the
   // recording's own faint noise beside the padding, at a higher power,
   // are no part of it. Nor are frames besides the cluster's, their
   // samples over its power, whose own level lies over the cluster's low
   // down, the lower half of the bands pooled (a frame's level in one
   // narrow band swings by some dB): a faint noise as loud as the dither
   // over all the bands is louder there than white dither. Frames no
   // louder than the cluster by their samples are its: just past a loud
   // sound the bands still ring from it over the padding's own level.
   auto low_power = [&frames] (int f)
   {
      double sum = 0.0;
      for (int b = 0; b < LOW_BANDS; ++b)
         sum += frames [size_t (f)].band_power [size_t (b)];
      return sum;
   };
   double cluster_low = 0.0;
   for (const int f : first.taken)
      cluster_low += low_power (f) / double (first.taken.size ());
   const double cluster_low_db = Host_Gate_Ears::db (cluster_low);
   auto at_power_of_cluster = [&frames, cluster_power_db, cluster_low_db, &in_cluster, &low_power] (int f)
   {
      const auto &frame = frames [size_t (f)];
      if (frame.padding != Padding::none)
         return true;
      if (Host_Gate_Ears::db (frame.power) > cluster_power_db + LIKE_CLUSTER_DB)
         return false;
      return in_cluster [size_t (f)] || Host_Gate_Ears::db (frame.power) <= cluster_power_db + OVER_CLUSTER_DB
             || Host_Gate_Ears::db (low_power (f)) <= cluster_low_db + LIKE_CLUSTER_DB;
   };
   std::vector<std::pair<int, int>> runs;
   std::vector<std::array<double, BANDS>> run_level;
   std::vector<double> run_power_db;   // of its samples, the median frame's
   std::vector<char> placed (size_t (n), 0);
   bool any_by_power = false;
   // Runs at the cluster's power where the followers still fall, which a
   // pass by the followers leaves to the end: placed one by one there.
   std::vector<std::pair<int, int>> later;
   for (int f = 0; f < n;)
   {
      int end = f;
      bool cluster = false;
      power.clear ();
      for (; end < n && dither_like (end) && at_power_of_cluster (end); ++end)
      {
         cluster = cluster || in_cluster [size_t (end)];
         if (frames [size_t (end)].padding == Padding::none)
            power.push_back (frames [size_t (end)].power);
      }
      const auto level = quiet_level (frames, f, end);
      const bool by_level = level && (cluster || mean_db (*level) <= cluster_db + LIKE_CLUSTER_DB);
      const bool at_power = level && ! by_level && Host_Gate_Ears::db (median (power)) <= cluster_power_db + NEAR_DB;
      if (at_power && ! by_power)
         later.emplace_back (f, end);
      else if (by_level || at_power)
      {
         runs.emplace_back (f, end);
         run_level.push_back (*level);
         run_power_db.push_back (Host_Gate_Ears::db (median (power)));
         std::fill (placed.begin () + f, placed.begin () + end, 1);
         any_by_power = any_by_power || at_power;
      }
      f = std::max (end, f + 1);
   }
   if (by_power && ! any_by_power)
      return std::nullopt;

   const Host_Noise second = search (placed);
   past.found = second;
   past.at_ends = std::all_of (runs.begin (), runs.end (), [n] (const std::pair<int, int> &r) { return r.first == 0 || r.second == n; });
   // Runs far under the notes past them are padding still, which a copy
   // at another rate leaves out too; where the notes' quietest stretch
   // holds frames like the runs', they are of the recording's own sound.
   past.runs.clear ();
   if (second.kind == Host_Noise::Kind::held_notes)
   {
      const double frame_s = ears.frame_seconds ();
      const int from = std::clamp (int (second.first_start / frame_s), 0, n);
      const int to = std::clamp (int (std::ceil (second.last_end / frame_s)), from, n);
      const auto notes = quiet_level (frames, from, to);
      bool like_runs = false;
      for (int f = from; f < to; ++f)
         like_runs = like_runs || (frames [size_t (f)].dither_like && at_power_of_cluster (f));
      if (notes && ! like_runs && far_under (cluster_level, *notes))
         past.runs = runs;
   }
   power.clear ();
   for (const auto &r : past.runs)
      for (int f = r.first; f < r.second; ++f)
         if (frames [size_t (f)].padding == Padding::none)
            power.push_back (frames [size_t (f)].power);
   past.power = power.empty () ? 0.0 : median (power);
   if ((second.kind != Host_Noise::Kind::noise && second.kind != Host_Noise::Kind::noise_alone) || second.taken.empty ())
      return std::nullopt;
   std::vector<char> noise (size_t (n), 0);
   power.clear ();
   for (const int f : second.taken)
   {
      noise [size_t (f)] = 1;
      power.push_back (frames [size_t (f)].power);
   }
   const double noise_db = mean_db (second.level);
   const double noise_power_db = Host_Gate_Ears::db (median (power));
   // The cluster under that noise in some band and over it in none: where
   // the runs are placed by their power, far under it by its power, the
   // followers still falling in it.
   if (by_power ? cluster_power_db > noise_power_db - UNDER_DB : ! under_somewhere (cluster_level, second.level))
      return std::nullopt;
   // A recording holds parts over its noise (in some band), and padding
   // edited into it a part between each run and the next: where the noise
   // found is all that lies between two runs, it is the parts themselves
   // (steady ones), and the runs their pauses.
   auto part_in = [&] (int from, int to)
   {
      return std::any_of (frames.begin () + from, frames.begin () + to, [&] (const Host_Gate_Ears::Frame &frame)
      {
         if (frame.padding != Padding::none)
            return false;
         for (int b = 0; b < BANDS; ++b)
            if (Host_Gate_Ears::db (frame.level [size_t (b)]) > Host_Gate_Ears::db (second.level [size_t (b)]) + PART_DB)
               return true;
         return false;
      });
   };
   if (! part_in (0, n))
      return std::nullopt;
   for (size_t i = 1; i < runs.size (); ++i)
      if (! part_in (runs [i - 1].second, runs [i].first))
         return std::nullopt;
   // Only where the recording is not: from each side of a run the pauses'
   // noise or the file's end before any part, each run under that noise
   // as the cluster is; where the rest is one steady sound, at the file's
   // ends only (a faint hiss in the pauses between parts as steady as each
   // other is the recording's).
   auto beside_recording = [&] (const std::pair<int, int> &r)
   {
      const int least = beside_frames (ears, r.first, r.second, n);
      const bool at_end = r.first == 0 || r.second == n;
      return (second.kind != Host_Noise::Kind::noise_alone || at_end)
             && noise_beside (frames, placed, noise, noise_db, noise_power_db, cluster_power_db, least, at_end, r.first - 1, -1)
             && noise_beside (frames, placed, noise, noise_db, noise_power_db, cluster_power_db, least, at_end, r.second, 1);
   };
   power.clear ();
   for (size_t i = 0; i < runs.size (); ++i)
   {
      const auto &r = runs [i];
      const bool under = by_power ? run_power_db [i] <= noise_power_db - UNDER_DB : under_somewhere (run_level [i], second.level);
      if (! beside_recording (r) || ! under)
         return std::nullopt;
      for (int f = r.first; f < r.second; ++f)
         if (frames [size_t (f)].padding == Padding::none)
            power.push_back (frames [size_t (f)].power);
   }

   // Each run left to the end where the same holds of it, judged against
   // the noise past the others; that noise is then sought past these too,
   // the followers' fall into them and rise from them left out with them.
   bool placed_later = false;
   for (const auto &r : later)
   {
      std::vector<double> run_power;
      for (int f = r.first; f < r.second; ++f)
         if (frames [size_t (f)].padding == Padding::none)
            run_power.push_back (frames [size_t (f)].power);
      if (Host_Gate_Ears::db (median (run_power)) > noise_power_db - UNDER_DB || ! beside_recording (r))
         continue;
      runs.push_back (r);
      std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
      power.insert (power.end (), run_power.begin (), run_power.end ());
      placed_later = true;
   }
   std::sort (runs.begin (), runs.end ());

   Host_Noise found = second;
   if (placed_later)
   {
      const Host_Noise past_all = search (placed);
      if (past_all.kind == second.kind)
         found = past_all;
   }
   found.placed.runs = runs;
   found.placed.power = median (power);
   const auto most = found.padding == Padding::none ? 0 : ears.padding_frames (found.padding);
   if (std::int64_t (power.size ()) > most)
      found.padding = Padding::dither_placed;
   return found;
}

// Where the quietest steady sound lies only at the file's ends, before the
// first part and after the last, or in gaps between the parts, under the
// noise of the pauses past it in some band and over it in none, with that
// noise beside it: a sound where the recording is not, padding however it
// strays from dither's level (a shaped dither that a gain lifted), as a
// quiet lead-in before a noise that joined ahead of the first part is.
// What the search past it found. Its frames are told by their samples'
// power, near the sound's; by_bands, by each band too, where the pauses
// lie as near in power (alike: the search past the frames so told found
// nothing steady). Where it is shaped dither at the file's ends alone and
// notes lie past it, the search's notes.
std::optional<Host_Noise> past_quiet_ends (const Host_Gate_Ears &ears, const Host_Noise_Search &search, const Host_Noise &first, bool by_bands, bool &alike)
{
   const auto &frames = ears.frames ();
   const int n = int (frames.size ());
   std::vector<double> power;
   std::array<double, BANDS> cluster_level {};
   for (const int f : first.taken)
   {
      for (int b = 0; b < BANDS; ++b)
         cluster_level [size_t (b)] += frames [size_t (f)].level [size_t (b)] / double (first.taken.size ());
      power.push_back (frames [size_t (f)].power);
   }
   const double cluster_power_db = Host_Gate_Ears::db (median (power));
   // Where the sound lies loudest in each band: its frames lie no higher.
   std::array<double, BANDS> loudest {};
   for (const int f : first.taken)
      for (int b = 0; b < BANDS; ++b)
         loudest [size_t (b)] = std::max (loudest [size_t (b)], double (frames [size_t (f)].level [size_t (b)]));
   auto quiet = [&] (int f)
   {
      const auto &frame = frames [size_t (f)];
      if (frame.padding != Padding::none)
         return true;
      if (Host_Gate_Ears::db (frame.power) > cluster_power_db + NEAR_DB)
         return false;
      if (! by_bands)
         return true;
      for (int b = 0; b < BANDS - 1; ++b)
         if (Host_Gate_Ears::db (frame.level [size_t (b)]) > Host_Gate_Ears::db (loudest [size_t (b)]) + BAND_OVER_DB)
            return false;
      return true;
   };
   int a = 0;
   while (a < n && quiet (a))
      ++a;
   int b = n;
   while (b > a && quiet (b - 1))
      --b;
   if (std::any_of (first.taken.begin (), first.taken.end (), [a, b] (int f) { return f >= a && f < b; }))
      return std::nullopt;
   // The ends, and the runs of it between the parts, each a gap edited in
   // or a pause of the recording's: told below by what lies beside it.
   std::vector<std::pair<int, int>> runs;
   if (a > 0)
      runs.emplace_back (0, a);
   if (b < n)
      runs.emplace_back (b, n);
   for (int f = a; f < b;)
   {
      int end = f;
      while (end < b && quiet (end))
         ++end;
      if (end > f)
         runs.emplace_back (f, end);
      f = std::max (end, f + 1);
   }
   std::vector<char> placed (size_t (n), 0);
   for (const auto &r : runs)
      std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
   Host_Noise second = search (placed);
   alike = second.kind == Host_Noise::Kind::unsteady;
   // Notes past a shaped dither at the file's ends alone, as a gain and a
   // save left it: the recording is notes throughout, and the dither
   // padding, no noise of its own.
   if (second.kind == Host_Noise::Kind::held_notes
       && std::all_of (runs.begin (), runs.end (), [n] (const std::pair<int, int> &r) { return r.first == 0 || r.second == n; }))
   {
      int shaped = 0;
      int all = 0;
      power.clear ();
      for (const auto &r : runs)
         for (int f = r.first; f < r.second; ++f)
            if (frames [size_t (f)].padding == Padding::none)
            {
               shaped += frames [size_t (f)].shaped ? 1 : 0;
               ++all;
               power.push_back (frames [size_t (f)].power);
            }
      if (all > 0 && shaped >= SHAPED_SHARE * all)
      {
         second.placed.runs = runs;
         second.placed.power = median (power);
         if (second.padding == Padding::none)
            second.padding = Padding::quiet_placed;
         return second;
      }
   }
   if (second.kind != Host_Noise::Kind::noise || second.taken.empty () || ! under_somewhere (cluster_level, second.level))
      return std::nullopt;
   // The recording between them holds a part over that noise, over the
   // bands, for a quarter of a second: a noise that grows louder holds
   // none, but for the clicks where it does.
   const double noise_score = mean_db (second.level);
   const int least = host_least_noise_frames (ears);
   int part = 0;
   for (int f = a; f < b && part < least; ++f)
      part = mean_db (frames [size_t (f)].level) > noise_score + PART_DB ? part + 1 : 0;
   if (part < least)
      return std::nullopt;
   power.clear ();
   for (const int f : second.taken)
      power.push_back (Host_Gate_Ears::db (frames [size_t (f)].power));
   const double noise_db = median (power);
   // Told by its bands, the noise past it is as near in power: a part
   // that the followers still fall from is no noise.
   if (by_bands && noise_db > cluster_power_db + HELD_DB)
      return std::nullopt;
   const double near_db = near_noise_db (power);
   // That noise beside it before anything louder (a rumble's frames swing
   // by some dB) or any part (over the bands): a part as loud as a loud
   // noise would pass for it by its power alone.
   auto noise_first = [&] (int from, int step)
   {
      int heard = 0;
      for (int f = from; f >= 0 && f < n; f += step)
      {
         if (frames [size_t (f)].padding != Padding::none)
            continue;
         const double over = Host_Gate_Ears::db (frames [size_t (f)].power) - noise_db;
         if (over > std::max (near_db, HELD_DB) || mean_db (frames [size_t (f)].level) > noise_score + PART_DB)
            return false;
         if (over >= -near_db && ++heard >= least)
            return true;
      }
      return false;
   };
   // A run between the parts with that noise on each side is a gap edited
   // in; one beside a part is a pause of the recording's, and a quarter of
   // a second of such is its own quieter noise (pauses too short for the
   // search to land on).
   // At a file's end, a noise that joined that noise, as loud as a part,
   // may lie beside it instead: its samples held within NEAR_DB of one
   // power for a quarter of a second from the frame after the one next to
   // it, which may hold a fade. Beside a gap, such a noise lies on each
   // side, at one power within NEAR_DB, and is no part by its own sound: a
   // part's steady vowel on each side of a pause of the recording's is as
   // loud as a part, and the two differ.
   auto joined_first = [&] (int from, int step, bool gap)
   {
      const int first = from + step;
      int held = 0;
      for (int f = first; f >= 0 && f < n && held < least; f += step, ++held)
         if (frames [size_t (f)].padding != Padding::none
             || std::fabs (Host_Gate_Ears::db (frames [size_t (f)].power) - Host_Gate_Ears::db (frames [size_t (first)].power)) > NEAR_DB
             || (gap && mean_db (frames [size_t (f)].band_power) > noise_score + PART_DB))
            return false;
      return held >= least;
   };
   auto joined_each_side = [&] (const std::pair<int, int> &r)
   {
      return r.first > 1 && r.second + 1 < n && joined_first (r.first - 1, -1, true) && joined_first (r.second, 1, true)
             && std::fabs (Host_Gate_Ears::db (frames [size_t (r.first - 2)].power) - Host_Gate_Ears::db (frames [size_t (r.second + 1)].power)) <= NEAR_DB;
   };
   int own = 0;
   std::vector<std::pair<int, int>> gaps;
   for (const auto &r : runs)
   {
      const bool beside = (r.first == 0 || noise_first (r.first - 1, -1)) && (r.second == n || noise_first (r.second, 1));
      if (r.first == 0 || r.second == n)
      {
         if (! beside && ! (r.first == 0 ? r.second < n && joined_first (r.second, 1, false) : joined_first (r.first - 1, -1, false)))
            return std::nullopt;
         gaps.push_back (r);
      }
      else if (beside || joined_each_side (r))
         gaps.push_back (r);
      else if (r.second - r.first >= OWN_RUN_FRAMES)
         own += r.second - r.first;
   }
   if (own >= least)
      return std::nullopt;
   // The noise sought again past the padding alone, where runs of the
   // recording's own were placed with it.
   if (gaps.size () < runs.size ())
   {
      std::fill (placed.begin (), placed.end (), 0);
      for (const auto &r : gaps)
         std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
      Host_Noise again = search (placed);
      if (again.kind == Host_Noise::Kind::noise && ! again.taken.empty ())
         second = again;
   }
   runs = gaps;
   power.clear ();
   for (const auto &r : runs)
      for (int f = r.first; f < r.second; ++f)
         if (frames [size_t (f)].padding == Padding::none)
            power.push_back (frames [size_t (f)].power);
   second.placed.runs = runs;
   second.placed.power = power.empty () ? 0.0 : median (power);
   if (second.padding == Padding::none)
      second.padding = Padding::quiet_placed;
   return second;
}

// The noise found, and besides the runs it placed, the dither-like runs
// far under it that lie where the recording is not (gaps edited into its
// pauses, too short for the search to land on, that a gain and a save
// took off their grid) left out too, with the followers' fall into them
// and rise from them; as found where they change what is found.
Host_Noise with_runs_under (const Host_Gate_Ears &ears, const Host_Noise_Search &search, const Host_Noise &found)
{
   if (found.kind != Host_Noise::Kind::noise)
      return found;
   const Host_Placed_Padding under = host_placed_padding_under (ears, found);
   std::vector<char> placed (ears.frames ().size (), 0);
   for (const auto &r : found.placed.runs)
      std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
   bool more = false;
   for (const auto &r : under.runs)
      more = more || std::find (placed.begin () + r.first, placed.begin () + r.second, 0) != placed.begin () + r.second;
   if (! more)
      return found;
   for (const auto &r : under.runs)
      std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
   Host_Noise again = search (placed);
   if (again.kind != found.kind)
      return found;
   again.placed.runs.clear ();
   std::vector<double> power;
   for (int f = 0; f < int (placed.size ());)
   {
      int end = f;
      while (end < int (placed.size ()) && placed [size_t (end)])
         ++end;
      if (end > f)
         again.placed.runs.emplace_back (f, end);
      for (int g = f; g < end; ++g)
         if (ears.frames () [size_t (g)].padding == Padding::none)
            power.push_back (ears.frames () [size_t (g)].power);
      f = std::max (end, f + 1);
   }
   again.placed.power = power.empty () ? 0.0 : median (power);
   if (again.padding == Padding::none)
      again.padding = found.padding == Padding::quiet_placed ? Padding::quiet_placed : Padding::dither_placed;
   return again;
}

} // namespace

Host_Noise host_find_past_placed_padding (const Host_Gate_Ears &ears, const Host_Noise_Search &search)
{
   const auto &frames = ears.frames ();
   const int n = int (frames.size ());
   const Host_Noise first = search (std::vector<char> (size_t (n), 0));
   if ((first.kind != Host_Noise::Kind::noise && first.kind != Host_Noise::Kind::unsettled) || first.taken.empty ())
      return first;
   int like = 0;
   for (const int f : first.taken)
      like += frames [size_t (f)].dither_like ? 1 : 0;
   if (like < LIKE_SHARE * double (first.taken.size ()))
   {
      bool alike = false;
      if (auto found = past_quiet_ends (ears, search, first, false, alike))
         return with_runs_under (ears, search, *found);
      if (alike)
         if (auto found = past_quiet_ends (ears, search, first, true, alike))
            return with_runs_under (ears, search, *found);
      return with_runs_under (ears, search, first);
   }
   // Where what the followers place leaves no steady noise, none where
   // they have fallen, or notes alone, gaps of the padding too short for
   // them to fall into are what is left: those are placed by their
   // samples' power.
   Past_Search past;
   past.found.kind = first.kind;
   if (auto found = past_runs (ears, search, first, false, past))
      return with_runs_under (ears, search, *found);
   const Past_Search by_followers = past;
   const auto kind = past.found.kind;
   if (kind == Host_Noise::Kind::unsteady || kind == Host_Noise::Kind::unsettled || kind == Host_Noise::Kind::held_notes)
      if (auto found = past_runs (ears, search, first, true, past))
         return with_runs_under (ears, search, *found);
   // Padding at the ends of the file alone, and notes past it: the
   // recording is notes throughout, and the padding no noise of its own,
   // but padding still, which a copy at another rate leaves out too.
   if (by_followers.found.kind == Host_Noise::Kind::held_notes && by_followers.at_ends)
   {
      // The runs placed by power, where they tell the same, hold the gaps
      // the followers did not fall into too.
      const Past_Search &notes = past.found.kind == Host_Noise::Kind::held_notes && past.at_ends ? past : by_followers;
      Host_Noise found = by_followers.found;
      found.placed.runs = notes.runs;
      found.placed.power = notes.power;
      if (found.padding == Host_Gate_Ears::Padding::none && ! notes.runs.empty ())
         found.padding = Host_Gate_Ears::Padding::dither_placed;
      return found;
   }
   return first;
}

Host_Placed_Padding host_placed_padding_under (const Host_Gate_Ears &ears, const Host_Noise &noise)
{
   Host_Placed_Padding out;
   if ((noise.kind != Host_Noise::Kind::noise && noise.kind != Host_Noise::Kind::noise_alone) || noise.taken.empty ())
      return out;
   // By the samples' power, not the followers', which still fall from
   // the noise into a run after it.
   const auto &frames = ears.frames ();
   const int n = int (frames.size ());
   std::vector<double> power;
   for (const int f : noise.taken)
      power.push_back (Host_Gate_Ears::db (frames [size_t (f)].power));
   const double noise_db = median (power);
   const double near_db = near_noise_db (power);
   std::vector<std::pair<int, int>> runs;
   std::vector<char> placed (size_t (n), 0);
   int last_end = 0;
   for (int f = 0; f < n;)
   {
      if (! frames [size_t (f)].dither_like)
      {
         ++f;
         continue;
      }
      // Through frames that stray from dither's profile at its power, on
      // each side: at a low rate a frame holds so few bins that a shaped
      // dither a gain lifted strays from it every other frame.
      int end = f;
      power.clear ();
      double like_sum = 0.0;
      int like_count = 0;
      for (; end < n; ++end)
      {
         // The ears' own dither counts towards the power it is held to.
         const auto &frame = frames [size_t (end)];
         const double db = Host_Gate_Ears::db (frame.power);
         if (frame.padding == Padding::none)
         {
            if (! frame.dither_like && std::fabs (db - like_sum / like_count) > NEAR_DB)
               break;
            power.push_back (frame.power);
         }
         if (frame.dither_like)
         {
            like_sum += db;
            ++like_count;
         }
      }
      while (f > last_end && frames [size_t (f) - 1].padding == Padding::none
             && std::fabs (Host_Gate_Ears::db (frames [size_t (f) - 1].power) - like_sum / like_count) <= NEAR_DB)
         power.push_back (frames [size_t (--f)].power);
      last_end = end;
      if (! power.empty () && Host_Gate_Ears::db (median (power)) <= noise_db - UNDER_DB)
      {
         runs.emplace_back (f, end);
         std::fill (placed.begin () + f, placed.begin () + end, 1);
      }
      f = end;
   }
   power.clear ();
   for (const auto &r : runs)
   {
      // At the file's ends, padding may follow the last part straight
      // on, as an export of a recording cut at its last note holds it.
      const int least = beside_frames (ears, r.first, r.second, n);
      const bool at_end = r.first == 0 || r.second == n;
      if ((noise.kind == Host_Noise::Kind::noise_alone && ! at_end)
          || ! noise_power_beside (frames, placed, noise_db, near_db, least, r.first - 1, -1, at_end)
          || ! noise_power_beside (frames, placed, noise_db, near_db, least, r.second, 1, at_end))
         continue;
      out.runs.push_back (r);
      for (int f = r.first; f < r.second; ++f)
         if (frames [size_t (f)].padding == Padding::none)
            power.push_back (frames [size_t (f)].power);
   }
   if (! power.empty ())
      out.power = median (power);
   return out;
}
