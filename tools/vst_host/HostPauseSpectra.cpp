#include "HostPauseSpectra.h"

#include "HostGateEars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace
{

// The bins beside a bin that tell the noise there: three to eight away, on
// each side, past a line's own two bins each way (a Hann window's main
// lobe).
constexpr int NEAR = 3;
constexpr int FAR = 8;
constexpr int SIDE = FAR - NEAR + 1;
// The lower median of six.
constexpr int MEDIAN_AT = SIDE / 2 - 1;
// A line's neighbours reach down to bin 0, so that a 50 Hz hum's line, at
// bin 8.5 at 48 kHz, has its six on each side; an offset's share of bins 0
// and 1 is one of six, which the lower median passes over.
constexpr int FIRST_BIN = 0;
// Bins 0 and 1 hold an offset's share, no band's.
constexpr int BAND_BIN = 2;
// A mean of more blocks than this is held to this one's bound: its noise
// stands out less.
constexpr int MOST_BLOCKS = 64;
// How far a line may wander within a pause, and from one pause to another,
// against its frequency.
constexpr double WAVERS = 0.01;
constexpr double DRIFTS = 0.03;
// A line that holds wavers by more than this from one block to the next
// (0.5 dB) now and then; one that dies away never rises so.
constexpr double ROSE = 1.122;
// A peak whose bins two and three away on each side stand, over the noise
// beside it, this high against its own height in the mean is a hump of a
// noise's spectrum (a rumble's, a few bins wide), not a line.
constexpr int HUMP_NEAR = 2;
constexpr int HUMP_FAR = 3;
constexpr double HUMP_SHARE = 0.25;
// The odds a line is held to in another mean, at the three bins about its
// frequency; a wider search is held to odds as many times longer.
constexpr double HELD_ODDS = 1e3;
constexpr int HELD_BINS = 3;

// The probability that a gamma variable of shape n and mean 1 lies over
// y: that fewer than n events of a Poisson count of mean ny happen.
double over (int n, double y)
{
   if (y <= 0.0)
      return 1.0;
   const double ny = n * y;
   double term = std::exp (-ny);
   double sum = term;
   for (int j = 1; j < n; ++j)
   {
      term *= ny / j;
      sum += term;
   }
   return std::min (1.0, sum);
}

// The probability that noise alone, a mean of n blocks, stands t times
// over the larger of the lower medians of six independent neighbours on
// each side: the neighbours' law (steps of the larger median's
// distribution) is worked out once for all t.
class Chance
{
public:
   explicit Chance (int n) : _n (n)
   {
      const double top = 1.0 + 12.0 / std::sqrt (double (n)) + 40.0 / n;
      double before = 0.0;
      for (int i = 1; i <= STEPS; ++i)
      {
         const double x = top * i / STEPS;
         const double f = 1.0 - over (n, x);
         // The third of six lies under x when three or more do.
         double third = 0.0;
         double ways = 1.0;
         for (int j = 0; j <= SIDE; ++j)
         {
            if (j >= 3)
               third += ways * std::pow (f, j) * std::pow (1.0 - f, SIDE - j);
            ways = ways * (SIDE - j) / (j + 1);
         }
         const double both = third * third;
         _x [size_t (i - 1)] = x - 0.5 * top / STEPS;
         _step [size_t (i - 1)] = both - before;
         before = both;
      }
   }

   double of (double t) const
   {
      double chance = 0.0;
      for (int i = 0; i < STEPS; ++i)
         chance += over (_n, t * _x [size_t (i)]) * _step [size_t (i)];
      return chance;
   }

private:
   static constexpr int STEPS = 2000;
   int _n;
   std::array<double, STEPS> _x {};
   std::array<double, STEPS> _step {};
};

// The lower median of six, the third smallest: the value with at most two
// below it and at least three at or below it.
float lower_median (const std::array<float, SIDE> &v)
{
   for (int i = 0; i < SIDE; ++i)
   {
      int below = 0;
      int equal = 0;
      for (int j = 0; j < SIDE; ++j)
      {
         below += v [size_t (j)] < v [size_t (i)] ? 1 : 0;
         equal += v [size_t (j)] == v [size_t (i)] ? 1 : 0;
      }
      if (below <= MEDIAN_AT && below + equal > MEDIAN_AT)
         return v [size_t (i)];
   }
   return v [0];
}

} // namespace

double Host_Pause_Spectra::stands_over (int blocks, double odds)
{
   static std::map<std::pair<int, double>, double> known;
   const int n = std::clamp (blocks, 1, MOST_BLOCKS);
   const auto key = std::make_pair (n, odds);
   const auto found = known.find (key);
   if (found != known.end ())
      return found->second;
   const Chance chance (n);
   double lo = 1.0;
   double hi = 1000.0;
   for (int i = 0; i < 30; ++i)
   {
      const double mid = std::sqrt (lo * hi);
      (chance.of (mid) > 1.0 / odds ? lo : hi) = mid;
   }
   known [key] = hi;
   return hi;
}

