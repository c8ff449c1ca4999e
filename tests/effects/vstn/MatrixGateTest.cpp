#include "effects/vstn/MatrixGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using mfx::pi::vstn::MatrixGate;

// Between the blend points the gain moves linearly; out-of-range positions
// are clamped; a gain that is not a number leaves min and max to the source.
TEST (VstnMatrixGate, BlendLaw)
{
   const float    g = 0.3f;
   const float    h = 0.8f;
   EXPECT_FLOAT_EQ (MatrixGate::blend (g, h, 0.1f), 0.6f * (1 - h) + 0.4f * g);
   EXPECT_FLOAT_EQ (MatrixGate::blend (g, h, 0.375f), 0.5f * g + 0.5f * g);
   EXPECT_FLOAT_EQ (MatrixGate::blend (g, h, 0.625f), 0.5f * g + 0.5f * h);
   EXPECT_FLOAT_EQ (MatrixGate::blend (g, h, -3), 1 - h);
   EXPECT_FLOAT_EQ (MatrixGate::blend (g, h, 7), h);
   const float    nan = std::numeric_limits <float>::quiet_NaN ();
   EXPECT_FLOAT_EQ (MatrixGate::blend (nan, h, 0.25f), h);
   EXPECT_FLOAT_EQ (MatrixGate::blend (nan, h, 0.75f), h);
}



// The amount fade takes 1000 samples for a full swing and pulls the gains
// towards 1 as it falls; at 0 with a target of 0 the gating is off.
TEST (VstnMatrixGate, AmountFade)
{
   MatrixGate::GainArr  g0;
   MatrixGate::GainArr  g1;
   float          fade = 1;
   int            nbr_blk = 0;
   bool           off_flag = false;
   while (! off_flag && nbr_blk < 100)
   {
      g0.fill (0.2f);
      g1.fill (0.2f);
      off_flag = MatrixGate::apply_amount (g0, g1, fade, 0, 64);
      if (nbr_blk == 0)
      {
         EXPECT_FLOAT_EQ (g0 [3], 0.2f);
         EXPECT_FLOAT_EQ (g1 [3], 0.2f * 0.936f + 0.064f);
      }
      ++ nbr_blk;
   }
   EXPECT_EQ (nbr_blk, 16);
   EXPECT_EQ (fade, 0.f);
   EXPECT_EQ (g1 [5], 1.f);

   // And back up
   for (int blk = 0; blk < 16; ++blk)
   {
      g0.fill (0.2f);
      g1.fill (0.2f);
      EXPECT_FALSE (MatrixGate::apply_amount (g0, g1, fade, 1, 64));
   }
   EXPECT_EQ (fade, 1.f);
   g0.fill (0.2f);
   g1.fill (0.2f);
   MatrixGate::apply_amount (g0, g1, fade, 1, 64);
   EXPECT_EQ (g0 [0], 0.2f);
   EXPECT_EQ (g1 [7], 0.2f);
}
