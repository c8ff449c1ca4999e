#include "mfx/dsp/ctrl/lfo/LfoModule.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

using mfx::dsp::ctrl::lfo::LfoModule;
using mfx::dsp::ctrl::lfo::OscInterface;

namespace
{

// A custom oscillator whose value is the number of samples it has been
// advanced (plus a step set by the test), so the module's hold and
// smoothing stages can be watched from outside.
class CountingOsc final : public OscInterface
{
public:
   double _count = 0;
   double _offset = 0;
   mutable int _nbr_reads = 0;
   double _sample_freq = 0;
   double _period = 0;
   bool _unipolar = false;

protected:
   void do_set_sample_freq (double sample_freq) override { _sample_freq = sample_freq; }
   void do_set_period (double per) override { _period = per; }
   void do_set_phase (double phase) override { _count = phase * 1000; }
   void do_set_chaos (double) override {}
   void do_set_phase_dist (double) override {}
   void do_set_phase_dist_offset (double) override {}
   void do_set_sign (bool) override {}
   void do_set_polarity (bool unipolar) override { _unipolar = unipolar; }
   void do_set_variation (int, double) override {}
   bool do_is_using_variation (int) const override { return false; }
   void do_tick (int nbr_spl) override { _count += nbr_spl; }
   double do_get_val () const override { ++ _nbr_reads; return _count + _offset; }
   double do_get_phase () const override { return std::fmod (_count / 1000, 1.0); }
   void do_clear_buffers () override {}
};

CountingOsc &install_counting_osc (LfoModule &lfo)
{
   auto osc_uptr = std::make_unique <CountingOsc> ();
   CountingOsc &osc = *osc_uptr;
   lfo.set_custom_osc (std::move (osc_uptr));
   lfo.set_type (LfoModule::Type_CUSTOM);
   return osc;
}

// Phase in [0, 1) from an arbitrary real.
double wrap (double p)
{
   return p - std::floor (p);
}

} // namespace

TEST (LfoModule, starts_as_a_one_second_sine_at_phase_0)
{
   LfoModule lfo;
   EXPECT_EQ (lfo.get_type (), LfoModule::Type_SINE);
   EXPECT_EQ (lfo.get_val (), 0.0);
   lfo.tick (11025);
   EXPECT_DOUBLE_EQ (lfo.get_phase (), 0.25);
   EXPECT_NEAR (lfo.get_val (), 1.0, 1e-6);
   lfo.set_sample_freq (48000);
   lfo.set_period (0.5);
   lfo.tick (12000);
   EXPECT_NEAR (lfo.get_phase (), 0.75, 1e-12);
   EXPECT_NEAR (lfo.get_val (), -1.0, 1e-6);
}

// The waveforms at chosen phases, read without advancing, as the curves are
// defined: y (p) bipolar; sign negates; polarity maps to 0 .. 1.
TEST (LfoModule, waveforms_sign_and_polarity)
{
   struct Case
   {
      LfoModule::Type type;
      double phase;
      double expected;
   };
   const Case cases [] =
   {
      { LfoModule::Type_SINE,      0.125,  std::sin (M_PI / 4) },
      { LfoModule::Type_SINE,      0.75,  -1.0 },
      { LfoModule::Type_TRIANGLE,  0.0,   -1.0 },
      { LfoModule::Type_TRIANGLE,  0.25,   0.0 },
      { LfoModule::Type_TRIANGLE,  0.5,    1.0 },
      { LfoModule::Type_SQUARE,    0.49,  -1.0 },
      { LfoModule::Type_SQUARE,    0.5,    1.0 },
      { LfoModule::Type_SAW,       0.0,   -1.0 },
      { LfoModule::Type_SAW,       0.75,   0.5 },
      { LfoModule::Type_PARABOLA,  0.0,   -1.0 },
      { LfoModule::Type_PARABOLA,  0.25,   0.5 },
      { LfoModule::Type_PARABOLA,  0.5,    1.0 },
      { LfoModule::Type_VARISLOPE, 0.25,  -0.5 },   // var0 = var1 = 0: rising saw
   };
   for (const Case &c : cases)
   {
      for (int mode = 0; mode < 4; ++mode)
      {
         const bool inv = (mode & 1) != 0;
         const bool unipolar = (mode & 2) != 0;
         SCOPED_TRACE (testing::Message () << "type " << c.type << " phase " << c.phase
                       << " inv " << inv << " unipolar " << unipolar);
         LfoModule lfo;
         lfo.set_sign (inv);
         lfo.set_polarity (unipolar);
         lfo.set_type (c.type);
         lfo.set_phase (c.phase);
         double y = inv ? -c.expected : c.expected;
         if (unipolar)
         {
            y = (y + 1) / 2;
         }
         EXPECT_NEAR (lfo.get_val (), y, (c.type == LfoModule::Type_SINE) ? 1.2e-3 : 1e-7);
      }
   }
}

