/*
 * Checks the slot of type 76, which turns its first parameter into one of eleven modes. Modes 0 to
 * 9 run the module; mode 10 leaves it uncalled and scales the signal by the squared cutoff. Many
 * tests switch the slot on, run it until both fades are over, change a parameter and compare one
 * slice with its input. A mode change takes two slices, so the order of runs matters: the first
 * fades out with the old mode, the second fades in with the new one.
 */
#include "Fake_Module.h"
#include "Module_Slot.h"

#include "fxslot/QZ_MoogLpf.h"
#include "modulation/SG_Processor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using velq_test::Fake_Module;
using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;
constexpr int TYPE = 76;
constexpr int P_MODE = 0;
constexpr int P_CUTOFF = 2;
constexpr int P_SIDE_CHAIN = 5;

struct Slice
{
   std::vector <float> left;
   std::vector <float> right;
};

Slice noise (uint32_t seed)
{
   return Slice { velq_test::make_noise (N, seed, 0.5f), velq_test::make_noise (N, seed + 100u, 0.5f) };
}

Slice run (Module_Slot &m, uint32_t seed)
{
   // Equal seeds give equal noise, so a test can rebuild the input of this slice with noise
   // (seed).
   Slice s = noise (seed);
   m.process (s.left, s.right);
   return s;
}

// On, Dry/Wet 1, the given mode value, settled: the first slice's mode
// fade-in and the On fade are over.
void start (Module_Slot &m, float mode)
{
   m.set_on (true);
   m.set_dry_wet (1.0f);
   m.chain ().set (P_MODE, mode);
   for (uint32_t i = 0; i < 4; ++i)
   {
      run (m, 40u + i);
   }
}

// The events the module got for parameter index in its last call.
std::vector <Fake_Module::Event> events_for (const Fake_Module &fake, int index)
{
   std::vector <Fake_Module::Event> found;
   for (int i = 0; i < fake.nbr_events; ++i)
   {
      if (fake.events [i].index == index)
      {
         found.push_back (fake.events [i]);
      }
   }
   return found;
}

std::vector <float> ramp (float first, float last)
{
   std::vector <float> v (N);
   for (int k = 0; k < N; ++k)
   {
      v [k] = first + (last - first) * static_cast <float> (k) / (N - 1);
   }
   // The formula may miss last by a rounding error, and the tests compare the end value exactly.
   v [N - 1] = last;
   return v;
}

} // namespace

TEST (QZ_MoogLpf, mode_values_map_to_eleven_modes)
{
   struct Case
   {
      float value;
      int mode;
   };
   // The value is taken times 10 and rounded to the nearest mode: 0.049 gives 0.49 and mode 0,
   // 0.05 gives 0.5 and mode 1. Values outside 0 .. 1 take the nearest end, and NaN takes mode 0.
   const Case cases[] = {
      { 0.0f, 0 }, { 0.049f, 0 }, { 0.05f, 1 }, { 0.5f, 5 }, { 0.949f, 9 }, { 0.95f, 10 }, { 1.0f, 10 },
      { -0.1f, 0 }, { 7.0f, 10 }, { std::nanf (""), 0 },
   };
   for (const Case &c : cases)
   {
      EXPECT_EQ (QZ_MoogLpf::mode_Index (c.value), c.mode) << c.value;
   }
}

TEST (QZ_MoogLpf, env_mode_scales_by_the_squared_cutoff_without_the_module)
{
   Module_Slot m (TYPE);
   m.chain ().set (P_CUTOFF, 0.5f);
   start (m, 1.0f);
   const Slice in = noise (7u);
   const Slice out = run (m, 7u);
   for (int k = 0; k < N; ++k)
   {
      // 0.5 squared is 0.25, which a float holds exactly, so the comparison can be exact.
      ASSERT_EQ (out.left [k], 0.25f * in.left [k]);
      ASSERT_EQ (out.right [k], 0.25f * in.right [k]);
   }
   EXPECT_EQ (m.fake ().calls, 0);
}

// The cutoff is squared from within 0 .. 1, NaN as 0: a raw value would
// give any gain or none that is finite.
TEST (QZ_MoogLpf, env_mode_keeps_the_cutoff_within_0_1)
{
   const float inf = std::numeric_limits <float>::infinity ();
   // The limit comes before the squaring: 5 gives 1 rather than 25, -2 gives 0 rather than 4, and
   // 1e30, whose square overflows a float, also gives 1.
   const struct { float cutoff; float gain; } cases [] = {
      { std::nanf (""), 0.0f }, { inf, 1.0f }, { -inf, 0.0f }, { 1e30f, 1.0f }, { 5.0f, 1.0f }, { -2.0f, 0.0f },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.cutoff);
      Module_Slot m (TYPE);
      m.chain ().set (P_CUTOFF, c.cutoff);
      start (m, 1.0f);
      const Slice in = noise (7u);
      const Slice out = run (m, 7u);
      for (int k = 0; k < N; ++k)
      {
         ASSERT_EQ (out.left [k], c.gain * in.left [k]);
         ASSERT_EQ (out.right [k], c.gain * in.right [k]);
      }
   }
}

