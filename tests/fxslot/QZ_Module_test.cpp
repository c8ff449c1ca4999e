/*
 * Drives slots of types 60 to 87 slice by slice and checks what reaches the module, how its output
 * is mixed with the input, and when it is left uncalled. Many tests put a recording fake in the
 * slot, so that events, calls and resets can be read back; others run the real modules. Signals
 * are processed in place, so a test that compares copies its input first. The On fade, the
 * last-sent parameter values and the module's state carry over from slice to slice, so the order
 * of the slices matters.
 */
#include "Fake_Module.h"
#include "Module_Slot.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <limits>
#include <vector>

using velq_test::Fake_Module;
using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;
constexpr int TYPE_MOOG_LPF = 76;
constexpr int TYPE_PITCH_SHIFT = 81;

// Forwarded parameter i at 0.01 (i + 1): distinct values inside 0 .. 1.
float distinct_value (int i)
{
   return 0.01f * static_cast <float> (i + 1);
}

// A slot that is on with Dry/Wet 1 and distinct parameter values.
void switch_on (Module_Slot &m, int type)
{
   // Nothing is processed here: on a fresh slot the next slice is the first, with the fade at 0
   // and the whole parameter set still to send.
   for (int i = 0; i < velq_test::forwarded_count (type); ++i)
   {
      m.chain ().set (i, distinct_value (i));
   }
   m.set_on (true);
   m.set_dry_wet (1.0f);
}

struct Stereo
{
   std::vector <float> left;
   std::vector <float> right;
};

Stereo noise (int slices, uint32_t seed)
{
   // The channels get different seeds, so a slot that swapped or merged them would not pass.
   return Stereo { velq_test::make_noise (slices * N, seed, 0.5f), velq_test::make_noise (slices * N, seed + 100u, 0.5f) };
}

// Processes slice index of the signal in place.
void process_slice (Module_Slot &m, Stereo &s, int index)
{
   m.chain ().process (s.left.data () + index * N, s.right.data () + index * N, N);
}

// Processes one slice of noise; true when it came out bit-exact.
bool slice_passes (Module_Slot &m, uint32_t seed)
{
   Stereo s = noise (1, seed);
   const Stereo in = s;
   process_slice (m, s, 0);
   return s.left == in.left && s.right == in.right;
}

// Runs slices until the On fade has reached 1.
void settle (Module_Slot &m)
{
   // The fade rises by 0.005 a sample and needs about 200 samples; four slices of 64 give 256.
   for (int i = 0; i < 4; ++i)
   {
      Stereo s = noise (1, 50u + static_cast <uint32_t> (i));
      process_slice (m, s, 0);
   }
   // A failed ASSERT leaves only this helper, not the test that called it.
   ASSERT_EQ (m.wrapper ().get_Fade (), 1.0f);
}

} // namespace

TEST (QZ_Module, first_slice_sends_every_forwarded_parameter_then_fades_the_module_in)
{
   for (int type = 60; type <= 87; ++type)
   {
      // The slot of type 76 rewrites the mode and side-chain values and feeds the module a tenth
      // of the level, so the expectations below do not fit it.
      if (type == TYPE_MOOG_LPF)
      {
         continue;
      }
      SCOPED_TRACE (type);
      Module_Slot m (type);
      switch_on (m, type);
      m.fake ().gain = 2.0f;
      Stereo s = noise (4, 3u);
      const Stereo in = s;

      process_slice (m, s, 0);
      const Fake_Module &fake = m.fake ();
      ASSERT_EQ (fake.calls, 1);
      EXPECT_EQ (fake.nbr_chn_in, 2);
      // Type 77 asks its module for 21 output channels, though the slot still delivers two.
      EXPECT_EQ (fake.nbr_chn_out, (type == 77) ? 21 : 2);
      EXPECT_EQ (fake.nbr_spl, N);
      const int F = velq_test::forwarded_count (type);
      ASSERT_EQ (fake.nbr_events, F);
      for (int i = 0; i < F; ++i)
      {
         EXPECT_EQ (fake.events [i].timestamp, 0);
         EXPECT_EQ (fake.events [i].index, i);
         EXPECT_EQ (fake.events [i].value, distinct_value (i));
      }
      // Sample 0 has a fade of 0.005: with the fake's gain at 2 the output is 0.01 + 0.995 = 1.005
      // times the input.
      EXPECT_FLOAT_EQ (s.left [0], 0.005f * 2.0f * in.left [0] + 0.995f * in.left [0]);
      EXPECT_FLOAT_EQ (s.right [0], 0.005f * 2.0f * in.right [0] + 0.995f * in.right [0]);

      for (int i = 1; i < 4; ++i)
      {
         process_slice (m, s, i);
      }
      // Two hundred steps of 0.005 make 1 on paper, but the fade is expected to be just short of
      // it at sample 199; the pure module output starts at sample 200.
      EXPECT_NE (s.left [199], 2.0f * in.left [199]);
      for (int k = 200; k < 4 * N; ++k)
      {
         ASSERT_EQ (s.left [k], 2.0f * in.left [k]) << k;
         ASSERT_EQ (s.right [k], 2.0f * in.right [k]) << k;
      }
   }
}

