#include "fxslot/Rurode_FX_Flanger.h"

#include "Classic_Slot.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using velq_test::Classic_Slot;
using F = Rurode_FX_Flanger;
using velq_test::echo_at;

constexpr int TYPE_FLANGER = 3;
constexpr int N = 64;
constexpr double RATE = 44100.0;
// Slices after which the dry/wet glide (0.0001 per sample) has reached 1.
constexpr int SETTLE_SLICES = 160;

// A slot switched on whose dry/wet glide has settled on the target.
struct Flanger_Slot
{
   Flanger_Slot (float position, float feedback, float invert, float lr, float dry_wet, double rate = RATE)
   : s (TYPE_FLANGER, rate)
   {
      s.set_all ({ position, feedback, invert, lr, dry_wet, 1.0f });
      s.run_silence (SETTLE_SLICES);
   }

   // The output of both channels for an impulse of 1.
   void impulse (std::vector <float> &left, std::vector <float> &right, int len)
   {
      left = velq_test::make_impulse (len);
      right = left;
      s.run (left, right);
   }

   Classic_Slot s;
};

} // namespace

// At 44.1 kHz the delay spans 22.05 to 110.25 samples, "Position" raised
// to 0.001 at least, and the read lags one sample more; "L/R" off centre
// moves the channels apart by the same amount. The interpolation kernel
// sums to 1 and reproduces a ramp, so an echo's centre of gravity is its
// fractional lag.
TEST (Rurode_FX_Flanger, an_impulse_returns_after_the_delay_plus_one_sample)
{
   struct Case { float position; float lr; double lag_left; double lag_right; };
   const Case cases [] = {
      { 0.0f, 0.5f, 23.1382, 23.1382 },
      { 1.0f, 0.5f, 111.25, 111.25 },
      { 0.25f, 0.5f, 45.1, 45.1 },
      { 0.5f, 0.0f, 111.25, 23.1382 },
      { 0.5f, 1.0f, 23.1382, 111.25 },
      { 0.3f, 0.4f, 23.05 + 0.4 * 88.2, 23.05 + 0.2 * 88.2 },
   };
   for (const Case &c : cases)
   {
      Flanger_Slot fs (c.position, 0.0f, 0.0f, c.lr, 1.0f);
      std::vector <float> left;
      std::vector <float> right;
      fs.impulse (left, right, 4 * N);
      EXPECT_NEAR (echo_at (left, c.lag_left).centre, c.lag_left, 1e-3) << c.position << " " << c.lr;
      EXPECT_NEAR (echo_at (right, c.lag_right).centre, c.lag_right, 1e-3) << c.position << " " << c.lr;
   }
}

// Each echo is the one before it times the feedback, which stops at 0.95.
TEST (Rurode_FX_Flanger, feedback_scales_each_echo_up_to_0_95)
{
   struct Case { float feedback; double ratio; };
   const Case cases [] = { { 1.0f, 0.95 }, { 0.95f, 0.95 }, { 0.5f, 0.5 }, { 0.0f, 0.0 } };
   for (const Case &c : cases)
   {
      Flanger_Slot fs (1.0f, c.feedback, 0.0f, 0.5f, 1.0f);
      std::vector <float> left;
      std::vector <float> right;
      fs.impulse (left, right, 5 * N);
      const double first = echo_at (left, 111.25).sum;
      EXPECT_NEAR (first, 1.0, 1e-3);
      EXPECT_NEAR (echo_at (left, 222.5).sum / first, c.ratio, 1e-5) << c.feedback;
      EXPECT_NEAR (echo_at (right, 222.5).sum / echo_at (right, 111.25).sum, c.ratio, 1e-5) << c.feedback;
   }
}