TEST (LfoModule, varislope_variations)
{
   struct Case
   {
      double var0;
      double var1;
      double phase;
      double expected;
   };
   const Case cases [] =
   {
      { 0.3, 1.0, 0.0,    1.0 },   // rectangle of duty 0.3
      { 0.3, 1.0, 0.29,   1.0 },
      { 0.3, 1.0, 0.3,   -1.0 },
      { 0.3, 1.0, 0.99,  -1.0 },
      { 0.5, 0.0, 0.0,    1.0 },   // triangle falling to -1 at var0
      { 0.5, 0.0, 0.25,   0.0 },
      { 0.5, 0.0, 0.5,   -1.0 },
      { 0.5, 0.0, 0.75,   0.0 },
      { 0.25, 0.5, 0.125, 0.5 },   // half-way: ramps of half height with steps
      { 0.25, 0.5, 0.25, -1.0 },
      { 0.25, 0.5, 1.0,   0.0 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << c.var0 << " " << c.var1 << " at " << c.phase);
      LfoModule lfo;
      lfo.set_variation (0, c.var0);
      lfo.set_variation (1, c.var1);
      lfo.set_type (LfoModule::Type_VARISLOPE);
      lfo.set_phase (c.phase);
      EXPECT_NEAR (lfo.get_val (), c.expected, 1e-9);
   }
}

// The distortion moves phase `dist` (from the offset) to the middle of the
// cycle: a saw reads 0 there.
TEST (LfoModule, phase_distortion_moves_the_chosen_phase_to_the_middle)
{
   struct Case
   {
      double dist;
      double offset;
      double phase;
      double expected;   // saw value 2p' - 1
   };
   const Case cases [] =
   {
      { 0.25,    0.0,  0.25,   0.0 },
      { 0.25,    0.0,  0.125, -0.5 },
      { 0.25,    0.0,  0.625,  0.5 },
      { 0.8,     0.0,  0.8,    0.0 },
      { 0.25,    0.25, 0.5,    0.5 },    // counted from the offset
      { 0.25,    0.5,  0.75,  -1.0 },    // ... and wrapped
      { 0.25,    0.5,  0.25,  -1.0 / 3 },
      { 0.00001, 0.0,  0.0,    0.0 },    // the extreme ends
      { 0.99999, 0.0,  0.5,   -0.5 },
      { 0.49996, 0.0,  0.3,   -0.4 },    // inert around 0.5
      { 0.50004, 0.0,  0.3,   -0.4 },
      { 0.4999,  0.0,  0.3,   -0.39988 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << c.dist << " ofs " << c.offset << " at " << c.phase);
      LfoModule lfo;
      lfo.set_type (LfoModule::Type_SAW);
      lfo.set_phase_dist (c.dist);
      lfo.set_phase_dist_offset (c.offset);
      lfo.set_phase (c.phase);
      EXPECT_NEAR (lfo.get_val (), c.expected, 1e-5);
   }
}

