/*
 * Boils each power spectrum down to two bytes a band, the tonal and the steady share of its power,
 * and one bit a bin for those that stand out. The constructor sizes the per-band sums once; each
 * add clears them, passes once over the bins and appends a row for the frame. Rows are found by
 * order of adding, and steadiness is measured against the spectrum added just before.
 */
#include "HostFrameSpectra.h"

#include <algorithm>
#include <cmath>

// The parameter is moved from here, so the body must read _band_of. bins has to equal its size:
// add loops to that size, but _words comes from bins.
Host_Frame_Spectra::Host_Frame_Spectra (int bins, std::vector<int> band_of) : _band_of (std::move (band_of))
{
   for (int k = 0; k < bins; ++k)
      _bands = std::max (_bands, _band_of [size_t (k)] + 1);
   _band_bins.assign (size_t (_bands), 0);
   for (int k = 2; k < bins; ++k)
      ++_band_bins [size_t (_band_of [size_t (k)])];
   _power.resize (size_t (_bands));
   _tonal.resize (size_t (_bands));
   _still.resize (size_t (_bands));
   // Rounded up to whole words: 1025 bins take 17.
   _words = (bins + 63) / 64;
}

namespace
{

// The median of the bins two to four away on one side of bin k (0 where
// there are none).
float side (const float *power, int n, int k, int step)
{
   const int a = k + 2 * step;
   const int c = k + 4 * step;
   if (c >= 0 && c < n)
   {
      const float x = power [a];
      const float y = power [k + 3 * step];
      const float z = power [c];
      // The middle of three without a sort: 5, 1, 3 gives max (1, min (5, 3)) = 3.
      return std::max (std::min (x, y), std::min (std::max (x, y), z));
   }
   float near [3];
   int count = 0;
   for (int d = 2; d <= 4; ++d)
      if (k + step * d >= 0 && k + step * d < n)
         near [count++] = power [k + step * d];
   if (count == 0)
      return 0.0f;
   if (count == 2 && near [0] > near [1])
      std::swap (near [0], near [1]);
   // One or two bins are left here; of two, now in order, this takes the larger.
   return near [count / 2];
}

bool stands_out (const float *power, int n, int k, float by)
{
   return power [k] > by * side (power, n, k, -1) && power [k] > by * side (power, n, k, 1);
}

} // namespace

void Host_Frame_Spectra::add (const float *power, const float *left, const float *right, int frame)
{
   const int n = bins ();
   _frame_of.push_back (frame);
   std::fill (_power.begin (), _power.end (), 0.0);
   std::fill (_tonal.begin (), _tonal.end (), 0.0);
   std::fill (_still.begin (), _still.end (), 0.0);
   const bool before = ! _before.empty ();
   const float steady = std::pow (10.0f, STEADY_DB / 10.0f);
   const size_t word = _tones.size ();
   _tones.resize (word + size_t (_words), 0u);
   // Bins 0 and 1 hold the window's share of any offset.
   for (int k = 2; k < n; ++k)
   {
      const size_t b = size_t (_band_of [size_t (k)]);
      _power [b] += power [k];
      // Tested both ways by multiplying, so that a zero power needs no division.
      if (before && power [k] <= steady * _before [size_t (k)] && _before [size_t (k)] <= steady * power [k])
         _still [b] += power [k];
      if (stands_out (power, n, k, TONE)
          || (left != nullptr && (stands_out (left, n, k, TONE_APART) || stands_out (right, n, k, TONE_APART))))
      {
         _tonal [b] += power [k];
         _tones [word + size_t (k) / 64] |= std::uint64_t (1) << (k % 64);
      }
   }
   for (int b = 0; b < _bands; ++b)
   {
      const double share = _power [size_t (b)] > 0.0 ? std::min (1.0, _tonal [size_t (b)] / _power [size_t (b)]) : 0.0;
      // Half the power gives 127.5, kept as 128; a band without power keeps 0.
      _share.push_back (std::uint8_t (std::lround (255.0 * share)));
      const double still = _power [size_t (b)] > 0.0 ? std::min (1.0, _still [size_t (b)] / _power [size_t (b)]) : 0.0;
      _steady.push_back (std::uint8_t (std::lround (255.0 * still)));
   }
   // Only after the loop, which still compares with the old spectrum.
   _before.assign (power, power + n);
}
