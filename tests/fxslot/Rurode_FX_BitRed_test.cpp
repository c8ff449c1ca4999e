#include "fxslot/Rurode_FX_BitRed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{

float shaped (int mode, float x)
{
   Rurode_FX_BitRed::Process_Math (&x, mode, 1);
   return x;
}

double clamp_1 (double v)
{
   return std::min (1.0, std::max (-1.0, v));
}

double shift_down (double x)
{
   return (x >= 0) ? x - 0.1 : x + 0.1;
}

// The sixteen curves written out in double precision.
const std::function <double (double)> curves [17] =
{
   nullptr,
   [] (double x) { return clamp_1 (2 * x * std::sin (2 * x * 3.141592)); },
   [] (double x) { return clamp_1 (2 * std::pow (std::sin (x * 3.1415892), 3)); },
   [] (double x) { return clamp_1 (0.8 * std::sin (std::exp (10 * x))); },
   [] (double x) { return clamp_1 (std::cos (std::pow (x + 1.095, 5))); },
   [] (double x) { return clamp_1 (std::sin (std::cos (x * x * x) * 2 * x)); },
   [] (double x) { return clamp_1 (std::cos (std::sin (40 * x))); },
   [] (double x) { return clamp_1 (0.6 * std::atan2 (x, 0.02)); },
   [] (double x) { return clamp_1 (std::log (1 / (100 * x * x + 0.01)) / 3); },
   [] (double x) { return clamp_1 (2 * std::sin (std::sin (100 * x) * x + 2 * x * x)); },
   [] (double x) { return clamp_1 (std::sqrt (std::fabs (std::sin (2 * x * 3.1415927)))); },
   [] (double x) { return clamp_1 (std::cos (std::sin (100 * x))); },
   [] (double x) { return (x > 0) ? clamp_1 (std::sin (std::sqrt (x))) : clamp_1 (-std::sin (std::sqrt (-x))); },
   [] (double x) { return clamp_1 (shift_down (x)); },
   [] (double x) {
      double t = x;
      for (int k = 0; k < 5; ++k)
      {
         t = (t > 0) ? std::sin (std::sqrt (8 * t)) : -std::sin (std::sqrt (-2.0002 * t));
      }
      return 0.25 * clamp_1 (t);
   },
   [] (double x) {
      const double s = shift_down (x);
      return clamp_1 (2 * s * s * s + s * std::sin (200 * s * s) + 0.1 * std::sin (100 * std::pow (s, 4)));
   },
   [] (double x) { return clamp_1 (2 * (x * x - 0.5)); },
};

} // namespace

TEST (Rurode_FX_BitRed, every_mode_follows_its_curve)
{
   for (int mode = 1; mode <= 16; ++mode)
   {
      SCOPED_TRACE (mode);
      // Mode 3 takes the sine of exp (10 x): beyond 0.3 single precision
      // has no digits left for the sine's argument.
      const float hi = (mode == 3) ? 0.3f : 1.0f;
      std::vector <float> buf;
      for (float x = -1.0f; x <= hi; x += 1.0f / 256)
      {
         buf.push_back (x);
      }
      const std::vector <float> in = buf;
      Rurode_FX_BitRed::Process_Math (buf.data (), mode, int (buf.size ()));
      for (size_t i = 0; i < buf.size (); ++i)
      {
         ASSERT_NEAR (buf [i], curves [mode] (in [i]), 2e-3) << "x " << in [i];
      }
   }
}

TEST (Rurode_FX_BitRed, listed_values)
{
   struct Case
   {
      int mode;
      float x;
      float expected;
   };
   const Case cases [] =
   {
      { 13,  0.0f, -0.1f },
      { 15,  0.0f, float (2 * -0.001 - 0.1 * std::sin (2.0) + 0.1 * std::sin (0.01)) },
      { 16,  1.0f,  1.0f },
      { 16, -1.0f,  1.0f },
      { 16,  0.0f, -1.0f },
      { 7,   1.0f,  0.9305f },
      { 7,  -1.0f, -0.9305f },
      { 1,   0.25f, 0.5f },
      { 10,  0.25f, 1.0f },
      { 8,   0.0f,  1.0f },
   };
   for (const Case &c : cases)
   {
      EXPECT_NEAR (shaped (c.mode, c.x), c.expected, 1e-4f) << "mode " << c.mode << " x " << c.x;
   }
}

// Loud, infinite and non-number input stay in range; a result that is not
// a number (exp (10 x) overflowing, the sine of infinity) becomes 0.
TEST (Rurode_FX_BitRed, output_stays_in_range_for_any_input)
{
   std::vector <float> in;
   for (float x = -20.0f; x <= 20.0f; x += 1.0f / 64)
   {
      in.push_back (x);
   }
   in.push_back (INFINITY);
   in.push_back (-INFINITY);
   in.push_back (std::numeric_limits <float>::max ());
   in.push_back (std::numeric_limits <float>::quiet_NaN ());
   for (int mode = 1; mode <= 16; ++mode)
   {
      SCOPED_TRACE (mode);
      const float lim = (mode == 14) ? 0.25f : 1.0f;
      const float lo = (mode == 10) ? 0.0f : -lim;
      std::vector <float> buf = in;
      Rurode_FX_BitRed::Process_Math (buf.data (), mode, int (buf.size ()));
      for (size_t i = 0; i < buf.size (); ++i)
      {
         ASSERT_TRUE (buf [i] >= lo && buf [i] <= lim) << "x " << in [i] << " gives " << buf [i];
      }
      EXPECT_EQ (buf.back (), 0.0f);   // NaN in
   }
   EXPECT_EQ (shaped (3, 9.0f), 0.0f);
   EXPECT_EQ (shaped (1, INFINITY), 0.0f);
}

TEST (Rurode_FX_BitRed, other_modes_and_empty_blocks_change_nothing)
{
   const float in [4] = { 0.5f, -2.0f, std::numeric_limits <float>::quiet_NaN (), 0.0f };
   for (int mode : { 0, 17, -1, 1000 })
   {
      float buf [4];
      std::memcpy (buf, in, sizeof (buf));
      Rurode_FX_BitRed::Process_Math (buf, mode, 4);
      EXPECT_EQ (std::memcmp (buf, in, sizeof (buf)), 0) << mode;
   }
   float buf [4];
   std::memcpy (buf, in, sizeof (buf));
   Rurode_FX_BitRed::Process_Math (buf, 16, 0);
   EXPECT_EQ (std::memcmp (buf, in, sizeof (buf)), 0);
}
