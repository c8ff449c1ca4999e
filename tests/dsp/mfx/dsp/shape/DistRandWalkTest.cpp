/*
 * Checks a shaper that draws straight ramps of varying length towards its input. The tests call it
 * in place and look at the shape of the output: when a ramp arrives, how long the pieces last at
 * two sample rates, and that clearing restarts from zero. Piece lengths are recovered from the
 * output alone, by finding where its slope changes.
 */
#include "mfx/dsp/shape/DistRandWalk.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using mfx::dsp::shape::DistRandWalk;

namespace
{

// Lengths of the linear pieces of the output (its slope changes at every
// segment start when the input is noise).
std::vector <int> segment_lengths (const std::vector <float> &y)
{
   std::vector <int> len;
   int last = -1;
   for (size_t k = 2; k < y.size (); ++k)
   {
      const float d1 = y [k] - y [k - 1];
      const float d0 = y [k - 1] - y [k - 2];
      // Compares neighbouring slopes with a small margin, as rounding alone makes the steps of one
      // ramp differ slightly.
      if (std::fabs (d1 - d0) > 1e-5f)
      {
         // The first bend only marks a start. The pieces before it and after the last bend are not
         // counted, since one of their ends is unknown.
         if (last >= 0)
         {
            len.push_back (int (k - 1) - last);
         }
         last = int (k - 1);
      }
   }
   return len;
}

} // namespace

TEST (DistRandWalk, reaches_a_constant_input_by_the_end_of_the_first_segment)
{
   DistRandWalk sh;
   std::vector <float> y (400, 0.75f);
   sh.process_block (y.data (), y.data (), int (y.size ()));
   EXPECT_EQ (y [0], 0.0f);
   // The ramp from 0 ends within 77 samples and the output stays there.
   const auto reach = std::find_if (y.begin (), y.end (), [] (float v) { return std::fabs (v - 0.75f) < 1e-6f; });
   ASSERT_NE (reach, y.end ());
   EXPECT_LE (reach - y.begin (), 78);
   EXPECT_GE (reach - y.begin (), 5);
   for (auto it = reach; it != y.end (); ++it)
   {
      ASSERT_NEAR (*it, 0.75f, 1e-6f);
   }
   for (auto it = y.begin () + 1; it < reach; ++it)
   {
      ASSERT_GT (*it, *(it - 1));   // a straight rise
   }
}

TEST (DistRandWalk, segments_last_a_quarter_to_four_periods_of_2300_hz)
{
   struct Case
   {
      float fs;
      int min_len;
      int max_len;
   };
   // The limits are periods of 2300 Hz rounded up: 44100 / 2300 is 19.17, a quarter is 4.8, so 5,
   // and four are 76.7, so 77.
   for (const Case &c : { Case { 44100, 5, 77 }, Case { 176400, 20, 307 } })
   {
      SCOPED_TRACE (c.fs);
      DistRandWalk sh;
      sh.set_sample_freq (c.fs);
      std::vector <float> y = velq_test::make_noise (400000, 7);
      velq_test::AllocationCounter counter;
      sh.process_block (y.data (), y.data (), int (y.size ()));
      EXPECT_EQ (counter.count (), 0u);
      const std::vector <int> len = segment_lengths (y);
      ASSERT_GT (len.size (), 1000u);
      const auto [lo, hi] = std::minmax_element (len.begin (), len.end ());
      EXPECT_GE (*lo, c.min_len);
      EXPECT_LE (*hi, c.max_len);
      // Spread around the base length, most of them near it.
      EXPECT_LT (*lo, c.min_len * 2);
      EXPECT_GT (*hi, c.max_len / 2);
   }
}

TEST (DistRandWalk, clear_starts_a_new_segment_from_zero)
{
   DistRandWalk sh;
   std::vector <float> y (300, -0.5f);
   sh.process_block (y.data (), y.data (), int (y.size ()));
   // Makes sure the output rests away from zero, otherwise the zero checked after clearing would
   // prove nothing.
   ASSERT_NEAR (y.back (), -0.5f, 1e-6f);
   sh.clear_buffers ();
   std::vector <float> z (300, 0.25f);
   sh.process_block (z.data (), z.data (), int (z.size ()));
   EXPECT_EQ (z [0], 0.0f);
   EXPECT_GT (z [1], 0.0f);
   EXPECT_NEAR (z.back (), 0.25f, 1e-6f);
}
