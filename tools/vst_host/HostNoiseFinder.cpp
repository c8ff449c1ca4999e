#include "HostNoiseFinder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{

constexpr int BANDS = Host_Noise::BANDS;
constexpr double SEED_DB = 3.0;
constexpr double LEAST_SECONDS = 0.25;
constexpr double SPREADS = 3.0;
constexpr double WIDTH_LO_DB = 2.0;
constexpr double WIDTH_HI_DB = 4.0;
constexpr int RUN_FRAMES = 3;
constexpr double STANDING_OUT_DB = 10.0;
constexpr double FLOOR_FRACTION = 0.1;
// A noise's bin lies at about ten times its tenth-of-the-frames floor (an
// exponential's tenth percentile is 0.105 of its mean); a steady tone at
// its floor.
constexpr double FLOOR_REACH = 20.0;
constexpr double ABOVE_FLOOR_SHARE = 0.5;
constexpr double FLAT = 0.5;
constexpr int FLAT_BINS = 4;

double median (std::vector<double> v)
{
   if (v.empty ())
      return 0.0;
   const size_t mid = v.size () / 2;
   std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (mid), v.end ());
   return v [mid];
}

// Each band's spectral flatness (the geometric over the arithmetic mean of
// its bins), for the bands with enough bins; -1 for the others. Bins 0 and
// 1 hold the window's share of any offset.
std::array<double, BANDS> flatness (const std::vector<double> &spectrum, const Host_Frame_Spectra &spectra)
{
   std::array<double, BANDS> log_sum {};
   std::array<double, BANDS> sum {};
   std::array<int, BANDS> count {};
   for (int k = 2; k < int (spectrum.size ()); ++k)
   {
      const int b = spectra.band_of (k);
      log_sum [size_t (b)] += std::log (std::max (spectrum [size_t (k)], 1e-300));
      sum [size_t (b)] += spectrum [size_t (k)];
      ++count [size_t (b)];
   }
   std::array<double, BANDS> flat;
   for (int b = 0; b < BANDS; ++b)
      flat [size_t (b)] = count [size_t (b)] < FLAT_BINS || sum [size_t (b)] <= 0.0
                             ? -1.0
                             : std::exp (log_sum [size_t (b)] / count [size_t (b)]) / (sum [size_t (b)] / count [size_t (b)]);
   return flat;
}

