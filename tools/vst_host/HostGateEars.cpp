#include "HostGateEars.h"

#include "effects/vstn/ChannelLink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

using mfx::pi::vstn::ChannelLink;
using mfx::pi::vstn::FilterBankSimd;

constexpr int BANDS = Host_Gate_Ears::BANDS;

// Frames of 40 to 80 ms: a power of two of samples, whole pieces.
int frame_size_for (double sample_rate)
{
   int size = 512;
   while (size < 0.04 * sample_rate)
      size *= 2;
   return size;
}

// Quantising to a step with triangular dither of a step each way leaves
// white noise of a quarter of a step squared: a twelfth from the rounding,
// a sixth from the dither.
constexpr double STEP_16 = 1.0 / 32768.0;
constexpr double STEP_24 = 1.0 / 8388608.0;
constexpr double DITHER_POWER_16 = STEP_16 * STEP_16 / 4.0;
// A save rounds a coarser grid's samples to its own and may dither them
// again, a step each way: they lie within 1.5 of its steps of the grid,
// and the least magnitude at 2 of its steps or more is a grid's step.
constexpr double SAVE_DITHER = 1.5;
// A frame's first samples, whose least magnitude bounds its grid's step
// and which lie on that grid too: loud frames and a recording's noise are
// told from them alone.
constexpr int FEW_SAMPLES = 256;
// A grid of its own is a step that every sample lies within a sixteenth
// of, in the float a gain gave or in a save's rounding: noise lies
// anywhere between the steps.
constexpr double COARSE = 16.0;
// A band of dither-like frames lies under twice the bound of white noise
// as dense as the densest band above it (3 dB).
constexpr double LIKE_PROFILE = 2.0;
// A frame that strays 40 dB or more over plain dither is no dither of any
// shape (the most shaped dither reaches is some 30 dB): its spectrum need
// not be taken.
constexpr double SHAPED_MOST = 1e4;
// Shaped dither's power low in the spectrum lies at most this far over
// plain dither's (30 dB).
constexpr double LOW_MOST = 1e3;
// The spectrum's bins 0 and 1 hold an offset's share; a Hann window's
// bins are a bin and a half wide, so that a band of n bins holds about
// n / 1.5 independent powers in each channel.
constexpr int FIRST_BIN = 2;
constexpr double HANN_BINS = 1.5;
// The fewest samples alike that are a constant offset.
constexpr int LEAST_OFFSET = 8;
// A shape only moves plain dither's power about the spectrum: the mean of
// the log of its power over the spectrum stays plain dither's (sox's
// shapes at every rate within 0.7 dB), wherever it puts its power. A
// frame's mean lies within 3 dB of it but once in a million frames (five
// times its spread at 8 kHz in one channel). A bin's power in c channels
// is a gamma variate of shape c, the mean of whose log lies under the log
// of its mean by log c - digamma (c).
constexpr double SHAPED_LOG_NEAR = 3.0 * 0.2302585093;   // 3 dB, as a natural log of power
constexpr double LOG_UNDER_MEAN [2] = { 0.5772156649, 0.2703628455 };
// The normal quantile that a noise exceeds once in a million.
constexpr double ONCE_IN_A_MILLION = 4.753;

// The power that a sum of nu independent powers of mean 1 each stays under
// but once in a million, over nu (the Wilson-Hilferty form of the gamma
// distribution's quantile).
double rarely_over (double nu)
{
   const double v = 1.0 / (9.0 * nu);
   const double root = 1.0 - v + ONCE_IN_A_MILLION * std::sqrt (v);
   return root * root * root;
}

// What a pass over samples tells of the grids they may lie on: whether on
// those of 16 and 24 bits, and the least magnitudes that may be a grid's
// step: of any sample not 0, and of those over a save's own dither at 16
// and at 24 bits (two steps of its grid or more).
struct Grid_Seen
{
   bool on_16 = true;
   bool on_24 = true;
   float least = HUGE_VALF;
   float least_over_16 = HUGE_VALF;
   float least_over_24 = HUGE_VALF;