TEST (QZ_MoogLpf, modes_0_to_9_run_the_module_at_a_tenth_of_the_level)
{
   for (int mode = 0; mode <= 9; ++mode)
   {
      SCOPED_TRACE (mode);
      Module_Slot m (TYPE);
      m.set_on (true);
      m.set_dry_wet (1.0f);
      // The slot counts eleven modes and the module ten, so the scales differ: mode 5 is 0.5 in
      // the slot but 5 / 9, about 0.556, for the module.
      m.chain ().set (P_MODE, static_cast <float> (mode) / 10.0f);
      run (m, 1u);
      ASSERT_GE (m.fake ().nbr_events, 1);
      EXPECT_EQ (m.fake ().events [0].index, 0);
      EXPECT_EQ (m.fake ().events [0].value, static_cast <float> (mode) / 9.0f);
      start (m, static_cast <float> (mode) / 10.0f);

      const Slice in = noise (9u);
      const Slice out = run (m, 9u);
      for (int k = 0; k < N; ++k)
      {
         // The module gets a tenth of the input and its output is raised tenfold again, so with
         // the fake in place the slot as a whole keeps the level.
         ASSERT_FLOAT_EQ (m.fake ().input [0] [k], 0.1f * in.left [k]);
         ASSERT_NEAR (out.left [k], in.left [k], 1e-6f);
         ASSERT_NEAR (out.right [k], in.right [k], 1e-6f);
      }
   }
}

TEST (QZ_MoogLpf, a_mode_change_fades_the_old_mode_out_then_the_new_one_in)
{
   Module_Slot m (TYPE);
   start (m, 0.2f);
   m.chain ().set (P_MODE, 0.5f);

   const Slice in_a = noise (11u);
   const Slice out_a = run (m, 11u);
   // Still the old mode: no new mode value yet.
   EXPECT_TRUE (events_for (m.fake (), 0).empty ());
   // The fade-out runs from 63 / 64 at the first sample to 0 at the last, so the module changes
   // mode while the wet signal is silent.
   EXPECT_NEAR (out_a.left [0], in_a.left [0] * 63.0f / 64.0f, 1e-6f);
   EXPECT_EQ (out_a.left [N - 1], 0.0f);
   EXPECT_EQ (out_a.right [N - 1], 0.0f);

   const Slice in_b = noise (12u);
   const Slice out_b = run (m, 12u);
   const auto mode_events = events_for (m.fake (), 0);
   ASSERT_EQ (mode_events.size (), 1u);
   EXPECT_EQ (mode_events [0].timestamp, 0);
   EXPECT_EQ (mode_events [0].value, 5.0f / 9.0f);
   // The fade-in starts at 1 / 64 and reaches 1 at the last sample, so it takes exactly one slice.
   EXPECT_NEAR (out_b.left [0], in_b.left [0] / 64.0f, 1e-6f);
   EXPECT_NEAR (out_b.left [N - 1], in_b.left [N - 1], 1e-6f);

   // Steady again.
   const Slice in_c = noise (13u);
   const Slice out_c = run (m, 13u);
   EXPECT_NEAR (out_c.left [0], in_c.left [0], 1e-6f);
}

TEST (QZ_MoogLpf, a_second_change_before_the_fade_in_silences_only_the_wet_signal)
{
   for (float dry_wet : { 1.0f, 0.5f })
   {
      SCOPED_TRACE (dry_wet);
      Module_Slot m (TYPE);
      start (m, 0.2f);
      m.set_dry_wet (dry_wet);
      m.chain ().set (P_MODE, 0.5f);
      run (m, 1u);
      // The slot has faded out for mode 5 but not started it when mode 7 takes its place. The next
      // slice skips the module and the one after starts mode 7, so mode 5 never reaches the
      // module.
      m.chain ().set (P_MODE, 0.7f);
      const int calls = m.fake ().calls;

      const Slice in = noise (2u);
      const Slice out = run (m, 2u);
      EXPECT_EQ (m.fake ().calls, calls);
      for (int k = 0; k < N; ++k)
      {
         // Dry/Wet 1: nothing; 0.5: the dry signal alone.
         ASSERT_EQ (out.left [k], (dry_wet == 1.0f) ? 0.0f : in.left [k]);
      }

      const Slice in_next = noise (3u);
      const Slice out_next = run (m, 3u);
      EXPECT_EQ (events_for (m.fake (), 0).at (0).value, 7.0f / 9.0f);
      if (dry_wet == 1.0f)
      {
         EXPECT_NEAR (out_next.left [0], in_next.left [0] / 64.0f, 1e-6f);
      }
   }
}

