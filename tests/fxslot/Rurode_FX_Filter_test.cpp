#include "fxslot/Rurode_FX_Filter.h"

#include "Classic_Slot.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using velq_test::Classic_Slot;
using F = Rurode_FX_Filter;

constexpr int TYPE_FILTER = 1;
constexpr int N = 64;

struct Filter_Slot
{
   Filter_Slot (float cutoff, float resonance, float type, float lr, float dry_wet, double rate = 44100.0)
   : s (TYPE_FILTER, rate)
   {
      s.set_all ({ cutoff, resonance, type, lr, dry_wet, 1.0f });
      s.run_silence (4);
   }

   F &flt () { return s.engine <F> (); }

   Classic_Slot s;
};

struct State
{
   float low;
   float band;
   float high;
   float f;
   float q;

   explicit State (const FilterInt &fi) : low (fi.low), band (fi.band), high (fi.high), f (fi.f), q (fi.q) {}
   bool operator == (const State &o) const
   {
      return low == o.low && band == o.band && high == o.high && f == o.f && q == o.q;
   }
};

} // namespace

// Cutoff spans 9 .. 2900 Hz; "L/R" off centre moves the two sides apart
// by the same amount, the lower one floored at 9.2891 Hz. The filter then
// keeps at least 41 Hz. Resonance 0 .. 1 becomes 0.0001 .. 0.95.
TEST (Rurode_FX_Filter, cutoffs_and_resonance_handed_to_the_filters)
{
   struct Case { float cutoff; float lr; float res; float hz_left; float hz_right; float r; };
   const Case cases [] = {
      { 0.0f, 0.5f, 0.0f, 9.0f, 9.0f, 0.0001f },
      { 1.0f, 0.5f, 1.0f, 2900.0f, 2900.0f, 0.95f },
      { 0.5f, 0.0f, 0.5f, 2900.0f, 9.2891f, 0.475f },
      { 0.5f, 1.0f, 0.5f, 9.2891f, 2900.0f, 0.475f },
      { 0.25f, 0.4f, 0.5f, 0.35f * 2891.0f + 9.0f, 0.15f * 2891.0f + 9.0f, 0.475f },
   };
   for (const Case &c : cases)
   {
      Filter_Slot fs (c.cutoff, c.res, 0.0f, c.lr, 1.0f);
      const FilterInt &fl = fs.flt ().get_filter_left ();
      const FilterInt &fr = fs.flt ().get_filter_right ();
      EXPECT_FLOAT_EQ (fl.arg_cutoff, c.hz_left) << c.cutoff << " " << c.lr;
      EXPECT_FLOAT_EQ (fr.arg_cutoff, c.hz_right) << c.cutoff << " " << c.lr;
      EXPECT_FLOAT_EQ (fl.arg_resonance, c.r) << c.cutoff << " " << c.lr;
      EXPECT_FLOAT_EQ (fr.arg_resonance, c.r) << c.cutoff << " " << c.lr;
      EXPECT_GE (fl.cutoff, 41.0f);
      EXPECT_GE (fr.cutoff, 41.0f);
   }
}

// At the highest cutoff the low-pass keeps 1 kHz and takes a 10 kHz tone
// down by more than 12 dB; the high-pass does the reverse.
TEST (Rurode_FX_Filter, low_pass_and_high_pass_by_type)
{
   const double rate = 44100.0;
   struct Case { float cutoff; float type; double low_hz; double high_hz; double min_ratio_db; };
   const Case cases [] = {
      { 1.0f, 0.0f, 1000.0, 10000.0, 12.0 },    // low-pass: 1 kHz over 10 kHz
      { 0.0f, 1.0f, 2000.0, 20.0, 12.0 },       // high-pass at 41 Hz: 2 kHz over 20 Hz
   };
   for (const Case &c : cases)
   {
      double level [2];
      const double freqs [2] = { c.low_hz, c.high_hz };
      for (int i = 0; i < 2; ++i)
      {
         Filter_Slot fs (c.cutoff, 0.0f, c.type, 0.5f, 1.0f);
         std::vector <float> left = velq_test::make_sine (44100, freqs [i], rate, 0.5);
         std::vector <float> right = left;
         fs.s.run (left, right);
         // The second half, after the filter has settled.
         level [i] = velq_test::goertzel (left.data () + 22050, 22050, freqs [i], rate);
         EXPECT_NEAR (velq_test::goertzel (right.data () + 22050, 22050, freqs [i], rate), level [i], 1e-4);
      }
      EXPECT_GT (velq_test::to_db (level [0] / level [1]), c.min_ratio_db) << c.cutoff << " " << c.type;
   }
}

