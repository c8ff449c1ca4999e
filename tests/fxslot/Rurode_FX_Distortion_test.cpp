#include "fxslot/Rurode_FX_Distortion.h"

#include "Classic_Slot.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{

using velq_test::Classic_Slot;
using D = Rurode_FX_Distortion;

constexpr int TYPE_DISTORTION = 2;
constexpr int N = 64;
constexpr double RATE = 44100.0;

// A slot switched on and past its fade-in.
struct Dist_Slot
{
   Dist_Slot (float gain, float level, float color, float dry_wet, double rate = RATE)
   : s (TYPE_DISTORTION, rate)
   {
      s.set_all ({ gain, level, color, dry_wet, 1.0f });
      s.run_silence (4);
   }

   D &dist () { return s.engine <D> (); }

   Classic_Slot s;
};

// The section's coefficients at a rate: C = 1 / tan(5000 pi / rate).
struct Coefs
{
   explicit Coefs (double rate)
   {
      c = 1.0 / std::tan (15707.96327 / rate);
      a0 = 1.0 / (1.0 + 1.414213562 * c + c * c);
      b1 = 2.0 * (1.0 - c * c) * a0;
      b2 = (1.0 - 1.414213562 * c + c * c) * a0;
   }

   // |H| of a path. The section runs three times per sample on one
   // history: pass 1 takes v, passes 2 and 3 the previous pass's output.
   // With v = V z^n and pass j giving Y_j z^n, each pass reads the two
   // entries written before it, one sample back where they belong to the
   // passes of the previous sample. The high-pass has the signs of a1 and
   // b1 reversed.
   double gain (double freq, double rate, bool high) const
   {
      using cplx = std::complex <double>;
      const cplx q = std::polar (1.0, -2.0 * M_PI * freq / rate);   // one sample back
      const double s = high ? -1.0 : 1.0;
      const double a1 = s * 2.0 * a0;
      const double a2 = a0;
      const double b1s = s * b1;
      // Rows: pass 0, 1, 2; columns: Y0, Y1, Y2; right side: V = 1.
      cplx m [3][4] = {
         { 1.0 - a2 * q, -(a1 - b2) * q, b1s * q, a0 },
         { b1s - a0, 1.0 - a2 * q, b2 * q, a1 },
         { b2 - a1, b1s - a0, 1.0, a2 },
      };
      for (int col = 0; col < 3; ++col)
      {
         for (int row = col + 1; row < 3; ++row)
         {
            const cplx f = m [row][col] / m [col][col];
            for (int k = col; k < 4; ++k)
            {
               m [row][k] -= f * m [col][k];
            }
         }
      }
      cplx y [3];
      for (int row = 2; row >= 0; --row)
      {
         cplx acc = m [row][3];
         for (int k = row + 1; k < 3; ++k)
         {
            acc -= m [row][k] * y [k];
         }
         y [row] = acc / m [row][row];
      }
      return std::abs (y [2]);
   }

   double c, a0, b1, b2;
};

std::vector <float> run_sine (Dist_Slot &ds, double freq, double amp)
{
   std::vector <float> left = velq_test::make_sine (44100, freq, RATE, amp);
   std::vector <float> right = left;
   ds.s.run (left, right);
   return left;
}

// Amplitude of a tone in the second half of a one-second output.
double tone (const std::vector <float> &out, double freq)
{
   return velq_test::goertzel (out.data () + 22050, 22050, freq, RATE);
}

} // namespace

// With no gain the wet signal is silent: the output is the input scaled by
// 1 - "Dry/Wet", whatever "Level" and "Color" are.
TEST (Rurode_FX_Distortion, gain_0_leaves_the_input_times_1_minus_dry_wet)
{
   for (const float dw : { 0.0f, 0.3f, 1.0f })
   {
      Dist_Slot ds (0.0f, 0.7f, 0.4f, dw);
      const std::vector <float> in = velq_test::make_noise (8 * N, 31, 0.8f);
      std::vector <float> left = in;
      std::vector <float> right = in;
      ds.s.run (left, right);
      for (size_t k = 0; k < in.size (); ++k)
      {
         ASSERT_EQ (left [k], (1.0f - dw) * in [k]) << dw << " " << k;
         ASSERT_EQ (right [k], (1.0f - dw) * in [k]) << dw << " " << k;
      }
   }
}

// Unclipped (drive 2, amplitude 0.1), "Dry/Wet" 1 and "Level" 1 give 0.75
// of the chosen path: "Color" 0 the low-pass, "Color" 1 the high-pass whose
// corner lies 5000 Hz below half the rate, each run three times per sample.
TEST (Rurode_FX_Distortion, dark_and_bright_paths_at_three_quarters_level)
{
   const Coefs coefs (RATE);
   struct Case { double freq; float color; };
   const Case cases [] = {
      { 1000.0, 0.0f }, { 8000.0, 0.0f }, { 15000.0, 1.0f }, { 19000.0, 1.0f }, { 4000.0, 1.0f },
   };
   for (const Case &c : cases)
   {
      Dist_Slot ds (0.01f, 1.0f, c.color, 1.0f);
      const std::vector <float> out = run_sine (ds, c.freq, 0.1);
      const double want = 0.75 * 0.2 * coefs.gain (c.freq, RATE, c.color > 0.5f);
      EXPECT_NEAR (tone (out, c.freq), want, want * 0.002 + 1e-6) << c.freq << " " << c.color;
   }
}