// The dry/wet glide moves 0.0001 per sample: a step of "Dry/Wet" from 0 to
// 1 takes about 10000 samples. With "Invert" a constant input comes back
// negated, so once the line is full the output 1 - 2w shows the glide w.
TEST (Rurode_FX_Flanger, dry_wet_0_to_1_takes_about_10000_samples)
{
   Flanger_Slot fs (0.5f, 0.0f, 1.0f, 0.5f, 0.0f);
   fs.s.set (F::P_DRY_WET, 1.0f);
   std::vector <float> left (12000, 1.0f);
   std::vector <float> right = left;
   fs.s.run (left, right);
   auto wet = [&left] (int k) { return (1.0 - left [k]) / 2.0; };
   EXPECT_NEAR (wet (99), 0.01, 1e-5);
   EXPECT_NEAR (wet (4999), 0.5, 2e-4);
   EXPECT_LT (wet (9900), 0.995);
   EXPECT_GT (wet (10100), 0.9995);
   EXPECT_EQ (left [11999], right [11999]);
}

// "Invert" flips the comb: at half wet, with no feedback, the tones that
// the plain comb doubles vanish and those it cancels come through.
TEST (Rurode_FX_Flanger, invert_puts_notches_where_the_plain_comb_has_peaks)
{
   const double lag = 111.25;
   struct Case { float invert; double freq; double gain; };
   const Case cases [] = {
      { 0.0f, RATE / lag, 1.0 },
      { 0.0f, 1.5 * RATE / lag, 0.0 },
      { 1.0f, RATE / lag, 0.0 },
      { 1.0f, 1.5 * RATE / lag, 1.0 },
   };
   for (const Case &c : cases)
   {
      Flanger_Slot fs (1.0f, 0.0f, c.invert, 0.5f, 0.5f);
      std::vector <float> left = velq_test::make_sine (22050, c.freq, RATE, 0.5);
      std::vector <float> right = left;
      fs.s.run (left, right);
      const double g = velq_test::goertzel (left.data () + 4410, 17640, c.freq, RATE) / 0.5;
      EXPECT_NEAR (g, c.gain, 0.01) << c.invert << " " << c.freq;
   }
}

// A new rate recomputes the delays and silences the lines, the feedback
// and the glide; the same rate changes nothing.
TEST (Rurode_FX_Flanger, a_new_rate_recomputes_the_delays_and_silences_the_lines)
{
   Flanger_Slot fs (0.0f, 0.9f, 0.0f, 0.5f, 1.0f);
   std::vector <float> left = velq_test::make_noise (8 * N, 41);
   std::vector <float> right = left;
   fs.s.run (left, right);
   fs.s.slot ().set_Samplerate (48000.0, 0);
   EXPECT_FLOAT_EQ (fs.s.engine <F> ().get_min_delay (), 24.0f);
   EXPECT_FLOAT_EQ (fs.s.engine <F> ().get_max_delay (), 120.0f);
   std::vector <float> silence_l (4000, 0.0f);
   std::vector <float> silence_r = silence_l;
   fs.s.run (silence_l, silence_r);
   EXPECT_EQ (silence_l, std::vector <float> (4000, 0.0f));
   EXPECT_EQ (silence_r, std::vector <float> (4000, 0.0f));
   fs.s.set (F::P_FEEDBACK, 0.0f);
   fs.s.run_silence (SETTLE_SLICES);
   fs.impulse (left, right, 2 * N);
   const double lag = 24.0 + 0.001 * 96.0 + 1.0;
   EXPECT_NEAR (echo_at (left, lag).centre, lag, 1e-3);

   EXPECT_TRUE (Classic_Slot::same_rate_keeps_running (TYPE_FLANGER, { 0.2f, 0.7f, 0.0f, 0.3f, 0.8f, 1.0f }));
}

// At rates where 2.5 ms would reach past the ring, the delays are held
// within it: every read stays inside the lines.
TEST (Rurode_FX_Flanger, delays_stay_within_the_ring_at_any_rate)
{
   for (const double rate : { 3.0e6, 1.0e7 })
   {
      Classic_Slot s (TYPE_FLANGER, rate);
      s.set_all ({ 1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f });
      const F &flg = s.engine <F> ();
      EXPECT_LT (flg.get_max_delay () + 1.0f, float (F::RING_LEN)) << rate;
      EXPECT_LE (flg.get_min_delay (), flg.get_max_delay ()) << rate;
      std::vector <float> left = velq_test::make_noise (4 * N, 44);
      std::vector <float> right = left;
      s.run (left, right);
      for (const float v : left)
      {
         ASSERT_TRUE (std::isfinite (v)) << rate;
      }
   }
}