   double file_step () const { return on_16 ? STEP_16 : on_24 ? STEP_24 : 0.0; }
   // The least magnitude over the dither of a save at the file's grid.
   float least_over () const { return on_16 ? least_over_16 : on_24 ? least_over_24 : least; }
};

void see_grid (const float *x, int n, Grid_Seen &seen)
{
   // A whole number of steps, tested as one: the samples lie within full
   // scale, so that the steps fit an int (a value beyond it is no grid's).
   for (int i = 0; i < n; ++i)
   {
      const float s16 = x [i] * 32768.0f;
      const float s24 = x [i] * 8388608.0f;
      seen.on_16 = seen.on_16 && std::fabs (s16) < 2.0e9f && s16 == float (static_cast<std::int32_t> (s16));
      seen.on_24 = seen.on_24 && std::fabs (s24) < 2.0e9f && s24 == float (static_cast<std::int32_t> (s24));
      const float a = std::fabs (x [i]);
      seen.least = std::min (seen.least, a > 0.0f ? a : HUGE_VALF);
      seen.least_over_16 = std::min (seen.least_over_16, a >= float (2.0 * STEP_16) ? a : HUGE_VALF);
      seen.least_over_24 = std::min (seen.least_over_24, a >= float (2.0 * STEP_24) ? a : HUGE_VALF);
   }
}

bool on_grid (const float *x, int n, float steps)
{
   bool whole = true;
   for (int i = 0; i < n; ++i)
   {
      const float s = x [i] * steps;
      whole = whole && std::fabs (s) < 2.0e9f && s == float (static_cast<std::int32_t> (s));
   }
   return whole;
}

// The step of a grid that samples of channels lie on, from the least of
// their magnitudes that may be one: fitted to the samples of up to four
// steps, then every sample within a sixteenth of it, or within a save's
// dither of it on the file's grid (file_step; 0 for none) where the step
// is four times as wide as that or more, so that a noise lies off it in
// half its samples or more; 0 where they are not.
double own_step_of (const float *const *x, int channels, int n, double least, double file_step)
{
   double kx = 0.0;
   double kk = 0.0;
   for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
      {
         const double k = std::nearbyint (x [c] [i] / least);
         if (std::fabs (k) <= 4.0)
         {
            kx += k * x [c] [i];
            kk += k * k;
         }
      }
   const double step = kx / kk;
   double off = 0.0;
   for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
         off = std::max (off, std::fabs (x [c] [i] - std::nearbyint (x [c] [i] / step) * step));
   const double save = SAVE_DITHER * file_step;
   return off <= std::max (step / COARSE, step >= 4.0 * save ? save : 0.0) ? step : 0.0;
}

} // namespace

Host_Gate_Ears::Host_Gate_Ears (double sample_rate, int channels)
   : _sample_rate (sample_rate),
     _gate_rate (std::max (sample_rate, LOWEST_GATE_RATE)),
     _channels (channels),
     _frame_size (frame_size_for (sample_rate)),
     _spectrum (_frame_size),
     _power (size_t (_spectrum.bins ()))
{
   for (auto &bank : _bank)
      bank.reset (float (_gate_rate), PIECE);
   // The follower's one-pole step over a piece, as the gate runs it: how
   // much of its distance from the piece's power it goes.
   for (int b = 0; b < BANDS; ++b)
   {
      const auto &band = _bank [0].use_band (b);
      _step_atk [size_t (b)] = 1.0 - std::pow (1.0 - 1.0 / (double (band._time_atk) * _gate_rate + 0.501), PIECE);
      _step_rls [size_t (b)] = 1.0 - std::pow (1.0 - 1.0 / (double (band._time_rls) * _gate_rate + 0.501), PIECE);
   }
   _piece_power.reserve (size_t (_frame_size / PIECE + 1));
   for (auto &held : _held)
      held.assign (size_t (_frame_size), 0.0f);

   // Plain dither is white: in each bin of a Hann window of size samples
   // a power of the sample's power times the window's squares, 3/8 of the
   // size; the spectrum adds the channels.
   const double per_bin = DITHER_POWER_16 * 3.0 / 8.0 * _frame_size * channels;
   _dither_per_bin = per_bin;
   _band_first.fill (0);
   _band_end.fill (0);
   for (int k = FIRST_BIN; k < _spectrum.bins (); ++k)
   {
      const int b = band_of_bin (k, _frame_size);
      if (_band_end [size_t (b)] == 0)
         _band_first [size_t (b)] = k;
      _band_end [size_t (b)] = k + 1;
   }
   for (int b = 0; b < BANDS; ++b)
   {
      const int bins = _band_end [size_t (b)] - _band_first [size_t (b)];
      const double nu = std::max (1.0, bins * channels / HANN_BINS);
      _dither_bound [size_t (b)] = bins * per_bin * rarely_over (nu);
   }
}

