/*
 * Measures the 2:1 decimator's gain at five frequencies, then compares its zero-stuffed entry
 * point with the plain one and a cleared instance with a new one. The gain test goes through
 * decimate, which cuts the input into uneven blocks, so it also depends on the state kept between
 * calls. The other two tests need no reference values: they compare one output with another.
 */
#include "rsplold/Downsampler2Flt.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using rsplold::Downsampler2Flt;

std::vector <float> decimate (const std::vector <float> &in)
{
   Downsampler2Flt ds;
   std::vector <float> out (in.size () / 2);
   // Odd block sizes: the state carries across calls.
   size_t pos = 0;
   size_t n = 1;
   while (pos < out.size ())
   {
      const size_t m = std::min (n, out.size () - pos);
      ds.downsample_block (out.data () + pos, in.data () + 2 * pos, long (m));
      pos += m;
      // Sizes run 1, 2, up to 37, then 37 % 37 + 1 starts again at 1.
      n = n % 37 + 1;
   }
   return out;
}

// Inputs pre-scaled by 0.5: the two branches add up to unity gain.
TEST (Downsampler2Flt, PassesTheLowerHalfAndStopsTheUpper)
{
   const double rate = 96000;
   struct Case { double freq; double min_db; double max_db; };
   for (const Case c : { Case { 0, -0.001, 0.001 }, Case { 1000, -0.01, 0.01 }, Case { 18000, -0.1, 0.1 },
                         Case { 28000, -200, -60 }, Case { 40000, -200, -60 } })
   {
      SCOPED_TRACE (c.freq);
      auto in = (c.freq == 0) ? std::vector <float> (40000, 0.5f) : velq_test::make_sine (40000, c.freq, rate, 0.5);
      const auto out = decimate (in);
      // Drops the filter's start-up, which would distort the measured level.
      const std::vector <float> tail (out.begin () + 4000, out.end ());
      // RMS times sqrt (2) is a sine's peak, so 0 dB means 1.0 for both kinds of input. RMS also
      // counts aliases: 28000 Hz would fold to 20000 Hz at the 48000 Hz output rate.
      const double level = (c.freq == 0) ? tail.back () : velq_test::rms (tail) * std::sqrt (2.0);
      EXPECT_GE (velq_test::to_db (level), c.min_db);
      EXPECT_LE (velq_test::to_db (level), c.max_db);
   }
}

TEST (Downsampler2Flt, ZeroStuffedMatchesExplicitZeros)
{
   const auto x = velq_test::make_noise (500, 3);
   std::vector <float> stuffed (1000, 0.0f);
   for (size_t i = 0; i < x.size (); ++i)
   {
      stuffed [2 * i] = x [i];
   }
   Downsampler2Flt a;
   Downsampler2Flt b;
   std::vector <float> out_a (500);
   std::vector <float> out_b (x);
   a.downsample_block (out_a.data (), stuffed.data (), 500);
   b.downsample_block_zero_stuffed (out_b.data (), out_b.data (), 500);   // in place
   for (size_t i = 0; i < 500; ++i)
   {
      ASSERT_FLOAT_EQ (out_a [i], out_b [i]) << i;
   }
}

TEST (Downsampler2Flt, ClearBuffersRestartsFromSilence)
{
   const auto x = velq_test::make_noise (256, 11);
   Downsampler2Flt ds;
   std::vector <float> first (128);
   ds.downsample_block (first.data (), x.data (), 128);
   // Without this, the second run would start from the first run's last samples and differ.
   ds.clear_buffers ();
   std::vector <float> second (128);
   ds.downsample_block (second.data (), x.data (), 128);
   EXPECT_EQ (first, second);
}

} // namespace
