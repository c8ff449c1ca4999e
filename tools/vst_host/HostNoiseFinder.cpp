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
constexpr double TONAL_SHARE = 0.15;
// A noise keeps a third of its power steady by chance; notes, all of it.
// Over 48 bins (a band's bins in the frames taken) or more, a noise's
// share lies under 0.7 but about once in ten thousand.
constexpr double STEADY_SHARE = 0.7;
constexpr int STEADY_BINS = 48;
constexpr double LASTING_TONES = 0.8;
constexpr int HUM_PAUSES = Host_Noise::HUM_PAUSES;
constexpr double PART_DB = 10.0;
constexpr double LIKE_DB = 3.0;
constexpr double LOUDER_DB = 5.0;
constexpr double LOUDER_SECONDS = 0.5;
constexpr double MOVES_DB = 8.0;
constexpr double PUMPS_DB = 6.0;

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

// The tones of a set of frames, each in a pause (from 0, in order; -1 for
// a frame not in the set), from those whose spectrum was taken: the bands
// where TONAL_SHARE of their power or more lies in tones, or STEADY_SHARE
// in steady bins (partials too close to stand out); and whether
// those tones last, as a hum's do: most of them at bins (or a bin beside,
// for a tone between two) that hold a tone in two pauses in three.
struct Tones
{
   std::vector<int> bands;
   bool lasting = false;
};

Tones tones_of (const Host_Frame_Spectra &spectra, const std::vector<int> &pause_of)
{
   Tones tones;
   std::array<double, BANDS> share {};
   std::array<double, BANDS> steady {};
   std::vector<int> taken;
   for (int i = 0; i < spectra.frames (); ++i)
      if (pause_of [size_t (spectra.frame_of (i))] >= 0)
      {
         taken.push_back (i);
         for (int b = 0; b < BANDS; ++b)
         {
            share [size_t (b)] += spectra.tonal_share (i, b);
            steady [size_t (b)] += spectra.steady_share (i, b);
         }
      }
   std::array<char, BANDS> tonal {};
   const double n = double (taken.size ());
   for (int b = 0; b < BANDS && ! taken.empty (); ++b)
      if (share [size_t (b)] >= TONAL_SHARE * n
          || (steady [size_t (b)] >= STEADY_SHARE * n && double (spectra.band_bins (b)) * n >= STEADY_BINS))
      {
         tones.bands.push_back (b);
         tonal [size_t (b)] = 1;
      }
   const int bins = spectra.bins ();
   std::vector<std::int64_t> count (size_t (bins), 0);
   std::vector<int> pauses (size_t (bins), 0);
   std::vector<int> last (size_t (bins), -1);
   int heard_in = 0;
   int last_pause = -1;
   for (const int i : taken)
   {
      const int pause = pause_of [size_t (spectra.frame_of (i))];
      if (pause != last_pause)
      {
         ++heard_in;
         last_pause = pause;
      }
      for (int k = 0; k < bins; ++k)
      {
         if (! tonal [size_t (spectra.band_of (k))] || ! spectra.tone (i, k))
            continue;
         ++count [size_t (k)];
         for (int j = std::max (0, k - 1); j <= std::min (bins - 1, k + 1); ++j)
            if (last [size_t (j)] != pause)
            {
               last [size_t (j)] = pause;
               ++pauses [size_t (j)];
            }
      }
   }
   std::int64_t all = 0;
   std::int64_t lasting = 0;
   for (int k = 0; k < bins; ++k)
   {
      all += count [size_t (k)];
      lasting += 3 * pauses [size_t (k)] >= 2 * heard_in ? count [size_t (k)] : 0;
   }
   tones.lasting = all > 0 && double (lasting) >= LASTING_TONES * double (all);
   return tones;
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

   explicit Heard (const Host_Gate_Ears &e)
      : ears (e), frames (e.frames ()), db (frames.size ()), score (frames.size (), 0.0), out (frames.size (), 0)
   {
      for (size_t f = 0; f < frames.size (); ++f)
      {
         out [f] = frames [f].padding ? 1 : 0;
         for (int b = 0; b < BANDS; ++b)
            db [f] [size_t (b)] = Host_Gate_Ears::db (frames [f].level [size_t (b)]);
         score [f] = Host_Gate_Ears::score (frames [f].level);
      }
   }

   double residual (int f, int b) const { return db [size_t (f)] [size_t (b)] - score [size_t (f)]; }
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
// a rate under 44.1 kHz, up to two seconds of the file in the low bands).
// Where it may still fall from a louder sound before, a band lies that far
// out of the cluster's spectrum that the frame is none of it.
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
         const float l = h.frames [size_t (f)].level [size_t (b)];
         const int kept = f < anew + rise ? 1 : 0;
         for (int k = kept; k < 2; ++k)
         {
            sum [k] += l;
            ++count [k];
         }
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
   if (pauses >= HUM_PAUSES && 2 * int (rises.size ()) > pauses)
   {
      Host_Noise::Change c;
      c.kind = Host_Noise::Change::Kind::pumps;
      c.above_db = median (rises);
      found.changes.push_back (c);
   }
}

} // namespace

int host_least_noise_frames (const Host_Gate_Ears &ears)
{
   return std::max (RUN_FRAMES, int (std::ceil (LEAST_SECONDS / ears.frame_seconds ())));
}

