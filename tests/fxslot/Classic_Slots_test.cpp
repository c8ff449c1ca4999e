#include "Classic_Slot.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// What the classic slots share: the On fade, empty slices, parameters that
// are not numbers, and no allocation while processing.

namespace
{

using velq_test::Classic_Slot;

constexpr int N = 64;

// The first sample the Phaser's stages give for an input x from silence at
// "Position" 0: x times the coefficient to the sixth power.
float phaser_first_gain ()
{
   const float d = 50.0f / 22050.0f;
   const float a = (1.0f - d) / (1.0f + d);
   return 1.0f + 0.0001f * a * a * a * a * a * a;
}

struct Type_Case
{
   const char *name;
   int type;
   int on;                                   // index of "On"
   std::vector <std::pair <int, float>> settings;
   float first_gain;                         // output / input at the first sample switched on
   bool touches_audio = true;
};

// Each setting makes the processed signal differ from the input, with a
// known first processed sample: the Delay's, the Filter's, the
// Distortion's, the loops' and the two reverbs' are 0, the Volume's and
// the Bit/Samplerate's half the input; the Flanger/Chorus and the Phaser
// start their dry/wet glide from the input, one step of 0.0001 on the way
// to the wet signal.
const std::vector <Type_Case> &types ()
{
   static const std::vector <Type_Case> t = {
      { "Delay", 0, 5, { { 0, 0.0f }, { 1, 0.3f }, { 2, 1.0f }, { 3, 1.0f }, { 4, 0.5f } }, 0.995f },
      { "Filter", 1, 5, { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 0.5f }, { 4, 1.0f } }, 0.995f },
      { "Distortion", 2, 4, { { 0, 0.0f }, { 1, 1.0f }, { 2, 0.5f }, { 3, 1.0f } }, 0.995f },
      { "Flanger/Chorus", 3, 5, { { 0, 0.3f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 0.5f }, { 4, 1.0f } },
        0.995f + 0.005f * 0.9999f },
      { "Phaser", 4, 4, { { 0, 0.0f }, { 1, 0.5f }, { 2, 0.5f }, { 3, 1.0f } },
        0.995f + 0.005f * phaser_first_gain () },
      { "Volume", 6, 4, { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 1.0f }, { 5, 0.0f } }, 0.9975f },
      // Loops that nothing has triggered yet: silence.
      { "Ring/Amp Mod", 7, 7, { { 5, 0.5f }, { 6, 1.0f } }, 0.995f },
      { "Flux", 11, 10, { { 9, 1.0f } }, 0.995f },
      { "Reverb", 5, 3, { { 0, 0.7f }, { 1, 0.3f }, { 2, 1.0f } }, 0.995f },
      { "Bit/Samplerate", 8, 5, { { 0, 1.0f }, { 1, 1.0f }, { 2, 0.0f }, { 3, 0.5f }, { 4, 1.0f } }, 0.9975f },
      { "ZuviVove", 10, 8,
        { { 0, 0.5f }, { 1, 1.0f }, { 2, 0.3f }, { 3, 0.5f }, { 4, 0.5f }, { 5, 0.5f }, { 6, 0.5f }, { 7, 1.0f } },
        0.995f },
      // MIDI only, no fade: the audio passes as it is.
      { "Live Control", 9, 11, { { 1, 0.5f }, { 2, 0.5f }, { 3, 1.0f }, { 6, 0.3f } }, 1.0f, false },
   };
   return t;
}

void apply (Classic_Slot &s, const Type_Case &t, bool on)
{
   for (const auto &p : t.settings)
   {
      s.set (p.first, p.second);
   }
   s.set (t.on, on ? 1.0f : 0.0f);
}

bool all_finite (const std::vector <float> &x)
{
   for (const float v : x)
   {
      if (! std::isfinite (v))
      {
         return false;
      }
   }
   return true;
}

} // namespace

TEST (Classic_Slots, an_empty_slice_changes_nothing)
{
   for (const Type_Case &t : types ())
   {
      for (const int slices_before : { 0, 4 })
      {
         Classic_Slot s (t.type);
         apply (s, t, true);
         s.run_silence (slices_before);
         std::vector <float> left (N, 0.25f);
         std::vector <float> right (N, -0.25f);
         s.chain ().process (left.data (), right.data (), 0);
         EXPECT_EQ (left, std::vector <float> (N, 0.25f)) << t.name;
         EXPECT_EQ (right, std::vector <float> (N, -0.25f)) << t.name;
      }
   }
}

// Switched on from rest, the first sample is the input mixed with 0.005 of
// the processed signal.
TEST (Classic_Slots, switched_on_the_effect_fades_in_from_0_005)
{
   for (const Type_Case &t : types ())
   {
      Classic_Slot s (t.type);
      apply (s, t, false);
      s.run_silence (2);
      s.set (t.on, 1.0f);
      std::vector <float> left (N, 0.5f);
      std::vector <float> right (N, -0.5f);
      s.run (left, right);
      EXPECT_FLOAT_EQ (left [0], t.first_gain * 0.5f) << t.name;
      EXPECT_FLOAT_EQ (right [0], t.first_gain * -0.5f) << t.name;
   }
}

// Switched off from full, the output is the input after 200 samples, and
// the next slice passes without the engine running.
TEST (Classic_Slots, switched_off_the_input_is_back_after_200_samples)
{
   for (const Type_Case &t : types ())
   {
      Classic_Slot s (t.type);
      apply (s, t, true);
      s.run_silence (4);
      s.set (t.on, 0.0f);
      const std::vector <float> in = velq_test::make_noise (5 * N, 21, 0.5f);
      std::vector <float> left = in;
      std::vector <float> right = in;
      s.run (left, right);
      if (t.touches_audio)
      {
         EXPECT_NE (left [198], in [198]) << t.name;
      }
      for (int k = 201; k < 5 * N; ++k)
      {
         ASSERT_EQ (left [k], in [k]) << t.name << " " << k;
         ASSERT_EQ (right [k], in [k]) << t.name << " " << k;
      }
   }
}