int Host_Gate_Ears::band_of_bin (int bin, int size) const
{
   // The gate's bands lie at 125 Hz and its octaves up to 8 kHz at the
   // rate it runs: at a lower file rate, at lower frequencies of the file.
   const double heard_at = bin * _gate_rate / size;
   int b = 0;
   while (b < BANDS - 1 && heard_at >= 125.0 * double (1 << b))
      ++b;
   return b;
}

std::uint64_t Host_Gate_Ears::settled_sample (int band) const
{
   return std::uint64_t (std::ceil (4.0 * _bank [0].use_band (band)._time_atk * _gate_rate));
}

int Host_Gate_Ears::settled_frame (int band) const
{
   return int ((settled_sample (band) + std::uint64_t (_frame_size) - 1) / std::uint64_t (_frame_size));
}

double Host_Gate_Ears::attack_seconds (int band) const
{
   return _bank [0].use_band (band)._time_atk * _gate_rate / _sample_rate;
}

double Host_Gate_Ears::release_seconds (int band) const
{
   return _bank [0].use_band (band)._time_rls * _gate_rate / _sample_rate;
}

Host_Gate_Ears Host_Gate_Ears::with_own_levels () const
{
   Host_Gate_Ears own = *this;
   for (auto &frame : own._frames)
      frame.level = frame.band_power;
   return own;
}

double Host_Gate_Ears::db (double power)
{
   return 10.0 * std::log10 (std::max (power, 1e-30));
}

Host_Gate_Ears::Padding Host_Gate_Ears::padding_of (const float *const *channels, int count, int n)
{
   bool silent = true;
   for (int c = 0; c < count; ++c)
      for (int i = 0; i < n; ++i)
      {
         if (channels [c] [i] != channels [c] [0])
            return Padding::none;
         silent = silent && channels [c] [i] == 0.0f;
      }
   // A few samples alike, as the file's last piece may hold, are no offset.
   return silent ? Padding::silence : n >= LEAST_OFFSET ? Padding::offset : Padding::none;
}

void Host_Gate_Ears::keep_stretch (std::uint64_t first, std::uint64_t end)
{
   _stretch_first = first;
   _stretch_end = end;
}

void Host_Gate_Ears::hear (const float *const *audio, int n)
{
   int at = 0;
   while (at < n)
   {
      const int take = std::min (n - at, _frame_size - _filled);
      for (int c = 0; c < _channels; ++c)
         std::copy (audio [c] + at, audio [c] + at + take, _held [size_t (c)].begin () + _filled);
      // A piece is run once it is whole.
      const int whole_before = _filled / PIECE;
      _filled += take;
      at += take;
      const int whole_now = _filled / PIECE;
      run_pieces (whole_before, whole_now);
      if (_filled == _frame_size)
         end_frame ();
   }
}

