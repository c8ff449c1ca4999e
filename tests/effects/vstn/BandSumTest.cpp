#include "effects/vstn/BandSum.h"

#include "fstb/AllocAlign.h"
#include "mfx/dsp/mix/Align.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using mfx::pi::vstn::BandSum;

// One pass gives bit for bit what ramping each band in place (bands at gain
// 1 left alone) and summing the buffers in pairs gives, at every block
// length up to 64.
TEST (VstnBandSum, SameAsRampingInPlaceThenSumming)
{
   namespace mix = mfx::dsp::mix;
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   mix::Align::setup ();

   // Start and end gains of the eight bands: open, closing, opening, still
   const float    g0_arr [8] = { 1, 1, 0.3f, 0, 0.75f, 1, 0.01f, 1 };
   const float    g1_arr [8] = { 1, 0.2f, 0.9f, 0, 0.75f, 0.5f, 1, 1 };
   std::array <BufAlign, 8> band_arr;
   for (int b = 0; b < 8; ++b)
   {
      const auto     noise = velq_test::make_noise (64, uint32_t (b + 1));
      band_arr [b].assign (noise.begin (), noise.end ());
   }

   for (int len = 1; len <= 64; ++len)
   {
      std::array <const float *, 8> src_arr;
      std::array <BufAlign, 8>      ramped = band_arr;
      for (int b = 0; b < 8; ++b)
      {
         src_arr [b] = band_arr [b].data ();
         if (g0_arr [b] < 1 || g1_arr [b] < 1)
         {
            mix::Align::scale_1_vlr (ramped [b].data (), len, g0_arr [b], g1_arr [b]);
         }
      }
      BufAlign       expected (64);
      mix::Align::copy_2_1 (expected.data (), ramped [0].data (), ramped [1].data (), len);
      mix::Align::mix_2_1 (expected.data (), ramped [2].data (), ramped [3].data (), len);
      mix::Align::mix_2_1 (expected.data (), ramped [4].data (), ramped [5].data (), len);
      mix::Align::mix_2_1 (expected.data (), ramped [6].data (), ramped [7].data (), len);

      BufAlign       out (64, -1.f);
      BandSum::ramp_sum (out.data (), src_arr.data (), g0_arr, g1_arr, len);
      // Nothing is written past the block.
      int            nbr_diff = 0;
      for (int i = 0; i < 64; ++i)
      {
         const float    ref = (i < len) ? expected [size_t (i)] : -1.f;
         nbr_diff += (out [size_t (i)] != ref) ? 1 : 0;
      }
      EXPECT_EQ (nbr_diff, 0) << "length " << len;
   }
}
