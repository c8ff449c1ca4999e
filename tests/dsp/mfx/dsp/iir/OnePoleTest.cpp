/*
 * Checks a first-order recursive filter: it passes its input unchanged until coefficients are set,
 * then follows them the same way sample by sample, in blocks and in place. The helper designs a
 * low-pass, and each test builds its own filter so that no state carries over.
 */
#include "mfx/dsp/iir/OnePole.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::dsp::iir::OnePole;

// Bilinear first-order low-pass at f
void set_lowpass (OnePole &flt, double f, double fs)
{
   const double k = 1 / std::tan (M_PI * f / fs);
   // Equal numerator terms cancel at Nyquist, where the input alternates in sign. At DC the gain
   // is (2 / (1 + k)) / (2 / (1 + k)) = 1.
   const float b [2] = { float (1 / (1 + k)), float (1 / (1 + k)) };
   const float a [2] = { 1, float ((1 - k) / (1 + k)) };
   flt.set_z_eq (b, a);
}

TEST (OnePole, IdentityUntilDesigned)
{
   OnePole flt;
   const auto src = velq_test::make_noise (50, 1);
   std::vector<float> dst (src.size ());
   flt.process_block (dst.data (), src.data (), int (src.size ()));
   EXPECT_EQ (dst, src);
}

TEST (OnePole, LowpassPassesDcAndStopsNyquist)
{
   OnePole flt;
   set_lowpass (flt, 1000, 44100);
   float y = 0;
   for (int i = 0; i < 2000; ++ i)
   {
      y = flt.process_sample (1.f);
   }
   EXPECT_NEAR (y, 1.f, 1e-5);

   flt.clear_buffers ();
   for (int i = 0; i < 2000; ++ i)
   {
      y = flt.process_sample ((i & 1) ? 1.f : -1.f);
   }
   EXPECT_NEAR (y, 0.f, 1e-5);
}

TEST (OnePole, BlockEqualsTheRecurrenceAlsoInPlace)
{
   OnePole flt_blk;
   set_lowpass (flt_blk, 3000, 48000);
   float b [2];
   float a [2];
   flt_blk.get_z_eq (b, a);
   const auto src = velq_test::make_noise (300, 5);
   auto buf = src;
   flt_blk.process_block (buf.data (), buf.data (), 100);
   // Carries on from the state the first block left, so the reference below runs over sample 100
   // without a reset.
   flt_blk.process_block (buf.data () + 100, buf.data () + 100, 200);
   float x1 = 0;
   float y1 = 0;
   for (size_t i = 0; i < src.size (); ++ i)
   {
      const float y = b [0] * src [i] + b [1] * x1 - a [1] * y1;
      x1 = src [i];
      y1 = y;
      ASSERT_EQ (buf [i], y) << i;
   }
}

} // namespace
