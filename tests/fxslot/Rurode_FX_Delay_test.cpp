#include "fxslot/Rurode_FX_Delay.h"

#include "Classic_Slot.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

bool lines_silent (Rurode_FX_Delay &dly)
{
   const int64_t n = dly.get_line_len () + 2;
   return    std::all_of (dly.get_line_left (), dly.get_line_left () + n, [] (float v) { return v == 0.0f; })
          && std::all_of (dly.get_line_right (), dly.get_line_right () + n, [] (float v) { return v == 0.0f; });
}

} // namespace

// Eight seconds and ten samples when built, exactly eight seconds after a
// rate change, two spare floats, silent from the start and again after
// every rate change.
TEST (Rurode_FX_Delay, lines_hold_eight_seconds_and_are_replaced_on_a_rate_change)
{
   Rurode_FX_Delay dly (44100);
   EXPECT_EQ (dly.get_line_len (), 352810);
   EXPECT_EQ (dly.get_line_len_flt (), 352810.0f);
   EXPECT_EQ (dly.get_max_time (), 8.0);
   EXPECT_TRUE (lines_silent (dly));

   std::fill (dly.get_line_left (), dly.get_line_left () + dly.get_line_len () + 2, 0.5f);
   std::fill (dly.get_line_right (), dly.get_line_right () + dly.get_line_len () + 2, -0.5f);
   dly.set_Samplerate (96000, 0);
   EXPECT_EQ (dly.get_sample_rate (), 96000.0);
   EXPECT_EQ (dly.get_line_len (), 768000);
   EXPECT_TRUE (lines_silent (dly));

   dly.set_Samplerate (44100, 0);
   EXPECT_EQ (dly.get_line_len (), 352800);
   EXPECT_EQ (dly.get_line_len_flt (), 352800.0f);
   EXPECT_TRUE (lines_silent (dly));
}

namespace
{

using velq_test::Classic_Slot;
using D = Rurode_FX_Delay;
using velq_test::Echo;
using velq_test::echo_at;

constexpr int TYPE_DELAY = 0;

// A delay slot, faded in, with the given settings.
struct Delay_Slot
{
   Delay_Slot (float time, float feedback, float dry_wet, float send, float lr, double rate = 44100.0)
   : s (TYPE_DELAY, rate)
   {
      s.set_all ({ time, feedback, dry_wet, send, lr, 1.0f });
      s.run_silence (4);
   }

   D &dly () { return s.engine <D> (); }

   // The response of both channels to a click at the first sample.
   void click (int len, std::vector <float> &left, std::vector <float> &right)
   {
      left = velq_test::make_impulse (len);
      right = left;
      s.run (left, right);
   }

   Classic_Slot s;
};

double peak_outside (const std::vector <float> &x, double t, int half_width = 10)
{
   double p = 0;
   for (int k = 0; k < int (x.size ()); ++k)
   {
      if (std::abs (k - t) > half_width)
      {
         p = std::max (p, double (std::abs (x [k])));
      }
   }
   return p;
}

} // namespace

// Through a slot the line is eight seconds long (the rate change after
// construction drops the margin): "Time" 1 is 352790 samples at 44.1 kHz.
// The delay is Time^4 of that and at least 10 samples; "L/R" off centre
// halves one side's time value, a sixteenth of its delay.
TEST (Rurode_FX_Delay, a_click_comes_back_after_the_fourth_power_of_time)
{
   struct Case { float time; float lr; double left; double right; };
   const Case cases [] = {
      { 0.5f, 0.5f, 22049.375, 22049.375 },
      { 0.0f, 0.5f, 10.0, 10.0 },
      { 0.5f, 0.0f, 22049.375 / 16, 22049.375 },
      { 0.5f, 1.0f, 22049.375, 22049.375 / 16 },
      { 1.0f, 0.5f, 352790.0, 352790.0 },
   };
   for (const Case &c : cases)
   {
      Delay_Slot d (c.time, 0.0f, 1.0f, 1.0f, c.lr);
      EXPECT_EQ (d.dly ().get_line_len (), 352800);
      std::vector <float> left;
      std::vector <float> right;
      d.click (int (std::max (c.left, c.right)) + 300, left, right);
      for (const auto &ch : { std::make_pair (&left, c.left), std::make_pair (&right, c.right) })
      {
         const Echo e = echo_at (*ch.first, ch.second);
         EXPECT_NEAR (e.sum, 1.0, 1e-5) << c.time << " " << c.lr;
         EXPECT_NEAR (e.centre, ch.second, 1e-4) << c.time << " " << c.lr;
         EXPECT_LT (peak_outside (*ch.first, ch.second), 1e-6) << c.time << " " << c.lr;
      }
   }
}

