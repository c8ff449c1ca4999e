#include "HostNoiseFinder.h"

#include <algorithm>
#include <cmath>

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
// Lines that hold less of a band's power move its level by under 0.5 dB:
// a threshold at that level is the noise's under them, lines or none.
constexpr double TONAL_SHARE = 0.1;
// Two pauses hold the same lines when each holds four fifths (by power)
// of those of the other that it would show.
constexpr double SAME_LINES = 0.8;
// Lines that come and go, a quarter of the power of a pause's lines or
// more, are notes: a hum's hold, but for a stray line now and then.
constexpr double CHANGING = 0.25;
// A line's peak bin holds at least this share of its power.
constexpr double PEAK_SHARE = 0.4;
// A follower still falling from a part lies this share over the noise
// where it is taken to have settled (0.4 dB).
constexpr double SETTLED = 0.1;
// A frame of the noise stands this far over the noise's level in a band
// only by chance, in spreads of the band (4 dB at least).
constexpr double EVENT_SPREADS = 4.0;
constexpr double EVENT_DB = 4.0;
constexpr double PART_DB = 10.0;
constexpr double LIKE_DB = 3.0;
constexpr double LOUDER_DB = 5.0;
constexpr double LOUDER_SECONDS = 0.5;
constexpr double MOVES_DB = 8.0;
constexpr double PUMPS_DB = 6.0;
constexpr int PUMP_PAUSES = 3;
// A band whose noise changes on its own: most bands at the noise's level,
// this one steady and far over it.
constexpr double STEADY_DB = 1.5;
constexpr double DRIFT_DB = 3.0;
// A steady band's tenth and ninetieth percentiles lie this many of its
// spreads apart (2.56 for a normal spread), with room.
constexpr double TENTHS_APART = 3.0;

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

struct Heard
{
   const Host_Gate_Ears &ears;
   const std::vector<Host_Gate_Ears::Frame> &frames;
   std::vector<std::array<double, BANDS>> db;
   std::vector<double> score;
   std::vector<char> out;   // padding, or a fade from it

