/*
 * Sweeps magnitudes from 1e-3 to 1e4 through the scalar and four-lane reciprocal and inverse
 * square root estimates.
 */
#include "fstb/ToolsSimd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using fstb::ToolsSimd;

// Estimates differ between processor vendors: only their error bounds are
// checked.
TEST (ToolsSimd, ReciprocalEstimatesWithinTheirBounds)
{
   // Relative error bound of about 3.7e-4, widened by 0.1 % for the rounding in the check itself.
   const float bound = 1.5f / 4096 * 1.001f;
   for (float x = 1e-3f; x < 1e4f; x *= 1.0372f)
   {
      for (float s : { 1.f, -1.f })
      {
         const float v = x * s;
         // Multiplying by v turns the relative error into a distance from 1, so one bound fits the
         // whole sweep.
         EXPECT_NEAR (ToolsSimd::rcp_approx (v) * v, 1.f, bound) << v;
         EXPECT_NEAR (ToolsSimd::rcp_approx2 (v) * v, 1.f, 1e-6f) << v;

         // Different values per lane, so that swapped or repeated lanes show up.
         const fstb::Vf32 vv = { v, v * 2, v * 3, v * 4 };
         const fstb::Vf32 r  = ToolsSimd::rcp_approx (vv);
         const fstb::Vf32 rn = ToolsSimd::rcp_approx2 (vv);
         for (int k = 0; k < 4; ++ k)
         {
            EXPECT_NEAR (r [k] * vv [k], 1.f, bound) << vv [k];
            EXPECT_NEAR (rn [k] * vv [k], 1.f, 1e-6f) << vv [k];
         }
      }

      EXPECT_NEAR (ToolsSimd::rsqrt_approx (x) * std::sqrt (x), 1.f, bound) << x;
      const fstb::Vf32 vx = { x, x * 2, x * 3, x * 4 };
      const fstb::Vf32 rs = ToolsSimd::rsqrt_approx (vx);
      for (int k = 0; k < 4; ++ k)
      {
         EXPECT_NEAR (rs [k] * std::sqrt (vx [k]), 1.f, bound) << vx [k];
      }
   }
}

} // namespace
