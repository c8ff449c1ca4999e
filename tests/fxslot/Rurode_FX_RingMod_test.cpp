/*
 * Checks a ring modulator engine at two levels. The first tests draw single wave frames directly
 * from an engine and compare samples with closed formulas, and others check its pitch conversion
 * and the release of its oscillator objects. The rest run the engine inside a slot: they set
 * parameters, usually let the fades settle with a listen call, then pass buffers that are
 * overwritten in place and measured. Between runs they also read the engine's own gains and loop
 * state, so the order of runs matters: each one advances oscillators and fades.
 */
#include "Classic_Slot.h"

#include "fxslot/FLUX_Loop.h"
#include "fxslot/Rurode_FX_RingMod.h"
#include "modulation/fast_Bezier.h"
#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{

constexpr int LEN = Frame_for_ring::LEN;

// The table is built once for the suite, while each test gets a fresh ring. The ring takes the
// pointer when the fixture object is constructed, which comes after SetUpTestSuite, so it is set
// by then.
class RingFrames : public testing::Test
{
protected:
   static void SetUpTestSuite () { _table = new fast_Bezier (); }
   static void TearDownTestSuite () { delete _table; _table = nullptr; }

   Frame_for_ring draw (int shape)
   {
      Frame_for_ring f;
      // NaN equals nothing, so a sample that the shape fails to write cannot pass a comparison by
      // value.
      std::fill (f.data, f.data + LEN, std::numeric_limits <float>::quiet_NaN ());
      _ring.Init_Frame_To_Basic_Shape (&f, shape);
      return f;
   }

   static fast_Bezier *_table;
   Rurode_FX_RingMod _ring { 44100.0, _table };
};

fast_Bezier *RingFrames::_table = nullptr;

double s (double multiple, int k)
{
   // multiple counts half cycles per frame: 2 is one full sine, and s (2, 256) = sin (pi / 2) = 1
   // in a frame of 1024.
   return std::sin (multiple * M_PI * k / LEN);
}

TEST_F (RingFrames, WorkedSamples)
{
   struct Case { int shape; int k; double expected; double tol; };
   // This is 1 - 2 sqrt (1 - x^2) at x = 1023/1024, about 0.9116; the next line takes x = 511/512,
   // about 0.8751. The root is steep close to x = 1 and magnifies rounding in x, hence the wider
   // tolerance of 1e-5 for these two.
   const double q_end = 1 - 2 * std::sqrt (1 - (1023.0 / 1024) * (1023.0 / 1024));
   const double q_end_32 = 1 - 2 * std::sqrt (1 - (511.0 / 512) * (511.0 / 512));
   // A tolerance of 0 marks values that float holds exactly. Shape 4 climbs by 1/256 per sample to
   // 1 at 512 and is then mirrored: at 1023, 2 - (-1 + 3.99609375) = -0.99609375. For curve 13, x
   // = 0.29297 gives y = 0.2709, u = -0.4581 and u |u| = -0.2099.
   const Case cases [] =
   {
      { 0, 256, 1, 1e-6 },
      { 0, 700, s (2, 700), 1e-6 },
      { 1, 0, -0.875, 1e-6 },                    // u = 1/2: 2/16 - 1
      { 1, 256, 1, 1e-6 },
      { 2, 0, 2 * std::pow (0.5, 0.25) - 1, 1e-6 },
      { 2, 768, -1, 1e-6 },
      { 4, 0, -1, 0 },
      { 4, 512, 1, 0 },
      { 4, 1023, 2 - (-1 + 1023.0 / 256), 0 },
      { 5, 256, 2 * std::pow (0.5, 4) - 1, 1e-6 },
      { 7, 0, -1, 0 },
      { 7, 1023, 1 - 1.0 / 512, 0 },
      { 8, 0, 1, 0 },                            // 2x^2 - 1
      { 8, 512, -1, 0 },
      { 9, 512, 2 * std::pow (0.5, 0.25) - 1, 1e-6 },
      { 26, 0, -1, 0 },
      { 26, 1023, q_end, 1e-5 },
      { 27, 0, -1, 0 },
      { 28, 0, 1, 0 },                           // 2 sqrt |-1| - 1
      { 32, 512, -1, 0 },                        // x = -1, half a frame on
      { 32, 511, q_end_32, 1e-5 },
      { 35, 0, -1, 0 },
      { 35, 512, 1, 0 },
      { 37, 512, 1, 0 },
      { 38, 300, s (2, 300) * s (1, 300) * s (1, 300), 1e-6 },
      { 39, 123, s (4, 123) * s (2, 123) * s (1, 123), 1e-6 },
      { 41, 100, s (2, 100) * s (3, 100) * s (3, 100), 1e-6 },
      { 43, 640, s (3, 640) * s (4, 640) * s (4, 640), 1e-6 },
      { 45, 901, s (7, 901) * s (3, 901) * s (1, 901), 1e-6 },
      { 46, 700, s (8, 700) * s (3, 700) * s (1, 700), 1e-6 },
      // Curve 13's first segment is straight from (0, 0.49832) to
      // (0.622841, 0.01489); at x = 300/1024, u = 2y - 1, frame = u |u|.
      { 13, 300, -0.20991, 2e-3 },
      { 10, 0, 0, 1e-6 },
   };
   for (const Case &c : cases)
   {
      const auto f = draw (c.shape);
      EXPECT_NEAR (f.data [c.k], c.expected, c.tol) << "shape " << c.shape << " k " << c.k;
   }
}

