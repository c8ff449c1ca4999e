/*
 * Tests a filter with low-pass, band-pass and high-pass outputs, a type control that blends them
 * and a mix with the dry input. Set and Set_Exact prepare an instance; the block method then works
 * in place and reads cutoff, type and mix through a pointer and a stride each. Many tests run two
 * copies from the same state and compare them sample by sample. Others read the public state
 * directly to check limits, damping and recovery from NaN.
 */
#include "classic/FilterInt.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

FilterInt make_filter (float cutoff, float resonance, float fs)
{
   FilterInt f;
   f.Set (0, 0, fs, 1);
   // Set alone leaves the cutoff at its lower limit of 41 Hz, so the requested tuning is applied
   // after it.
   f.Set_Exact (cutoff, resonance, fs, 1);
   return f;
}

// Filters buf in place with block values
void run (FilterInt &f, std::vector<float> &buf, float cutoff, float type, float mix, float resonance, float fs)
{
   // A stride of 0 rereads the same element, which lets the address of one local value serve the
   // whole block.
   f.filter_Cutoff_Res_Type_Dry (buf.data (), &cutoff, 0, &type, 0, &mix, 0, resonance, fs, int (buf.size ()));
}

TEST (FilterInt, CutoffLimits)
{
   struct Case
   {
      float _fs;
      float _req;
      float _expected;
   };
   // The cutoff is held between 41 Hz and a fifth of the sample rate: 0.2 * 44100 = 8820 and 0.2 *
   // 96000 = 19200.
   const Case case_arr [] =
   {
      { 44100, 10,    41 },
      { 44100, 1000,  1000 },
      { 44100, 20000, 8820 },
      { 96000, 30000, 19200 },
      { 100,   30,    41 }     // 0.2 * fs below 41: 41 wins
   };
   for (const auto &c : case_arr)
   {
      const FilterInt f = make_filter (c._req, 0, c._fs);
      EXPECT_FLOAT_EQ (f.cutoff, c._expected) << c._req << " Hz at " << c._fs;
   }

   FilterInt f;
   f.Set (0, 0, 44100, 1);
   EXPECT_EQ (f.cutoff, 41.f);
   EXPECT_EQ (f.ovs, 1);
}

TEST (FilterInt, Damping)
{
   EXPECT_EQ (make_filter (1000, 1, 44100).q, 0.f);
   // Resonance 0: min (2/f - f/2, 2), f close to 2 sin (pi * 0.2)
   EXPECT_NEAR (make_filter (8820, 0, 44100).q, 1.11354, 1e-4);
   // At 1000 Hz f is about 0.142, so 2/f - f/2 is near 14 and the limit of 2 applies.
   EXPECT_EQ (make_filter (1000, 0, 44100).q, 2.f);
   // The fourth root of 0.5 is about 0.841, which makes the damping about 0.318, well under that
   // limit.
   EXPECT_NEAR (make_filter (1000, 0.5f, 44100).q, 2 * (1 - std::pow (0.5, 0.25)), 1e-6);
}

// Type 0.25 is half low-pass and half band-pass, 0.75 half band-pass and
// half high-pass.
TEST (FilterInt, TypeBlendsTheThreeOutputs)
{
   struct Case
   {
      float _type;
      float _g_low;
      float _g_band;
      float _g_high;
   };
   const Case case_arr [] =
   {
      { 0,    1,   0,   0 },
      { 0.25, 0.5, 0.5, 0 },
      { 0.5,  0,   1,   0 },
      { 0.75, 0,   0.5, 0.5 },
      { 1,    0,   0,   1 }
   };
   const auto src = velq_test::make_noise (200, 12);
   for (const auto &c : case_arr)
   {
      FilterInt f = make_filter (2000, 0.3f, 44100);
      // The twin starts from the same state and tuning and is advanced one sample at a time,
      // exposing the three outputs that the block method blends.
      FilterInt twin = f;
      std::vector<float> buf = src;
      run (f, buf, 2000, c._type, 1, 0.3f, 44100);
      for (size_t i = 0; i < src.size (); ++ i)
      {
         twin.process (src [i]);
         const float expected = c._g_low * twin.low + c._g_band * twin.band + c._g_high * twin.high;
         ASSERT_FLOAT_EQ (buf [i], expected) << "type " << c._type << ", sample " << i;
      }
   }
}

// Steady tones: type 0 passes lows, 1 passes highs, 0.5 favours the
// cutoff.
TEST (FilterInt, ResponsesByType)
{
   const float fs = 44100;
   auto gain = [fs] (float type, double freq)
   {
      FilterInt f = make_filter (1000, 0, fs);
      const auto src = velq_test::make_sine (int (fs), freq, fs, 0.25);
      std::vector<float> buf = src;
      run (f, buf, 1000, type, 1, 0, fs);
      // The second half second is measured, after the filter has settled. The tones used have even
      // frequencies, so it holds whole periods; 50 Hz gives 25.
      const int h = int (fs) / 2;
      return velq_test::to_db (velq_test::goertzel (buf.data () + h, h, freq, fs) / 0.25);
   };
   // Resonance 0 gives q = 2: each response is 6 dB down at the cutoff.
   for (float t : { 0.f, 0.5f, 1.f })
   {
      EXPECT_NEAR (gain (t, 1000), -6.0, 0.1) << t;
   }
   EXPECT_NEAR (gain (0, 50), 0, 0.1);
   EXPECT_LT (gain (0, 10000), -30);
   EXPECT_LT (gain (1, 50), -40);
   EXPECT_NEAR (gain (1, 5000), 0, 1.5);
   EXPECT_GT (gain (0.5f, 1000), gain (0.5f, 100) + 10);
   EXPECT_GT (gain (0.5f, 1000), gain (0.5f, 10000) + 10);
}