void Host_Gate_Ears::run_pieces (int first, int end)
{
   const FilterBankSimd *banks [2] = { &_bank [0], _channels == 2 ? &_bank [1] : &_bank [0] };
   float env_beg [BANDS];
   float env_end [BANDS];
   for (int p = first; p < end; ++p)
   {
      const int from = p * PIECE;
      const int len = std::min (PIECE, _filled - from);
      const float *left = _held [0].data () + from;
      const float *right = _held [1].data () + from;
      if (_channels == 2)
         FilterBankSimd::split_pair (_bank [0], _bank [1], left, right, len);
      else
         _bank [0].split (left, len);
      ChannelLink::link (env_beg, env_end, banks, 2);

      const float *piece [2] = { left, right };
      const Padding padding = padding_of (piece, _channels, len);
      for (int b = 0; b < BANDS; ++b)
         _frame_sum [size_t (b)] += env_end [b];
      Piece_Power power;
      for (int c = 0; c < _channels; ++c)
         std::copy_n (_bank [size_t (c)].get_piece_power_ptr (), BANDS, power [size_t (c)].begin ());
      _piece_power.push_back (power);
      if (padding != Padding::none && _frame_padding != Padding::silence)
         _frame_padding = padding;

      const std::uint64_t start = _heard + std::uint64_t (from);
      if (padding != Padding::none)
         _rise_from = start + std::uint64_t (len);
      if (start >= _stretch_first && start < _stretch_end)
      {
         Stretch_Frame &s = _stretch_frame;
         if (_stretch.frames.empty () && s.pieces == 0)
            std::copy (env_beg, env_beg + BANDS, _stretch.start_level.begin ());
         for (int b = 0; b < BANDS; ++b)
         {
            s.sum [size_t (b)] += env_end [b];
            if (start >= _rise_from + settled_sample (b))
            {
               s.settled_sum [size_t (b)] += env_end [b];
               ++s.settled_pieces [size_t (b)];
            }
         }
         ++s.pieces;
         if (padding == Padding::silence && _stretch.silent_pieces++ == 0)
            _stretch.first_silent = start;
      }
   }
}

