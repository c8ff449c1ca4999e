#include "Classic_Slot.h"

#include "fxslot/Rurode_FX_BitRed.h"
#include "support/TestSignals.h"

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

namespace
{

using velq_test::Classic_Slot;

constexpr int N = 64;

// Bit, Sample, WS, Level, Dry/Wet, On
Classic_Slot &settled (Classic_Slot &s, std::initializer_list <float> values)
{
   s.set_all (values);
   s.run_silence (4);   // past the fade-in
   return s;
}

// The left output of one slice, the right channel fed the same.
std::vector <float> one_slice (Classic_Slot &s, const std::vector <float> &in)
{
   std::vector <float> left = in;
   std::vector <float> right = in;
   s.run (left, right);
   EXPECT_EQ (left, right);
   return left;
}

} // namespace

// At full "Bit" and "Sample" with no shaping only "Level" (on the
// processed signal) and the Dry/Wet mix act.
TEST (Rurode_FX_BitRed, at_full_bit_and_sample_only_level_and_dry_wet_act)
{
   struct Case { float level; float dry_wet; float gain; };
   const Case cases [] =
   {
      { 0.5f, 1.0f,  0.5f },
      { 1.0f, 0.25f, 1.5f },   // wet 0.5, dry 1
      { 0.2f, 0.5f,  1.2f },
      { 0.7f, 0.0f,  1.0f },
   };
   const std::vector <float> in = velq_test::make_noise (N, 41, 0.9f);
   for (const Case &c : cases)
   {
      Classic_Slot s (8);
      const std::vector <float> out = one_slice (settled (s, { 1.0f, 1.0f, 0.0f, c.level, c.dry_wet, 1.0f }), in);
      for (int k = 0; k < N; ++k)
      {
         ASSERT_FLOAT_EQ (out [k], c.gain * in [k]) << c.level << " " << c.dry_wet << " " << k;
      }
   }

   // "Level" per sample
   Classic_Slot s (8);
   settled (s, { 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f });
   std::vector <float> ramp (N);
   for (int k = 0; k < N; ++k)
   {
      ramp [k] = float (k) / N;
   }
   s.set_per_sample (Rurode_FX_BitRed::P_LEVEL, ramp);
   const std::vector <float> out = one_slice (s, in);
   for (int k = 0; k < N; ++k)
   {
      ASSERT_FLOAT_EQ (out [k], ramp [k] * in [k]) << k;
   }
}

// "WS" picks the nearest of sixteen steps: 0.03 none, 0.04 the first
// curve, 0.97 the last.
TEST (Rurode_FX_BitRed, ws_picks_the_nearest_of_sixteen_curves)
{
   struct Case { float ws; int mode; };
   const Case cases [] = { { 0.0f, 0 }, { 0.03f, 0 }, { 0.04f, 1 }, { 0.5f, 8 }, { 0.97f, 16 }, { 1.0f, 16 } };
   const std::vector <float> in = velq_test::make_sine (N, 1000.0, 44100.0, 0.8);
   for (const Case &c : cases)
   {
      Classic_Slot s (8);
      const std::vector <float> out = one_slice (settled (s, { 1.0f, 1.0f, c.ws, 1.0f, 1.0f, 1.0f }), in);
      std::vector <float> want = in;
      Rurode_FX_BitRed::Process_Math (want.data (), c.mode, N);
      EXPECT_EQ (out, want) << c.ws;
   }
}

// The staircase of "Bit": q = 2^(16 b + 0.1) / 2 steps per unit, offset
// by h = 0.5 / q. At "Bit" 0 (q about 0.536, h about 0.933) small inputs
// flip to the far side of 0.
TEST (Rurode_FX_BitRed, bit_quantises_to_a_staircase)
{
   struct Case { float bit; float x; float y; float tol; };
   const Case cases [] =
   {
      { 0.0f,  0.5f,   0.933f,  1e-3f },
      { 0.0f,  0.05f, -0.933f,  1e-3f },
      { 0.0f, -0.5f,  -0.933f,  1e-3f },
      { 0.0f, -0.05f,  0.933f,  1e-3f },
      { 0.0f,  0.0f,   0.0f,    0.0f },
      { 0.0f,  2.0f,   2.799f,  1e-3f },
      // q = 137.187, h = 0.0036447: 41 steps
      { 0.5f,  0.3f,   41.0f / 137.187f - 0.0036447f, 1e-5f },
      { 0.5f, -0.3f, -(41.0f / 137.187f - 0.0036447f), 1e-5f },
      // loud input stays on its step, with no integer to overflow
      { 0.5f,  1e30f,  1e30f,   1e24f },
      { 0.5f, -1e30f, -1e30f,   1e24f },
   };
   for (const Case &c : cases)
   {
      Classic_Slot s (8);
      const std::vector <float> out = one_slice (settled (s, { c.bit, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f }),
                                                 std::vector <float> (N, c.x));
      EXPECT_NEAR (out [0], c.y, c.tol) << c.bit << " " << c.x;
   }
}

// The sample-and-hold takes a new value every H + 2 samples, H the
// truncation of rate / (70 + 16314 s^3), and its one counter runs through
// the left channel of a slice, then the right, then the next slice's left:
// a value the right channel took is what the left one holds next.
TEST (Rurode_FX_BitRed, the_hold_counter_runs_from_left_to_right)
{
   struct Case { double rate; float sample; int64_t period; };
   const Case cases [] =
   {
      { 44100.0, 0.0f,  632 },   // H 630
      { 44100.0, 0.99f, 4 },     // divisor 15899.46, H 2
      { 88200.0, 0.0f,  1262 },
   };
   constexpr int WARM = 4;
   constexpr int SLICES = 52;
   std::vector <float> in_l (SLICES * N, 0.0f);
   for (int k = WARM * N; k < SLICES * N; ++k)
   {
      in_l [k] = 1e-4f * float (k + 1);
   }
   std::vector <float> in_r = in_l;
   for (float &v : in_r)
   {
      v = -v;
   }
   for (const Case &c : cases)
   {
      Classic_Slot s (8, c.rate);
      s.set_all ({ 1.0f, c.sample, 0.0f, 1.0f, 1.0f, 1.0f });
      std::vector <float> out_l = in_l;
      std::vector <float> out_r = in_r;
      s.run (out_l, out_r);
      EXPECT_EQ (s.engine <Rurode_FX_BitRed> ().hold_length (c.sample), c.period - 2);

      // Step t of the counter: slice t / 128, left for the first 64
      const auto at_step = [] (const std::vector <float> &l, const std::vector <float> &r, int64_t t) {
         const size_t pos = size_t (t / (2 * N) * N + t % N);
         return (t % (2 * N) < N) ? l [pos] : r [pos];
      };
      for (int64_t t = WARM * 2 * N; t < SLICES * 2 * N; ++t)
      {
         // The value taken last, at step period - 1 + m period
         const int64_t taken = (t < c.period - 1) ? -1 : t - (t - (c.period - 1)) % c.period;
         const float want = (taken < 0) ? 0.0f : at_step (in_l, in_r, taken);
         ASSERT_EQ (at_step (out_l, out_r, t), want) << c.rate << " " << c.sample << " step " << t;
      }
   }
}
