/*
 * Feeds impulses and mixed signals to a feedback comb filter and checks where its echoes fall and
 * how strong they are. The delay is one sample more than the loop, and a four-tap interpolator
 * realises its fractional part. Settings come first, as they determine the delay, the taps and the
 * room in the line; processing then circulates the signal through the feedback cascade.
 */
#include "fstb/AllocAlign.h"
#include "mfx/dsp/FilterBypass.h"
#include "mfx/dsp/FilterCascade.h"
#include "mfx/dsp/dyn/LimiterRms.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/FilterComb.h"
#include "mfx/dsp/iir/OnePole.h"
#include "mfx/dsp/rspl/InterpFirMakerLagrange4.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace mfx::dsp;

// The position in the cascade is the index given to use_filter: 0 reaches the biquad and 2 the
// limiter.
typedef iir::FilterComb<
   rspl::InterpFirMakerLagrange4<float>,
   FilterCascade<iir::Biquad, iir::OnePole, dyn::LimiterRms, FilterBypass>,
   FilterBypass,
   fstb::AllocAlign<float, 16>
> Comb;

std::vector<float> fir_of (const Comb &comb)
{
   return std::vector<float> (comb.get_fir (), comb.get_fir () + 4);
}

std::vector<float> impulse_response (Comb &comb, int len)
{
   std::vector<float> dst (static_cast <size_t> (len));
   for (int i = 0; i < len; ++ i)
   {
      dst [size_t (i)] = comb.process_sample (i == 0 ? 1.f : 0.f);
   }
   return dst;
}

TEST (FilterComb, ConstructedAt441HzDelaysByWholeSamples)
{
   Comb comb;
   EXPECT_EQ (comb.get_delay_int (), 101);
   EXPECT_EQ (comb.get_max_delay (), 884);
   // A whole-sample delay leaves a single tap of 1, so echoes are not smeared.
   EXPECT_EQ (fir_of (comb), (std::vector<float> { 0, 1, 0, 0 }));
   EXPECT_EQ (comb.use_filter_fdbk ().use_filter<2> ().get_coef (), 0.022421021f);

   // The loop is 44100 / 441 = 100 samples long; each turn scales by the
   // feedback 0.5.
   const auto ir = impulse_response (comb, 401);
   for (int i = 0; i <= 400; ++ i)
   {
      const float expected = (i % 100 == 0) ? std::pow (0.5f, float (i / 100)) : 0.f;
      ASSERT_EQ (ir [size_t (i)], expected) << i;
   }
}

TEST (FilterComb, HalfSampleFractionRealisesTheFractionalLoop)
{
   Comb comb;
   comb.set_sample_freq (1990);
   comb.set_min_freq (20);
   comb.set_freq (20);                 // a loop of 99.5 samples
   EXPECT_EQ (comb.get_delay (), 100.5f);
   // These are the cubic Lagrange weights halfway between two samples, -1/16 and 9/16; they add up
   // to 1.
   EXPECT_EQ (fir_of (comb), (std::vector<float> { -0.0625f, 0.5625f, 0.5625f, -0.0625f }));

   comb.set_feedback (0.5f);
   const auto ir = impulse_response (comb, 110);
   EXPECT_EQ (ir [0], 1.f);
   // Each tap is scaled by the feedback: 0.5625 * 0.5 = 0.28125. The echo is centred on 99.5, over
   // samples 98 to 101, and the second turn comes after the 110 samples taken.
   const float echo [4] = { -0.03125f, 0.28125f, 0.28125f, -0.03125f };
   for (int i = 1; i < 110; ++ i)
   {
      const float expected = (i >= 98 && i <= 101) ? echo [i - 98] : 0.f;
      ASSERT_FLOAT_EQ (ir [size_t (i)], expected) << i;
   }
}