TEST (QZ_Module, switching_off_mixes_201_samples_then_passes_bit_exact_without_calling_the_module)
{
   Module_Slot m (60);
   switch_on (m, 60);
   m.fake ().gain = 2.0f;
   settle (m);
   const int calls_on = m.fake ().calls;

   m.set_on (false);
   Stereo s = noise (5, 9u);
   const Stereo in = s;
   for (int i = 0; i < 5; ++i)
   {
      process_slice (m, s, i);
   }
   // Sample 200 is left out of both loops: the fade is so close to 0 there that the mix may or may
   // not round to the input.
   for (int k = 0; k < 200; ++k)
   {
      ASSERT_NE (s.left [k], in.left [k]) << k;
   }
   for (int k = 201; k < 5 * N; ++k)
   {
      ASSERT_EQ (s.left [k], in.left [k]) << k;
      ASSERT_EQ (s.right [k], in.right [k]) << k;
   }
   EXPECT_EQ (m.wrapper ().get_Fade (), 0.0f);
   // Samples 0 .. 200 lie in the first four slices; the fifth finds the fade at 0.
   EXPECT_EQ (m.fake ().calls, calls_on + 4);

   // Switching on during a fade-out rises from where the fade stands.
   m.set_on (true);
   settle (m);
   m.set_on (false);
   EXPECT_FALSE (slice_passes (m, 11u));
   const float after_one_slice_off = m.wrapper ().get_Fade ();
   m.set_on (true);
   Stereo t = noise (1, 12u);
   process_slice (m, t, 0);
   EXPECT_GT (m.wrapper ().get_Fade (), after_one_slice_off);
   // One slice off takes the fade from 1 to 1 - 64 * 0.005 = 0.68, and one slice on brings it back
   // to 1; the tolerance covers the rounding of the single steps. A restart from 0 would end at
   // 0.32.
   EXPECT_NEAR (m.wrapper ().get_Fade (), 1.0f, 1e-4f);
}

