/*
 * Exercises three small helpers of an effect slot: the click-free fade between input and processed
 * signal, the dry/wet mix, and the reading of parameter values by stride. A fade is driven slice
 * by slice: begin says whether the engine has to run, keep_input saves the dry signal before the
 * engine writes over the buffers, and apply blends the two and moves the fade on. Because the fade
 * value persists between slices, results must not depend on how the samples are cut up.
 */
#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Param_Values.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Runs a fade over `total` samples in slices of `slice`, where the engine
// turns every input sample into `wet`; returns the output.
std::vector <float> run_fade (FX_On_Fade &fade, bool on, int total, int slice, float input, float wet)
{
   std::vector <float> out;
   for (int pos = 0; pos < total; pos += slice)
   {
      // The last slice may be shorter: 256 samples in slices of 17 end with a slice of one.
      const int n = std::min (slice, total - pos);
      std::vector <float> l (n, input);
      std::vector <float> r (n, input);
      if (fade.begin (on))
      {
         // The engine works in place, so the input has to be kept before the fills below destroy
         // it.
         fade.keep_input (l.data (), r.data (), n, on);
         std::fill (l.begin (), l.end (), wet);
         std::fill (r.begin (), r.end (), wet);
         fade.apply (l.data (), r.data (), n, on);
      }
      for (int k = 0; k < n; ++k)
      {
         // Both channels get the same data, so they must come out equal; only the left one is
         // returned.
         EXPECT_EQ (l [k], r [k]);
      }
      out.insert (out.end (), l.begin (), l.end ());
   }
   return out;
}

} // namespace

TEST (FX_On_Fade, switching_on_reaches_the_wet_signal_after_200_samples_and_back)
{
   // With slices of 64 the fade ends inside the fourth slice, with 17 at another offset, and with
   // 1 each sample has its own begin and apply.
   for (int slice : { 64, 17, 1 })
   {
      SCOPED_TRACE ("slice " + std::to_string (slice));
      FX_On_Fade fade;

      // Off at rest: the engine does not run and the input passes.
      for (float v : run_fade (fade, false, 128, slice, 0.25f, 1.0f))
      {
         EXPECT_EQ (v, 0.25f);
      }

      // Input 0 and wet signal 1 make the output equal to the fade value itself. Switching on
      // steps from 0 before the first sample, so sample k carries (k + 1) * 0.005: 0.005 at 0, 0.5
      // at 99 and 1 from about 199.
      const std::vector <float> in = run_fade (fade, true, 256, slice, 0.0f, 1.0f);
      EXPECT_FLOAT_EQ (in [0], 0.005f);
      EXPECT_NEAR (in [99], 0.5f, 1e-4);
      for (int k = 1; k < 200; ++k)
      {
         EXPECT_GT (in [k], in [k - 1]);
      }
      for (int k = 200; k < 256; ++k)
      {
         EXPECT_EQ (in [k], 1.0f) << k;
      }
      EXPECT_EQ (fade.get_fade (), 1.0f);

      const std::vector <float> out = run_fade (fade, false, 256, slice, 0.0f, 1.0f);
      // Switching off starts from the current value, so the first sample is still fully wet and
      // the way down takes one sample more: 0.995 at sample 1, about 0 at 200 and exactly 0 from
      // 201.
      EXPECT_EQ (out [0], 1.0f);
      for (int k = 1; k < 201; ++k)
      {
         EXPECT_LT (out [k], out [k - 1]);
      }
      for (int k = 201; k < 256; ++k)
      {
         EXPECT_EQ (out [k], 0.0f) << k;
      }
      EXPECT_EQ (fade.get_fade (), 0.0f);
   }
}

TEST (FX_On_Fade, switching_back_mid_fade_continues_from_the_current_value)
{
   FX_On_Fade fade;
   run_fade (fade, true, 64, 64, 0.0f, 1.0f);
   const float reached = fade.get_fade ();
   // The value read between slices is the one the next sample will use: the first sample had 1 *
   // 0.005, so after 64 samples it stands at 65 * 0.005 = 0.325.
   EXPECT_NEAR (reached, 65 * 0.005f, 1e-5);
   const std::vector <float> down = run_fade (fade, false, 10, 10, 0.0f, 1.0f);
   EXPECT_EQ (down [0], reached);
   const std::vector <float> up = run_fade (fade, true, 10, 10, 0.0f, 1.0f);
   // Ten samples down leave 0.325 - 0.05 = 0.275. Turning up again starts at that value, without
   // the extra first step taken from rest.
   EXPECT_NEAR (up [0], reached - 10 * 0.005f, 1e-5);
}

TEST (FX_On_Fade, an_empty_slice_starts_the_fade_but_moves_nothing)
{
   FX_On_Fade fade;
   EXPECT_TRUE (fade.begin (true));
   fade.keep_input (nullptr, nullptr, 0, true);
   fade.apply (nullptr, nullptr, 0, true);
   // The step away from 0 is made by begin, not by apply, so it shows even when no sample is
   // processed.
   EXPECT_EQ (fade.get_fade (), 0.005f);
}

TEST (FX_On_Fade, fading_allocates_nothing)
{
   FX_On_Fade fade;
   float l [64] = {};
   float r [64] = {};
   // Counting starts after the fade and the buffers exist, so just the calls in the loop are
   // covered. Five slices of 64 make 320 samples each way, enough to finish both fades of about
   // 200 and to go on at rest.
   velq_test::AllocationCounter counter;
   for (int i = 0; i < 10; ++i)
   {
      fade.begin (i < 5);
      fade.keep_input (l, r, 64, i < 5);
      fade.apply (l, r, 64, i < 5);
   }
   EXPECT_EQ (counter.count (), 0u);
}