// "Color" blends the two paths linearly; "Level" scales only the wet part
// and "Dry/Wet" crossfades linearly.
TEST (Rurode_FX_Distortion, color_level_and_dry_wet_blend_linearly)
{
   const std::vector <float> in = velq_test::make_noise (16 * N, 32, 0.01f);
   auto run = [&in] (float color, float level, float dw)
   {
      Dist_Slot ds (0.3f, level, color, dw);
      std::vector <float> left = in;
      std::vector <float> right = in;
      ds.s.run (left, right);
      return left;
   };
   const std::vector <float> dark = run (0.0f, 1.0f, 1.0f);
   const std::vector <float> bright = run (1.0f, 1.0f, 1.0f);
   const std::vector <float> blend = run (0.25f, 0.5f, 0.6f);
   for (size_t k = 0; k < in.size (); ++k)
   {
      const double want = 0.4 * in [k] + 0.6 * 0.5 * (0.75 * dark [k] + 0.25 * bright [k]);
      ASSERT_NEAR (blend [k], want, 1e-6) << k;
   }
}

// Drive is 200 x "Gain" and the driven signal is clipped to +-1: a sine of
// amplitude 0.01 becomes clamp(200 Gain 0.01 sin), whose fundamental the
// dark path passes at 100 Hz.
TEST (Rurode_FX_Distortion, drive_of_200_clips_at_full_scale)
{
   const Coefs coefs (RATE);
   const double freq = 100.0;
   for (const float gain : { 1.0f, 0.5f, 0.25f })
   {
      // Fundamental of clamp(drive sin(t), -1, 1).
      const double drive = 200.0 * gain * 0.01;
      double b1 = 0.0;
      const int steps = 100000;
      for (int i = 0; i < steps; ++i)
      {
         const double t = 2.0 * M_PI * (i + 0.5) / steps;
         b1 += std::clamp (drive * std::sin (t), -1.0, 1.0) * std::sin (t);
      }
      b1 *= 2.0 / steps;
      Dist_Slot ds (gain, 1.0f, 0.0f, 1.0f);
      const std::vector <float> out = run_sine (ds, freq, 0.01);
      const double want = 0.75 * b1 * coefs.gain (freq, RATE, false);
      EXPECT_NEAR (tone (out, freq), want, want * 0.002) << gain;
   }
}

// After a fade-out has ended the engine is as new: switched on again it
// gives exactly what a fresh slot gives.
TEST (Rurode_FX_Distortion, after_a_fade_out_it_restarts_like_a_fresh_engine)
{
   const std::vector <float> in = velq_test::make_noise (16 * N, 33, 0.3f);
   Classic_Slot used (TYPE_DISTORTION);
   used.set_all ({ 0.4f, 0.8f, 0.5f, 0.7f, 1.0f });
   std::vector <float> l = velq_test::make_noise (16 * N, 34, 0.9f);
   std::vector <float> r = velq_test::make_noise (16 * N, 35, 0.9f);
   used.run (l, r);
   used.set (D::P_ON, 0.0f);
   l.assign (4 * N, 0.5f);
   r.assign (4 * N, -0.5f);
   used.run (l, r);
   ASSERT_EQ (used.engine <D> ().get_fade (), 0.0f);
   used.set (D::P_ON, 1.0f);

   Classic_Slot fresh (TYPE_DISTORTION);
   fresh.set_all ({ 0.4f, 0.8f, 0.5f, 0.7f, 1.0f });

   std::vector <float> used_l = in;
   std::vector <float> used_r = in;
   used.run (used_l, used_r);
   std::vector <float> fresh_l = in;
   std::vector <float> fresh_r = in;
   fresh.run (fresh_l, fresh_r);
   EXPECT_EQ (used_l, fresh_l);
   EXPECT_EQ (used_r, fresh_r);
}

// The filters are built for the rate rounded to single precision; a new
// rate gives fresh filters for exactly that rate, and the same rate keeps
// them running.
TEST (Rurode_FX_Distortion, filters_follow_a_real_rate_change_only)
{
   const double odd_rate = 96000.3;
   D built (odd_rate);
   const double rounded = double (float (odd_rate));
   ASSERT_NE (rounded, odd_rate);
   struct Case { const butterworth &f; double rate; };
   Dist_Slot rerated (0.5f, 1.0f, 0.5f, 1.0f);
   std::vector <float> l = velq_test::make_noise (4 * N, 36);
   std::vector <float> r = l;
   rerated.s.run (l, r);
   rerated.s.slot ().set_Samplerate (48000.0, 0);
   const Case cases [] = {
      { built.get_filter (D::LP_LEFT), rounded },
      { built.get_filter (D::HP_RIGHT), rounded },
      { rerated.dist ().get_filter (D::LP_RIGHT), 48000.0 },
      { rerated.dist ().get_filter (D::HP_LEFT), 48000.0 },
   };
   for (const Case &c : cases)
   {
      const Coefs want (c.rate);
      EXPECT_EQ (c.f.sample_rate, c.rate);
      EXPECT_DOUBLE_EQ (c.f.a0, want.a0) << c.rate;
      EXPECT_DOUBLE_EQ (c.f.a1, 2.0 * want.a0) << c.rate;
      EXPECT_DOUBLE_EQ (c.f.b1, want.b1) << c.rate;
      EXPECT_DOUBLE_EQ (c.f.b2, want.b2) << c.rate;
      EXPECT_TRUE (std::all_of (c.f.hist_in, c.f.hist_in + butterworth::_hist_len, [] (double v) { return v == 0.0; }));
      EXPECT_TRUE (std::all_of (c.f.hist_out, c.f.hist_out + butterworth::_hist_len, [] (double v) { return v == 0.0; }));
   }

   EXPECT_TRUE (Classic_Slot::same_rate_keeps_running (TYPE_DISTORTION, { 0.5f, 1.0f, 0.5f, 1.0f, 1.0f }));
}