// The dither an editor adds lies on a grid: of the file's bit depth, or
// of another word length, scaled by a gain since, its own step. In every
// band that a recording's noise fills it lies at or below the level of
// plain triangular dither of a step each way. Shaped dither lies lower
// there and puts its power, up to 30 dB over plain dither, into the top
// of the spectrum, the gate's top band: that band is not looked at. A
// rumble or a hiss over the dither is the recording's noise at any depth.
// A band's bound is where dither of its own power lies but once in a
// million frames. A frame up to 12 dB over the bounds, of a dither's
// profile, is dither-like: a save that dithered again after a gain leaves
// padding so, and so may a recording's faint hiss. So is a frame of a
// shape's log spectrum, as at rates under 44.1 kHz, where shapes put
// their power low: where it lies tells whether it is padding. Such a
// frame, or one up to 12 dB over where the file's own grid hides a gain,
// is shaped: no faint hiss's.
void Host_Gate_Ears::dither_of_frame (Frame &frame)
{
   double most = 0.0;
   for (int c = 0; c < _channels; ++c)
   {
      // Four sums side by side: each a chain of its own, in a fixed order.
      std::array<double, 4> sum {};
      std::array<double, 4> squares {};
      const float *x = _held [size_t (c)].data ();
      for (int i = 0; i < _frame_size; i += 4)
         for (int j = 0; j < 4; ++j)
         {
            sum [size_t (j)] += x [i + j];
            squares [size_t (j)] += double (x [i + j]) * x [i + j];
         }
      const double s = (sum [0] + sum [1]) + (sum [2] + sum [3]);
      const double q = (squares [0] + squares [1]) + (squares [2] + squares [3]);
      most = std::max (most, (q - s * s / _frame_size) / _frame_size);
   }
   frame.power = float (most);
   // No grid's step exceeds the magnitude of any sample over a save's
   // dither by more than that dither: the least of a few samples bounds
   // it, and a frame far over the dither of that step is none. Where the
   // few lie on no grid of their own, the frame does not either.
   Grid_Seen few;
   see_grid (_held [0].data (), std::min (_frame_size, FEW_SAMPLES), few);
   const double few_first = few.least_over ();
   const double widest = few_first == HUGE_VAL ? HUGE_VAL : few_first + SAVE_DITHER * few.file_step ();
   if (most > SHAPED_MOST * widest * widest / 4.0)
      return;
   const float *const samples [2] = { _held [0].data (), _held [1].data () };
   const bool own_few = few_first != HUGE_VAL && own_step_of (samples, 1, std::min (_frame_size, FEW_SAMPLES), few_first, few.file_step ()) > 0.0;
   Grid_Seen seen;
   if (own_few)
      for (int c = 0; c < _channels; ++c)
         see_grid (samples [c], _frame_size, seen);
   else
   {
      auto all_on = [&] (float steps)
      { return std::all_of (samples, samples + _channels, [&] (const float *x) { return on_grid (x, _frame_size, steps); }); };
      seen.on_16 = all_on (32768.0f);
      seen.on_24 = seen.on_16 || all_on (8388608.0f);
   }
   const double file_step = seen.file_step ();
   const double first = seen.least_over ();
   const double own = own_few && first != HUGE_VAL ? own_step_of (samples, _channels, _frame_size, first, file_step) : 0.0;
   const double step = std::max (own, file_step);
   if (step == 0.0)
      return;
   const double scale = step * step / (STEP_16 * STEP_16);
   if (most > SHAPED_MOST * DITHER_POWER_16 * scale)
      return;
   // Low in the spectrum, where a noise lies: four samples added (a sum
   // deaf at a quarter and at half the rate) hold white dither's power four
   // times, shaped dither's under 100 times (sox's shapes, 20 dB over plain
   // at most), a hiss over the dither far more. Only a frame under 30 dB
   // over plain dither so has its spectrum taken.
   for (int c = 0; c < _channels; ++c)
   {
      const float *x = _held [size_t (c)].data ();
      std::array<double, 4> low {};
      std::array<double, 4> squares {};
      for (int i = 0; i + 3 < _frame_size; ++i)
      {
         const double y = (double (x [i]) + x [i + 1]) + (double (x [i + 2]) + x [i + 3]);
         low [size_t (i % 4)] += y;
         squares [size_t (i % 4)] += y * y;
      }
      const double n = _frame_size - 3;
      const double sum = (low [0] + low [1]) + (low [2] + low [3]);
      const double power = ((squares [0] + squares [1]) + (squares [2] + squares [3]) - sum * sum / n) / n;
      if (power > LOW_MOST * 4.0 * DITHER_POWER_16 * scale)
         return;
   }
   _spectrum.power (_held [0].data (), _channels == 2 ? _held [1].data () : nullptr, _power.data ());
   // Dither-like where no band lies over LIKE_DITHER times the bound, nor
   // over both the bound and twice the bound of white noise as dense as
   // the densest band above it: a white or a shaped dither's profile (its
   // low bands under plain dither), not a room's, whose low bands lie over
   // its high ones.
   bool dither = true;
   bool like = true;
   double densest = 0.0;
   for (int b = BANDS - 2; b >= 0; --b)
   {
      double sum = 0.0;
      for (int k = _band_first [size_t (b)]; k < _band_end [size_t (b)]; ++k)
         sum += _power [size_t (k)];
      const double bound = _dither_bound [size_t (b)] * scale;
      dither = dither && sum <= bound;
      like = like && sum <= LIKE_DITHER * bound
             && (densest == 0.0 || sum <= bound || sum <= LIKE_PROFILE * _dither_bound [size_t (b)] * densest / _dither_per_bin);
      densest = std::max (densest, sum / (_band_end [size_t (b)] - _band_first [size_t (b)]));
   }
   // The log spectrum's mean over plain dither's, taken once.
   const double over = like ? 0.0 : shape_over (scale);
   const bool of_a_shape = ! like && std::fabs (over) <= SHAPED_LOG_NEAR;
   frame.shaped = of_a_shape || (! like && own == 0.0 && over >= -SHAPED_LOG_NEAR && over <= SHAPED_LOG_NEAR + std::log (LIKE_DITHER));
   if (! like && ! of_a_shape)
      return;
   frame.dither_like = true;
   frame.step = float (step);
   if (dither)
      frame.padding = step == STEP_16 ? Padding::dither_16 : step == STEP_24 ? Padding::dither_24 : Padding::dither_scaled;
}