// n phases, each taken for 1/256 of a period when var0 = 1: the phase
// offset at counter step k is k * 1/n (N-phase) or k * var1 (biphase).
TEST (LfoModule, n_phase_steps_through_its_phases)
{
   struct Case
   {
      LfoModule::Type type;
      double var1;
      int nbr_phases;
      double step_ofs;
   };
   const Case cases [] =
   {
      { LfoModule::Type_N_PHASE, 0.0,  2, 0.5 },
      { LfoModule::Type_N_PHASE, 0.5,  5, 0.2 },
      { LfoModule::Type_N_PHASE, 1.0,  8, 0.125 },
      { LfoModule::Type_BIPHASE, 0.7,  2, 0.7 },
      { LfoModule::Type_BIPHASE, 1.0,  2, 1.0 },
   };
   const double fs = 44100;
   const double per_step = fs / 256;   // samples per counter step
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << "type " << c.type << " var1 " << c.var1);
      LfoModule lfo;
      lfo.set_type (c.type);
      lfo.set_variation (0, 1.0);
      lfo.set_variation (1, c.var1);
      lfo.set_phase (0);
      const double phase_per_spl =
         ((c.type == LfoModule::Type_BIPHASE) ? 1.0 : 1.0 / c.nbr_phases) / fs;
      int pos = 0;
      for (int k = 0; k < 2 * c.nbr_phases; ++k)
      {
         const int mid = int ((k + 0.5) * per_step);
         lfo.tick (mid - pos);
         pos = mid;
         const double p = (k % c.nbr_phases) * c.step_ofs + pos * phase_per_spl;
         EXPECT_NEAR (lfo.get_val (), std::sin (2 * M_PI * p), 1.2e-3) << "step " << k;
      }
   }
}

TEST (LfoModule, noise_refreshes_every_64_samples_with_the_listed_filter)
{
   // First two uniform values from the generator at seed 1.
   std::minstd_rand ref (1);
   std::vector <double> raw;
   for (int i = 0; i < 2; ++i)
   {
      const double r1 = double (ref ());
      const double r2 = double (ref ());
      const double u = ((r2 - 1) * 2147483646.0 + (r1 - 1)) / (2147483646.0 * 2147483646.0);
      raw.push_back ((2 * u - 1) * 18.56);
   }
   const double coef = 0.00904;
   const double s1a = raw [0] * coef;
   const double s1b = s1a + (raw [1] - s1a) * coef;

   for (auto type : { LfoModule::Type_NOISE_FLT1, LfoModule::Type_NOISE_FLT2 })
   {
      SCOPED_TRACE (type);
      LfoModule lfo;
      lfo.set_type (type);
      const bool two = (type == LfoModule::Type_NOISE_FLT2);
      std::vector <double> at_refresh;
      double last = lfo.get_val ();
      EXPECT_EQ (last, 0.0);
      for (int s = 1; s <= 64 * 3; ++s)
      {
         lfo.tick (1);
         const double v = lfo.get_val ();
         if ((s % 64) == 0)
         {
            EXPECT_NE (v, last) << s;
            at_refresh.push_back (v);
         }
         else
         {
            EXPECT_EQ (v, last) << s;
         }
         last = v;
      }
      const double exp_a = two ? s1a * coef : s1a;
      const double exp_b = two ? (exp_a + (s1b - exp_a) * coef) : s1b;
      EXPECT_NEAR (at_refresh [0], exp_a, std::fabs (exp_a) * 2e-3);
      EXPECT_NEAR (at_refresh [1], exp_b, std::fabs (exp_b) * 2e-3);

      // Same sequence after a clear, also with blocks that straddle refreshes.
      lfo.clear_buffers ();
      EXPECT_EQ (lfo.get_val (), 0.0);
      lfo.tick (100);
      lfo.tick (28);
      EXPECT_EQ (lfo.get_val (), at_refresh [1]);
      lfo.tick (64);
      EXPECT_EQ (lfo.get_val (), at_refresh [2]);
   }
}

TEST (LfoModule, noise_refresh_interval_follows_the_sample_rate)
{
   for (auto [fs, interval] : { std::pair (48000.0, 64), std::pair (96000.0, 128), std::pair (192000.0, 256) })
   {
      SCOPED_TRACE (fs);
      LfoModule lfo;
      lfo.set_sample_freq (fs);
      lfo.set_type (LfoModule::Type_NOISE_FLT1);
      lfo.tick (interval - 1);
      EXPECT_EQ (lfo.get_val (), 0.0);
      lfo.tick (1);
      EXPECT_NE (lfo.get_val (), 0.0);
   }
}

