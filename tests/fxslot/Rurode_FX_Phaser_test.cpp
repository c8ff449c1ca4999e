#include "fxslot/Rurode_FX_Phaser.h"

#include "Classic_Slot.h"
#include "fxslot/FX_Param_Values.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using velq_test::Classic_Slot;
using P = Rurode_FX_Phaser;

constexpr int TYPE_PHASER = 4;
constexpr int N = 64;
// Slices after which the dry/wet glide (0.0001 per sample) has reached 1.
constexpr int SETTLE_SLICES = 160;

// A slot switched on whose dry/wet glide has settled on the target.
struct Phaser_Slot
{
   Phaser_Slot (float position, float feedback, float lr, float dry_wet, double rate = 44100.0)
   : s (TYPE_PHASER, rate)
   {
      s.set_all ({ position, feedback, lr, dry_wet, 1.0f });
      s.run_silence (SETTLE_SLICES);
   }

   P &phaser () { return s.engine <P> (); }

   Classic_Slot s;
};

// The stages' coefficient for a corner d (a fraction of half the rate).
float coef (double d)
{
   return float ((1.0 - d) / (1.0 + d));
}

// |H| at freq of an impulse response: the tone probe reads 2/len of it.
double response (const std::vector <float> &ir, double freq, double rate)
{
   return velq_test::goertzel (ir, freq, rate) * double (ir.size ()) / 2.0;
}

} // namespace

// "Position" sweeps the corner d from 50 / (r / 2) to 5000 / (r / 2); "L/R"
// off centre moves the channels apart, each held to the sweep's ends.
TEST (Rurode_FX_Phaser, position_and_lr_set_the_stage_coefficients)
{
   const double lo = 50.0 / 22050.0;
   const double hi = 5000.0 / 22050.0;
   struct Case { float position; float lr; double d_left; double d_right; };
   const Case cases [] = {
      { 0.0f, 0.5f, lo, lo },
      { 1.0f, 0.5f, hi, hi },
      { 0.25f, 0.5f, lo + 0.25 * (hi - lo), lo + 0.25 * (hi - lo) },
      { 0.5f, 0.0f, hi, lo },
      { 0.5f, 1.0f, lo, hi },
   };
   for (const Case &c : cases)
   {
      Phaser_Slot ps (c.position, 0.5f, c.lr, 1.0f);
      EXPECT_FLOAT_EQ (ps.phaser ().get_coef (0), coef (c.d_left)) << c.position << " " << c.lr;
      EXPECT_FLOAT_EQ (ps.phaser ().get_coef (1), coef (c.d_right)) << c.position << " " << c.lr;
   }
}

// Fully wet and without feedback, input plus six all-passes of corner d
// cancel where each stage turns the phase by pi/6, pi/2 and 5 pi/6:
// tan(pi f / rate) = d tan(pi/12), d, d tan(5 pi/12), and add up between.
// The corners are numbers fixed at construction, so after a re-rate from
// 44.1 to 88.2 kHz the whole sweep lies an octave higher (100 to 10000 Hz
// nominal), where a phaser built at 88.2 kHz keeps 50 to 5000 Hz.
TEST (Rurode_FX_Phaser, notches_follow_the_corner_and_keep_it_across_a_re_rate)
{
   struct Case { double built; double rate; float position; double corner_hz; };
   const Case cases [] = {
      { 44100.0, 44100.0, 0.0f, 50.0 },
      { 44100.0, 44100.0, 1.0f, 5000.0 },
      { 44100.0, 88200.0, 0.0f, 50.0 },
      { 44100.0, 88200.0, 1.0f, 5000.0 },
      { 88200.0, 88200.0, 1.0f, 5000.0 },
   };
   for (const Case &c : cases)
   {
      Phaser_Slot ps (c.position, 0.0f, 0.5f, 1.0f, c.built);
      if (c.rate != c.built)
      {
         ps.s.chain ().prepare (c.rate, 0);
         EXPECT_FLOAT_EQ (ps.phaser ().get_min_corner (), float (50.0 / (c.built / 2.0)));
         EXPECT_FLOAT_EQ (ps.phaser ().get_max_corner (), float (5000.0 / (c.built / 2.0)));
      }
      std::vector <float> ir = velq_test::make_impulse (32768);
      std::vector <float> right = ir;
      ps.s.run (ir, right);
      const double d = c.corner_hz / (c.built / 2.0);
      auto freq = [&c, d] (double stage_turn)
      {
         return c.rate / M_PI * std::atan (d * std::tan (stage_turn / 2.0));
      };
      for (const double notch : { M_PI / 6.0, M_PI / 2.0, 5.0 * M_PI / 6.0 })
      {
         EXPECT_LT (response (ir, freq (notch), c.rate), 0.01) << c.built << " " << c.rate << " " << c.position << " " << notch;
      }
      for (const double peak : { M_PI / 3.0, 2.0 * M_PI / 3.0 })
      {
         EXPECT_GT (response (ir, freq (peak), c.rate), 1.99) << c.built << " " << c.rate << " " << c.position << " " << peak;
      }
   }
}

// "Feedback" stops at 0.9.
TEST (Rurode_FX_Phaser, feedback_above_0_9_acts_as_0_9)
{
   const std::vector <float> in = velq_test::make_noise (16 * N, 51, 0.5f);
   auto run = [&in] (float feedback)
   {
      Phaser_Slot ps (0.6f, feedback, 0.3f, 0.8f);
      std::vector <float> left = in;
      std::vector <float> right = in;
      ps.s.run (left, right);
      left.insert (left.end (), right.begin (), right.end ());
      return left;
   };
   const std::vector <float> at_0_9 = run (0.9f);
   EXPECT_EQ (run (1.0f), at_0_9);
   EXPECT_NE (run (0.85f), at_0_9);
}

// A settled "Dry/Wet" of 0 gives the input unchanged.
TEST (Rurode_FX_Phaser, dry_wet_0_gives_the_input)
{
   Phaser_Slot ps (0.4f, 0.7f, 0.2f, 0.0f);
   const std::vector <float> in = velq_test::make_noise (8 * N, 52, 0.5f);
   std::vector <float> left = in;
   std::vector <float> right = in;
   ps.s.run (left, right);
   EXPECT_EQ (left, in);
   EXPECT_EQ (right, in);
}

// Below a rate of 2000 Hz the engine leaves its slices unchanged.
TEST (Rurode_FX_Phaser, below_2000_hz_slices_pass_unchanged)
{
   P phaser (44100.0);
   phaser.set_Samplerate (1000.0, 0);
   float values [5][N + 1] {};
   values [P::P_DRY_WET][0] = 1.0f;
   values [P::P_ON][0] = 1.0f;
   FX_Param_Values params [5];
   for (int i = 0; i < 5; ++i)
   {
      params [i] = FX_Param_Values { values [i], 0 };
   }
   const std::vector <float> in = velq_test::make_noise (N, 53, 0.5f);
   std::vector <float> left = in;
   std::vector <float> right = in;
   for (int slice = 0; slice < 4; ++slice)
   {
      phaser.filter_Phaser (left.data (), right.data (), params, N);
   }
   EXPECT_EQ (left, in);
   EXPECT_EQ (right, in);
}