TEST (QZ_Module, event_and_gate_cases)
{
   // Each case gets a fresh slot of type 60, already on and fully wet but not yet run, so calls
   // and events count from zero.
   struct Case
   {
      const char *name;
      std::function <void (Module_Slot &)> run;
   };
   const Case cases[] = {
      { "n = 0 changes nothing", [] (Module_Slot &m) {
           std::vector <float> l = velq_test::make_noise (N, 1u);
           std::vector <float> r = velq_test::make_noise (N, 2u);
           const std::vector <float> l0 = l;
           const std::vector <float> r0 = r;
           m.process (l, r, 0);
           EXPECT_EQ (l, l0);
           EXPECT_EQ (r, r0);
           EXPECT_EQ (m.fake ().calls, 0);
           EXPECT_EQ (m.wrapper ().get_Fade (), 0.0f);
           // The last-sent values are untouched: everything is still sent.
           slice_passes (m, 3u);
           EXPECT_EQ (m.fake ().nbr_events, velq_test::forwarded_count (60));
        } },
      { "a constant parameter is sent once", [] (Module_Slot &m) {
           slice_passes (m, 1u);
           ASSERT_EQ (m.fake ().nbr_events, velq_test::forwarded_count (60));
           for (uint32_t i = 0; i < 3; ++i)
           {
              slice_passes (m, 2u + i);
              EXPECT_EQ (m.fake ().nbr_events, 0);
           }
           m.chain ().set (3, 0.5f);
           slice_passes (m, 9u);
           ASSERT_EQ (m.fake ().nbr_events, 1);
           EXPECT_EQ (m.fake ().events [0].index, 3);
           EXPECT_EQ (m.fake ().events [0].value, 0.5f);
           // One first slice, three steady ones and one after the change: the module runs even
           // when no event is due.
           EXPECT_EQ (m.fake ().calls, 5);
        } },
      { "stride 1 sends the first value on every slice, repeats included", [] (Module_Slot &m) {
           slice_passes (m, 1u);
           // A per-sample parameter is not compared with the last value sent: the ramp runs from
           // 0.3 to 0.93, and its 0.3 goes out again on each slice.
           std::vector <float> ramp (N);
           for (int k = 0; k < N; ++k)
           {
              ramp [k] = 0.3f + 0.01f * static_cast <float> (k);
           }
           m.chain ().set_per_sample (1, ramp);
           for (uint32_t i = 0; i < 3; ++i)
           {
              slice_passes (m, 2u + i);
              ASSERT_EQ (m.fake ().nbr_events, 1);
              EXPECT_EQ (m.fake ().events [0].index, 1);
              EXPECT_EQ (m.fake ().events [0].value, 0.3f);
           }
        } },
      { "a constant Dry/Wet of 0 freezes the slot; raising it sends only changes", [] (Module_Slot &m) {
           slice_passes (m, 1u);
           const float fade = m.wrapper ().get_Fade ();
           // A constant 0 closes the slot before the module, so neither the fade nor the last-sent
           // values move; the change to parameter 2 waits and goes out alone once the slot opens.
           m.set_dry_wet (0.0f);
           m.chain ().set (2, 0.75f);
           for (uint32_t i = 0; i < 3; ++i)
           {
              EXPECT_TRUE (slice_passes (m, 2u + i));
           }
           EXPECT_EQ (m.fake ().calls, 1);
           EXPECT_EQ (m.wrapper ().get_Fade (), fade);
           m.set_dry_wet (1.0f);
           slice_passes (m, 7u);
           ASSERT_EQ (m.fake ().nbr_events, 1);
           EXPECT_EQ (m.fake ().events [0].index, 2);
           EXPECT_EQ (m.fake ().events [0].value, 0.75f);
        } },
      { "a per-sample Dry/Wet of 0 runs the module and gives the input", [] (Module_Slot &m) {
           m.fake ().gain = -3.0f;
           settle (m);
           const int calls = m.fake ().calls;
           // Dry/Wet comes right after the forwarded parameters, so their count is its index.
           // Unlike a constant 0, a per-sample 0 does not skip the module, and the gain of -3
           // would show if any wet signal got through.
           m.chain ().set_per_sample (velq_test::forwarded_count (60), std::vector <float> (N, 0.0f));
           EXPECT_TRUE (slice_passes (m, 8u));
           EXPECT_EQ (m.fake ().calls, calls + 1);
        } },
      { "a constant Dry/Wet of 0.5 sums module and input at full level", [] (Module_Slot &m) {
           m.fake ().gain = -3.0f;
           settle (m);
           m.set_dry_wet (0.5f);
           Stereo s = noise (1, 4u);
           const Stereo in = s;
           process_slice (m, s, 0);
           for (int k = 0; k < N; ++k)
           {
              // At the middle neither side is scaled down: the sum is -3 + 1 = -2 times the input,
              // where a plain crossfade would give -1.
              ASSERT_EQ (s.left [k], -3.0f * in.left [k] + in.left [k]);
           }
        } },
      { "re-rating resets the module and resends nothing", [] (Module_Slot &m) {
           slice_passes (m, 1u);
           const float fade = m.wrapper ().get_Fade ();
           // The fade, at about 0.32 after one slice, must survive the new rate, and so must the
           // record of sent values, hence no events on the next slice.
           m.chain ().prepare (48000.0, 912);
           EXPECT_EQ (m.fake ().reset_rate, 48000.0);
           EXPECT_EQ (m.fake ().reset_max_block, 64);
           EXPECT_EQ (m.fake ().reset_latency_in, 0);
           EXPECT_EQ (m.wrapper ().get_Fade (), fade);
           slice_passes (m, 2u);
           EXPECT_EQ (m.fake ().nbr_events, 0);
           EXPECT_EQ (m.fake ().calls, 2);
        } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      Module_Slot m (60);
      switch_on (m, 60);
      c.run (m);
   }
}

TEST (QZ_Module, the_module_is_reset_for_64_samples_without_latency)
{
   Module_Slot m (72);
   const Fake_Module &fake = m.fake ();
   // At construction, then by the slot's first rating.
   EXPECT_EQ (fake.resets, 2);
   EXPECT_EQ (fake.reset_rate, 44100.0);
   EXPECT_EQ (fake.reset_max_block, 64);
   EXPECT_EQ (fake.reset_latency_in, 0);
   EXPECT_EQ (m.slot ().get_Latency (), 0);

   // A rate of 1000 is not passed on; the module is reset at 44100 instead.
   m.chain ().prepare (1000.0, 0);
   EXPECT_EQ (fake.resets, 3);
   EXPECT_EQ (fake.reset_rate, 44100.0);
   m.chain ().prepare (96000.0, 1824);
   EXPECT_EQ (fake.reset_rate, 96000.0);
   // The second argument shows up as the slot's own latency, 1824 here, but the module is still
   // told 0.
   EXPECT_EQ (fake.reset_latency_in, 0);
   EXPECT_EQ (m.slot ().get_Latency (), 1824);
}

TEST (QZ_Module, out_of_range_parameter_values_reach_the_module_inside_0_1)
{
   Module_Slot m (62);
   switch_on (m, 62);
   m.chain ().set (0, std::nanf (""));
   m.chain ().set (1, -0.25f);
   m.chain ().set (2, 1.5f);
   // The first slice sends the full set in index order, so events [i] belongs to parameter i.
   slice_passes (m, 1u);
   EXPECT_EQ (m.fake ().events [0].value, 0.0f);
   EXPECT_EQ (m.fake ().events [1].value, 0.0f);
   EXPECT_EQ (m.fake ().events [2].value, 1.0f);
   // A NaN that stays NaN is the same value as before: not sent again.
   slice_passes (m, 2u);
   // NaN is unequal even to itself, so comparing the raw values would send it on each slice.
   EXPECT_EQ (m.fake ().nbr_events, 0);
}

// Dry/Wet mixes from within 0 .. 1, NaN as 0, as in the classic types:
// beyond, the mix scaled the signal, lost it or made it infinite.
TEST (QZ_Module, dry_wet_out_of_range_mixes_as_its_nearest_end)
{
   const float inf = std::numeric_limits <float>::infinity ();
   const struct { float dw; float same_as; } cases [] = {
      { 1.5f, 1.0f }, { 3.0f, 1.0f }, { inf, 1.0f }, { 1e30f, 1.0f },
      { -0.5f, 0.0f }, { -inf, 0.0f }, { std::nanf (""), 0.0f },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.dw);
      Stereo out [2];
      // Two fresh slots get the same history and the same noise; only Dry/Wet differs, so equal
      // output means equal mixing.
      for (int i = 0; i < 2; ++i)
      {
         Module_Slot m (62);
         switch_on (m, 62);
         settle (m);
         m.set_dry_wet (i == 0 ? c.dw : c.same_as);
         out [i] = noise (1, 9u);
         process_slice (m, out [i], 0);
      }
      EXPECT_EQ (out [0].left, out [1].left);
      EXPECT_EQ (out [0].right, out [1].right);
   }
}

