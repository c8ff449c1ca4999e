/*
 * Renders runs of slices in two ways and compares them: reference_output wraps a plain effect with
 * FX_Dry_Wet and FX_On_Fade, and mixed_output puts Look_Ahead_Mix around the same effect with its
 * output late by a chosen delay. The second result has to be the first one shifted by that delay.
 * Each slice goes through begin_slice, then through the effect if needs_engine asks for it, then
 * through end_slice, and the mix carries state from one slice to the next. The other tests cover
 * skipped engine runs, the held fade, Dry/Wet values out of range and allocations.
 */
#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_On_Fade.h"
#include "fxslot/Look_Ahead_Mix.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

// With stride 0 the first dry_wet value holds for the whole slice; with stride 1 each sample takes
// its own. Slices have at most 64 samples, so 65 values leave one past the end.
struct Slice_Settings
{
   int n;
   bool on;
   int stride;
   std::vector <float> dry_wet;   // 65 values
};

// A random run of slices: On toggles now and then, Dry/Wet constant at 0,
// 1 or in between, or moving per sample (zeros included).
// With one_in above 0, one slice in about one_in has a single sample.
std::vector <Slice_Settings> random_run (uint32_t seed, int slices, int one_in = 0)
{
   // The run depends on the arguments alone, so a seed printed by a failing test gives the same
   // slices again.
   std::mt19937 gen (seed);
   std::uniform_int_distribution <int> len (1, 64);
   std::uniform_int_distribution <int> pick (0, 9);
   std::uniform_real_distribution <float> value (0.0f, 1.0f);
   std::vector <Slice_Settings> run;
   bool on = true;
   int dw_kind = 2;
   for (int i = 0; i < slices; ++i)
   {
      if (pick (gen) == 0)
      {
         on = ! on;
      }
      if (pick (gen) <= 1)
      {
         // Kinds 0 and 1 each come from three of the ten picks (0, 4, 8 and 1, 5, 9), kinds 2 and
         // 3 from two. A kind then stays until the next draw, so that settings last over several
         // slices.
         dw_kind = pick (gen) % 4;
      }
      Slice_Settings s { len (gen), on, 0, std::vector <float> (65, 0.0f) };
      // With one_in at 0 the generator is not called here, so the draws that follow stay the same
      // as without this option.
      if (one_in > 0 && gen () % uint32_t (one_in) == 0)
      {
         s.n = 1;
      }
      switch (dw_kind)
      {
      case 0:  s.dry_wet [0] = 0.0f; break;
      case 1:  s.dry_wet [0] = 1.0f; break;
      case 2:  s.dry_wet [0] = 0.3f; break;
      default:
         s.stride = 1;
         for (float &v : s.dry_wet)
         {
            v = (pick (gen) < 3) ? 0.0f : value (gen);
         }
         break;
      }
      run.push_back (s);
   }
   return run;
}

// The effect under the mix: a level change and a soft clip.
float effect (float x)
{
   // The effect has no memory and turns 0 into 0. Delaying its input is therefore the same as
   // delaying its output, which mixed_output relies on.
   return std::tanh (3.0f * x) * 0.5f;
}

// The common slot frame without look-ahead: bypass, On gate, Dry/Wet, fade.
std::vector <float> reference_output (const std::vector <Slice_Settings> &run, const std::vector <float> &input)
{
   FX_On_Fade fade;
   std::vector <float> out;
   size_t pos = 0;
   for (const Slice_Settings &s : run)
   {
      std::vector <float> l (input.begin () + pos, input.begin () + pos + s.n);
      std::vector <float> r = l;
      const std::vector <float> dry = l;
      pos += s.n;
      // The bypass test comes first: a bypassed slice makes no call on the fade, which keeps its
      // state, and the input goes out unchanged.
      if (! FX_Dry_Wet::is_bypass (s.dry_wet.data (), s.stride) && fade.begin (s.on))
      {
         // The fade has to see the input before the loop below overwrites it in place.
         fade.keep_input (l.data (), r.data (), s.n, s.on);
         for (int k = 0; k < s.n; ++k)
         {
            l [k] = effect (l [k]);
            r [k] = effect (r [k]);
         }
         FX_Dry_Wet::mix (l.data (), r.data (), dry.data (), dry.data (), s.dry_wet.data (), s.stride, s.n);
         fade.apply (l.data (), r.data (), s.n, s.on);
      }
      out.insert (out.end (), l.begin (), l.end ());
   }
   return out;
}