// The held value is the oscillator's value at the last hold boundary before
// the block's end, as a per-sample hold would give, but the module reads the
// oscillator at most twice per block. Hold lengths are powers of two so that
// the boundaries fall on exact sample positions.
TEST (LfoModule, sample_and_hold_takes_the_value_at_the_last_boundary)
{
   struct Case
   {
      double ratio;   // hold length in periods; period 1 s at 64 Hz
      int block;
   };
   const Case cases [] = { { 0.125, 60 }, { 0.125, 64 }, { 0.125, 7 }, { 0.25, 37 }, { 2.0, 64 }, { 0.015625, 64 } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << "ratio " << c.ratio << " block " << c.block);
      LfoModule lfo;
      lfo.set_sample_freq (64);
      CountingOsc &osc = install_counting_osc (lfo);
      lfo.set_phase (0);
      lfo.set_snh (c.ratio);
      const double hold = c.ratio * 64;
      for (int b = 1; b <= 20; ++b)
      {
         osc._nbr_reads = 0;
         lfo.tick (c.block);
         EXPECT_LE (osc._nbr_reads, 2);
         const double total = double (b) * c.block;
         EXPECT_EQ (lfo.get_val (), std::floor (total / hold) * hold) << "block " << b;
      }
   }
}

// With a stage on, get_val reads a state; with both off, the oscillator.
TEST (LfoModule, hold_and_smoothing_switch_off_at_their_limits)
{
   struct Case
   {
      double snh;
      double smooth;
      bool follows;
   };
   const Case cases [] =
   {
      { 1e-6,   0.0,    true  },
      { 1.1e-6, 0.0,    false },
      { 0.0,    1e-9,   false },
      { 0.0,    0.0,    true  },
      { 0.0,   -1.0,    true  },
      { 0.5,    0.5,    false },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << "snh " << c.snh << " smooth " << c.smooth);
      LfoModule lfo;
      CountingOsc &osc = install_counting_osc (lfo);
      lfo.set_phase (0);
      lfo.set_snh (c.snh);
      lfo.set_smooth (c.smooth);
      lfo.tick (1000);
      osc._offset = 0.25;   // the oscillator moves without a tick
      if (c.follows)
      {
         EXPECT_EQ (lfo.get_val (), 1000.25);
      }
      else
      {
         EXPECT_LE (lfo.get_val (), 1000.0);
      }
   }
}

// A step from 0 to 1 through the three poles: after one block of n samples
// each pole has moved by g = 1 - c^n, so the output is g^3.
TEST (LfoModule, smoothing_pole_uses_the_fast_exponential)
{
   LfoModule lfo;
   CountingOsc &osc = install_counting_osc (lfo);
   osc._count = 0;
   lfo.set_smooth (0.5);
   EXPECT_EQ (lfo.get_val (), 0.0);
   osc._offset = 1;
   const int n = 1024;
   osc._count = -n;   // the oscillator reads 1 after the block
   lfo.tick (n);
   const double g = std::cbrt (lfo.get_val ());
   const double c = std::pow (1 - g, 1.0 / n);
   EXPECT_NEAR (c, 0.999594, 1e-6);
   EXPECT_GT (std::fabs (c - 0.999578), 1e-5);
}