namespace
{

int block_frames_for (const std::vector<Host_Pause_Spectra::Stretch> &stretches)
{
   for (const auto &s : stretches)
      if (s.end - s.first >= Host_Pause_Spectra::LONG_BLOCK)
         return Host_Pause_Spectra::LONG_BLOCK;
   return Host_Pause_Spectra::SHORT_BLOCK;
}

} // namespace

Host_Pause_Spectra::Host_Pause_Spectra (const Host_Gate_Ears &ears, std::vector<Stretch> stretches, Group_Heard heard, int block_frames,
                                        Wander wander)
   : _frame_size (ears.frame_size ()),
     _block_frames (block_frames > 0 ? block_frames : block_frames_for (stretches)),
     _size (_block_frames * ears.frame_size ()),
     _wander (wander),
     _bins (0),
     _bin_hz (ears.sample_rate () / _size),
     _channels (ears.channels ()),
     _stretches (std::move (stretches)),
     _heard_group (std::move (heard)),
     _spectrum (_size)
{
   _bins = std::min (_spectrum.bins (), int (HIGHEST_HZ / _bin_hz) + 1);
   _band_of.resize (size_t (_bins));
   for (int k = 0; k < _bins; ++k)
      _band_of [size_t (k)] = ears.band_of_bin (k, _size);
   _sum.assign (size_t (_bins), 0.0);
   _prefix.assign (size_t (_bins) + 1, 0.0);
   _group.least.assign (size_t (_bins), HUGE_VALF);
   _group.most.assign (size_t (_bins), 0.0f);
   _group.first.assign (size_t (_bins), 0.0f);
   _group.last.assign (size_t (_bins), 0.0f);
   _group.rose.assign (size_t (_bins), 0);
   _left.assign (size_t (_size), 0.0f);
   _right.assign (size_t (_size), 0.0f);
   _power.assign (size_t (_spectrum.bins ()), 0.0f);
   if (! _stretches.empty ())
      _block_first = _stretches [0].first;
   if (_wander == Wander::span)
   {
      std::vector<std::pair<int, int>> spans;
      for (const auto &s : _stretches)
      {
         if (int (spans.size ()) <= s.group)
            spans.resize (size_t (s.group) + 1, { s.first, s.end });
         auto &g = spans [size_t (s.group)];
         g = { std::min (g.first, s.first), std::max (g.second, s.end) };
      }
      for (const auto &g : spans)
         _wide.push_back ((g.second - g.first) * ears.frame_seconds () > LONGEST_PAUSE_SECONDS ? 1 : 0);
   }
}

void Host_Pause_Spectra::hear (const float *const *audio, int n)
{
   int at = 0;
   while (at < n && _next < _stretches.size ())
   {
      const Stretch &s = _stretches [_next];
      if (_block_first + _block_frames > s.end)
      {
         // No further block fits this stretch.
         if (++_next < _stretches.size ())
            _block_first = _stretches [_next].first;
         _filled = 0;
         continue;
      }
      const std::uint64_t start = std::uint64_t (_block_first) * std::uint64_t (_frame_size) + std::uint64_t (_filled);
      if (_heard < start)
      {
         const int skip = int (std::min<std::uint64_t> (start - _heard, std::uint64_t (n - at)));
         at += skip;
         _heard += std::uint64_t (skip);
         continue;
      }
      const int take = std::min (n - at, _size - _filled);
      std::copy (audio [0] + at, audio [0] + at + take, _left.begin () + _filled);
      if (_channels == 2)
         std::copy (audio [1] + at, audio [1] + at + take, _right.begin () + _filled);
      _filled += take;
      at += take;
      _heard += std::uint64_t (take);
      if (_filled == _size)
      {
         run_block ();
         _filled = 0;
         _block_first += _block_frames;
      }
   }
}

void Host_Pause_Spectra::finish ()
{
   if (! _stretches.empty ())
      tell (_stretches.back ().group);
}

void Host_Pause_Spectra::tell (int group)
{
   for (; _told <= group; ++_told)
   {
      _group.group = _told;
      if (_group.blocks > 0)
      {
         _group.mean.resize (size_t (_bins));
         for (int k = 0; k < _bins; ++k)
            _group.mean [size_t (k)] = float (_sum [size_t (k)] / _group.blocks);
      }
      else
         _group.mean.clear ();
      _heard_group (_group);
      _group.blocks = 0;
      std::fill (_sum.begin (), _sum.end (), 0.0);
      std::fill (_group.least.begin (), _group.least.end (), HUGE_VALF);
      std::fill (_group.most.begin (), _group.most.end (), 0.0f);
      std::fill (_group.rose.begin (), _group.rose.end (), char (0));
   }
}