TEST (QZ_Module, types_without_a_module_pass_bit_exact_and_make_no_texts)
{
   for (int type = 60; type <= 87; ++type)
   {
      SCOPED_TRACE (type);
      // Takes the module away from the type for this scope. Declared before the slot, it is
      // destroyed after it.
      velq_test::Scoped_Module none (type, FX_Module_Builders {});
      juce::XmlElement e ("FX");
      e.setAttribute ("ID_SG", type);
      Engine_FX slot (&e, 44100.0, 0, false, velq_test::Chain_Stand_In::bezier ());
      velq_test::Chain_Stand_In chain (slot);
      EXPECT_EQ (slot.get_Engine (), nullptr);
      // The last two parameters are raised so that a closed slot cannot be the reason for the
      // bit-exact output.
      chain.set (slot.get_Param_Count () - 1, 1.0f);
      chain.set (slot.get_Param_Count () - 2, 1.0f);
      std::vector <float> l = velq_test::make_noise (N, 5u);
      std::vector <float> r = velq_test::make_noise (N, 6u);
      const std::vector <float> l0 = l;
      const std::vector <float> r0 = r;
      chain.process (l.data (), r.data (), N);
      EXPECT_EQ (l, l0);
      EXPECT_EQ (r, r0);

      char text [128];
      std::memset (text, 'x', sizeof (text));
      EXPECT_FALSE (slot.get_QZ_String_from_Norm (0, 0.5f, text));
      EXPECT_EQ (text [0], 'x');
   }
}