// Chaos: with steps the unwrapped phase offset only turns at whole cycles;
// bumps turn half-way. Below 1/256 nothing happens.
TEST (LfoModule, chaos_below_one_step_does_nothing_and_full_chaos_only_steps)
{
   struct Result
   {
      double max_abs_ofs = 0;
      int integer_turns = 0;
      int fractional_turns = 0;
   };
   auto run = [] (double chaos) {
      LfoModule lfo;
      lfo.set_period (0.01);
      lfo.set_chaos (chaos);
      Result res;
      double ofs = 0;
      double prev_delta = 0;
      double plain = 0;
      double prev_raw = 0;
      for (int s = 0; s < 441 * 300; ++s)
      {
         lfo.tick (1);
         plain = wrap (plain + 1 / 441.0);
         const double raw = wrap (lfo.get_phase () - plain + 0.5) - 0.5;
         double d = raw - prev_raw;
         d -= std::nearbyint (d);
         prev_raw = raw;
         if (std::fabs (d) > 1e-12)
         {
            if (prev_delta != 0 && (d > 0) != (prev_delta > 0))
            {
               const bool at_integer = std::fabs (ofs - std::nearbyint (ofs)) < 1e-6;
               ++ (at_integer ? res.integer_turns : res.fractional_turns);
            }
            prev_delta = d;
         }
         ofs += d;
         res.max_abs_ofs = std::max (res.max_abs_ofs, std::fabs (ofs));
      }
      return res;
   };

   const Result none = run (1.0 / 256 - 1e-6);
   EXPECT_LT (none.max_abs_ofs, 1e-9);

   const Result steps = run (1.0);
   EXPECT_EQ (steps.fractional_turns, 0);
   EXPECT_GT (steps.integer_turns, 10);
   EXPECT_GE (steps.max_abs_ofs, 1.0);

   const Result mixed = run (0.5);
   EXPECT_GT (mixed.fractional_turns, 10);
}

TEST (LfoModule, set_type_keeps_phase_and_settings)
{
   LfoModule lfo;
   lfo.set_polarity (true);
   lfo.tick (4410);
   lfo.set_type (LfoModule::Type_SAW);
   EXPECT_DOUBLE_EQ (lfo.get_phase (), 0.1);
   EXPECT_NEAR (lfo.get_val (), 0.1, 1e-12);   // unipolar saw

   // The same type again changes nothing: a noise keeps its value.
   lfo.set_type (LfoModule::Type_NOISE_FLT1);
   lfo.tick (64);
   const double v = lfo.get_val ();
   ASSERT_NE (v, 0.0);
   lfo.set_type (LfoModule::Type_NOISE_FLT1);
   EXPECT_EQ (lfo.get_val (), v);
}

// A type without an oscillator behind it used to dereference a null
// custom oscillator; now it is ignored.
TEST (LfoModule, a_type_without_oscillator_is_ignored)
{
   LfoModule lfo;
   lfo.set_type (LfoModule::Type_TRIANGLE);
   lfo.tick (1000);
   const double phase = lfo.get_phase ();
   const double val = lfo.get_val ();
   for (int t : { int (LfoModule::Type_CUSTOM), -1, 11, 1000 })
   {
      lfo.set_type (LfoModule::Type (t));
      EXPECT_EQ (lfo.get_type (), LfoModule::Type_TRIANGLE) << t;
      EXPECT_EQ (lfo.get_phase (), phase);
      EXPECT_EQ (lfo.get_val (), val);
   }

   // Once installed, the custom type takes the module's settings and phase.
   lfo.set_sample_freq (48000);
   CountingOsc &osc = install_counting_osc (lfo);
   EXPECT_EQ (lfo.get_type (), LfoModule::Type_CUSTOM);
   EXPECT_EQ (osc._sample_freq, 48000.0);
   EXPECT_EQ (osc._period, 1.0);
   EXPECT_DOUBLE_EQ (osc._count, phase * 1000);
   lfo.set_type (LfoModule::Type_SINE);
   EXPECT_EQ (lfo.get_type (), LfoModule::Type_SINE);
}

TEST (LfoModule, nothing_allocates_after_construction)
{
   LfoModule lfo;
   lfo.set_custom_osc (std::make_unique <CountingOsc> ());
   velq_test::AllocationCounter counter;
   lfo.set_sample_freq (48000);
   lfo.set_snh (0.1);
   lfo.set_smooth (0.2);
   lfo.set_chaos (0.7);
   for (int t = 0; t <= LfoModule::Type_CUSTOM; ++t)
   {
      lfo.set_type (LfoModule::Type (t));
      lfo.set_variation (0, 0.3);
      lfo.set_phase_dist (0.2);
      for (int b = 0; b < 100; ++b)
      {
         lfo.tick (64);
         lfo.get_val ();
      }
      lfo.clear_buffers ();
   }
   EXPECT_EQ (counter.count (), 0u);
}
