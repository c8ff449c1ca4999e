#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// What the frames' spectra tell of a noise found among them: the mean
// spectrum of the frames of a range of levels, and each bin's floor over
// the whole file, the power it falls to in a tenth of the frames. A steady
// noise, hum and all, lies at that floor; held notes do not, as the
// louder parts do not keep them under them. Kept in a fixed amount of
// memory whatever the length.
class Host_Frame_Spectra
{
public:
   // bins: of each spectrum; band_of: the gate's band of each bin.
   Host_Frame_Spectra (int bins, std::vector<int> band_of);

   // A frame's power spectrum and its score (dB, the mean of its band
   // levels).
   void add (const float *power, double score);

   int bins () const { return int (_band_of.size ()); }
   int band_of (int bin) const { return _band_of [size_t (bin)]; }
   std::int64_t frames () const { return _frames; }

   // The mean spectrum of the frames whose score lies within lo to hi;
   // empty when there are none.
   std::vector<double> mean (double lo, double hi) const;
   // Each bin's power in the given fraction of the frames (0 to 1) or
   // fewer, within a step of the histogram.
   std::vector<double> floor (double fraction) const;

   // Scores are kept in steps of this many dB.
   static constexpr double SCORE_STEP = 0.5;

private:
   static int step_of (double score);
   int slot_of (float power) const;
   static double power_of (int slot);

   std::vector<int> _band_of;
   std::int64_t _frames = 0;
   // Each bin's powers in slots of a quarter octave (0.75 dB), from the
   // float's exponent and two bits of its mantissa.
   std::vector<std::uint32_t> _histogram;   // bin-major
   // Spectra summed by score step.
   std::map<int, std::pair<std::int64_t, std::vector<double>>> _by_score;
};