// Each band's mean follower over the frames (in order), leaving out those
// where it may still be falling from a louder sound before and those where
// it may still be rising from silence, as long as others remain. A
// follower falls no faster than its release: after a frame at level e0,
// it lies above e0 e^(-t / release time) whatever comes, so the frames of
// a run are left out until that bound has fallen to 0.1 dB over the
// band's centre (for a second or more after a loud part in SUB). From the
// silence before the file or a stretch of digital silence it rises within
// four attack times (at a rate under 44.1 kHz, up to two seconds of the
// file in the low bands).
std::array<double, BANDS> mean_settled (const Host_Gate_Ears &ears, const std::vector<int> &frames,
                                        const std::array<double, BANDS> &centre_db)
{
   std::array<double, BANDS> level {};
   const auto &heard = ears.frames ();
   const double frames_per_second = ears.gate_rate () / ears.frame_size ();
   for (int b = 0; b < BANDS; ++b)
   {
      const double centre = std::pow (10.0, centre_db [size_t (b)] / 10.0);
      const int rise = ears.settled_frame (b);
      double sum [2] = {};
      int count [2] = {};
      int free_from = 0;
      for (size_t i = 0; i < frames.size (); ++i)
      {
         const int f = frames [i];
         if (i == 0 || f != frames [i - 1] + 1)
         {
            if (f == 0 || heard [size_t (f) - 1].silent)
               free_from = f + rise;
            else
            {
               const double before = heard [size_t (f) - 1].level [size_t (b)];
               const double span = before > 0.023 * centre ? std::log (before / (0.023 * centre)) : 0.0;
               free_from = f + int (std::ceil (span * ears.release_seconds (b) * frames_per_second));
            }
         }
         const float l = heard [size_t (f)].level [size_t (b)];
         const int kept = f < free_from ? 1 : 0;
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

} // namespace

int host_least_noise_frames (const Host_Gate_Ears &ears)
{
   return std::max (RUN_FRAMES, int (std::ceil (LEAST_SECONDS / ears.frame_seconds ())));
}

Host_Noise host_find_noise (const Host_Gate_Ears &ears)
{
   Host_Noise found;
   const auto &frames = ears.frames ();
   const double frame_s = ears.frame_seconds ();
   const int least = host_least_noise_frames (ears);

   std::vector<int> heard;
   for (int f = 0; f < int (frames.size ()); ++f)
      if (! frames [size_t (f)].silent)
         heard.push_back (f);
   if (heard.empty ())
      return found;
   found.kind = Host_Noise::Kind::unsteady;

   // Levels in dB, and each frame's score.
   std::vector<std::array<double, BANDS>> db (frames.size ());
   std::vector<double> score (frames.size (), 0.0);
   for (const int f : heard)
   {
      for (int b = 0; b < BANDS; ++b)
         db [size_t (f)] [size_t (b)] = Host_Gate_Ears::db (frames [size_t (f)].level [size_t (b)]);
      score [size_t (f)] = Host_Gate_Ears::score (frames [size_t (f)].level);
   }

   // The seed: the quietest window of scores that holds enough frames.
   std::vector<int> by_score = heard;
   std::sort (by_score.begin (), by_score.end (), [&score] (int a, int b) { return score [size_t (a)] < score [size_t (b)]; });
   size_t lo = 0;
   size_t hi = 0;
   bool seeded = false;
   for (; lo < by_score.size (); ++lo)
   {
      hi = std::max (hi, lo);
      while (hi < by_score.size () && score [size_t (by_score [hi])] <= score [size_t (by_score [lo])] + SEED_DB)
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

   // Each band keeps the frames near the cluster's median, until that
   // settles.
   std::array<double, BANDS> centre {};
   std::array<double, BANDS> width {};
   for (int round = 0; round < 8; ++round)
   {
      for (int b = 0; b < BANDS; ++b)
      {
         std::vector<double> v;
         v.reserve (cluster.size ());
         for (const int f : cluster)
            v.push_back (db [size_t (f)] [size_t (b)]);
         centre [size_t (b)] = median (v);
         for (auto &x : v)
            x = std::fabs (x - centre [size_t (b)]);
         // The median deviation of a normal spread is 0.6745 of its spread.
         width [size_t (b)] = std::clamp (SPREADS * median (v) / 0.6745, WIDTH_LO_DB, WIDTH_HI_DB);
      }
      std::vector<int> next;
      for (const int f : heard)
      {
         bool near = true;
         for (int b = 0; b < BANDS && near; ++b)
            near = std::fabs (db [size_t (f)] [size_t (b)] - centre [size_t (b)]) <= width [size_t (b)];
         if (near)
            next.push_back (f);
      }
      // A round that would leave too few frames keeps the last one's.
      if (next == cluster || int (next.size ()) < least)
         break;
      cluster = next;
   }

   // Frames in runs.
   std::vector<int> noise;
   for (size_t i = 0; i < cluster.size ();)
   {
      size_t j = i + 1;
      while (j < cluster.size () && cluster [j] == cluster [j - 1] + 1)
         ++j;
      if (int (j - i) >= RUN_FRAMES)
      {
         noise.insert (noise.end (), cluster.begin () + std::ptrdiff_t (i), cluster.begin () + std::ptrdiff_t (j));
         ++found.stretches;
         if (double (j - i) * frame_s > found.longest_seconds)
         {
            found.longest_seconds = double (j - i) * frame_s;
            found.longest_start = cluster [i] * frame_s;
         }
      }
      i = j;
   }
   if (int (noise.size ()) < least)
   {
      found.stretches = 0;
      found.longest_seconds = 0.0;
      return found;
   }
   found.frames = int (noise.size ());
   found.seconds = double (noise.size ()) * frame_s;
   found.level = mean_settled (ears, noise, centre);

   // Noise alone: nothing stands out of it.
   int standing = 0;
   double lowest = score [size_t (noise [0])];
   double highest = lowest;
   for (const int f : noise)
   {
      lowest = std::min (lowest, score [size_t (f)]);
      highest = std::max (highest, score [size_t (f)]);
   }
   for (const int f : heard)
   {
      bool out = false;
      for (int b = 0; b < BANDS && ! out; ++b)
         out = db [size_t (f)] [size_t (b)] > Host_Gate_Ears::db (found.level [size_t (b)]) + STANDING_OUT_DB;
      standing += out ? 1 : 0;
   }
   const Host_Frame_Spectra &spectra = ears.spectra ();
   if (standing < least)
   {
      // All of it is the noise.
      found.level = mean_settled (ears, heard, centre);
      found.frames = int (heard.size ());
      found.seconds = double (heard.size ()) * frame_s;
      const auto flat = flatness (spectra.mean (-1e9, 1e9), spectra);
      for (int b = 0; b < BANDS; ++b)
         if (flat [size_t (b)] >= 0.0 && flat [size_t (b)] < FLAT)
            found.tonal_bands.push_back (b);
      found.kind = found.tonal_bands.empty () ? Host_Noise::Kind::noise_alone : Host_Noise::Kind::steady_tones;
      return found;
   }

   // The cluster's spectrum against the file's floor.
   const auto mean = spectra.mean (lowest, highest);
   const auto floor = spectra.floor (FLOOR_FRACTION);
   std::array<double, BANDS> above {};
   std::array<double, BANDS> total {};
   for (int k = 1; k < int (mean.size ()); ++k)
   {
      const int b = spectra.band_of (k);
      total [size_t (b)] += mean [size_t (k)];
      above [size_t (b)] += std::max (0.0, mean [size_t (k)] - FLOOR_REACH * floor [size_t (k)]);
   }
   for (int b = 0; b < BANDS; ++b)
      if (total [size_t (b)] > 0.0 && above [size_t (b)] > ABOVE_FLOOR_SHARE * total [size_t (b)])
         found.tonal_bands.push_back (b);
   found.kind = found.tonal_bands.empty () ? Host_Noise::Kind::noise : Host_Noise::Kind::held_notes;
   return found;
}