// "L/R" off centre also turns that side's feedback f into f^2 + 2f(1 - f)
// at the ends: 0.5 becomes 0.75. Each echo is the one before times the
// feedback.
TEST (Rurode_FX_Delay, lr_raises_the_feedback_of_the_shorter_side)
{
   struct Case { float lr; double fb_left; double fb_right; };
   const Case cases [] = {
      { 0.0f, 0.75, 0.5 },
      { 0.5f, 0.5, 0.5 },
      { 1.0f, 0.5, 0.75 },
   };
   // Time 0.2: 0.0016 x 352790 samples, a sixteenth of that on the short side.
   const double t_long = 0.0016 * 352790.0;
   const double t_short = 0.0001 * 352790.0;
   for (const Case &c : cases)
   {
      Delay_Slot d (0.2f, 0.5f, 1.0f, 1.0f, c.lr);
      std::vector <float> left;
      std::vector <float> right;
      d.click (2000, left, right);
      const double t_left = (c.lr < 0.5f) ? t_short : t_long;
      const double t_right = (c.lr > 0.5f) ? t_short : t_long;
      for (int m = 1; m <= 2; ++m)
      {
         EXPECT_NEAR (echo_at (left, (m + 1) * t_left).sum / echo_at (left, m * t_left).sum, c.fb_left, 1e-5) << c.lr;
         EXPECT_NEAR (echo_at (right, (m + 1) * t_right).sum / echo_at (right, m * t_right).sum, c.fb_right, 1e-5) << c.lr;
      }
   }
}

// Feedback and Dry/Wet glide by at most 4.41 / rate per sample: a jump of
// Feedback from 0 to 1 takes 10000 samples at 44.1 kHz.
TEST (Rurode_FX_Delay, feedback_from_0_to_1_takes_10000_samples)
{
   Delay_Slot d (0.5f, 0.0f, 1.0f, 1.0f, 0.5f);
   d.s.set (D::P_FEEDBACK, 1.0f);
   d.s.run_silence (156);   // 9984 samples
   // 0.9984, give or take the rounding of 9984 single-precision steps
   EXPECT_NEAR (d.dly ().get_feedback_left (), 0.9984f, 1e-4f);
   EXPECT_NEAR (d.dly ().get_feedback_right (), 0.9984f, 1e-4f);
   d.s.run_silence (1);
   EXPECT_NEAR (d.dly ().get_feedback_left (), 1.0f, 1e-5f);
   EXPECT_NEAR (d.dly ().get_feedback_right (), 1.0f, 1e-5f);
}