// The same run through the mix, with an effect whose output is late by
// delay samples; the effect sees only the slices in which it runs.
std::vector <float> mixed_output (const std::vector <Slice_Settings> &run, const std::vector <float> &input, int delay, int *engine_slices = nullptr)
{
   Look_Ahead_Mix mix;
   mix.set_delay (delay);
   std::vector <float> line (static_cast <size_t> (delay), 0.0f);
   size_t line_pos = 0;
   std::vector <float> out;
   size_t pos = 0;
   int runs = 0;
   for (const Slice_Settings &s : run)
   {
      std::vector <float> l (input.begin () + pos, input.begin () + pos + s.n);
      std::vector <float> r = l;
      pos += s.n;
      mix.begin_slice (l.data (), r.data (), s.n, s.dry_wet.data (), s.stride, s.on);
      if (mix.needs_engine ())
      {
         ++runs;
         for (int k = 0; k < s.n; ++k)
         {
            float x = l [k];
            // The swap stores the new sample and takes out the one stored delay samples before.
            // With a delay of 3, sample 0 comes out while sample 3 goes in. Without a delay the
            // line is empty, and the modulo would divide by zero.
            if (delay > 0)
            {
               std::swap (x, line [line_pos]);
               line_pos = (line_pos + 1) % line.size ();
            }
            l [k] = effect (x);
            r [k] = l [k];
         }
      }
      mix.end_slice (l.data (), r.data (), s.n);
      for (int k = 0; k < s.n; ++k)
      {
         // Both channels got the same input, so they must match bit for bit; memcmp even tells 0
         // from -0.
         EXPECT_EQ (std::memcmp (&l [k], &r [k], sizeof (float)), 0);
      }
      out.insert (out.end (), l.begin (), l.end ());
   }
   if (engine_slices != nullptr)
   {
      *engine_slices = runs;
   }
   return out;
}

int total_length (const std::vector <Slice_Settings> &run)
{
   int total = 0;
   for (const Slice_Settings &s : run)
   {
      total += s.n;
   }
   return total;
}

} // namespace

TEST (Look_Ahead_Mix, without_delay_it_is_the_common_fade_and_dry_wet_frame)
{
   for (uint32_t seed = 1; seed <= 20; ++seed)
   {
      const std::vector <Slice_Settings> run = random_run (seed, 200);
      const std::vector <float> input = velq_test::make_noise (total_length (run), seed);
      const std::vector <float> expected = reference_output (run, input);
      const std::vector <float> got = mixed_output (run, input, 0);
      ASSERT_EQ (got.size (), expected.size ());
      ASSERT_EQ (std::memcmp (got.data (), expected.data (), got.size () * sizeof (float)), 0) << "seed " << seed;
   }
}

TEST (Look_Ahead_Mix, with_delay_every_setting_gives_the_same_output_delayed)
{
   // 63, 64 and 65 lie around the longest slice; 837 and 912 span more than thirteen of them.
   for (int delay : { 1, 63, 64, 65, 837, 912 })
   {
      // Also host blocks of one sample mixed with longer slices
      for (uint32_t seed = 1; seed <= 8; ++seed)
      {
         // Seeds 7 and 8 turn about half of the slices into single samples.
         const std::vector <Slice_Settings> run = random_run (seed * 7919u, 300, (seed > 6) ? 2 : 0);
         const std::vector <float> input = velq_test::make_noise (total_length (run), seed);
         const std::vector <float> expected = reference_output (run, input);
         const std::vector <float> got = mixed_output (run, input, delay);
         ASSERT_GT (got.size (), static_cast <size_t> (delay));
         for (int t = 0; t < delay; ++t)
         {
            // The output starts with silence for as long as the delay, before the first input
            // sample comes out.
            ASSERT_EQ (got [t], 0.0f);
         }
         for (size_t t = delay; t < got.size (); ++t)
         {
            ASSERT_EQ (got [t], expected [t - delay]) << "delay " << delay << " seed " << seed << " t " << t;
         }
      }
   }
}