TEST (FilterInt, MixZeroReturnsTheInputWhileTheFilterRuns)
{
   const auto src = velq_test::make_noise (64, 5);
   const std::vector<float> zero_arr (64, 0.f);
   // Both ways of passing the mix are tried: one value for the block, and one per sample.
   for (long mix_stride : { 0L, 1L })
   {
      FilterInt f = make_filter (3000, 0.2f, 48000);
      std::vector<float> buf = src;
      const float cutoff = 3000;
      const float type = 0.4f;
      f.filter_Cutoff_Res_Type_Dry (buf.data (), &cutoff, 0, &type, 0, zero_arr.data (), mix_stride, 0.2f, 48000, 64);
      EXPECT_EQ (buf, src);
      // The output equals the input at mix 0, so the state is what shows that the filter has been
      // running.
      EXPECT_NE (f.low, 0.f);
   }
}

// The cutoff given per sample is read before samples 3, 7, ..., 63 only:
// NaN everywhere else changes nothing.
TEST (FilterInt, PerSampleCutoffIsReadEveryFourthSample)
{
   const float fs = 44100;
   for (int n : { 64, 10, 1 })
   {
      const auto src = velq_test::make_noise (n, 6);
      std::vector<float> cutoff_arr (size_t (n), std::nanf (""));
      // The valid entries are counted back from the end of the block: 63, 59, ..., 3 for 64
      // samples, 9, 5, 1 for 10, and 0 for a single one.
      for (int i = n - 1; i >= 0; i -= 4)
      {
         cutoff_arr [i] = 2500;
      }
      const std::vector<float> type_arr (size_t (n), 0.3f);
      const float mix = 0.8f;

      FilterInt a = make_filter (2500, 0.4f, fs);
      FilterInt b = a;
      std::vector<float> buf_a = src;
      std::vector<float> buf_b = src;
      a.filter_Cutoff_Res_Type_Dry (buf_a.data (), cutoff_arr.data (), 1, type_arr.data (), 1, &mix, 0, 0.4f, fs, n);
      // The reference reads the last entry with stride 0; that entry is valid for each of the
      // block lengths.
      b.filter_Cutoff_Res_Type_Dry (buf_b.data (), cutoff_arr.data () + n - 1, 0, type_arr.data (), 0, &mix, 0, 0.4f, fs, n);
      EXPECT_EQ (buf_a, buf_b) << n;
   }

   // Each update takes the cutoff of its own sample.
   std::vector<float> rising (64);
   for (int i = 0; i < 64; ++ i)
   {
      rising [i] = 100.f * float (i + 1);
   }
   FilterInt f = make_filter (100, 0, fs);
   std::vector<float> buf (64, 0.f);
   const float type = 0;
   const float mix = 1;
   f.filter_Cutoff_Res_Type_Dry (buf.data (), rising.data (), 1, &type, 0, &mix, 0, 0, fs, 64);
   // The last update comes before sample 63, whose cutoff is 100 * 64 = 6400. An update using the
   // start of its group of four would leave 6100.
   EXPECT_EQ (f.cutoff, 6400.f);
}

TEST (FilterInt, NotFiniteStateClearsAndRecovers)
{
   const float fs = 44100;
   const auto src = velq_test::make_noise (64, 7);

   // A damaged state is cleared before the block.
   FilterInt f = make_filter (1500, 0.5f, fs);
   std::vector<float> warm = velq_test::make_noise (64, 8);
   run (f, warm, 1500, 0.2f, 0.9f, 0.5f, fs);
   // Only one state variable is damaged. The output must still equal that of a fresh filter, so
   // the other one has to be cleared with it while the tuning is kept.
   f.band = std::nanf ("");
   std::vector<float> buf = src;
   run (f, buf, 1500, 0.2f, 0.9f, 0.5f, fs);
   FilterInt fresh = make_filter (1500, 0.5f, fs);
   std::vector<float> ref = src;
   run (fresh, ref, 1500, 0.2f, 0.9f, 0.5f, fs);
   EXPECT_EQ (buf, ref);

   // A NaN sample clears the state; the next samples are a fresh start.
   FilterInt g = make_filter (1500, 0.5f, fs);
   std::vector<float> bad = velq_test::make_noise (40, 9);
   // The NaN is the last sample, so the cleared state can be read before further input fills it
   // again.
   bad [39] = std::nanf ("");
   run (g, bad, 1500, 0.2f, 0.9f, 0.5f, fs);
   EXPECT_EQ (g.low, 0.f);
   EXPECT_EQ (g.band, 0.f);
   buf = src;
   run (g, buf, 1500, 0.2f, 0.9f, 0.5f, fs);
   EXPECT_EQ (buf, ref);
}

TEST (FilterInt, ProcessingAllocatesNothing)
{
   FilterInt f = make_filter (1500, 0.5f, 44100);
   std::vector<float> buf = velq_test::make_noise (64, 10);
   const std::vector<float> cutoff_arr (64, 900.f);
   const float type = 0.7f;
   const float mix = 0.5f;
   velq_test::AllocationCounter counter;
   // Cutoff and resonance differ from those given to make_filter, so retuning inside the block is
   // covered by the count.
   f.filter_Cutoff_Res_Type_Dry (buf.data (), cutoff_arr.data (), 1, &type, 0, &mix, 0, 0.1f, 44100, 64);
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
