#include "fxslot/Rurode_FX_Freeverb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST (Rurode_FX_Freeverb, ColourBlendsLowPassPlainAndHighPass)
{
   struct Case { float _c; float _high; float _dry; float _low; };
   const Case case_arr [] =
   {
      { 0,     0,    0,    1    },
      { 0.25f, 0,    0.5f, 0.5f },
      { 0.5f,  0,    1,    0    },
      { 0.75f, 0.5f, 0.5f, 0    },
      { 1,     1,    0,    0    },
   };
   Rurode_FX_Freeverb fx (44100);
   for (const auto &c : case_arr)
   {
      fx.set_color (c._c);
      EXPECT_EQ (fx.color.weight_high, c._high) << c._c;
      EXPECT_EQ (fx.color.weight_dry, c._dry) << c._c;
      EXPECT_EQ (fx.color.weight_low, c._low) << c._c;
      EXPECT_EQ (fx.last_color, c._c);
   }
}

TEST (Rurode_FX_Freeverb, ConstructedPlain)
{
   Rurode_FX_Freeverb fx (48000);
   EXPECT_EQ (fx.color.weight_dry, 1.f);
   EXPECT_EQ (fx.color.weight_high + fx.color.weight_low, 0.f);
   EXPECT_EQ (fx.last_color, 0.5f);
   EXPECT_EQ (fx.color.limiter, 0.05f);
   EXPECT_EQ (fx.color.filter_mode, 2);
}

TEST (Rurode_FX_Freeverb, CutoffAndFilterCoefficients)
{
   struct Case { double _fs; float _c; float _raw; float _cutoff; };
   const Case case_arr [] =
   {
      { 44100,  0,    350.44f,   350.44f },
      { 44100,  0.5f, 1121.75f,  1121.75f },
      { 44100,  1,    2329.65f,  2329.65f },
      { 192000, 1,    10142.02f, 10000 },
      { 48000,  0,    381.4f,    381.4f },
   };
   for (const auto &c : case_arr)
   {
      Rurode_FX_Freeverb fx (c._fs);
      fx.set_color (c._c);
      EXPECT_NEAR (fx.color.cutoff_raw, c._raw, 0.02) << c._fs << " " << c._c;
      EXPECT_NEAR (fx.color.cutoff, c._cutoff, 0.02) << c._fs << " " << c._c;
      // f approximates 2 sin (pi * cutoff / (2 * rate))
      const double f_ref = 2 * std::sin (3.141 * fx.color.cutoff / (2 * c._fs));
      EXPECT_NEAR (fx.color.f, f_ref, 1e-4);
      EXPECT_EQ (fx.color.q, 0.66251934f);
   }
}

} // namespace