void Host_Pause_Spectra::run_block ()
{
   const int group = _stretches [_next].group;
   if (group > _told)
      tell (group - 1);
   _wide_now = size_t (group) < _wide.size () && _wide [size_t (group)];
   _spectrum.power (_left.data (), _channels == 2 ? _right.data () : nullptr, _power.data ());
   for (int k = 0; k < _bins; ++k)
   {
      _sum [size_t (k)] += _power [size_t (k)];
      _prefix [size_t (k) + 1] = _prefix [size_t (k)] + _power [size_t (k)];
   }
   for (int k = 0; k < _bins; ++k)
   {
      const int w = wander_of (k);
      const float p = float (_prefix [size_t (std::min (_bins, k + w + 1))] - _prefix [size_t (std::max (0, k - w))]);
      _group.least [size_t (k)] = std::min (_group.least [size_t (k)], p);
      _group.most [size_t (k)] = std::max (_group.most [size_t (k)], p);
      if (_group.blocks == 0)
         _group.first [size_t (k)] = p;
      else if (p > ROSE * _group.last [size_t (k)])
         _group.rose [size_t (k)] = 1;
      _group.last [size_t (k)] = p;
   }
   ++_group.blocks;
}

int Host_Pause_Spectra::window_of (int k)
{
   return std::max (1, int (std::ceil (WAVERS * k)));
}

int Host_Pause_Spectra::wander_of (int k) const
{
   const bool wide = _wander == Wander::file || (_wander == Wander::span && _wide_now);
   return wide ? std::max (1, int (std::ceil (DRIFTS * k))) : window_of (k);
}

bool Host_Pause_Spectra::comes_and_goes (const Group &group, const Host_Line &line) const
{
   constexpr double FAR_OVER = 40.0;
   constexpr double FACTOR = 4.0;
   constexpr double DIES_OVER = 1000.0;
   constexpr double DIES = 2.0;
   constexpr int FALLING_BLOCKS = 4;
   constexpr double DIES_SLOWLY = 1.585;   // 2 dB
   if (group.blocks < 2)
      return false;
   // The noise on the quieter side: a chord's next line may lie on the
   // other.
   const double under = beside (group.mean, line.peak, true);
   if (! (under > 0.0) || group.mean [size_t (line.peak)] - under < FAR_OVER * under)
      return false;
   // Its power about the peak, where it may waver block by block.
   const int w = wander_of (line.peak);
   const int first = std::max (0, line.peak - w);
   const int end = std::min (_bins, line.peak + w + 1);
   double about = 0.0;
   for (int k = first; k < end; ++k)
      about += group.mean [size_t (k)];
   const double under_about = under * (end - first);
   const double power = about - under_about;
   const size_t at = size_t (line.peak);
   const double began = group.first [at] - under_about;
   const double ended = group.last [at] - under_about;
   // A line far over the noise (30 dB) moves from its first block to its
   // last by under a factor of two by chance; a struck note dies away by
   // more in a second. A low string's partial dies slowly, by a few dB over
   // a pause, but block by block, never rising: a hum's line wavers about
   // its level.
   const double factor = std::max (began, ended) > DIES_OVER * under_about ? DIES : FACTOR;
   const bool dies_slowly = group.blocks >= FALLING_BLOCKS && ! group.rose [at] && ended < began / DIES_SLOWLY;
   return group.least [at] - under_about < power / FACTOR || group.most [at] - under_about > power * FACTOR
          || ended < began / factor || ended > began * factor || dies_slowly;
}

double Host_Pause_Spectra::beside (const std::vector<float> &mean, int k, bool quieter) const
{
   if (k - FAR < FIRST_BIN || k + FAR >= _bins)
      return 0.0;
   double side [2];
   for (int s = 0; s < 2; ++s)
   {
      std::array<float, SIDE> near;
      for (int d = NEAR; d <= FAR; ++d)
         near [size_t (d - NEAR)] = mean [size_t (k + (s == 0 ? -d : d))];
      side [s] = lower_median (near);
   }
   return quieter ? std::min (side [0], side [1]) : std::max (side [0], side [1]);
}

bool Host_Pause_Spectra::a_hump (const std::vector<float> &mean, const Host_Line &line, double under) const
{
   // A line's main lobe ends two bins from its peak: the bins two and three
   // away hold a few hundredths of its power on one side at least, and
   // less where it wanders under a bin, as it does this low. A hump's
   // stand high on both sides; a line with another beside it, on one.
   const int k = line.peak;
   if (WAVERS * line.at >= 1.0 || k < HUMP_FAR || k + HUMP_FAR >= _bins)
      return false;
   const double peak = double (mean [size_t (k)]) - under;
   for (const int side : { -1, 1 })
   {
      double skirt = 0.0;
      for (int d = HUMP_NEAR; d <= HUMP_FAR; ++d)
         skirt += (double (mean [size_t (k + side * d)]) - under) / (HUMP_FAR - HUMP_NEAR + 1);
      if (skirt < HUMP_SHARE * peak)
         return false;
   }
   return true;
}