TEST_F (RingFrames, PulsesAndSilence)
{
   // Number of leading samples at -1 for shapes 18 to 24. It halves from 512 to 16 but then drops
   // to 4, so the last width does not follow from the shape number by halving.
   const int low [7] = { 512, 256, 128, 64, 32, 16, 4 };
   for (int shape = 18; shape <= 24; ++shape)
   {
      const auto f = draw (shape);
      const int n = low [shape - 18];
      for (int k = 0; k < LEN; ++k)
      {
         ASSERT_EQ (f.data [k], (k < n) ? -1.0f : 1.0f) << shape << " " << k;
      }
   }
   for (int shape : { 3, 53 })
   {
      const auto f = draw (shape);
      EXPECT_TRUE (std::all_of (f.data, f.data + LEN, [] (float v) { return v == 0.0f; })) << shape;
   }
}

TEST_F (RingFrames, RepeatedShapesAreIdentical)
{
   for (auto pair : { std::make_pair (26, 29), std::make_pair (27, 30) })
   {
      const auto a = draw (pair.first);
      const auto b = draw (pair.second);
      EXPECT_TRUE (std::equal (a.data, a.data + LEN, b.data)) << pair.first;
   }
}

TEST_F (RingFrames, UnusedNumbersLeaveTheFrame)
{
   // draw () is no use here, as its NaN fill would never compare equal. The ramp gives every
   // sample its own value, exact in float, so a moved sample shows up as well as an overwritten
   // one.
   for (int shape : { 47, 50, 52, 54, 1000, -1 })
   {
      Frame_for_ring f;
      for (int k = 0; k < LEN; ++k)
      {
         f.data [k] = float (k);
      }
      _ring.Init_Frame_To_Basic_Shape (&f, shape);
      for (int k = 0; k < LEN; ++k)
      {
         ASSERT_EQ (f.data [k], float (k)) << shape;
      }
   }
}

TEST_F (RingFrames, NoiseIsBoundedAndReproducible)
{
   // The two draws on one ring differ because its noise sequence runs on. A second ring starts the
   // sequence afresh, so its first draw must equal the first draw here; an extra draw before this
   // line would break that.
   const auto a = draw (25);
   const auto b = draw (25);
   Rurode_FX_RingMod other (44100.0, _table);
   Frame_for_ring c;
   other.Init_Frame_To_Basic_Shape (&c, 25);
   EXPECT_TRUE (std::equal (a.data, a.data + LEN, c.data));
   EXPECT_FALSE (std::equal (a.data, a.data + LEN, b.data));
   std::set <float> distinct (a.data, a.data + LEN);
   EXPECT_GT (distinct.size (), 900u);
   for (float v : a.data)
   {
      ASSERT_GE (v, -1.0f);
      ASSERT_LT (v, 1.0f);
   }
}