TEST (Look_Ahead_Mix, a_constant_zero_dry_wet_passes_and_skips_the_engine_once_the_delay_is_out)
{
   std::vector <Slice_Settings> run (40, Slice_Settings { 64, true, 0, std::vector <float> (65, 0.5f) });
   for (size_t i = 20; i < run.size (); ++i)
   {
      run [i].dry_wet [0] = 0.0f;
   }
   const std::vector <float> input = velq_test::make_noise (40 * 64, 3u);
   int without_delay = 0;
   int with_delay = 0;
   mixed_output (run, input, 0, &without_delay);
   // 100 samples are more than one slice of 64 but less than two, so the engine runs for two
   // slices beyond the 20 with a Dry/Wet of 0.5.
   mixed_output (run, input, 100, &with_delay);
   EXPECT_EQ (without_delay, 20);
   // Two more slices let the last processed samples out.
   EXPECT_EQ (with_delay, 22);
}

TEST (Look_Ahead_Mix, the_fade_holds_while_bypassed)
{
   Look_Ahead_Mix mix;
   mix.set_delay (0);
   float l [64] = {};
   float r [64] = {};
   const float half = 0.5f;
   const float zero = 0.0f;
   mix.begin_slice (l, r, 10, &half, 0, true);
   mix.end_slice (l, r, 10);
   EXPECT_NEAR (mix.get_fade (), 0.055f, 1e-6);
   // On is false here, so a fade that still ran would leave 0.055 during these 64 samples. The
   // constant 0 makes the slice a bypass, and without a delay nothing is left to let out.
   EXPECT_FALSE (mix.begin_slice (l, r, 64, &zero, 0, false));
   EXPECT_FALSE (mix.needs_engine ());
   mix.end_slice (l, r, 64);
   EXPECT_NEAR (mix.get_fade (), 0.055f, 1e-6);
}

// Dry/Wet mixes from within 0 .. 1, NaN as 0: beyond, the mix scaled the
// signal, lost it or made it infinite.
TEST (Look_Ahead_Mix, dry_wet_out_of_range_mixes_as_its_nearest_end)
{
   const float inf = std::numeric_limits <float>::infinity ();
   // The two tables match index by index: near holds what each odd value has to act as.
   const float odd [] = { 1.5f, 3.0f, inf, 1e30f, -0.5f, -inf, std::nanf (""), 0.3f };
   const float near [] = { 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.3f };
   std::vector <Slice_Settings> run_odd;
   std::vector <Slice_Settings> run_near;
   for (int i = 0; i < 40; ++i)
   {
      // Per sample, then constant values above 1
      Slice_Settings a { 64, true, 1, std::vector <float> (65) };
      Slice_Settings b = a;
      for (int k = 0; k < 65; ++k)
      {
         // Adding i shifts the pattern from slice to slice. As 64 is a multiple of 8, a given
         // sample position would otherwise meet the same value in every slice.
         a.dry_wet [k] = odd [(i + k) % 8];
         b.dry_wet [k] = near [(i + k) % 8];
      }
      if (i >= 20)
      {
         a.stride = 0;
         b.stride = 0;
         // Only the first four entries are used here, all above 1, so each of these slices has to
         // mix like a constant 1.
         a.dry_wet [0] = odd [i % 4];
         b.dry_wet [0] = near [i % 4];
      }
      run_odd.push_back (a);
      run_near.push_back (b);
   }
   const std::vector <float> input = velq_test::make_noise (total_length (run_odd), 3u);
   for (int delay : { 0, 100 })
   {
      // A NaN in either output fails this comparison too, since NaN is not equal to itself.
      EXPECT_EQ (mixed_output (run_odd, input, delay), mixed_output (run_near, input, delay)) << delay;
   }
}

TEST (Look_Ahead_Mix, mixing_allocates_nothing)
{
   Look_Ahead_Mix mix;
   mix.set_delay (837);
   std::vector <float> l = velq_test::make_noise (64, 5u);
   std::vector <float> r = l;
   std::vector <float> dw (65, 0.25f);
   // The counter starts after set_delay and the vectors, whose allocations are allowed.
   velq_test::AllocationCounter counter;
   for (int i = 0; i < 50; ++i)
   {
      // Constant and per-sample Dry/Wet take turns, and On changes every ten slices. The 3200
      // samples in total run well past the delay of 837.
      mix.begin_slice (l.data (), r.data (), 64, dw.data (), i % 2, (i / 10) % 2 == 0);
      mix.end_slice (l.data (), r.data (), 64);
   }
   EXPECT_EQ (counter.count (), 0u);
}