Host_Noise host_find_noise (const Host_Gate_Ears &ears)
{
   Host_Noise found;
   Heard h (ears);
   const int n = int (h.frames.size ());
   const double frame_s = ears.frame_seconds ();
   const int least = host_least_noise_frames (ears);

   // Padding, the most of it that is more than digital silence.
   using Padding = Host_Gate_Ears::Padding;
   for (const Padding p : { Padding::dither_16, Padding::dither_24, Padding::offset })
      if (ears.padding_pieces (p) > (found.padding == Padding::none ? 0 : ears.padding_pieces (found.padding)))
         found.padding = p;
   const int fades = mark_fades (h, least);
   int padded = 0;
   for (int f = 0; f < n; ++f)
      padded += h.frames [size_t (f)].padding ? 1 : 0;
   if (found.padding != Padding::none)
      found.padding_seconds = padded * frame_s;
   found.fade_seconds = fades * frame_s;

   std::vector<int> heard;
   for (int f = 0; f < n; ++f)
      if (! h.out [size_t (f)])
         heard.push_back (f);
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

   // Frames in runs, the runs in pauses apart by wanted parts.
   const auto runs = runs_of (cluster, RUN_FRAMES);
   std::vector<int> noise;
   std::vector<int> pause_of (size_t (n), -1);
   int pause = -1;
   int longest = 0;
   int pause_frames = 0;
   bool pause_counts = false;
   for (size_t i = 0; i < runs.size (); ++i)
   {
      const auto &r = runs [i];
      bool apart = i == 0;
      for (int f = i == 0 ? r.first : runs [i - 1].second; f < r.first && ! apart; ++f)
         apart = h.out [size_t (f)] || h.score [size_t (f)] > shape.score + PART_DB;
      if (apart)
      {
         ++pause;
         pause_counts = false;
         pause_frames = 0;
      }
      for (int f = r.first; f < r.second; ++f)
      {
         noise.push_back (f);
         pause_of [size_t (f)] = pause;
      }
      pause_frames += r.second - r.first;
      if (! pause_counts && pause_frames >= least)
      {
         pause_counts = true;
         ++found.pauses;
      }
      if (r.second - r.first > longest)
      {
         longest = r.second - r.first;
         found.longest_start = r.first * frame_s;
      }
   }
   found.stretches = int (runs.size ());
   found.longest_seconds = longest * frame_s;
   if (int (noise.size ()) < least)
   {
      found.stretches = 0;
      found.pauses = 0;
      found.longest_seconds = 0.0;
      return found;
   }
   found.frames = int (noise.size ());
   found.seconds = double (noise.size ()) * frame_s;
   found.first_start = noise.front () * frame_s;
   found.last_end = (noise.back () + 1) * frame_s;
   found.level = mean_settled (h, noise);

   // Noise alone: nothing stands out of it.
   int standing = 0;
   double lowest = h.score [size_t (noise [0])];
   double highest = lowest;
   for (const int f : noise)
   {
      lowest = std::min (lowest, h.score [size_t (f)]);
      highest = std::max (highest, h.score [size_t (f)]);
   }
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
         if (h.db [size_t (f)] [size_t (b)] > Host_Gate_Ears::db (found.level [size_t (b)]) + STANDING_OUT_DB)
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
   const Host_Frame_Spectra &spectra = ears.spectra ();
   if (standing < least)
   {
      // All of it is the noise, but for what stands out (a knock, the
      // ringing) and the followers' fall from it.
      found.level = mean_settled (h, settled);
      found.frames = int (heard.size ());
      found.seconds = double (heard.size ()) * frame_s;
      std::vector<int> all (size_t (n), -1);
      for (const int f : heard)
         all [size_t (f)] = 0;
      found.tonal_bands = tones_of (spectra, all).bands;
      found.kind = found.tonal_bands.empty () ? Host_Noise::Kind::noise_alone : Host_Noise::Kind::steady_tones;
      return found;
   }

   // Tones in the cluster: a hum when it lies in enough pauses. A cluster
   // whose frames had no spectrum taken is told by the frames of its
   // levels.
   int taken = 0;
   for (int i = 0; i < spectra.frames (); ++i)
      taken += pause_of [size_t (spectra.frame_of (i))] >= 0 ? 1 : 0;
   if (taken == 0)
      for (const int f : heard)
         pause_of [size_t (f)] = h.score [size_t (f)] >= lowest && h.score [size_t (f)] <= highest ? 0 : -1;
   const Tones tones = tones_of (spectra, pause_of);
   found.tonal_bands = tones.bands;
   found.kind = found.tonal_bands.empty () || (tones.lasting && found.pauses >= HUM_PAUSES) ? Host_Noise::Kind::noise
                                                                                          : Host_Noise::Kind::held_notes;
   if (found.kind == Host_Noise::Kind::noise)
      find_changes (h, shape, noise, found, least);
   return found;
}

double host_gate_loss_db (double above_db)
{
   mfx::pi::vstn::FilterBankSimd bank;
   bank.set_threshold (0, 1.0f);
   const double gain = bank.compute_gain (float (std::pow (10.0, above_db / 10.0)), 0);
   return -20.0 * std::log10 (std::max (double (gain), 1e-15));
}
