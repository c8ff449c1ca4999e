#include "rsplold/MipMapFlt.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using rsplold::MipMapFlt;

constexpr long LEN = MipMapFlt::WAVETABLE_LEN;
constexpr long MARGIN = MipMapFlt::WAVETABLE_MARGIN;

void init_wavetable (MipMapFlt &mm, bool periodic = true)
{
   mm.set_periodic (periodic);
   mm.init_sample (LEN, MARGIN, MARGIN, MipMapFlt::WAVETABLE_NBR_TABLES, MipMapFlt::_decim_coef_arr, MipMapFlt::NBR_DECIM_COEFS);
}

// Cosine harmonics (number, amplitude) over one 1024-sample period.
std::vector <float> make_frame (const std::vector <std::pair <int, double>> &harmonics)
{
   std::vector <float> f (LEN);
   for (long k = 0; k < LEN; ++k)
   {
      double v = 0;
      for (const auto &h : harmonics)
      {
         v += h.second * std::cos (2 * M_PI * h.first * double (k) / double (LEN));
      }
      f [size_t (k)] = float (v);
   }
   return f;
}

// Amplitude of harmonic k in one period of len samples.
double harmonic (const float *data, long len, int k)
{
   return std::abs (velq_test::tone_bin (data, int (len), k, double (len)));
}

TEST (MipMapFlt, DecimationFilterTapsSumAsWritten)
{
   double sum = MipMapFlt::_decim_coef_arr [0];
   for (int k = 1; k < MipMapFlt::NBR_DECIM_COEFS; ++k)
   {
      sum += 2 * MipMapFlt::_decim_coef_arr [k];
   }
   EXPECT_NEAR (sum, 1.0024, 5e-5);
}

TEST (MipMapFlt, LevelsHalveAndCarryPeriodicMargins)
{
   MipMapFlt mm;
   init_wavetable (mm);
   const auto frame = make_frame ({ { 1, 0.5 }, { 7, 0.25 }, { 90, 0.125 }, { 400, 0.1 } });
   mm.fill_sample (frame.data (), LEN);
   ASSERT_TRUE (mm.is_ready ());
   EXPECT_TRUE (mm.use_filter ().empty ());

   const long expected_len [12] = { 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1, 1 };
   ASSERT_EQ (mm.get_nbr_tables (), 12);
   for (int t = 0; t < 12; ++t)
   {
      SCOPED_TRACE (t);
      const long len = mm.get_lev_len (t);
      ASSERT_EQ (len, expected_len [t]);
      const float *d = mm.use_table (t);
      for (long n = -MARGIN; n < len + MARGIN; ++n)
      {
         const long wrapped = ((n % len) + len) % len;
         ASSERT_EQ (d [n], d [wrapped]) << "n = " << n;
      }
   }
   for (long k = 0; k < LEN; ++k)
   {
      EXPECT_EQ (mm.use_table (0) [k], frame [size_t (k)]);
   }
}

// Each level keeps what lies well inside its band, with the filter's DC
// gain, and drops what its rate cannot hold.
TEST (MipMapFlt, LevelsAreBandLimited)
{
   MipMapFlt mm;
   init_wavetable (mm);
   const auto frame = make_frame ({ { 1, 0.5 }, { 40, 0.25 }, { 300, 0.25 } });
   mm.fill_sample (frame.data (), LEN);

   // Level 1 (512 samples): harmonic 300 lies above its Nyquist limit (256).
   const float *l1 = mm.use_table (1);
   EXPECT_NEAR (harmonic (l1, 512, 1), 0.5 * 1.0024, 1e-4);
   EXPECT_NEAR (harmonic (l1, 512, 40), 0.25, 0.005);
   for (int k : { 44, 212, 256 })
   {
      EXPECT_LT (harmonic (l1, 512, k), 1e-4) << k;
   }
   // Level 3 (128 samples, Nyquist 64): harmonic 40 is still in band.
   EXPECT_NEAR (harmonic (mm.use_table (3), 128, 1), 0.5 * std::pow (1.0024, 3), 0.001);
   EXPECT_NEAR (harmonic (mm.use_table (3), 128, 40), 0.25, 0.01);
   // Level 4 (64 samples, Nyquist 32): it is gone.
   EXPECT_LT (harmonic (mm.use_table (4), 64, 40), 0.01);
   // The one-sample levels hold the mean.
   const auto offset = make_frame ({ { 0, 0.5 }, { 3, 0.4 } });
   MipMapFlt mm2;
   init_wavetable (mm2);
   mm2.fill_sample (offset.data (), LEN);
   EXPECT_NEAR (mm2.use_table (11) [0], 0.5 * std::pow (1.0024, 11), 5e-4);
}

TEST (MipMapFlt, FillsInPiecesAndOnlyOnce)
{
   const auto frame = make_frame ({ { 2, 0.7 }, { 33, 0.2 } });
   MipMapFlt whole;
   init_wavetable (whole);
   whole.fill_sample (frame.data (), LEN);

   MipMapFlt pieces;
   pieces.fill_sample (frame.data (), LEN);   // before init_sample: ignored
   EXPECT_FALSE (pieces.is_ready ());
   init_wavetable (pieces);
   pieces.fill_sample (frame.data (), 300);
   pieces.fill_sample (frame.data () + 300, 0);
   EXPECT_FALSE (pieces.is_ready ());
   pieces.fill_sample (frame.data () + 300, 700);
   EXPECT_FALSE (pieces.is_ready ());
   std::vector <float> tail (frame.begin () + 1000, frame.end ());
   tail.resize (500, 9.0f);   // more than the space left: the rest is ignored
   pieces.fill_sample (tail.data (), long (tail.size ()));
   ASSERT_TRUE (pieces.is_ready ());
   // Once built, further samples change nothing.
   pieces.fill_sample (tail.data (), long (tail.size ()));
   pieces.check_sample_and_build_mip_map ();

   for (int t = 0; t < 12; ++t)
   {
      const long len = whole.get_lev_len (t);
      for (long n = -MARGIN; n < len + MARGIN; ++n)
      {
         ASSERT_EQ (pieces.use_table (t) [n], whole.use_table (t) [n]) << t << " " << n;
      }
   }
}

TEST (MipMapFlt, NonPeriodicSampleHasSilentSurroundings)
{
   MipMapFlt mm;
   init_wavetable (mm, false);
   const std::vector <float> ones (LEN, 1.0f);
   mm.fill_sample (ones.data (), LEN);
   const float *l0 = mm.use_table (0);
   const float *l1 = mm.use_table (1);
   for (long n = 1; n <= MARGIN; ++n)
   {
      EXPECT_EQ (l0 [-n], 0.0f);
      EXPECT_EQ (l0 [LEN - 1 + n], 0.0f);
   }
   // Level 1 tails off at its ends instead of wrapping.
   EXPECT_NEAR (l1 [256], 1.0024f, 1e-4);
   // Half the filter's taps see the sample at its first frame.
   EXPECT_NEAR (l1 [0], (1.0024 + MipMapFlt::_decim_coef_arr [0]) / 2, 1e-4);
   EXPECT_NEAR (l1 [-MARGIN], 0.0f, 1e-6);
}

} // namespace