// Glides set the delay itself: the loop is d - 1 samples, the frequency
// stays as it was.
TEST (FilterComb, DelaySetDirectlyRealisesTheLoop)
{
   Comb comb;
   comb.set_delay_feedback (100.5f, 0.25f);
   EXPECT_EQ (comb.get_delay_int (), 101);
   EXPECT_EQ (fir_of (comb), (std::vector<float> { -0.0625f, 0.5625f, 0.5625f, -0.0625f }));
   // The feedback taps already include the gain: 0.5625 * 0.25.
   EXPECT_EQ (comb.get_fir_fdbk () [1], 0.140625f);
   EXPECT_EQ (comb.get_freq (), 441.f);

   const auto ir = impulse_response (comb, 110);
   const float echo [4] = { -0.015625f, 0.140625f, 0.140625f, -0.015625f };
   for (int i = 98; i <= 101; ++ i)
   {
      ASSERT_FLOAT_EQ (ir [size_t (i)], echo [i - 98]) << i;
   }
}

TEST (FilterComb, LowestFrequencySizesTheLineAndRaisesTheComb)
{
   Comb comb;
   comb.set_freq (10);
   // The limit is set after the lower comb frequency, which it has to raise. A 20 Hz loop is 44100
   // / 20 = 2205 samples, the delay 2206, and the line has room for one more.
   comb.set_min_freq (20);
   EXPECT_EQ (comb.get_max_delay (), 2207);
   EXPECT_EQ (comb.get_ring_len (), 4096);
   EXPECT_EQ (comb.get_freq (), 20.f);
   EXPECT_EQ (comb.get_delay_int (), 2206);

   // A comb frequency above the lowest one stays
   comb.set_freq (30);
   comb.set_min_freq (20);
   EXPECT_EQ (comb.get_freq (), 30.f);
}

TEST (FilterComb, FeedbackRunsThroughTheCascade)
{
   Comb comb;
   // This biquad only flips the sign, so each turn scales by -0.5 and the second echo is positive
   // again.
   const float b [3] = { -1, 0, 0 };
   const float a [3] = { 1, 0, 0 };
   comb.use_filter_fdbk ().use_filter<0> ().set_z_eq (b, a);
   const auto ir = impulse_response (comb, 201);
   EXPECT_EQ (ir [100], -0.5f);
   EXPECT_EQ (ir [200], 0.25f);
}

// Blocks of any length give what single samples give, in place too.
TEST (FilterComb, BlocksMatchSingleSamples)
{
   Comb one;
   Comb blk;
   for (Comb *c : { &one, &blk })
   {
      c->set_min_freq (20);
      c->set_freq (523.f);
      c->set_feedback (-0.9f);
      const float b [3] = { 0.9f, -0.3f, 0.1f };
      const float a [3] = { 1, -0.2f, 0.05f };
      c->use_filter_fdbk ().use_filter<0> ().set_z_eq (b, a);
      // The limiter's gain depends on past samples, so a block that handled the loop in another
      // order would drift from the reference.
      c->use_filter_fdbk ().use_filter<2> ().set_level (0.125f);
   }
   std::vector<float> ref (3000);
   std::vector<float> out (3000);
   for (size_t i = 0; i < ref.size (); ++ i)
   {
      const float x = (i % 97 == 0) ? 0.8f : float (i % 13) * 0.01f;
      out [i] = x;
      ref [i] = one.process_sample (x);
   }
   // Lengths go 1, 6, 11 and on up to 71, then wrap to 9, all shorter than the loop of about 84
   // samples.
   for (size_t pos = 0, len = 1; pos < out.size (); pos += len, len = len % 67 + 5)
   {
      const int n = int (std::min (len, out.size () - pos));
      blk.process_block (out.data () + pos, out.data () + pos, n);
   }
   EXPECT_EQ (out, ref);
}

TEST (FilterComb, ProcessingAllocatesNothingAndClearSilences)
{
   Comb comb;
   comb.set_min_freq (20);
   comb.set_freq (130.625f);
   comb.set_feedback (0.99f);
   float sum = 0;
   {
      velq_test::AllocationCounter counter;
      for (int i = 0; i < 10000; ++ i)
      {
         sum += comb.process_sample ((i & 7) == 0 ? 0.5f : 0.f);
      }
      EXPECT_EQ (counter.count (), 0u);
   }
   // A nonzero sum proves that a signal was in the line before the clear.
   EXPECT_NE (sum, 0.f);
   comb.clear_buffers ();
   // 3000 samples exceed the longest delay of 2207, so anything left in the line would come out.
   for (int i = 0; i < 3000; ++ i)
   {
      ASSERT_EQ (comb.process_sample (0.f), 0.f);
   }
}

} // namespace
