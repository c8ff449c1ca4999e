/*
 * Drives chains of first-order all-pass stages one sample at a time and compares them with the
 * closed-form impulse response, with a flat magnitude and with each other. Coefficients and
 * memories belong to the stages, so the tests also follow both through length changes and through
 * the step that advances two chains together.
 */
#include "mfx/dsp/iir/AllPass1pChain.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::dsp::iir::AllPass1pChain;

// One stage: (c + z^-1) / (1 + c z^-1) has the impulse response
// c, 1 - c^2, then times -c at every sample.
TEST (AllPass1pChain, ImpulseResponseOfOneStage)
{
   const float c = 0.3f;
   AllPass1pChain chain;
   chain.set_length (1);
   chain.set_coef (0, c);
   double expected = c;
   for (int i = 0; i < 20; ++ i)
   {
      const float y = chain.process_sample (i == 0 ? 1.f : 0.f);
      EXPECT_NEAR (y, expected, 1e-6) << i;
      // With c = 0.3 the sequence runs 0.3, 0.91, -0.273, 0.0819.
      expected = (i == 0) ? 1.0 - double (c) * c : -double (c) * expected;
   }
}

TEST (AllPass1pChain, MagnitudeIsOneAtEveryFrequency)
{
   const double fs = 48000;
   for (double f : { 50.0, 1000.0, 7000.0, 19000.0 })
   {
      AllPass1pChain chain;
      chain.set_length (6);
      const float coef_arr [6] = { -0.9f, -0.5f, 0.f, 0.2f, 0.6f, 0.95f };
      for (int s = 0; s < 6; ++ s)
      {
         chain.set_coef (s, coef_arr [s]);
      }
      auto buf = velq_test::make_sine (48000, f, fs, 0.5);
      for (auto &v : buf)
      {
         v = chain.process_sample (v);
      }
      // The first half second is left out because the stage at 0.95 rings on; the other half holds
      // whole cycles of each test frequency.
      const int len = 24000;
      EXPECT_NEAR (velq_test::goertzel (buf.data () + len, len, f, fs), 0.5, 0.5e-4) << f;
   }
}

TEST (AllPass1pChain, LengthChangesKeepTheFirstStages)
{
   AllPass1pChain chain;
   chain.reserve (8);
   chain.set_length (3);
   chain.set_coef_all (0.5f);
   chain.process_sample (1.f);
   const float mem_1 = chain.use_stage (1)._mem;

   velq_test::AllocationCounter counter;
   chain.set_length (8);
   // Shrinking to 2 drops stage 2 with its 0.5, so growing to 5 has to bring it back zeroed
   // instead of with its old contents.
   chain.set_length (2);
   chain.set_length (5);
   EXPECT_EQ (counter.count (), 0u);

   EXPECT_EQ (chain.get_length (), 5);
   EXPECT_EQ (chain.get_coef (1), 0.5f);
   EXPECT_EQ (chain.use_stage (1)._mem, mem_1);
   for (int s = 2; s < 5; ++ s)
   {
      EXPECT_EQ (chain.get_coef (s), 0.f) << s;
      EXPECT_EQ (chain.use_stage (s)._mem, 0.f) << s;
   }
}

TEST (AllPass1pChain, PairStepEqualsTwoSingleSteps)
{
   for (int len : { 0, 1, 7 })
   {
      AllPass1pChain single [2];
      AllPass1pChain pair [2];
      for (int c = 0; c < 2; ++ c)
      {
         for (AllPass1pChain *chain : { &single [c], &pair [c] })
         {
            chain->set_length (len);
            for (int s = 0; s < len; ++ s)
            {
               // The offset of -0.3 gives the two chains different coefficients, so a pair step
               // that mixed them up would show.
               chain->set_coef (s, 0.1f * float (s) - 0.3f * float (c));
            }
         }
      }
      const auto in_a = velq_test::make_noise (200, 1);
      const auto in_b = velq_test::make_noise (200, 2);
      for (size_t i = 0; i < in_a.size (); ++ i)
      {
         float ya = in_a [i];
         float yb = in_b [i];
         // The samples go in and come out through ya and yb, hence the copies of the inputs.
         AllPass1pChain::process_sample_pair (pair [0], ya, pair [1], yb);
         ASSERT_EQ (ya, single [0].process_sample (in_a [i])) << len << ", " << i;
         ASSERT_EQ (yb, single [1].process_sample (in_b [i])) << len << ", " << i;
      }
   }
}

} // namespace
