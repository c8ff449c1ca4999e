/*
 * Checks the two-path 90-degree network at four sizes, against a plain double-precision model and
 * against results that can be worked out by hand. Coefficients come from design and are loaded
 * with set_coefs, then run sends a whole signal through and returns both outputs for comparison.
 * The network keeps its state from one run to the next. The last two tests depend on this: one
 * clears the network before each frequency, the other checks what survives each of the two kinds
 * of clear.
 */
#include "effects/phase1/Phase90Simd.h"
#include "hiir/PolyphaseIir2Designer.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using mfx::pi::phase1::Phase90Interface;
using mfx::pi::phase1::Phase90Simd;

namespace
{

std::vector <double> design (int nbr_coefs, double transition)
{
   std::vector <double> coef_arr (static_cast <size_t> (nbr_coefs));
   hiir::PolyphaseIir2Designer::compute_coefs_spec_order_tbw (
      coef_arr.data (), nbr_coefs, transition
   );
   return coef_arr;
}

// Cascade of (c - z^-2) / (1 - c z^-2) over every second coefficient from
// first, then a delay, in double precision
std::vector <double> reference (const std::vector <float> &x, const std::vector <double> &coef_arr, int first, int delay)
{
   std::vector <double> sig (x.begin (), x.end ());
   // With 4 coefficients, first = 0 uses numbers 0 and 2 and first = 1 uses 1 and 3, so the two
   // paths share none.
   for (size_t k = size_t (first); k < coef_arr.size (); k += 2)
   {
      const double   c = coef_arr [k];
      std::vector <double> y (sig.size (), 0.0);
      for (size_t n = 0; n < sig.size (); ++n)
      {
         const double   x2 = (n >= 2) ? sig [n - 2] : 0.0;
         const double   y2 = (n >= 2) ? y [n - 2]   : 0.0;
         // Samples before the start count as 0. A unit impulse with c = 0.5 gives 0.5 at n = 0,
         // then 0.5 * 0.5 - 1 = -0.75 at n = 2 and 0.5 * -0.75 = -0.375 at n = 4.
         y [n] = c * (sig [n] + y2) - x2;
      }
      sig.swap (y);
   }
   std::vector <double> out (sig.size (), 0.0);
   // Starting at delay keeps the unsigned n - delay from wrapping below zero; the outputs before
   // it stay 0.
   for (size_t n = size_t (delay); n < sig.size (); ++n)
   {
      out [n] = sig [n - size_t (delay)];
   }
   return out;
}

struct Outputs
{
   std::vector <float> _first;
   std::vector <float> _second;
};

Outputs  run (Phase90Interface &net, const std::vector <float> &x)
{
   Outputs        o { std::vector <float> (x.size ()), std::vector <float> (x.size ()) };
   // Nothing is cleared here, so a second call on the same network carries on from the state the
   // first one left.
   net.process_block (o._first.data (), o._second.data (), x.data (), int (x.size ()));
   return o;
}

template <class T>
class Phase90SimdTest : public ::testing::Test
{
};

typedef ::testing::Types <Phase90Simd <4>, Phase90Simd <8>, Phase90Simd <16>, Phase90Simd <32> > NetTypes;
TYPED_TEST_SUITE (Phase90SimdTest, NetTypes);

// Transition bandwidths the phaser designs its networks with
double   transition_of (int nbr_coefs)
{
   return (nbr_coefs == 4) ? 0.01 : (nbr_coefs == 8) ? 0.001 : 5e-05;
}

} // namespace



TYPED_TEST (Phase90SimdTest, reports_its_count_and_computes_both_half_band_paths)
{
   TypeParam      net;
   const int      nc = TypeParam::_nbr_coefs;
   ASSERT_EQ (net.get_nbr_coefs (), nc);

   const auto     coef_arr = design (net.get_nbr_coefs (), transition_of (nc));
   net.set_coefs (coef_arr.data ());

   const auto     x = velq_test::make_noise (3000, 17, 0.5f);
   const Outputs  o = run (net, x);
   // The first output must match the even coefficients with a delay of 2, the second the odd ones
   // with a delay of 3.
   const auto     ref_first  = reference (x, coef_arr, 0, 2);
   const auto     ref_second = reference (x, coef_arr, 1, 3);
   double         err = 0;
   for (size_t n = 0; n < x.size (); ++n)
   {
      err = std::max (err, std::fabs (o._first [n]  - ref_first [n]));
      err = std::max (err, std::fabs (o._second [n] - ref_second [n]));
   }
   EXPECT_LT (err, 1e-4);
}



