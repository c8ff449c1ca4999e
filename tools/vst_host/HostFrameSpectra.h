#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the frames' spectra tell of tones, frame by frame: each of the
// gate's bands' share of its power in bins that stand TONE times (9 dB)
// over the median of their neighbours two to four bins away, on each side.
// A steady tone's window falls 31 dB or more there, so that a tone, a
// hum's line or a note's partial stands out wherever a noise lies under
// it, and a noise's bin rarely does; a slope or an edge of the spectrum
// (as a file brought from a lower rate has) stands over one side only.
// Which bins stand out so is kept too, to tell a tone that lasts: a bit a
// bin, some hundred bytes a frame.
//
// Partials that crowd a band (a chord's low notes, a bin or two apart)
// stand over no neighbour, but they are steady where a noise is not: each
// band's share of its power in bins within STEADY_DB (3 dB) of the frame
// added before is kept as well. A noise's bins are drawn afresh in every
// frame and a third of its power lies so; a note's, dying or held, all.
class Host_Frame_Spectra
{
public:
   // bins: of each spectrum; band_of: the gate's band of each bin.
   Host_Frame_Spectra (int bins, std::vector<int> band_of);

   // The power spectrum of frame frame, the sum over its channels, and
   // each channel's apart (null for one channel): a tone is looked for in
   // each, where no other channel's tone lies beside it.
   void add (const float *power, const float *left, const float *right, int frame);

   int bins () const { return int (_band_of.size ()); }
   int frames () const { return int (_frame_of.size ()); }

   // Of the frames added, in order.
   int frame_of (int added) const { return _frame_of [size_t (added)]; }
   double tonal_share (int added, int band) const { return _share [size_t (added) * size_t (_bands) + size_t (band)] / 255.0; }
   double steady_share (int added, int band) const { return _steady [size_t (added) * size_t (_bands) + size_t (band)] / 255.0; }
   // The bins of a band that are looked at (bins 0 and 1 are not).
   int band_bins (int band) const { return _band_bins [size_t (band)]; }
   bool tone (int added, int bin) const
   {
      return (_tones [size_t (added) * size_t (_words) + size_t (bin) / 64] >> (bin % 64) & 1u) != 0;
   }
   int band_of (int bin) const { return _band_of [size_t (bin)]; }

   static constexpr float TONE = 8.0f;
   // In one channel of two, whose bins spread wider than their sum's.
   static constexpr float TONE_APART = 16.0f;
   static constexpr float STEADY_DB = 3.0f;

private:
   std::vector<int> _band_of;
   int _bands = 0;
   std::vector<int> _frame_of;
   std::vector<int> _band_bins;
   std::vector<std::uint8_t> _share;   // in 255ths, band by band
   std::vector<std::uint8_t> _steady;  // the same
   std::vector<float> _before;         // the power of the frame added before
   int _words = 0;
   std::vector<std::uint64_t> _tones;  // bits, bin by bin
   std::vector<double> _power;
   std::vector<double> _tonal;
   std::vector<double> _still;
};