// Every oscillator's frame is one full, bounded, audible cycle.
TEST_F (RingFrames, EveryOscillatorFrameIsABoundedCycle)
{
   // A set drops duplicates, so its size equals NBR_OSC only if every oscillator has a shape of
   // its own.
   std::set <int> shapes (Rurode_FX_RingMod::OSC_BASIC_SHAPE, Rurode_FX_RingMod::OSC_BASIC_SHAPE + Rurode_FX_RingMod::NBR_OSC);
   EXPECT_EQ (shapes.size (), size_t (Rurode_FX_RingMod::NBR_OSC));
   for (int shape = 0; shape <= 46; ++shape)
   {
      const auto f = draw (shape);
      const auto mm = std::minmax_element (f.data, f.data + LEN);
      EXPECT_GE (*mm.first, -1.0f) << shape;
      EXPECT_LE (*mm.second, 1.0f) << shape;
      // Only shapes that an oscillator uses must have a swing; shape 3, for one, is silent by
      // design of the test above.
      if (shapes.count (shape) != 0)
      {
         EXPECT_GT (*mm.second - *mm.first, 0.5f) << shape;
      }
   }
}

TEST (Rurode_FX_RingMod, DeleteOscIsSafeOnEmptyFullAndRepeated)
{
   fast_Bezier table;
   Rurode_FX_RingMod ring (44100.0, &table);
   for (int chn = 0; chn < 2; ++chn)
   {
      for (int i = 0; i < Rurode_FX_RingMod::NBR_OSC; ++i)
      {
         ASSERT_NE (ring.OSC_Interp [chn] [i], nullptr);
         ASSERT_NE (ring.OSC_Wavetable [chn] [i], nullptr);
         ASSERT_NE (ring.OSC_Resampler [chn] [i], nullptr);
      }
   }
   ring.delete_OSC ();
   for (int chn = 0; chn < 2; ++chn)
   {
      for (int i = 0; i < Rurode_FX_RingMod::NBR_OSC; ++i)
      {
         EXPECT_EQ (ring.OSC_Interp [chn] [i], nullptr);
         EXPECT_EQ (ring.OSC_Wavetable [chn] [i], nullptr);
         EXPECT_EQ (ring.OSC_Resampler [chn] [i], nullptr);
      }
   }
   // The second call meets only null pointers and must leave them alone.
   ring.delete_OSC ();

   // The destructor releases what is still there, partly emptied or not.
   Rurode_FX_RingMod owner (44100.0, &table);
   delete owner.OSC_Resampler [1] [7];
   // Without this null the destructor would delete the same resampler a second time.
   owner.OSC_Resampler [1] [7] = nullptr;
}

using velq_test::Classic_Slot;
using RM = Rurode_FX_RingMod;

constexpr double RATE = 44100.0;

// Parameter value from 0 to 1 for a mode from 0 to 6; osc_value does the same for oscillators 0 to
// 38.
float mode_value (int mode) { return float (mode) / 6.0f; }
float osc_value (int osc) { return float (osc) / 38.0f; }

TEST (Rurode_FX_RingMod, LogPitchTableAndOctaveLaw)
{
   fast_Bezier table;
   const RM ring (RATE, &table);
   struct Entry { int k; double value; };
   // Entry k holds 65536 log2 (k / 40): 40 gives 0, 80 gives one octave or 65536, and 1 gives
   // -348778. Entry 0, where the logarithm has no value, is a fixed -36000, so the table does not
   // rise from its first entry to its second.
   for (const Entry &e : { Entry { 0, -36000 }, Entry { 1, -348778 }, Entry { 40, 0 }, Entry { 80, 65536 }, Entry { 4079, 437261 } })
   {
      EXPECT_EQ (ring.get_Log_Pitch (e.k), e.value) << e.k;
   }
   // A frame increment q plays 65536 log2 (q) above the table's own rate,
   // through the table below 100 and the logarithm above.
   for (double q : { 0.5, 1.0, 2.0, 3.3, 10.2168, 99.9, 100.0, 150.0, 1023.0 * 1.125 })
   {
      EXPECT_NEAR (double (ring.get_Resampler_Pitch (q)), 65536 * std::log2 (q), 2.0) << q;
   }
   EXPECT_NEAR (ring.get_Increment (440.0), 440.0 / RATE * 1024, 1e-5);
   // The increment is held between 0.01 and 1023: 1 MHz would give about 23220 and 0.001 Hz about
   // 0.00002. The lower limit is a float constant, hence the cast in the next check.
   EXPECT_EQ (ring.get_Increment (1.0e6), 1023.0);
   EXPECT_EQ (ring.get_Increment (0.001), double (0.01f));
}