double Host_Gate_Ears::shape_over (double scale) const
{
   const int end = _spectrum.bins () - 1;
   double sum = 0.0;
   for (int k = FIRST_BIN; k < end; ++k)
      sum += std::log (std::max (double (_power [size_t (k)]), 1e-300));
   const double plain = std::log (_dither_per_bin * scale) - LOG_UNDER_MEAN [_channels - 1];
   return sum / (end - FIRST_BIN) - plain;
}

std::array<double, Host_Gate_Ears::BANDS> Host_Gate_Ears::settled_on_frame () const
{
   // A frame's pieces are whole: the last, short one ends no frame.
   const size_t n = _piece_power.size ();
   std::array<double, BANDS> linked {};
   for (int c = 0; c < _channels; ++c)
   {
      std::array<double, BANDS> env {};
      for (size_t p = 0; p < n; ++p)
         for (int b = 0; b < BANDS; ++b)
            env [size_t (b)] += _piece_power [p] [size_t (c)] [size_t (b)];
      for (auto &e : env)
         e /= double (n);
      std::array<double, BANDS> sum {};
      for (int loop = 0; loop < 2; ++loop)
         for (size_t p = 0; p < n; ++p)
            for (int b = 0; b < BANDS; ++b)
            {
               const double d = _piece_power [p] [size_t (c)] [size_t (b)] - env [size_t (b)];
               env [size_t (b)] += d * (d >= 0.0 ? _step_atk [size_t (b)] : _step_rls [size_t (b)]);
               if (loop == 1)
                  sum [size_t (b)] += env [size_t (b)];
            }
      for (int b = 0; b < BANDS; ++b)
         linked [size_t (b)] += sum [size_t (b)] / double (n);
   }
   for (auto &l : linked)
      l /= _channels;
   return linked;
}

void Host_Gate_Ears::end_frame ()
{
   Frame frame;
   const double pieces = double (_frame_size / PIECE);
   const std::array<double, BANDS> own = settled_on_frame ();
   for (int b = 0; b < BANDS; ++b)
   {
      frame.level [size_t (b)] = float (_frame_sum [size_t (b)] / pieces);
      frame.band_power [size_t (b)] = float (own [size_t (b)]);
   }
   frame.padding = _frame_padding;
   frame.dither_like = false;
   frame.shaped = false;
   frame.step = 0.0f;
   frame.power = 0.0f;
   if (frame.padding == Padding::none)
      dither_of_frame (frame);
   const int index = int (_frames.size ());
   const std::uint64_t end = _heard + std::uint64_t (_frame_size);
   if (frame.padding != Padding::none)
      ++_padding_frames [size_t (frame.padding)];
   // Dither is told frame by frame; silence and an offset piece by piece.
   if (frame.padding == Padding::dither_16 || frame.padding == Padding::dither_24 || frame.padding == Padding::dither_scaled)
      _rise_from = std::max (_rise_from, end);
   _frames.push_back (frame);
   if (_stretch_frame.pieces > 0)
   {
      _stretch_frame.frame = index;
      _stretch.frames.push_back (_stretch_frame);
      _stretch_frame = Stretch_Frame {};
   }
   _heard = end;
   _filled = 0;
   _frame_sum.fill (0.0);
   _piece_power.clear ();
   _frame_padding = Padding::none;
}

void Host_Gate_Ears::finish ()
{
   // The last piece may be short, as the plug-in's last slice is.
   if (_filled % PIECE != 0)
      run_pieces (_filled / PIECE, _filled / PIECE + 1);
   if (_stretch_frame.pieces > 0)
   {
      // Pieces of no whole frame: no padding is told of them.
      _stretch_frame.frame = int (_frames.size ());
      _stretch.frames.push_back (_stretch_frame);
      _stretch_frame = Stretch_Frame {};
   }
   _heard += std::uint64_t (_filled);
   _filled = 0;
}
