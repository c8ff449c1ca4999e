/*
 * Checks the two interpolators from the bottom up: the shape of their coefficient tables, the way
 * the tables are split into phases, the values read between samples of a sine and, on SSE2 builds,
 * the vector path against the scalar one. Table index tap * 64 + phase underlies the checks, with
 * 24 taps for 1x and 12 for 2x.
 */
#include "rsplold/InterpPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace
{

using rsplold::InterpFlt;
using rsplold::InterpPack;

struct TableCase
{
   const char *name;
   const double *table;
   int size;
   int peak;
   // Each of the 64 phases is a filter of its own, so this is their average gain.
   double dc_gain;         // sum / 64
   double cutoff;          // relative to the Nyquist frequency read
};

const TableCase table_cases [] =
{
   { "1x", InterpPack::_fir_1x_coef_arr.data (), 1536, 768, 0.9942, 0.965 },
   { "2x", InterpPack::_fir_2x_coef_arr.data (), 768, 384, 0.9960, 1.16 }
};

TEST (InterpPack, TablesPeakInTheMiddleAndAreSymmetric)
{
   for (const auto &c : table_cases)
   {
      SCOPED_TRACE (c.name);
      const double *t = c.table;
      EXPECT_EQ (std::max_element (t, t + c.size) - t, c.peak);
      EXPECT_EQ (t [0], 0.0);
      // Entry 0 has no mirror image, as peak + peak is one past the end; it is checked on its own
      // above.
      for (int m = 1; m < c.peak; ++m)
      {
         ASSERT_EQ (t [c.peak - m], t [c.peak + m]) << m;
      }
      EXPECT_NEAR (std::accumulate (t, t + c.size, 0.0) / 64, c.dc_gain, 0.001);
      // The first zero crossing from the centre lies 1 / cutoff samples out.
      int z = c.peak;
      // Stops at the last positive entry: about 66 steps out for 1x (64 / 0.965) and 55 for 2x (64
      // / 1.16).
      while (t [z + 1] > 0)
      {
         ++z;
      }
      EXPECT_NEAR (z - c.peak, 64 / c.cutoff, 2.0);
   }
}

// Stored coefficients run in reverse tap order; each difference reaches the
// same tap's next phase, and the last phase reaches the next tap's phase 0.
TEST (InterpPack, FiltersHoldTheTablesPhaseByPhase)
{
   const InterpPack pack;
   const double *t1 = InterpPack::_fir_1x_coef_arr.data ();
   const auto &f1 = pack.use_interp_1x ();
   EXPECT_EQ (f1.get_coef (0, 0), float (t1 [23 * 64]));
   EXPECT_EQ (f1.get_coef (0, 23), float (t1 [0]));
   // Stored index 11 is tap 23 - 11 = 12.
   EXPECT_EQ (f1.get_coef (5, 11), float (t1 [12 * 64 + 5]));
   // Subtracted in double, then rounded once: a difference of two floats could fail the exact
   // comparison.
   EXPECT_EQ (f1.get_dif (5, 11), float (t1 [12 * 64 + 6] - t1 [12 * 64 + 5]));
   EXPECT_EQ (f1.get_dif (63, 11), float (t1 [13 * 64] - t1 [12 * 64 + 63]));
   // The last tap's last phase has no successor in the table, so its difference leads to 0.
   EXPECT_EQ (f1.get_dif (63, 0), float (0.0 - t1 [1535]));

   const double *t2 = InterpPack::_fir_2x_coef_arr.data ();
   const auto &f2 = pack.use_interp_2x ();
   EXPECT_EQ (f2.get_coef (0, 5), float (t2 [6 * 64]));
   EXPECT_EQ (f2.get_coef (40, 0), float (t2 [11 * 64 + 40]));
   EXPECT_EQ (f2.get_dif (63, 0), float (0.0 - t2 [767]));
}

// Reading a slow sine between its samples gives the sine at that point,
// scaled by the filter's DC gain.
template <int OVRSPL>
void check_interpolates (const InterpFlt <OVRSPL> &flt, double dc_gain)
{
   const double w = 2 * M_PI * 0.03;
   std::vector <float> x (200);
   for (size_t n = 0; n < x.size (); ++n)
   {
      x [n] = float (std::sin (w * double (n)));
   }
   // 1 << 26 is exactly one phase (2^32 / 64), and 0xFFFFFFFF lies at the very end of the last
   // phase, where the difference must lead into the next tap.
   for (uint32_t frac : { 0u, 1u << 26, 0x40000000u, 0x80000000u, 0x9E3779B9u, 0xFFFFFFFFu })
   {
      // Far enough from both ends for 24 taps to stay inside the 200 samples.
      for (int i : { 40, 77, 150 })
      {
         const double at = double (i) + double (frac) / 4294967296.0;
         EXPECT_NEAR (flt.interpolate (x.data () + i, frac), dc_gain * std::sin (w * at), 0.003) << frac << " " << i;
      }
   }
}

TEST (InterpPack, FiltersInterpolateBetweenSamples)
{
   const InterpPack pack;
   check_interpolates (pack.use_interp_1x (), 0.9942);
   check_interpolates (pack.use_interp_2x (), 0.9960);
}

#if defined (__SSE2__)
TEST (InterpPack, SseInnerProductsMatchScalar)
{
   const InterpPack pack;
   std::mt19937 gen (7);
   std::uniform_real_distribution <float> dist (-1, 1);
   std::vector <float> x (64);
   for (int trial = 0; trial < 2000; ++trial)
   {
      for (float &v : x)
      {
         v = dist (gen);
      }
      const uint32_t frac = uint32_t (gen ());
      // Offsets 20 to 39 step through every float alignment within a 16-byte vector and leave room
      // for the taps on both sides.
      const float *p = x.data () + 20 + trial % 20;
      EXPECT_NEAR (pack.use_interp_1x ().interpolate_sse (p, frac), pack.use_interp_1x ().interpolate (p, frac), 2e-6);
      EXPECT_NEAR (pack.use_interp_2x ().interpolate_sse (p, frac), pack.use_interp_2x ().interpolate (p, frac), 2e-6);
   }
}
#endif

} // namespace