TEST (QZ_MoogLpf, off_and_fully_dry_slots_stay_bit_exact_across_mode_changes)
{
   for (bool off : { true, false })
   {
      SCOPED_TRACE (off ? "off" : "dry/wet 0");
      Module_Slot m (TYPE);
      m.set_on (! off);
      m.set_dry_wet (off ? 1.0f : 0.0f);
      // Six different modes pass by, yet no fade is left pending: the first open slice runs the
      // module at once in mode 5, the last one set.
      for (uint32_t i = 0; i < 6; ++i)
      {
         m.chain ().set (P_MODE, 0.1f * static_cast <float> (i));
         const Slice in = noise (20u + i);
         const Slice out = run (m, 20u + i);
         ASSERT_EQ (out.left, in.left) << i;
         ASSERT_EQ (out.right, in.right) << i;
      }
      EXPECT_EQ (m.fake ().calls, 0);

      // The first slice that passes both gates runs the current mode.
      m.set_on (true);
      m.set_dry_wet (1.0f);
      run (m, 30u);
      EXPECT_EQ (m.fake ().calls, 1);
      EXPECT_EQ (events_for (m.fake (), 0).at (0).value, 5.0f / 9.0f);
   }
}

TEST (QZ_MoogLpf, a_per_sample_cutoff_jump_sends_a_second_event_at_the_last_sample)
{
   struct Case
   {
      const char *name;
      bool previous_per_sample;
      float previous_end;
      float first;
      float end;
      bool jump;
   };
   // Slice ends 0.5 apart make a jump and 0.3 apart do not, so the limit lies somewhere between.
   const Case cases[] = {
      { "0.1 to 0.6", true, 0.1f, 0.1f, 0.6f, true },
      { "a 0.3 step", true, 0.1f, 0.1f, 0.4f, false },
      { "constant 0.2, then ending at 0.7", false, 0.2f, 0.2f, 0.7f, true },
      { "constant 0.2, then ending at 0.5", false, 0.2f, 0.2f, 0.5f, false },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      Module_Slot m (TYPE);
      start (m, 0.3f);
      if (c.previous_per_sample)
      {
         // This slice starts at 0.9 and ends at 0.1. Measured from 0.9, both per-sample cases
         // would turn round: 0.6 is only 0.3 away and 0.4 is 0.5 away.
         m.chain ().set_per_sample (P_CUTOFF, ramp (0.9f, c.previous_end));
      }
      else
      {
         m.chain ().set (P_CUTOFF, c.previous_end);
      }
      run (m, 1u);
      m.chain ().set_per_sample (P_CUTOFF, ramp (c.first, c.end));
      run (m, 2u);
      const Fake_Module &fake = m.fake ();
      const auto cutoff = events_for (fake, 2);
      ASSERT_EQ (cutoff.size (), c.jump ? 2u : 1u);
      EXPECT_EQ (cutoff [0].timestamp, 0);
      EXPECT_EQ (cutoff [0].value, c.first);
      if (c.jump)
      {
         EXPECT_EQ (cutoff [1].timestamp, N - 1);
         EXPECT_EQ (cutoff [1].value, c.end);
         // The second cutoff event must also be the last of the whole list, which keeps the events
         // in time order.
         EXPECT_EQ (fake.events [fake.nbr_events - 1].timestamp, N - 1);

         // The module now stands at the end value: the first value again,
         // held for a slice, is sent.
         m.chain ().set (P_CUTOFF, c.first);
         run (m, 3u);
         const auto resent = events_for (m.fake (), 2);
         ASSERT_EQ (resent.size (), 1u);
         EXPECT_EQ (resent [0].value, c.first);
      }
   }
}

TEST (QZ_MoogLpf, the_side_chain_switch_always_reaches_the_module_as_0)
{
   Module_Slot m (TYPE);
   m.chain ().set (P_SIDE_CHAIN, 1.0f);
   start (m, 0.0f);
   // Set again because the slot writes 0 over the node's own value, as the check on nodes below
   // shows.
   m.chain ().set (P_SIDE_CHAIN, 1.0f);
   run (m, 1u);
   EXPECT_EQ (m.chain ().nodes [P_SIDE_CHAIN]->out [0], 0.0f);
   EXPECT_TRUE (events_for (m.fake (), P_SIDE_CHAIN).empty ());

   Module_Slot fresh (TYPE);
   fresh.set_on (true);
   fresh.set_dry_wet (1.0f);
   // On a fresh slot the first slice sends the full set, so the 0 can be seen as an event.
   fresh.chain ().set (P_SIDE_CHAIN, 1.0f);
   run (fresh, 2u);
   const auto side_chain = events_for (fresh.fake (), P_SIDE_CHAIN);
   ASSERT_EQ (side_chain.size (), 1u);
   EXPECT_EQ (side_chain [0].value, 0.0f);
}
