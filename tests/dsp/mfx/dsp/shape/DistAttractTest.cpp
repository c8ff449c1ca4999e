#include "mfx/dsp/shape/DistAttract.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using mfx::dsp::shape::DistAttract;

namespace
{

std::vector <float> run (DistAttract &sh, const std::vector <float> &in)
{
   std::vector <float> out (in.size ());
   sh.process_block (out.data (), in.data (), int (in.size ()));
   return out;
}

// Sample positions where a constant-input output turns.
std::vector <int> turns (const std::vector <float> &y)
{
   std::vector <int> pos;
   for (size_t k = 2; k < y.size (); ++k)
   {
      if ((y [k] - y [k - 1]) * (y [k - 1] - y [k - 2]) < 0)
      {
         pos.push_back (int (k - 1));
      }
   }
   return pos;
}

} // namespace

// From rest, below the threshold, one sample gives (x + 4|x| T) / (4|x| + 1)
// with T = +1 or -1 by the input's sign; tiny inputs pass.
TEST (DistAttract, following_pulls_towards_plus_or_minus_one)
{
   for (float x : { 0.5f, -0.5f, 1.0f, -1.5f, 0.0009f, -0.0005f, 0.001f })
   {
      DistAttract sh;
      sh.set_sample_freq (44100);
      const float ax = std::fabs (x);
      const float t = (x >= 0) ? 1.0f : -1.0f;
      const float expected = (ax < 0.001f) ? x : (x + 4 * ax * t) / (4 * ax + 1);
      EXPECT_NEAR (run (sh, { x }) [0], expected, 1e-6f) << x;
   }
   DistAttract sh;
   sh.set_sample_freq (44100);
   EXPECT_NEAR (run (sh, { 0.5f }) [0], 0.8333f, 1e-4f);
}

// A loud constant input: the output first jumps to 15/13, then runs as a
// triangle between -2 and +2 at 1/256 per sample, first downwards.
TEST (DistAttract, loud_input_makes_the_output_swing_on_its_own)
{
   DistAttract sh;
   sh.set_sample_freq (44100);
   const std::vector <float> y = run (sh, std::vector <float> (6000, 3.0f));
   EXPECT_NEAR (y [0], 1.1538f, 1e-4f);
   EXPECT_NEAR (y [1] - y [0], -0.00390625f, 1e-6f);
   for (size_t k = 1; k < y.size (); ++k)
   {
      ASSERT_NEAR (std::fabs (y [k] - y [k - 1]), 0.00390625f, 1e-6f) << k;
      ASSERT_LE (std::fabs (y [k]), 2.0f + 0.00390625f) << k;
   }
   const std::vector <int> tp = turns (y);
   ASSERT_GE (tp.size (), 4u);
   EXPECT_LT (y [tp [0]], -2.0f);
   for (size_t i = 1; i < tp.size (); ++i)
   {
      EXPECT_NEAR (tp [i] - tp [i - 1], 1025, 1) << i;
   }

   // When the input falls below the output, it follows again.
   const std::vector <float> rel = run (sh, std::vector <float> (4, 0.5f));
   EXPECT_NEAR (rel.back (), 0.8333f, 1e-4f);
}

// At another rate both the speed floor and the step scale with 44100 / rate:
// at 88.2 kHz the swing moves 1/1024 per sample. Blocks of any length give
// the same output as single samples.
TEST (DistAttract, swing_at_double_rate_and_any_block_length)
{
   DistAttract a;
   a.set_sample_freq (44100);
   DistAttract b;
   b.set_sample_freq (88200);
   const std::vector <int> ta = turns (run (a, std::vector <float> (8000, 3.0f)));
   const std::vector <int> tb = turns (run (b, std::vector <float> (16000, 3.0f)));
   ASSERT_GE (ta.size (), 3u);
   ASSERT_GE (tb.size (), 3u);
   EXPECT_NEAR (ta [2] - ta [1], 1025, 1);
   EXPECT_NEAR (tb [2] - tb [1], 4097, 1);

   // Loud, varying input; in place in blocks of 1000 against sample by sample.
   std::vector <float> in (3000);
   for (size_t k = 0; k < in.size (); ++k)
   {
      in [k] = 40.0f * std::sin (float (k) * 0.001f);
   }
   DistAttract whole;
   DistAttract single;
   whole.set_sample_freq (48000);
   single.set_sample_freq (48000);
   std::vector <float> buf = in;
   velq_test::AllocationCounter counter;
   for (int pos = 0; pos < 3000; pos += 1000)
   {
      whole.process_block (buf.data () + pos, buf.data () + pos, 1000);
   }
   for (size_t k = 0; k < in.size (); ++k)
   {
      float y;
      single.process_block (&y, &in [k], 1);
      ASSERT_EQ (buf [k], y) << k;
   }
   EXPECT_EQ (counter.count (), 0u);
}

TEST (DistAttract, clear_buffers_returns_to_rest)
{
   DistAttract sh;
   sh.set_sample_freq (44100);
   run (sh, std::vector <float> (500, 3.0f));
   sh.clear_buffers ();
   EXPECT_NEAR (run (sh, { 0.5f }) [0], 0.8333f, 1e-4f);
}
