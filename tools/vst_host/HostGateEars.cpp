#include "HostGateEars.h"

#include "effects/vstn/ChannelLink.h"

#include <algorithm>
#include <cmath>

namespace
{

using mfx::pi::vstn::ChannelLink;
using mfx::pi::vstn::FilterBankSimd;

// Frames of 40 to 80 ms: a power of two of samples, whole pieces.
int frame_size_for (double sample_rate)
{
   int size = 512;
   while (size < 0.04 * sample_rate)
      size *= 2;
   return size;
}

} // namespace

Host_Gate_Ears::Host_Gate_Ears (double sample_rate, int channels)
   : _sample_rate (sample_rate),
     _gate_rate (std::max (sample_rate, LOWEST_GATE_RATE)),
     _channels (channels),
     _frame_size (frame_size_for (sample_rate)),
     _spectrum (_frame_size),
     _power (size_t (_spectrum.bins ())),
     _left (size_t (_spectrum.bins ())),
     _right (size_t (_spectrum.bins ())),
     _spectra (_spectrum.bins (), bands_of_bins ())
{
   for (auto &bank : _bank)
      bank.reset (float (_gate_rate), PIECE);
   for (auto &held : _held)
      held.assign (size_t (_frame_size), 0.0f);
}

// The gate's bands lie at 125 Hz and its octaves up to 8 kHz at the rate
// it runs: at a lower file rate, at lower frequencies of the file.
std::vector<int> Host_Gate_Ears::bands_of_bins () const
{
   const int bins = _frame_size / 2 + 1;
   std::vector<int> band (size_t (bins), 0);
   for (int k = 1; k < bins; ++k)
   {
      const double heard_at = k * _gate_rate / _frame_size;
      int b = 0;
      while (b < BANDS - 1 && heard_at >= 125.0 * double (1 << b))
         ++b;
      band [size_t (k)] = b;
   }
   return band;
}

std::uint64_t Host_Gate_Ears::settled_sample (int band) const
{
   return std::uint64_t (std::ceil (4.0 * _bank [0].use_band (band)._time_atk * _gate_rate));
}

int Host_Gate_Ears::settled_frame (int band) const
{
   return int ((settled_sample (band) + std::uint64_t (_frame_size) - 1) / std::uint64_t (_frame_size));
}

double Host_Gate_Ears::release_seconds (int band) const
{
   return _bank [0].use_band (band)._time_rls;
}

double Host_Gate_Ears::db (double power)
{
   return 10.0 * std::log10 (std::max (power, 1e-30));
}

double Host_Gate_Ears::score (const std::array<float, BANDS> &level)
{
   double sum = 0.0;
   for (const float l : level)
      sum += db (l);
   return sum / BANDS;
}

Host_Gate_Ears::Padding Host_Gate_Ears::padding_of (const float *const *channels, int count, int n)
{
   // A recording's piece strays from its first sample by more than a few
   // 16-bit steps at once; the power and the grid are looked at only where
   // it does not.
   constexpr double STEP_16 = 1.0 / 32768.0;
   constexpr double STEP_24 = 1.0 / 8388608.0;
   constexpr float STRAY = float (4.0 * STEP_16);
   for (int c = 0; c < count; ++c)
      for (int i = 1; i < n; ++i)
         if (! (std::fabs (channels [c] [i] - channels [c] [0]) <= STRAY))
            return Padding::none;
   bool silent = true;
   bool constant = true;
   double most = 0.0;
   for (int c = 0; c < count; ++c)
   {
      const float *x = channels [c];
      double sum = 0.0;
      double squares = 0.0;
      for (int i = 0; i < n; ++i)
      {
         sum += x [i];
         squares += double (x [i]) * x [i];
         silent = silent && x [i] == 0.0f;
         constant = constant && x [i] == x [0];
      }
      most = std::max (most, std::max (0.0, squares - sum * sum / n) / n);
   }
   if (silent)
      return Padding::silence;
   if (constant)
      return Padding::offset;
   if (most > 0.5 * STEP_16 * STEP_16)
      return Padding::none;
   auto on_grid = [channels, count, n] (double step)
   {
      for (int c = 0; c < count; ++c)
         for (int i = 0; i < n; ++i)
         {
            const double steps = channels [c] [i] / step;
            if (steps != std::nearbyint (steps))
               return false;
         }
      return true;
   };
   if (on_grid (STEP_16))
      return Padding::dither_16;
   if (most <= 0.5 * STEP_24 * STEP_24 && on_grid (STEP_24))
      return Padding::dither_24;
   return Padding::none;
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
      const bool silent = padding == Padding::silence;
      for (int b = 0; b < BANDS; ++b)
         _frame_sum [size_t (b)] += env_end [b];
      _frame_padding = _frame_padding || padding != Padding::none;
      ++_padding_pieces [size_t (padding)];

      const std::uint64_t start = _heard + std::uint64_t (from);
      if (padding != Padding::none)
         _rise_from = start + std::uint64_t (len);
      if (start >= _stretch_first && start < _stretch_end)
      {
         for (int b = 0; b < BANDS; ++b)
         {
            _stretch.sum [size_t (b)] += env_end [b];
            if (start >= _rise_from + settled_sample (b))
            {
               _stretch.settled_sum [size_t (b)] += env_end [b];
               ++_stretch.settled_pieces [size_t (b)];
            }
         }
         ++_stretch.pieces;
         if (silent && _stretch.silent_pieces++ == 0)
            _stretch.first_silent = start;
         if (! silent && padding != Padding::none && _stretch.padding_pieces++ == 0)
         {
            _stretch.first_padding = start;
            _stretch.padding = padding;
         }
      }
   }
}

void Host_Gate_Ears::end_frame ()
{
   Frame frame;
   const double pieces = double (_frame_size / PIECE);
   for (int b = 0; b < BANDS; ++b)
      frame.level [size_t (b)] = float (_frame_sum [size_t (b)] / pieces);
   frame.padding = _frame_padding;
   _frames.push_back (frame);
   // One frame's spectrum in four tells as much of a cluster's tones, at a
   // quarter of the cost.
   if (! frame.padding && _frames.size () % 4 == 1)
   {
      const bool two = _channels == 2;
      _spectrum.power (_held [0].data (), two ? _held [1].data () : nullptr, _power.data ());
      if (two)
         _spectrum.channel_power (_left.data (), _right.data ());
      _spectra.add (_power.data (), two ? _left.data () : nullptr, two ? _right.data () : nullptr, int (_frames.size ()) - 1);
   }
   _heard += std::uint64_t (_frame_size);
   _filled = 0;
   _frame_sum.fill (0.0);
   _frame_padding = false;
}

void Host_Gate_Ears::finish ()
{
   // The last piece may be short, as the plug-in's last slice is.
   if (_filled % PIECE != 0)
      run_pieces (_filled / PIECE, _filled / PIECE + 1);
   _heard += std::uint64_t (_filled);
   _filled = 0;
}