// A jump from the shortest to the longest time would read past the line:
// the time starts at the line's end and settles on its target next.
TEST (Rurode_FX_Delay, a_jump_to_the_longest_time_starts_at_the_line_end)
{
   Delay_Slot d (0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
   EXPECT_EQ (d.dly ().get_time_left (), 10.0f);
   d.s.set (D::P_TIME, 1.0f);
   d.s.run_silence (1);
   EXPECT_EQ (d.dly ().get_time_left (), 352800.0f);
   EXPECT_EQ (d.dly ().get_time_right (), 352800.0f);
   d.s.run_silence (1);
   EXPECT_NEAR (d.dly ().get_time_left (), 352790.0f, 0.05f);
   EXPECT_NEAR (d.dly ().get_time_right (), 352790.0f, 0.05f);
}

// Dry/Wet 0.5 keeps both at full level; below it the echo fades, above it
// the dry signal does.
TEST (Rurode_FX_Delay, dry_wet_law)
{
   struct Case { float dw; float dry; float wet; };
   const Case cases [] = {
      { 0.0f, 1.0f, 0.0f },
      { 0.25f, 1.0f, 0.5f },
      { 0.5f, 1.0f, 1.0f },
      { 0.75f, 0.5f, 1.0f },
      { 1.0f, 0.0f, 1.0f },
   };
   for (const Case &c : cases)
   {
      Delay_Slot d (0.0f, 0.0f, c.dw, 1.0f, 0.5f);
      std::vector <float> left;
      std::vector <float> right;
      d.click (64, left, right);
      EXPECT_FLOAT_EQ (left [0], c.dry) << c.dw;
      EXPECT_FLOAT_EQ (left [10], c.wet) << c.dw;
      EXPECT_FLOAT_EQ (right [0], c.dry) << c.dw;
      EXPECT_FLOAT_EQ (right [10], c.wet) << c.dw;
   }
}

// Switched off, the output is the input after 200 samples; then the lines
// are cleared 8192 samples per slice (44 chunks for a 352800-sample line)
// while the audio passes untouched.
TEST (Rurode_FX_Delay, faded_out_the_lines_are_cleared_chunk_by_chunk)
{
   Delay_Slot d (0.5f, 0.5f, 0.5f, 1.0f, 0.5f);
   D &dly = d.dly ();
   const int64_t len = dly.get_line_len ();
   std::fill (dly.get_line_left (), dly.get_line_left () + len, 0.25f);
   std::fill (dly.get_line_right (), dly.get_line_right () + len, 0.25f);

   d.s.set (D::P_ON, 0.0f);
   const std::vector <float> in = velq_test::make_noise (4 * 64, 3, 0.5f);
   std::vector <float> left = in;
   std::vector <float> right = in;
   d.s.run (left, right);
   for (int k = 201; k < 4 * 64; ++k)
   {
      ASSERT_EQ (left [k], in [k]) << k;
      ASSERT_EQ (right [k], in [k]) << k;
   }
   EXPECT_TRUE (dly.is_clear_pending ());
   EXPECT_EQ (dly.get_line_left () [8191], 0.0f);
   EXPECT_EQ (dly.get_line_left () [8192], 0.25f);

   for (int slice = 1; slice <= 43; ++slice)
   {
      EXPECT_EQ (dly.get_line_right () [len - 1], 0.25f) << slice;
      std::vector <float> l (in.begin (), in.begin () + 64);
      std::vector <float> r = l;
      d.s.run (l, r);
      ASSERT_EQ (l, std::vector <float> (in.begin (), in.begin () + 64));
      ASSERT_EQ (r, l);
      EXPECT_EQ (dly.get_line_left () [std::min <int64_t> (8192 * (slice + 1), len) - 1], 0.0f) << slice;
   }
   EXPECT_EQ (dly.get_line_right () [len - 1], 0.0f);
   EXPECT_TRUE (dly.is_clear_pending ());
   d.s.run_silence (1);
   EXPECT_FALSE (dly.is_clear_pending ());
   EXPECT_TRUE (std::all_of (dly.get_line_left (), dly.get_line_left () + len, [] (float v) { return v == 0.0f; }));
}

// Switched on again before the clear is done, the rest is cleared at once:
// no old echo comes back.
TEST (Rurode_FX_Delay, switched_on_again_it_replays_no_old_echo)
{
   // The read lies far beyond the chunks cleared so far.
   Delay_Slot d (0.8f, 0.5f, 1.0f, 1.0f, 0.5f);
   D &dly = d.dly ();
   const int64_t len = dly.get_line_len ();
   std::fill (dly.get_line_left (), dly.get_line_left () + len, 0.25f);
   std::fill (dly.get_line_right (), dly.get_line_right () + len, 0.25f);
   d.s.set (D::P_ON, 0.0f);
   d.s.run_silence (10);
   ASSERT_TRUE (dly.is_clear_pending ());

   d.s.set (D::P_ON, 1.0f);
   d.s.run_silence (1);
   EXPECT_FALSE (dly.is_clear_pending ());
   std::vector <float> left (4410, 0.0f);
   std::vector <float> right (4410, 0.0f);
   d.s.run (left, right);
   EXPECT_EQ (velq_test::peak (left), 0.0);
   EXPECT_EQ (velq_test::peak (right), 0.0);
}

// The slot's buffer clearing silences the lines at once and leaves the
// position, the glides and the fade where they were.
TEST (Rurode_FX_Delay, clear_buffers_silences_the_lines_only)
{
   Delay_Slot d (0.3f, 0.4f, 0.6f, 1.0f, 0.2f);
   std::vector <float> left = velq_test::make_noise (100, 5);
   std::vector <float> right = left;
   d.s.set (D::P_ON, 0.0f);
   d.s.run (left, right, 50);   // half way through the fade-out
   D &dly = d.dly ();
   const int32_t w = dly.get_write_index ();
   const float times [2] = { dly.get_time_left (), dly.get_time_right () };
   const float fdbk [2] = { dly.get_feedback_left (), dly.get_feedback_right () };
   const float dw = dly.get_dry_wet ();
   const float fade = dly.get_fade ();
   ASSERT_GT (fade, 0.0f);
   ASSERT_LT (fade, 1.0f);

   d.s.slot ().Clear_Buffers ();
   EXPECT_TRUE (lines_silent (dly));
   EXPECT_EQ (dly.get_write_index (), w);
   EXPECT_EQ (dly.get_time_left (), times [0]);
   EXPECT_EQ (dly.get_time_right (), times [1]);
   EXPECT_EQ (dly.get_feedback_left (), fdbk [0]);
   EXPECT_EQ (dly.get_feedback_right (), fdbk [1]);
   EXPECT_EQ (dly.get_dry_wet (), dw);
   EXPECT_EQ (dly.get_fade (), fade);
}

// At 48 kHz the longest delay is 383990 samples.
TEST (Rurode_FX_Delay, the_longest_time_follows_the_rate)
{
   Delay_Slot d (1.0f, 0.0f, 1.0f, 1.0f, 0.5f, 48000.0);
   EXPECT_EQ (d.dly ().get_line_len (), 384000);
   EXPECT_EQ (d.dly ().get_time_left (), 383990.0f);
   EXPECT_EQ (d.dly ().get_time_right (), 383990.0f);
}
