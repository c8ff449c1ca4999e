#include "fxslot/FX_Cubic_Read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Between samples the read follows any quadratic exactly, so a delay line
// read at a fractional time gives the smooth signal's value there.
TEST (FX_Cubic_Read, follows_a_quadratic_between_samples)
{
   std::vector <float> ring (16);
   for (int k = 0; k < 16; ++k)
   {
      ring [k] = 0.25f * float ((k - 5) * (k - 5)) - 3.0f;
   }
   for (const double pos : { 5.0, 5.5, 6.25, 9.875, 1.5, 12.75 })
   {
      const double want = 0.25 * (pos - 5.0) * (pos - 5.0) - 3.0;
      EXPECT_NEAR (FX_Cubic_Read (ring.data (), 16, pos), want, 1e-5) << pos;
   }
}

// The ring holds exactly one period of a sine, so every read, including
// those whose taps cross the end of the ring, lies on that sine. The ring
// is exactly len floats long: a tap outside it shows under the sanitizer.
TEST (FX_Cubic_Read, taps_wrap_around_both_ends_of_the_ring)
{
   const int len = 64;
   std::vector <float> ring (len);
   const double w = 2.0 * M_PI / len;
   for (int k = 0; k < len; ++k)
   {
      ring [k] = float (std::sin (w * k));
   }
   struct Case { double pos; double same_as; };
   const Case cases [] = {
      { 0.25, 0.25 },        // tap i - 1 is the last sample
      { 0.0, 0.0 },
      { 62.5, 62.5 },        // tap i + 2 is the first sample
      { 63.5, 63.5 },        // taps i + 1 and i + 2 wrap
      { 63.999, 63.999 },
      { -0.5, 63.5 },        // negative: counted back from the end
      { -63.75, 0.25 },
      { -64.0, 0.0 },
      { 64.0, 0.0 },         // the end itself is the start
   };
   for (const Case &c : cases)
   {
      const float got = FX_Cubic_Read (ring.data (), len, c.pos);
      EXPECT_NEAR (got, std::sin (w * c.same_as), 2e-4) << c.pos;
   }
   // Whole positions give the stored sample itself.
   for (int k = 0; k < len; ++k)
   {
      EXPECT_EQ (FX_Cubic_Read (ring.data (), len, double (k)), ring [k]) << k;
      EXPECT_EQ (FX_Cubic_Read (ring.data (), len, double (k - len)), ring [k]) << k;
   }
}

// A single click read half a sample either side comes out with the same
// weight: the interpolation keeps an echo centred on its time.
TEST (FX_Cubic_Read, a_click_read_between_samples_stays_centred)
{
   std::vector <float> ring (8, 0.0f);
   ring [0] = 1.0f;
   EXPECT_FLOAT_EQ (FX_Cubic_Read (ring.data (), 8, 0.5), 0.5625f);
   EXPECT_FLOAT_EQ (FX_Cubic_Read (ring.data (), 8, -0.5), 0.5625f);
   EXPECT_FLOAT_EQ (FX_Cubic_Read (ring.data (), 8, 1.5), -0.0625f);
   EXPECT_FLOAT_EQ (FX_Cubic_Read (ring.data (), 8, -1.5), -0.0625f);
}