TEST (QZ_Module, slices_allocate_nothing)
{
   for (int type : { 60, 75, 76, 77 })
   {
      SCOPED_TRACE (type);
      Module_Slot m (type);
      switch_on (m, type);
      std::vector <float> ramp (N);
      for (int k = 0; k < N; ++k)
      {
         ramp [k] = static_cast <float> (k) / N;
      }
      Stereo s = noise (1, 1u);
      // Counting starts once the vectors exist; from here on the setters of the chain are counted
      // as well as the processing.
      velq_test::AllocationCounter counter;
      for (int i = 0; i < 20; ++i)
      {
         m.chain ().set_per_sample (1, ramp);
         m.chain ().set_per_sample (velq_test::forwarded_count (type), ramp);
         m.chain ().set (0, (i % 3) * 0.4f);
         // The slot is off in passes 6 and 13 only. A pass is 64 + 17 = 81 samples, so the fade
         // drops by about 0.4 and then rises again, and both directions run under the counter.
         m.set_on (i % 7 != 6);
         process_slice (m, s, 0);
         m.chain ().process (s.left.data (), s.right.data (), 17);
      }
      EXPECT_EQ (counter.count (), 0u);
   }
}

TEST (QZ_Module, resetting_the_signal_state_silences_the_module_at_its_next_slice)
{
   constexpr int TYPE_FREEVERB = 72;
   // The run without a reset is the control: it shows that the reverb has a tail to lose.
   for (const bool reset : { false, true })
   {
      SCOPED_TRACE (reset);
      Module_Slot m (TYPE_FREEVERB, true);
      switch_on (m, TYPE_FREEVERB);
      Stereo s = noise (16, 7u);
      for (int i = 0; i < 16; ++i)
      {
         process_slice (m, s, i);
      }
      if (reset)
      {
         const velq_test::AllocationCounter counter;
         m.slot ().Reset_DSP_State ();
         EXPECT_EQ (counter.count (), 0u);
      }
      // The input is silent, so what comes out is the module's stored sound; after a reset it must
      // be exactly 0.
      Stereo quiet { std::vector <float> (size_t (64 * N), 0.0f), std::vector <float> (size_t (64 * N), 0.0f) };
      for (int i = 0; i < 64; ++i)
      {
         process_slice (m, quiet, i);
      }
      const double tail = std::max (velq_test::peak (quiet.left), velq_test::peak (quiet.right));
      if (reset)
      {
         EXPECT_EQ (tail, 0.0);
      }
      else
      {
         EXPECT_GT (tail, 1e-6);
      }
      // The fade and the parameters stay: the slot still processes.
      EXPECT_EQ (m.wrapper ().get_Fade (), 1.0f);
   }
}

TEST (QZ_Module, every_module_type_comes_back_from_a_non_finite_signal_after_a_reset)
{
   for (int type = 60; type <= 87; ++type)
   {
      if (FX_get_Module_Builders (type).module == nullptr)
      {
         continue;
      }
      SCOPED_TRACE (type);
      Module_Slot m (type, true);
      switch_on (m, type);
      Stereo s = noise (8, 9u);
      for (int i = 0; i < 8; ++i)
      {
         process_slice (m, s, i);
      }
      // A NaN that enters a recursive filter stays in its state, so without the reset one bad
      // slice could spoil the output for good.
      Stereo bad { std::vector <float> (size_t (N), std::numeric_limits <float>::quiet_NaN ()),
                   std::vector <float> (size_t (N), std::numeric_limits <float>::quiet_NaN ()) };
      process_slice (m, bad, 0);
      m.slot ().Reset_DSP_State ();
      // The pitch shifter's delay lines keep their contents through a
      // clear: its heads read the fault until the lines have run over it.
      const int lines_run_over = (type == TYPE_PITCH_SHIFT) ? 700 : 0;
      // 700 slices of 64 are 44800 samples, a little over one second at 44100 Hz.
      for (int i = 0; i < lines_run_over; ++i)
      {
         Stereo over = noise (1, 11u + unsigned (i));
         process_slice (m, over, 0);
      }
      Stereo after = noise (16, 10u);
      for (int i = 0; i < 16; ++i)
      {
         process_slice (m, after, i);
      }
      const auto finite = [] (const std::vector <float> &x)
      {
         return std::all_of (x.begin (), x.end (), [] (float v) { return std::isfinite (v); });
      };
      EXPECT_TRUE (finite (after.left) && finite (after.right));
   }
}