// Both gains are straight lines clipped at 1: wet is 2 * dw and dry is 2 * (1 - dw). At 0.25 that
// gives 0.5 and 1, in the middle both are 1.
TEST (FX_Dry_Wet, gains_follow_the_law)
{
   struct Case
   {
      float dw, wet, dry;
   };
   const Case cases[] = {
      { 0.0f,  0.0f, 1.0f },
      { 0.25f, 0.5f, 1.0f },
      { 0.5f,  1.0f, 1.0f },
      { 0.75f, 1.0f, 0.5f },
      { 1.0f,  1.0f, 0.0f },
   };
   for (const Case &c : cases)
   {
      EXPECT_EQ (FX_Dry_Wet::wet_gain (c.dw), c.wet) << c.dw;
      EXPECT_EQ (FX_Dry_Wet::dry_gain (c.dw), c.dry) << c.dw;

      float l [3] = { 1.0f, -2.0f, 0.5f };
      float r [3] = { 4.0f, 0.0f, -1.0f };
      const float dl [3] = { 0.25f, 0.5f, -0.5f };
      const float dr [3] = { 2.0f, -1.0f, 8.0f };
      float dw [65];
      std::fill (std::begin (dw), std::end (dw), c.dw);
      // Stride 0 uses the first value for the whole slice, stride 1 one value per sample. The
      // array is constant, so both must give the same result.
      for (int stride : { 0, 1 })
      {
         float ol [3], or_ [3];
         std::copy (l, l + 3, ol);
         std::copy (r, r + 3, or_);
         FX_Dry_Wet::mix (ol, or_, dl, dr, dw, stride, 3);
         for (int k = 0; k < 3; ++k)
         {
            EXPECT_EQ (ol [k], c.wet * l [k] + c.dry * dl [k]);
            EXPECT_EQ (or_ [k], c.wet * r [k] + c.dry * dr [k]);
         }
      }
   }
}

TEST (FX_Dry_Wet, constant_full_wet_keeps_the_processed_slice_and_zero_is_a_bypass)
{
   const float inf = std::numeric_limits <float>::infinity ();
   float l [2] = { inf, 1.0f };
   float r [2] = { -inf, 2.0f };
   const float dry [2] = { 0.0f, 0.0f };
   // A single float is enough with stride 0; reading a second entry would run past it.
   const float one = 1.0f;
   FX_Dry_Wet::mix (l, r, dry, dry, &one, 0, 2);
   EXPECT_EQ (l [0], inf);
   EXPECT_EQ (r [0], -inf);

   const float zero [2] = { 0.0f, 0.0f };
   EXPECT_TRUE (FX_Dry_Wet::is_bypass (zero, 0));
   // With stride 1 the values may change within the slice, so a zero at the start does not make it
   // a bypass.
   EXPECT_FALSE (FX_Dry_Wet::is_bypass (zero, 1));
   const float tiny = 1e-30f;
   // The test is for exact zero: even a tiny wet share counts as processing.
   EXPECT_FALSE (FX_Dry_Wet::is_bypass (&tiny, 0));
}

TEST (FX_Dry_Wet, per_sample_values_follow_each_sample)
{
   float l [3] = { 1.0f, 1.0f, 1.0f };
   float r [3] = { 1.0f, 1.0f, 1.0f };
   const float dry [3] = { 0.5f, 0.5f, 0.5f };
   const float dw [3] = { 0.0f, 0.5f, 1.0f };
   FX_Dry_Wet::mix (l, r, dry, dry, dw, 1, 3);
   // Wet 1 and dry 0.5 under the gains (0, 1), (1, 1) and (1, 0) give 0.5, 1 + 0.5 = 1.5 and 1.
   EXPECT_EQ (l [0], 0.5f);
   EXPECT_EQ (l [1], 1.5f);
   EXPECT_EQ (l [2], 1.0f);
}

TEST (FX_Param_Values, reads_by_stride_and_sanitises_index_values)
{
   float values [65] = {};
   for (int k = 0; k < 65; ++k)
   {
      values [k] = k / 64.0f;
   }
   // The struct points at the array, so later writes to values show through p without building it
   // again.
   FX_Param_Values p { values, 0 };
   EXPECT_EQ (p.at (10), 0.0f);
   p.stride = 1;
   EXPECT_EQ (p.at (32), 0.5f);

   values [0] = 0.5f;
   // On means strictly above one half; 0.5 itself is off.
   EXPECT_FALSE (p.is_on ());
   values [0] = 0.5000001f;
   EXPECT_TRUE (p.is_on ());

   struct Case
   {
      float in, out;
   };
   const Case cases[] = {
      { std::nanf (""), 0.0f },
      { -0.5f, 0.0f },
      { 0.25f, 0.25f },
      { 7.0f, 1.0f },
      { std::numeric_limits <float>::infinity (), 1.0f },
      { -std::numeric_limits <float>::infinity (), 0.0f },
   };
   // Values outside 0 to 1 are clamped, infinities included, and NaN becomes 0, so the result can
   // be scaled to an index.
   for (const Case &c : cases)
   {
      values [0] = c.in;
      EXPECT_EQ (p.first_01 (), c.out) << c.in;
   }
}
