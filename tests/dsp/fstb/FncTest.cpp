/*
 * Checks small numeric helpers against plain division, std::pow and std::clamp, with exact
 * comparison except for a long run of powers.
 */
#include "fstb/fnc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

TEST (RcpUint, TableAndDivision)
{
   // Zero gives 0, not the infinity a division would return.
   EXPECT_EQ (fstb::rcp_uint<float> (0), 0.f);
   for (int i = 1; i < 256; ++ i)
   {
      EXPECT_EQ (fstb::rcp_uint<float> (i), 1.f / float (i)) << i;
   }
   // Values on both sides of the range covered above, negative ones included, must still equal the
   // plain division.
   for (int i : { 256, 257, 1000, 65536, -1, -7 })
   {
      EXPECT_EQ (fstb::rcp_uint<float> (i), 1.f / float (i)) << i;
   }
   EXPECT_EQ (fstb::rcp_uint<double> (3), 1.0 / 3.0);
}

// Envelope followers raise a factor to the piece length.
TEST (PowUint, SquareAndMultiply)
{
   EXPECT_EQ (fstb::pow_uint (0.3f, 0), 1.f);
   EXPECT_EQ (fstb::pow_uint (0.3f, 1), 0.3f);
   EXPECT_EQ (fstb::pow_uint (0.5f, 10), 1.f / 1024);
   EXPECT_EQ (fstb::pow_uint (-2.f, 7), -128.f);
   EXPECT_EQ (fstb::pow_uint (0.5, 40), std::ldexp (1.0, -40));
   // The tolerance is relative: 0.999f is not exactly 0.999, and that difference grows with n
   // along with the rounding of the products.
   for (int n = 0; n <= 64; ++ n)
   {
      const double ref = std::pow (0.999, n);
      EXPECT_NEAR (fstb::pow_uint (0.999f, n), ref, ref * 1e-5) << n;
   }
}

// Clamps inside recurrences: numbers as std::clamp does them
TEST (LimitNb, MatchesClampForNumbers)
{
   const float    inf = std::numeric_limits <float>::infinity ();
   for (float x : { -inf, -3.f, -1.5f, -1.4999999f, -0.25f, 0.f, 0.7f, 1.5f, 1.5000001f, 2e30f, inf })
   {
      EXPECT_EQ (fstb::limit_nb (x, -1.5f, 1.5f), std::clamp (x, -1.5f, 1.5f)) << x;
   }
}

} // namespace