// A constant Dry/Wet of 0 stops the slice before anything: the buffers,
// the fade and the filters' state stay as they were.
TEST (Rurode_FX_Filter, dry_wet_0_leaves_everything_untouched)
{
   Filter_Slot fs (0.3f, 0.7f, 0.2f, 0.5f, 1.0f);
   std::vector <float> left = velq_test::make_noise (N * 3, 11);
   std::vector <float> right = left;
   fs.s.set (F::P_ON, 0.0f);
   fs.s.run (left, right);    // the fade-out is under way
   const float fade = fs.flt ().get_fade ();
   ASSERT_GT (fade, 0.0f);
   const State sl (fs.flt ().get_filter_left ());
   const State sr (fs.flt ().get_filter_right ());

   fs.s.set (F::P_DRY_WET, 0.0f);
   const std::vector <float> in = velq_test::make_noise (N, 12);
   left = in;
   right = in;
   fs.s.run (left, right);
   EXPECT_EQ (left, in);
   EXPECT_EQ (right, in);
   EXPECT_EQ (fs.flt ().get_fade (), fade);
   EXPECT_TRUE (State (fs.flt ().get_filter_left ()) == sl);
   EXPECT_TRUE (State (fs.flt ().get_filter_right ()) == sr);
}

// Dry/Wet is a linear crossfade: at 0.5, half the input and half the
// filtered signal.
TEST (Rurode_FX_Filter, dry_wet_is_a_linear_crossfade)
{
   const std::vector <float> in = velq_test::make_noise (N * 8, 13, 0.5f);
   std::vector <float> wet_l = in;
   std::vector <float> wet_r = in;
   Filter_Slot full (0.4f, 0.3f, 0.6f, 0.5f, 1.0f);
   full.s.run (wet_l, wet_r);
   std::vector <float> half_l = in;
   std::vector <float> half_r = in;
   Filter_Slot half (0.4f, 0.3f, 0.6f, 0.5f, 0.5f);
   half.s.run (half_l, half_r);
   for (size_t k = 0; k < in.size (); ++k)
   {
      ASSERT_NEAR (half_l [k], 0.5f * in [k] + 0.5f * wet_l [k], 1e-6f) << k;
   }
}

// Re-rating to the same rate keeps the filters running; a new rate gives
// them a fresh start.
TEST (Rurode_FX_Filter, only_a_new_rate_restarts_the_filters)
{
   Filter_Slot fs (0.3f, 0.7f, 0.2f, 0.5f, 1.0f);
   std::vector <float> left = velq_test::make_noise (N, 14);
   std::vector <float> right = left;
   fs.s.run (left, right);
   const State sl (fs.flt ().get_filter_left ());
   ASSERT_NE (sl.low, 0.0f);

   fs.s.chain ().prepare (44100.0, 7);   // a latency change re-rates at the same rate
   EXPECT_EQ (fs.s.slot ().get_Latency (), 7);
   EXPECT_TRUE (State (fs.flt ().get_filter_left ()) == sl);

   fs.s.chain ().prepare (48000.0, 7);
   EXPECT_EQ (fs.flt ().get_sample_rate (), 48000.0);
   const FilterInt fresh;
   EXPECT_TRUE (State (fs.flt ().get_filter_left ()) == State (fresh));
   EXPECT_TRUE (State (fs.flt ().get_filter_right ()) == State (fresh));
}
