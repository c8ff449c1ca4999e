#include "fstb/Approx.h"
#include "fstb/ParkMiller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// The standard library's minimal standard generator is the same recurrence,
// so it serves as an independent reference.
TEST (ParkMiller, follows_the_minimal_standard_generator_from_seed_1)
{
   std::minstd_rand ref (1);
   uint32_t state = fstb::ParkMiller::SEED;
   EXPECT_EQ (fstb::ParkMiller::draw (state), 48271u);
   ref.discard (1);
   for (int i = 1; i < 100000; ++i)
   {
      ASSERT_EQ (fstb::ParkMiller::draw (state), uint32_t (ref ())) << "draw " << i;
   }
   // Both ends of the range: the largest state and the one before a borrow.
   EXPECT_EQ (fstb::ParkMiller::next (2147483646u), 2147483647u - 48271u);
   EXPECT_EQ (fstb::ParkMiller::next (44488u), 2147483647u - 3399u);
}

TEST (Approx, exp2_is_exact_at_integers_and_close_between)
{
   for (int i = -126; i <= 127; ++i)
   {
      ASSERT_EQ (fstb::Approx::exp2 (float (i)), std::ldexp (1.0f, i)) << i;
   }
   double max_rel_err = 0;
   for (float x = -20.0f; x < 20.0f; x += 0.001f)
   {
      const double ref = std::exp2 (double (x));
      max_rel_err = std::max (max_rel_err, std::fabs (fstb::Approx::exp2 (x) / ref - 1));
   }
   EXPECT_LT (max_rel_err, 4e-3);
   EXPECT_GT (max_rel_err, 1e-4);   // the approximation, not the library call
   EXPECT_EQ (fstb::Approx::exp2 (-200.0f), 0.0f);
   EXPECT_EQ (fstb::Approx::exp2 (200.0f), INFINITY);
   EXPECT_TRUE (std::isnan (fstb::Approx::exp2 (NAN)));
}

TEST (Approx, log2_is_integer_at_powers_of_two_and_close_between)
{
   for (int i = -126; i <= 127; ++i)
   {
      ASSERT_NEAR (fstb::Approx::log2 (std::ldexp (1.0f, i)), float (i), 1e-5) << i;
   }
   double max_err = 0;
   for (float x = 1e-5f; x < 1000.0f; x *= 1.001f)
   {
      max_err = std::max (max_err, std::fabs (fstb::Approx::log2 (x) - std::log2 (double (x))));
   }
   EXPECT_LT (max_err, 1e-2);
}

TEST (Approx, parabolic_sine_matches_the_sine_within_its_error)
{
   EXPECT_EQ (fstb::Approx::sin_phase (0.0f), 0.0f);
   EXPECT_EQ (fstb::Approx::sin_phase (0.25f), 1.0f);
   EXPECT_EQ (fstb::Approx::sin_phase (0.5f), 0.0f);
   EXPECT_EQ (fstb::Approx::sin_phase (0.75f), -1.0f);
   double max_err = 0;
   for (int i = 0; i < 4096; ++i)
   {
      const double p = i / 4096.0;
      max_err = std::max (max_err, std::fabs (fstb::Approx::sin_phase (float (p)) - std::sin (2 * M_PI * p)));
   }
   EXPECT_LT (max_err, 1.2e-3);
   // Applied directly to 0.25 - f it gives cos (2 pi f).
   EXPECT_NEAR (fstb::Approx::sin_turn (0.25f - 0.1f), std::cos (2 * M_PI * 0.1), 1.2e-3);
}

// The prewarp maps x to the frequency atan (1 / c) / pi: within 0.35 % of x.
TEST (Approx, cot_pi_keeps_the_prewarped_frequency_close)
{
   double max_rel_err = 0;
   for (float x = 1e-4f; x <= 0.5f; x *= 1.01f)
   {
      const float c = fstb::Approx::cot_pi (x, 1 / x);
      const double f = std::atan (1.0 / double (c)) / M_PI;
      max_rel_err = std::max (max_rel_err, std::fabs (f / double (x) - 1));
   }
   EXPECT_LT (max_rel_err, 3.5e-3);
   // Near 0 it is 1 / (pi x); at 1/4, where cot is 1, it is within 3e-3.
   EXPECT_NEAR (fstb::Approx::cot_pi (1e-4f, 1e4f) * 1e-4 * M_PI, 1.0, 1e-6);
   EXPECT_NEAR (fstb::Approx::cot_pi (0.25f, 4.f), 1.0, 3e-3);
}

// Four lanes give the scalar forms' values: log2 bit for bit, exp2 within
// a rounding (its integer part is found another way), also at odd
// integers and halves, where both ways meet.
TEST (Approx, four_lane_forms_match_the_scalar_ones)
{
   std::mt19937 gen (7);
   std::uniform_real_distribution <float> dist_e (-60.f, 30.f);
   std::uniform_real_distribution <float> dist_l (-40.f, 40.f);
   std::vector <float> x_list = { -3.f, -1.5f, -1.f, -0.5f, 0.f, 0.5f, 1.f, 3.f, 2.5f, -2.5f, 7.f, -9.f };
   for (int i = 0; i < 4000; ++i)
   {
      x_list.push_back (dist_e (gen));
   }
   for (size_t i = 0; i + 4 <= x_list.size (); i += 4)
   {
      const fstb::Vf32 x = { x_list [i], x_list [i + 1], x_list [i + 2], x_list [i + 3] };
      const fstb::Vf32 y = fstb::Approx::exp2 (x);
      for (int k = 0; k < 4; ++k)
      {
         const float ref = fstb::Approx::exp2 (x [k]);
         ASSERT_NEAR (y [k], ref, ref * 2.5e-7f) << x [k];
         if (i < 12)   // the integers and halves listed first
         {
            ASSERT_EQ (y [k], ref) << x [k];
         }
      }

      const fstb::Vf32 v = {
         std::exp2 (dist_l (gen)), std::exp2 (dist_l (gen)), std::exp2 (dist_l (gen)), 0.f
      };
      const fstb::Vf32 l = fstb::Approx::log2 (v);
      for (int k = 0; k < 4; ++k)
      {
         ASSERT_EQ (l [k], fstb::Approx::log2 (v [k])) << v [k];
      }
   }
}