// A slot of type 7 with "Dry/Wet" 1 in the given mode, its fades settled
// on silence.
struct Ring_Slot : Classic_Slot
{
   explicit Ring_Slot (int mode, double rate = RATE)
   :  Classic_Slot (7, rate)
   {
      // This body only sets parameters and runs no audio, so tests that need settled fades call
      // listen first. Note 69 is A at 440 Hz, and 127 is the top of the note range.
      set (RM::P_MODULATION, mode_value (mode));
      set (RM::P_DRY_WET, 1.0f);
      set (RM::P_NOTE, 69.0f / 127.0f);
   }

   RM &ring () { return engine <RM> (); }
   FLUX_Loop &loop () { return ring ().use_Loop (); }
};

TEST (Rurode_FX_RingMod, OscillatorModesSoundAtTheNotePitch)
{
   struct Case { int mode; float lr; double left_hz; double right_hz; };
   const Case cases [] =
   {
      { RM::MODE_OSC, 0.5f, 440.0, 440.0 },
      { RM::MODE_OSC, 0.0f, 440.0 * 1.125, 440.0 / 1.125 },
      { RM::MODE_OSC, 1.0f, 440.0 / 1.125, 440.0 * 1.125 },
      { RM::MODE_OSC_12, 0.5f, 220.0, 220.0 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.mode * 10 + int (c.lr * 2));
      Ring_Slot s (c.mode);
      s.set (RM::P_LR, c.lr);
      // Lets the fades pass first, as a changing level would spoil the peak check. The constant
      // 0.3 that follows is an input without any pitch, so the measured frequency can only come
      // from the oscillator.
      s.listen (4096);
      std::vector <float> l (8192, 0.3f);
      std::vector <float> r (8192, 0.3f);
      s.run (l, r);
      EXPECT_NEAR (velq_test::zero_crossing_frequency (l.data (), 8192, RATE), c.left_hz, c.left_hz * 1e-4);
      EXPECT_NEAR (velq_test::zero_crossing_frequency (r.data (), 8192, RATE), c.right_hz, c.right_hz * 1e-4);
      // Half of a full-scale sine, whatever the input.
      EXPECT_NEAR (velq_test::peak (l), 0.5, 0.001);
      EXPECT_NEAR (velq_test::peak (r), 0.5, 0.001);
   }
}

TEST (Rurode_FX_RingMod, RingMultipliesTheInputByTheOscillator)
{
   // Both modes run the same bank: ring = input x mix, oscillator = mix / 2.
   Ring_Slot ring (RM::MODE_RING);
   Ring_Slot osc (RM::MODE_OSC);
   for (Ring_Slot *s : { &ring, &osc })
   {
      s->set (RM::P_OSC, osc_value (21));   // a saw
   }
   auto in = velq_test::make_sine (4096, 1000.0, RATE, 0.8);
   auto l1 = in;
   auto r1 = in;
   auto l2 = in;
   auto r2 = in;
   ring.run (l1, r1);
   osc.run (l2, r2);
   for (size_t k = 256; k < in.size (); ++k)
   {
      // Exact equality is possible because doubling a float loses nothing and so undoes the
      // halving in the oscillator mode. It also needs both slots to have run the same number of
      // samples, which keeps their oscillators in phase.
      ASSERT_EQ (l1 [k], in [k] * (2.0f * l2 [k])) << k;
      ASSERT_EQ (r1 [k], in [k] * (2.0f * r2 [k])) << k;
   }
   // Guards against two silent outputs, which would pass the loop above.
   EXPECT_GT (velq_test::peak (l2), 0.4);
}