std::vector<Host_Line> Host_Pause_Spectra::lines (const std::vector<float> &mean, int blocks) const
{
   std::vector<Host_Line> found;
   if (mean.empty ())
      return found;
   const double bound = stands_over (blocks, 1e6);
   std::vector<double> noise (size_t (_bins), 0.0);
   std::vector<char> out (size_t (_bins), 0);
   for (int k = 0; k < _bins; ++k)
   {
      noise [size_t (k)] = beside (mean, k);
      out [size_t (k)] = noise [size_t (k)] > 0.0 && mean [size_t (k)] > bound * noise [size_t (k)] ? 1 : 0;
   }
   for (int k = 0; k < _bins; ++k)
   {
      if (! out [size_t (k)])
         continue;
      Host_Line line;
      line.first = k;
      line.peak = k;
      // A bin between two that stand out belongs to the same line.
      while (k + 1 < _bins && (out [size_t (k + 1)] || (k + 2 < _bins && out [size_t (k + 2)])))
      {
         ++k;
         if (mean [size_t (k)] > mean [size_t (line.peak)])
            line.peak = k;
      }
      line.last = k;
      line.at = peak_at (mean, line.peak);
      const double under = noise [size_t (line.peak)];
      if (a_hump (mean, line, under))
         continue;
      for (int j = std::max (0, line.first - 1); j <= std::min (_bins - 1, line.last + 1); ++j)
         line.excess += std::max (0.0, double (mean [size_t (j)]) - under);
      line.band = _band_of [size_t (line.peak)];
      found.push_back (line);
   }
   return found;
}

std::vector<double> Host_Pause_Spectra::band_power (const std::vector<float> &mean) const
{
   std::vector<double> power (size_t (Host_Gate_Ears::BANDS), 0.0);
   for (int k = BAND_BIN; k < _bins && ! mean.empty (); ++k)
      power [size_t (_band_of [size_t (k)])] += mean [size_t (k)];
   return power;
}

namespace
{

double reach_of (const Host_Line &line)
{
   return std::max (0.5, DRIFTS * line.at);
}

} // namespace

double Host_Pause_Spectra::held_bound (int blocks, const Host_Line &line) const
{
   // The wider the search, the likelier noise stands out in it by chance.
   const double reach = reach_of (line);
   const int bins = int (std::ceil (line.at + reach)) - int (std::floor (line.at - reach)) + 1;
   int searched = HELD_BINS;
   while (searched < bins)
      searched *= 2;
   return stands_over (blocks, HELD_ODDS * searched / HELD_BINS);
}

bool Host_Pause_Spectra::holds (const std::vector<float> &mean, int blocks, const Host_Line &line) const
{
   const double reach = reach_of (line);
   const int first = std::max (0, int (std::floor (line.at - reach)));
   const int last = std::min (_bins - 1, int (std::ceil (line.at + reach)));
   int k = first;
   for (int j = first; j <= last; ++j)
      k = mean [size_t (j)] > mean [size_t (k)] ? j : k;
   const double under = beside (mean, k);
   return under > 0.0 && mean [size_t (k)] > held_bound (blocks, line) * under && std::fabs (peak_at (mean, k) - line.at) <= reach;
}

double Host_Pause_Spectra::peak_at (const std::vector<float> &mean, int k) const
{
   if (k < 1 || k + 1 >= _bins)
      return k;
   // A parabola through the log powers: a Hann window's peak within a
   // tenth of a bin.
   const double a = std::log (std::max (double (mean [size_t (k - 1)]), 1e-30));
   const double b = std::log (std::max (double (mean [size_t (k)]), 1e-30));
   const double c = std::log (std::max (double (mean [size_t (k + 1)]), 1e-30));
   const double curve = a - 2.0 * b + c;
   return curve < 0.0 ? k + std::clamp (0.5 * (a - c) / curve, -0.5, 0.5) : double (k);
}

double Host_Pause_Spectra::power_about (const std::vector<float> &mean, double at) const
{
   const int k = std::clamp (int (std::lround (at)), 0, _bins - 1);
   const int w = window_of (k);
   const int first = std::max (0, k - w);
   const int end = std::min (_bins, k + w + 1);
   double sum = 0.0;
   for (int j = first; j < end; ++j)
      sum += mean [size_t (j)];
   return sum - beside (mean, k, true) * (end - first);
}

double Host_Pause_Spectra::least_excess (const std::vector<float> &mean, int blocks, const Host_Line &line) const
{
   return (held_bound (blocks, line) - 1.0) * beside (mean, line.peak);
}