TYPED_TEST (Phase90SimdTest, impulse_response_starts_after_the_pipeline_delay)
{
   TypeParam      net;
   const auto     coef_arr = design (net.get_nbr_coefs (), transition_of (net.get_nbr_coefs ()));
   net.set_coefs (coef_arr.data ());

   // A section passes its input on at once, scaled by c. The first non-zero output is therefore
   // the product of a path's coefficients, and comes after the path's own delay of 2 or 3 samples.
   const Outputs  o = run (net, velq_test::make_impulse (8));
   EXPECT_EQ (o._first [0], 0.f);
   EXPECT_EQ (o._first [1], 0.f);
   EXPECT_EQ (o._second [0], 0.f);
   EXPECT_EQ (o._second [1], 0.f);
   EXPECT_EQ (o._second [2], 0.f);
   EXPECT_NE (o._first [2], 0.f);
   EXPECT_NE (o._second [3], 0.f);
}



// Every section reduces to -z^-2.
TYPED_TEST (Phase90SimdTest, zero_coefficients_give_signed_delays)
{
   // set_coefs is not called: the test relies on a new network having all its coefficients at 0.
   TypeParam      net;
   const int      nc     = TypeParam::_nbr_coefs;
   // Each path has nc / 2 sections, which add nc samples of delay and one change of sign each. For
   // 8 coefficients, 4 sections give a sign of +1 and total delays of 10 and 11.
   const float    sign   = ((nc / 2) % 2 == 0) ? 1.f : -1.f;
   const auto     x      = velq_test::make_noise (4 * nc, 3);
   const Outputs  o      = run (net, x);
   for (int n = 0; n < int (x.size ()); ++n)
   {
      const float    exp_first  = (n >= 2 + nc) ? sign * x [size_t (n - 2 - nc)] : 0.f;
      const float    exp_second = (n >= 3 + nc) ? sign * x [size_t (n - 3 - nc)] : 0.f;
      ASSERT_EQ (o._first [size_t (n)], exp_first) << n;
      ASSERT_EQ (o._second [size_t (n)], exp_second) << n;
   }
}



TEST (Phase90Simd, eight_coefficients_hold_90_degrees_from_50_hz_to_20_khz)
{
   const double   fs = 44100;
   Phase90Simd <8>   net;
   const auto     coef_arr = design (8, 0.001);
   net.set_coefs (coef_arr.data ());

   // Whole hertz: whole cycles in the one-second window
   std::vector <double> freq_list;
   // The factor applies to the unrounded value: 50, 62.5 and 78.125 are stored as 50, 63 and 78.
   // The series stops near 16544, so 20000 is added separately.
   for (double f = 50; f < 20000; f *= 1.25)
   {
      freq_list.push_back (std::round (f));
   }
   freq_list.push_back (20000);

   const int      len = int (fs);
   for (double fr : freq_list)
   {
      net.clear_buffers ();
      const Outputs  o = run (net, velq_test::make_sine (2 * len, fr, fs));
      // The first second is skipped to let the network settle; the bins cover the second one.
      const auto     b_first  = velq_test::tone_bin (o._first.data ()  + len, len, fr, fs);
      const auto     b_second = velq_test::tone_bin (o._second.data () + len, len, fr, fs);
      // Dividing the bins cancels the phase of the input tone and leaves the first output's phase
      // minus the second's.
      const double   diff_deg = std::arg (b_first / b_second) * 180 / M_PI;
      EXPECT_NEAR (diff_deg, 90, 0.7) << fr << " Hz";
      EXPECT_NEAR (std::abs (b_first), 1, 1e-3) << fr << " Hz";
      EXPECT_NEAR (std::abs (b_second), 1, 1e-3) << fr << " Hz";
   }
}



TEST (Phase90Simd, clear_keeps_the_previous_input)
{
   const auto     coef_arr = design (8, 0.001);
   Phase90Simd <8>   net;
   net.set_coefs (coef_arr.data ());

   // The last sample before the clear enters the odd chain after it.
   run (net, { 0.f, 0.f, 1.f });
   net.clear_buffers ();
   const Outputs  o = run (net, std::vector <float> (64, 0.f));
   for (float v : o._first)
   {
      ASSERT_EQ (v, 0.f);
   }
   EXPECT_EQ (o._second [0], 0.f);
   EXPECT_EQ (o._second [1], 0.f);
   // The kept 1 counts as the sample just before index 0, so the odd path's delay of 3 brings it
   // out at index 2.
   EXPECT_NE (o._second [2], 0.f);

   // A full restart forgets it.
   run (net, { 1.f });
   net.clear_buffers_and_input ();
   const Outputs  o2 = run (net, std::vector <float> (64, 0.f));
   for (size_t n = 0; n < o2._first.size (); ++n)
   {
      ASSERT_EQ (o2._first [n], 0.f);
      ASSERT_EQ (o2._second [n], 0.f);
   }
}
