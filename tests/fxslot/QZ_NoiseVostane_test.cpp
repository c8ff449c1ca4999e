/*
 * Drives slot type 77 in two ways: with a fake module that records what the slot hands over, and
 * with the real module run on noise. The first shows that the 64-entry control block is the same
 * on each call, the second that the level parameters open or close the gate. A last run changes
 * parameters, switch and slice length at random or in cycles, and checks for finite, bounded
 * output and no heap allocation.
 */
#include "Fake_Module.h"
#include "Module_Slot.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using velq_test::Fake_Module;
using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;
constexpr int TYPE = 77;
constexpr int P_GLOBAL = 0;   // then the eight band levels

// Runs the signal through the slot in slices; returns the output.
std::vector <float> run_signal (Module_Slot &m, const std::vector <float> &signal)
{
   // Samples after the last whole slice of N are not processed and stay at 0 in the result, so
   // callers should measure well over N samples.
   std::vector <float> out (signal.size ());
   for (size_t pos = 0; pos + N <= signal.size (); pos += N)
   {
      std::vector <float> l (signal.begin () + pos, signal.begin () + pos + N);
      // Both channels get the same input; process works in place, and just the left one is
      // returned.
      std::vector <float> r = l;
      m.process (l, r);
      std::copy (l.begin (), l.end (), out.begin () + pos);
   }
   return out;
}

void set_levels (Module_Slot &m, float global, float band)
{
   m.chain ().set (P_GLOBAL, global);
   for (int b = 1; b <= 8; ++b)
   {
      m.chain ().set (b, band);
   }
}

} // namespace

TEST (QZ_NoiseVostane, the_module_finds_a_neutral_control_block_on_every_call)
{
   // Band sources -1, blends 1, no bypass, two further rows -1 and 0, no
   // solo, no inversion, amount 1, then nothing removed and no tap.
   float expected [64] = {};
   // Entries 0-7 and 24-31 become -1, 8-15 and 49 become 1; the others keep the 0 of the
   // initialiser.
   for (int i = 0; i < 8; ++i)
   {
      expected [i] = -1.0f;
      expected [8 + i] = 1.0f;
      expected [24 + i] = -1.0f;
   }
   expected [49] = 1.0f;

   Module_Slot m (TYPE);
   m.set_on (true);
   m.set_dry_wet (1.0f);
   for (uint32_t i = 0; i < 3; ++i)
   {
      std::vector <float> l = velq_test::make_noise (N, i);
      std::vector <float> r = velq_test::make_noise (N, i + 9u);
      m.process (l, r);
      const Fake_Module &fake = m.fake ();
      // One module call per slice: a skipped call would leave the block of the previous one to be
      // compared again.
      ASSERT_EQ (fake.calls, static_cast <int> (i) + 1);
      EXPECT_EQ (fake.nbr_chn_out, 21);
      EXPECT_TRUE (fake.removed_null);
      EXPECT_TRUE (fake.taps_given);
      for (int k = 0; k < 64; ++k)
      {
         ASSERT_EQ (fake.control [k], expected [k]) << "call " << i << ", entry " << k;
      }
   }
}

TEST (QZ_NoiseVostane, an_open_gate_keeps_the_level_and_a_closed_one_attenuates)
{
   const std::vector <float> quiet = velq_test::make_noise (48000, 5u, 0.01f);
   struct Case
   {
      const char *name;
      float global;
      float band;
      double min_db;
      double max_db;
   };
   // Band level 0: no threshold. Global and band levels at the top: a
   // threshold far above a -46 dBFS noise.
   const Case cases[] = {
      { "open", 0.0f, 0.0f, -0.5, 0.5 },
      { "closed", 1.0f, 1.0f, -INFINITY, -20.0 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      Module_Slot m (TYPE, true);
      m.set_on (true);
      m.set_dry_wet (1.0f);
      set_levels (m, c.global, c.band);
      const std::vector <float> out = run_signal (m, quiet);
      // The second half, after the gate and the On fade have settled.
      const double in_rms = velq_test::rms (quiet.data () + 24000, 24000);
      const double out_rms = velq_test::rms (out.data () + 24000, 24000);
      const double change_db = velq_test::to_db (out_rms) - velq_test::to_db (in_rms);
      EXPECT_GE (change_db, c.min_db);
      EXPECT_LE (change_db, c.max_db);
   }
}

TEST (QZ_NoiseVostane, the_real_module_runs_clean_under_modulated_parameters)
{
   Module_Slot m (TYPE, true);
   m.set_on (true);
   std::minstd_rand gen (3);
   std::uniform_real_distribution <float> unit (0.0f, 1.0f);
   std::vector <float> values (N);
   std::vector <float> l (N);
   std::vector <float> r (N);
   // Counting starts after the slot and the buffers are built, so nothing in the loop below, test
   // code included, may allocate.
   velq_test::AllocationCounter counter;
   for (int slice = 0; slice < 400; ++slice)
   {
      for (int p = 0; p < 9; ++p)
      {
         // Every third slice gives each parameter a new value per sample, the others a single
         // value per slice.
         if (slice % 3 == 0)
         {
            for (float &v : values)
            {
               v = unit (gen);
            }
            m.chain ().set_per_sample (p, values);
         }
         else
         {
            m.chain ().set (p, unit (gen));
         }
      }
      m.set_dry_wet (unit (gen));
      // On for 40 slices, off for 10, so both switch directions occur repeatedly within the 400
      // slices.
      m.set_on (slice % 50 < 40);
      for (int k = 0; k < N; ++k)
      {
         l [k] = unit (gen) - 0.5f;
         r [k] = unit (gen) - 0.5f;
      }
      // Slices 4, 9, 14 and so on are cut to 23 samples; the checks below cover just those n
      // samples.
      const int n = (slice % 5 == 4) ? 23 : N;
      m.process (l, r, n);
      for (int k = 0; k < n; ++k)
      {
         ASSERT_TRUE (std::isfinite (l [k]) && std::isfinite (r [k])) << slice;
         ASSERT_LT (std::fabs (l [k]), 4.0f) << slice;
      }
   }
   EXPECT_EQ (counter.count (), 0u);
}