   // Where a band's follower may still rise from the silence before the
   // file or padding, the frame is judged by the level it rises to: a
   // follower from silence reads a steady sound's level times 1 - e^(-t/a)
   // over its attack time a. A quarter of a second of noise from the
   // file's start is as steady as any other.
   // Padding besides the ears' own: frames that padding marks (1).
   Heard (const Host_Gate_Ears &e, const std::vector<char> &padding)
      : ears (e), frames (e.frames ()), db (frames.size ()), score (frames.size (), 0.0), out (padding)
   {
      const int n = int (frames.size ());
      const double frame_s = ears.frame_seconds ();
      int anew = 0;
      for (int f = 0; f < n; ++f)
      {
         out [size_t (f)] = out [size_t (f)] || frames [size_t (f)].padding != Host_Gate_Ears::Padding::none ? 1 : 0;
         if (out [size_t (f)])
            anew = f + 1;
         double sum = 0.0;
         for (int b = 0; b < BANDS; ++b)
         {
            double level = Host_Gate_Ears::db (frames [size_t (f)].level [size_t (b)]);
            if (f < anew + ears.settled_frame (b))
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

// Each band's mean follower over the frames (in order), leaving out those
// where it may still be rising from the silence before the file or from
// padding, as long as others remain: it rises within four attack times (at
// a rate under 44.1 kHz, up to two seconds of the file in the low bands);
// where none remain, at the level it rises to.
// Where it may still fall from a louder sound before, the frames are left
// out already (noise_frames).
std::array<double, BANDS> mean_settled (const Heard &h, const std::vector<int> &frames)
{
   std::array<double, BANDS> level {};
   for (int b = 0; b < BANDS; ++b)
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
      level [size_t (b)] = sum [k] / count [k];
   }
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
      if (! h.out [size_t (f)] && shape.alike (h, f))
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
   double all = 0.0;
   double changing = 0.0;
   for (const auto &l : pl.lines)
   {
      all += l.excess;
      changing += spectra.comes_and_goes (group, l) ? l.excess : 0.0;
   }
   pl.change = all > 0.0 && changing >= CHANGING * all;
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

// Of the lines of pause a that pause b would show, were they there as
// loud, the share by power that b shows; -1 where b would show none.
double shown_share (const Host_Pause_Spectra &spectra, const Pause_Lines &a, const Pause_Lines &b)
{
   double would = 0.0;
   double shows = 0.0;
   for (const auto &l : a.lines)
   {
      const double least = spectra.least_excess (b.mean, b.blocks, l);
      if (! (least > 0.0) || PEAK_SHARE * l.excess < 2.0 * least)
         continue;
      would += l.excess;
      shows += spectra.holds (b.mean, b.blocks, l) ? l.excess : 0.0;
   }
   return would > 0.0 ? shows / would : -1.0;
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
   auto same = [&spectra] (const Pause_Lines &a, const Pause_Lines &b)
   {
      const double ab = shown_share (spectra, a, b);
      const double ba = shown_share (spectra, b, a);
      return (ab >= 0.0 || ba >= 0.0) && (ab < 0.0 || ab >= SAME_LINES) && (ba < 0.0 || ba >= SAME_LINES);
   };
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

// The noise's level in each band, its spread, and how far over it a frame
// of the noise lies only by chance.
struct Noise_Level
{
   std::array<double, BANDS> db {};
   std::array<double, BANDS> bound {};
   std::array<double, BANDS> spread {};

   Noise_Level (const Heard &h, const std::vector<int> &frames)
   {
      std::vector<double> v;
      for (int b = 0; b < BANDS; ++b)
      {
         v.clear ();
         for (const int f : frames)
            v.push_back (h.db [size_t (f)] [size_t (b)]);
         const auto cs = centre_and_spread (v);
         db [size_t (b)] = cs.first;
         spread [size_t (b)] = cs.second;
         bound [size_t (b)] = std::max (EVENT_DB, EVENT_SPREADS * cs.second);
      }
   }

   bool stands_out (const Heard &h, int f) const
   {
      for (int b = 0; b < BANDS; ++b)
         if (h.db [size_t (f)] [size_t (b)] > db [size_t (b)] + bound [size_t (b)])
            return true;
      return false;
   }
};

} // namespace

double host_settle_seconds (const Host_Gate_Ears &ears, const std::array<float, Host_Noise::BANDS> &start,
                            const std::array<double, Host_Noise::BANDS> &noise)
{
   double longest = 0.0;
   for (int b = 0; b < BANDS; ++b)
   {
      const double over = double (start [size_t (b)]) - noise [size_t (b)];
      if (over > SETTLED * noise [size_t (b)] && noise [size_t (b)] > 0.0)
         longest = std::max (longest, ears.release_seconds (b) * std::log (over / (SETTLED * noise [size_t (b)])));
   }
   return longest;
}

namespace
{

// The noise's frames: each pause kept, whole from its first frame of the
// cluster to its last, but for frames where a band stands out of the noise
// (a knock, a breath) and, after a louder frame, those where a follower
// may still fall from it. A band's level is not cut where it lies high
// by chance, so that its mean is the noise's, not that of its quiet
// moments.
std::vector<int> noise_frames (const Heard &h, const std::vector<std::pair<int, int>> &runs,
                               const std::vector<int> &run_pause, const std::vector<char> &keep, const Noise_Level &level)
{
   const double frame_s = h.ears.frame_seconds ();
   std::array<double, BANDS> noise {};
   for (int b = 0; b < BANDS; ++b)
      noise [size_t (b)] = std::pow (10.0, level.db [size_t (b)] / 10.0);
   std::vector<int> frames;
   for (size_t i = 0; i < runs.size ();)
   {
      const int pause = run_pause [i];
      size_t j = i;
      while (j < runs.size () && run_pause [j] == pause)
         ++j;
      if (keep [size_t (pause)])
      {
         int skip_to = 0;
         bool taken = false;   // the frame before
         for (int f = runs [i].first; f < runs [j - 1].second; ++f)
         {
            if (h.out [size_t (f)] || level.stands_out (h, f))
            {
               taken = false;
               continue;
            }
            // After a frame that stands out of the noise.
            if (! taken && f > 0 && ! h.out [size_t (f) - 1] && level.stands_out (h, f - 1))
            {
               std::array<float, BANDS> start;
               std::copy (h.frames [size_t (f)].level.begin (), h.frames [size_t (f)].level.end (), start.begin ());
               skip_to = f + int (std::ceil (host_settle_seconds (h.ears, start, noise) / frame_s));
            }
            taken = f >= skip_to;
            if (taken)
               frames.push_back (f);
         }
      }
      i = j;
   }
   return frames;
}

// Bands whose noise changes on their own (a hum that switches on, a
// rumble that comes and goes): in runs of frames where most bands lie at
// the noise's level, a band that stays steady 5 dB or more over it, and
// four times as far as the noise's own pauses lie apart in it.
void find_band_changes (const Heard &h, const std::vector<int> &noise, Host_Noise &found, int least)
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
         // Where in the run the band lies over the noise.
         Run_Over o;
         o.first = r.first;
         o.end = r.second;
         while (h.db [size_t (o.first)] [size_t (b)] <= bound)
            ++o.first;
         while (h.db [size_t (o.end) - 1] [size_t (b)] <= bound)
            --o.end;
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
      c.bands.push_back (b);
      c.band_above.push_back (among ? loudest->above : median (above));
      c.start = std::min (c.start, (among ? loudest->first : o.front ().first) * frame_s);
      c.end = std::max (c.end, (among ? loudest->end : o.back ().end) * frame_s);
   }
   for (auto &c : changes)
      if (! c.bands.empty ())
      {
         c.above_db = *std::max_element (c.band_above.begin (), c.band_above.end ());
         found.changes.push_back (c);
      }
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

Host_Noise find_noise (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again, const std::vector<char> &padding)
{
   Host_Noise found;
   Heard h (ears, padding);
   const int n = int (h.frames.size ());
   const double frame_s = ears.frame_seconds ();
   const int least = host_least_noise_frames (ears);

   // Padding, the most of it that is more than digital silence.
   using Padding = Host_Gate_Ears::Padding;
   for (const Padding p : { Padding::dither_16, Padding::dither_24, Padding::offset, Padding::dither_scaled })
      if (ears.padding_frames (p) > (found.padding == Padding::none ? 0 : ears.padding_frames (found.padding)))
         found.padding = p;
   const int fades = mark_fades (h, least);
   int padded = 0;
   for (int f = 0; f < n; ++f)
      padded += h.frames [size_t (f)].padding != Padding::none || padding [size_t (f)] ? 1 : 0;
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

   // The seed: the quietest window of scores that holds enough frames.
   std::vector<int> by_score = heard;
   std::sort (by_score.begin (), by_score.end (), [&h] (int a, int b) { return h.score [size_t (a)] < h.score [size_t (b)]; });
   size_t lo = 0;
   size_t hi = 0;
   bool seeded = false;
   for (; lo < by_score.size (); ++lo)
   {
      hi = std::max (hi, lo);
      while (hi < by_score.size () && h.score [size_t (by_score [hi])] <= h.score [size_t (by_score [lo])] + SEED_DB)
         ++hi;
      if (int (hi - lo) >= least)
      {
         seeded = true;
         break;
      }
   }
   if (! seeded)
      return found;
   std::vector<int> cluster (by_score.begin () + std::ptrdiff_t (lo), by_score.begin () + std::ptrdiff_t (hi));
   std::sort (cluster.begin (), cluster.end ());

   // The frames of the cluster's level and spectrum, until that settles.
   for (int round = 0; round < 8; ++round)
   {
      const Shape shape (h, cluster);
      std::vector<int> next;
      for (const int f : heard)
         if (shape.holds (h, f))
            next.push_back (f);
      // A round that would leave too few frames keeps the last one's.
      if (next == cluster || int (next.size ()) < least)
         break;
      cluster = next;
   }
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
   });
   if (! hear_again (spectra))
   {
      found.kind = Host_Noise::Kind::unread;
      return found;
   }
   const Lines_Found lines = decide_lines (spectra, heard_lines);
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
   const Noise_Level kept_level (h, kept);
   const std::vector<int> taken = noise_frames (h, runs, run_pause, lines.keep, kept_level);
   // A pause where the gate can close holds a quarter of a second of the
   // noise once the followers have fallen: one such pause at least.
   std::vector<int> in_pause (static_cast<size_t> (pauses), 0);
   {
      size_t r = 0;
      for (const int f : taken)
      {
         while (r + 1 < runs.size () && f >= runs [r + 1].first)
            ++r;
         ++in_pause [size_t (run_pause [r])];
      }
   }
   if (int (taken.size ()) < least || *std::max_element (in_pause.begin (), in_pause.end ()) < least)
   {
      // The parts come too close together: the followers never settle.
      found.kind = Host_Noise::Kind::unsettled;
      found.seconds = double (kept.size ()) * frame_s;
      found.taken = kept;
      return found;
   }
   found.kind = Host_Noise::Kind::noise;
   found.level = mean_settled (h, taken);
   found.taken = taken;
   found.frames = int (taken.size ());
   found.seconds = double (taken.size ()) * frame_s;
   found.first_start = taken.front () * frame_s;
   found.last_end = (taken.back () + 1) * frame_s;
   found.left_out_pauses = lines.notes ? lines.lined : 0;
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
   for (int p = 0; p < pauses; ++p)
      found.pauses += lines.keep [size_t (p)] ? 1 : 0;
   find_changes (h, shape, taken, found, least);
   find_band_changes (h, taken, found, least);
   return found;
}

} // namespace

Host_Noise host_find_noise (const Host_Gate_Ears &ears, const Host_Hear_Again &hear_again)
{
   return host_find_past_placed_padding (ears, [&ears, &hear_again] (const std::vector<char> &padding)
                                         { return find_noise (ears, hear_again, padding); });
}

double host_gate_loss_db (double above_db)
{
   mfx::pi::vstn::FilterBankSimd bank;
   bank.set_threshold (0, 1.0f);
   const double gain = bank.compute_gain (float (std::pow (10.0, above_db / 10.0)), 0);
   return -20.0 * std::log10 (std::max (double (gain), 1e-15));
}
