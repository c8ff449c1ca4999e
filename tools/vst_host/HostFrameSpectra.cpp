#include "HostFrameSpectra.h"

#include <cmath>
#include <cstring>

namespace
{

// Slots cover 2^-120 (-361 dB) to 2^40 (+120 dB).
constexpr int LOWEST_EXPONENT = -120;
constexpr int SLOTS = (40 - LOWEST_EXPONENT) * 4;

} // namespace

Host_Frame_Spectra::Host_Frame_Spectra (int bins, std::vector<int> band_of)
   : _band_of (std::move (band_of)), _histogram (size_t (bins) * SLOTS, 0u)
{
}

int Host_Frame_Spectra::slot_of (float power) const
{
   // The exponent and the two bits after it, read from the float's bits:
   // a logarithm costs more than the transform.
   std::uint32_t bits = 0;
   std::memcpy (&bits, &power, sizeof bits);
   const int quarter_octaves = int (bits >> 21) - (127 + LOWEST_EXPONENT) * 4;
   return quarter_octaves < 0 ? 0 : (quarter_octaves >= SLOTS ? SLOTS - 1 : quarter_octaves);
}

double Host_Frame_Spectra::power_of (int slot)
{
   return std::ldexp (1.0 + 0.25 * (slot % 4), slot / 4 + LOWEST_EXPONENT);
}

int Host_Frame_Spectra::step_of (double score)
{
   // Scores lie within a few hundred dB: the steps bound what the casts
   // take, a score that is no number the lowest.
   const double step = std::floor (score / SCORE_STEP);
   return step >= -1e6 && step <= 1e6 ? int (step) : step > 0.0 ? 1000000 : -1000000;
}

void Host_Frame_Spectra::add (const float *power, double score)
{
   // A frame whose score is no number tells nothing of a level.
   if (! std::isfinite (score))
      return;
   ++_frames;
   const size_t n = _band_of.size ();
   for (size_t k = 0; k < n; ++k)
      ++_histogram [k * SLOTS + size_t (slot_of (power [k]))];
   auto &sum = _by_score [step_of (score)];
   if (sum.second.empty ())
      sum.second.assign (n, 0.0);
   ++sum.first;
   for (size_t k = 0; k < n; ++k)
      sum.second [k] += double (power [k]);
}

std::vector<double> Host_Frame_Spectra::mean (double lo, double hi) const
{
   std::vector<double> total (_band_of.size (), 0.0);
   std::int64_t count = 0;
   const auto end = _by_score.upper_bound (step_of (hi));
   for (auto it = _by_score.lower_bound (step_of (lo)); it != end; ++it)
   {
      count += it->second.first;
      for (size_t k = 0; k < total.size (); ++k)
         total [k] += it->second.second [k];
   }
   if (count == 0)
      return {};
   for (auto &t : total)
      t /= double (count);
   return total;
}

std::vector<double> Host_Frame_Spectra::floor (double fraction) const
{
   std::vector<double> result (_band_of.size (), 0.0);
   const double wanted = fraction * double (_frames);
   for (size_t k = 0; k < result.size (); ++k)
   {
      double seen = 0.0;
      int slot = 0;
      while (slot < SLOTS - 1 && seen + _histogram [k * SLOTS + size_t (slot)] < wanted)
         seen += _histogram [k * SLOTS + size_t (slot++)];
      // The slot's top: the powers counted there lie under it.
      result [k] = power_of (slot + 1);
   }
   return result;
}