// A parameter that is not a number or is infinite, for one slice value or
// per sample, leaves the output finite and in range of the sanitizers.
TEST (Classic_Slots, parameters_that_are_not_numbers_leave_the_output_finite)
{
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   const float inf = std::numeric_limits <float>::infinity ();
   for (const Type_Case &t : types ())
   {
      const int nbr_params = Classic_Slot (t.type).slot ().get_Param_Count ();
      for (int param = 0; param < nbr_params; ++param)
      {
         for (const float bad : { nan, inf, -inf })
         {
            for (const bool per_sample : { false, true })
            {
               Classic_Slot s (t.type);
               apply (s, t, true);
               if (per_sample)
               {
                  std::vector <float> values (N, bad);
                  for (int k = 1; k < N; k += 2)
                  {
                     values [k] = 0.6f;
                  }
                  s.set_per_sample (param, values);
               }
               else
               {
                  s.set (param, bad);
               }
               std::vector <float> left = velq_test::make_noise (8 * N, 22, 0.5f);
               std::vector <float> right = velq_test::make_noise (8 * N, 23, 0.5f);
               s.run (left, right);
               EXPECT_TRUE (all_finite (left) && all_finite (right))
                  << t.name << " param " << param << " value " << bad << " per sample " << per_sample;
            }
         }
      }
   }
}

// Input that is not a number or is infinite runs through every type clean
// (sanitizers), and switched off the slot passes its input again.
TEST (Classic_Slots, non_finite_input_runs_clean_and_off_passes_the_input)
{
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   const float inf = std::numeric_limits <float>::infinity ();
   for (const Type_Case &t : types ())
   {
      Classic_Slot s (t.type);
      apply (s, t, true);
      std::vector <float> left = velq_test::make_noise (8 * N, 26, 0.5f);
      std::vector <float> right = left;
      left [3] = nan;
      left [N + 5] = inf;
      right [2 * N + 7] = -inf;
      right [2 * N + 8] = nan;
      s.run (left, right);
      s.set (t.on, 0.0f);
      s.run_silence (4);
      const std::vector <float> in = velq_test::make_noise (N, 27, 0.5f);
      left = in;
      right = in;
      s.run (left, right);
      EXPECT_EQ (left, in) << t.name;
      EXPECT_EQ (right, in) << t.name;
   }
}

// A "Time" that is not a number acts as 0: the shortest delay.
TEST (Classic_Slots, a_delay_time_that_is_not_a_number_acts_as_0)
{
   const Type_Case &t = types () [0];
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   const std::vector <float> in = velq_test::make_noise (8 * N, 24, 0.5f);
   std::vector <float> want_l = in;
   std::vector <float> want_r = in;
   {
      Classic_Slot s (t.type);
      apply (s, t, true);
      s.set (0, 0.0f);
      s.run (want_l, want_r);
   }
   for (const bool per_sample : { false, true })
   {
      Classic_Slot s (t.type);
      apply (s, t, true);
      if (per_sample)
      {
         s.set_per_sample (0, std::vector <float> (N, nan));
      }
      else
      {
         s.set (0, nan);
      }
      std::vector <float> left = in;
      std::vector <float> right = in;
      s.run (left, right);
      EXPECT_EQ (left, want_l) << per_sample;
      EXPECT_EQ (right, want_r) << per_sample;
   }
}

// Slices allocate nothing: with per-sample values, fading in and out, and
// for the Delay while its lines are cleared and when a clear is finished
// at a switch back on, for the ZuviVove when its memory is cleared.
TEST (Classic_Slots, slices_allocate_nothing)
{
   std::vector <float> ramp (N);
   for (int k = 0; k < N; ++k)
   {
      ramp [k] = 0.2f + 0.6f * float (k) / N;
   }
   for (const Type_Case &t : types ())
   {
      Classic_Slot s (t.type);
      apply (s, t, true);
      for (int param = 0; param < s.slot ().get_Param_Count (); ++param)
      {
         if (param != t.on)
         {
            s.set_per_sample (param, ramp);
         }
      }
      std::vector <float> left = velq_test::make_noise (16 * N, 25, 0.5f);
      std::vector <float> right = left;
      velq_test::AllocationCounter counter;
      for (const bool on : { true, false, true })
      {
         s.set (t.on, on ? 1.0f : 0.0f);
         s.run (left, right);
      }
      EXPECT_EQ (counter.count (), 0u) << t.name;
   }
}

// After a non-finite signal reached a slot, resetting its signal state lets
// the next slices run finite, with parameters and fade as they were.
TEST (Classic_Slots, a_signal_state_reset_brings_every_type_back_from_non_finite)
{
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   for (const Type_Case &t : types ())
   {
      Classic_Slot s (t.type);
      apply (s, t, true);
      s.run_noise (8, 31);
      std::vector <float> left (N, nan);
      std::vector <float> right (N, nan);
      s.run (left, right);
      {
         const velq_test::AllocationCounter counter;
         s.slot ().Reset_DSP_State ();
         EXPECT_EQ (counter.count (), 0u) << t.name;
      }
      left = velq_test::make_noise (16 * N, 32, 0.5f);
      right = velq_test::make_noise (16 * N, 33, 0.5f);
      s.run (left, right);
      EXPECT_TRUE (all_finite (left) && all_finite (right)) << t.name;
   }
}