// The gains of the fade-in and fade-out ramps of a slice of 64.
float ramp (int k, bool in)
{
   float g = in ? 0.0f : 1.0f;
   for (int i = 0; i <= k; ++i)
   {
      // The step comes before the value is used, so fading in runs from 1/64 to 1 and fading out
      // from 63/64 to 0. Since 1/64 is exact in float, the ends are exact too.
      g = in ? g + 1.0f / 64 : g - 1.0f / 64;
   }
   return g;
}

// Runs twins through `slices` slices of a 300 Hz sine; the first follows the
// modes given per slice, each reference stays in one mode.
TEST (Rurode_FX_RingMod, ModeChangeFadesTheOldModeOutThenTheNewIn)
{
   const int n = Classic_Slot::N;
   struct Case { const char *what; std::vector <int> modes; std::vector <char> expect; };
   // Per slice: 'R' ring, 'O' oscillator, '-' ring fading out, '+' ring
   // fading in, '<' oscillator fading in.
   const Case cases [] =
   {
      { "ring to oscillator", { 1, 1, 1, 1, 5, 5, 5 }, { 'R', 'R', 'R', 'R', '-', '<', 'O' } },
      { "back within a slice", { 1, 1, 1, 1, 5, 1, 1, 5, 5, 5 }, { 'R', 'R', 'R', 'R', '-', '+', 'R', '-', '<', 'O' } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Ring_Slot a (RM::MODE_RING);
      Ring_Slot ring (RM::MODE_RING);
      Ring_Slot osc (RM::MODE_OSC);
      const auto in = velq_test::make_sine (int (c.modes.size ()) * n, 300.0, RATE, 0.7);
      // Past the first slice's fade-in and the 200-sample On fade.
      for (Ring_Slot *s : { &a, &ring, &osc })
      {
         s->listen (4 * n);
      }
      for (size_t i = 0; i < c.modes.size (); ++i)
      {
         a.set (RM::P_MODULATION, mode_value (c.modes [i]));
         std::vector <float> la (in.begin () + long (i) * n, in.begin () + long (i + 1) * n);
         std::vector <float> ra = la;
         std::vector <float> lr = la;
         std::vector <float> rr = la;
         std::vector <float> lo = la;
         std::vector <float> ro = la;
         a.run (la, ra);
         // Both references run in every slice, even when the slice is compared with only one of
         // them, so that their oscillators stay in step with the switching slot.
         ring.run (lr, rr);
         osc.run (lo, ro);
         for (int k = 0; k < n; ++k)
         {
            float expected = 0;
            switch (c.expect [i])
            {
            case 'R': expected = lr [k]; break;
            case 'O': expected = lo [k]; break;
            case '-': expected = lr [k] * ramp (k, false); break;
            case '+': expected = lr [k] * ramp (k, true); break;
            default: expected = lo [k] * ramp (k, true); break;
            }
            ASSERT_NEAR (la [k], expected, 1e-6) << "slice " << i << " sample " << k;
         }
         if (c.expect [i] == '-')
         {
            // The old mode must reach exactly 0 on the slice's last sample, so the next mode can
            // start from silence without a jump.
            EXPECT_EQ (la [n - 1], 0.0f);
         }
      }
   }
}

TEST (Rurode_FX_RingMod, WaveformChangeCrossfadesOver20ms)
{
   Ring_Slot s (RM::MODE_OSC);
   s.set (RM::P_OSC, osc_value (3));
   s.listen (1024);
   RM &ring = s.ring ();
   ASSERT_EQ (ring.get_Osc_Gain (3), 1.0f);

   // Gain change per sample of a 20 ms fade: 1 / (0.02 x 44100) = 1/882. After 5 slices, 320
   // samples, the new gain is 0.363 and the old one 0.637; 64 samples back again leave 0.290 and
   // 0.710.
   const double step = 50.0 / RATE;
   s.set (RM::P_OSC, osc_value (4));
   s.listen (5 * 64);
   EXPECT_NEAR (ring.get_Osc_Gain (4), 320 * step, 1e-4);
   EXPECT_NEAR (ring.get_Osc_Gain (3), 1 - 320 * step, 1e-4);
   // Back within 20 ms: each moves on from where it was.
   s.set (RM::P_OSC, osc_value (3));
   s.listen (64);
   EXPECT_NEAR (ring.get_Osc_Gain (4), 256 * step, 1e-4);
   EXPECT_NEAR (ring.get_Osc_Gain (3), 1 - 256 * step, 1e-4);
   // The selection changes at once, while oscillator 4 is still heard fading out.
   EXPECT_TRUE (ring.is_Osc_Selected (3));
   EXPECT_FALSE (ring.is_Osc_Selected (4));
   s.listen (1024);
   EXPECT_EQ (ring.get_Osc_Gain (4), 0.0f);
   EXPECT_EQ (ring.get_Osc_Gain (3), 1.0f);
}

TEST (Rurode_FX_RingMod, FluxModeLoopsTheInputAtTheNotePitch)
{
   Ring_Slot s (RM::MODE_FLUX);
   auto l = velq_test::make_sine (4096, 440.0, RATE, 0.6);
   auto r = l;
   s.run (l, r);
   // Silent before any trigger, once the slot has faded in.
   EXPECT_EQ (velq_test::peak (std::vector <float> (l.begin () + 256, l.end ())), 0.0);

   // The start phase continues the sine where the first 4096 samples ended, so the input has no
   // jump between the two runs.
   auto l2 = velq_test::make_sine (64, 440.0, RATE, 0.6, 2 * M_PI * 440.0 * 4096 / RATE);
   auto r2 = l2;
   s.trigger (10, 1);
   s.run (l2, r2);
   ASSERT_TRUE (s.loop ().ready [1]);
   // One period of 440 Hz is 100.23 samples, so 200 is two periods, about 0.2 percent short; the
   // pitch check below allows 0.5 percent. This run is only 64 samples long, so the loop must
   // include input heard before the trigger.
   EXPECT_EQ (s.loop ().len [1], 200);

   // After the 20 ms crossfade the loop sounds at the note's pitch, and an
   // octave up with the note.
   for (const double hz : { 440.0, 880.0 })
   {
      s.set (RM::P_NOTE, float (hz == 440.0 ? 69 : 81) / 127.0f);
      const auto out = s.listen (8192);
      // Skips 2048 samples, well over the 882 of the crossfade, so the old sound is gone before
      // pitch and peak are measured.
      const std::vector <float> tail (out.begin () + 2048, out.end ());
      EXPECT_NEAR (velq_test::zero_crossing_frequency (tail.data (), int (tail.size ()), RATE), hz, hz * 0.005);
      EXPECT_NEAR (velq_test::peak (tail), 0.6, 0.02);
   }
}

TEST (Rurode_FX_RingMod, ConstantVolumeZeroSilencesAndRecordsNothing)
{
   for (int mode : { RM::MODE_RING, RM::MODE_FLUX, RM::MODE_OSC })
   {
      SCOPED_TRACE (mode);
      Ring_Slot s (mode);
      s.set (RM::P_VOLUME, 0.0f);
      s.trigger (0, 1);
      s.listen (256);
      std::vector <float> l (640, 0.5f);
      std::vector <float> r (640, 0.5f);
      s.run (l, r);
      EXPECT_EQ (velq_test::peak (l), 0.0);
      // Silence alone could come from scaling by 0. The untouched write position and the gain
      // still at 0 after 896 samples, longer than a whole 882-sample fade, show that recording and
      // oscillator fades do not advance at all.
      EXPECT_EQ (s.loop ().write_pos, 0);
      EXPECT_FALSE (s.loop ().ready [1]);
      EXPECT_EQ (s.ring ().get_Osc_Gain (0), 0.0f);
   }
}

} // namespace
