#include "Classic_Slot.h"

#include "fxslot/FLUX_Loop.h"
#include "fxslot/Rurode_FX_Flux.h"
#include "fxslot/Rurode_FX_RingMod.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using velq_test::Classic_Slot;
using FL = Rurode_FX_Flux;

constexpr double RATE = 44100.0;

double note_hz (double note) { return 13.75 * std::pow (2.0, (note - 9.0) / 12.0); }

float trigs_value (int index) { return float (index) / 13.0f; }

// A flux slot at Dry/Wet 1 whose loop is cut by "Points" flags, playing
// note 69 (440 Hz).
struct Flux_Slot : Classic_Slot
{
   Flux_Slot ()
   :  Classic_Slot (11, RATE)
   {
      set (FL::P_TRIGS, 1.0f);
      set (FL::P_DRY_WET, 1.0f);
      set (FL::P_NOTE, 69.0f / 127.0f);
   }

   FL &flux () { return engine <FL> (); }
   FLUX_Loop &loop () { return flux ().use_Loop (); }
};

TEST (Rurode_FX_Flux, TrigsChoicesSelectTheirFlags)
{
   struct Case { float value; int32_t mask; };
   const Case cases [] =
   {
      { 0.0f, 0 }, { trigs_value (1), 0x4 }, { trigs_value (7), 0x100 }, { trigs_value (12), 0x2000 },
      { 1.0f, 0x1 }, { std::numeric_limits <float>::quiet_NaN (), 0 }
   };
   for (const Case &c : cases)
   {
      EXPECT_EQ (FL::TAVO_TRIG_RESULT [FL::get_Trigs_Index (c.value)], c.mask) << c.value;
   }

   // "2" ignores a "Points" flag and cuts at its own.
   Flux_Slot s;
   s.set (FL::P_TRIGS, trigs_value (1));
   s.listen (640);
   s.trigger (5, 0x1);
   s.listen (64);
   EXPECT_FALSE (s.loop ().ready [1]);
   s.trigger (5, 0x4);
   s.listen (64);
   EXPECT_TRUE (s.loop ().ready [1]);
}

TEST (Rurode_FX_Flux, FlagCutsTheLoopAtItsSampleWithThatSamplesPitch)
{
   Flux_Slot s;
   // Every input frame carries its own number.
   std::vector <float> l (4096);
   for (size_t k = 0; k < l.size (); ++k)
   {
      l [k] = float (k) / 4096.0f;
   }
   auto r = l;
   s.run (l, r);

   // Pitch 0.75 (1760 Hz) except at sample 20, 0.5 (440 Hz).
   std::vector <float> pitch (65, 0.75f);
   pitch [20] = 0.5f;
   s.chain ().set_per_sample (FL::P_PITCH, pitch);
   std::vector <float> l2 (64);
   for (size_t k = 0; k < 64; ++k)
   {
      l2 [k] = float (4096 + k) / 4096.0f;
   }
   auto r2 = l2;
   s.trigger (20, 0x1);
   s.run (l2, r2);

   FLUX_Loop &loop = s.loop ();
   ASSERT_TRUE (loop.ready [1]);
   EXPECT_EQ (loop.len [1], 200);                       // 440 Hz: two periods
   EXPECT_DOUBLE_EQ (s.flux ().get_Held_Frequency (), 440.0);
   // It ends len + 20 frames before the slice's end, no alignment.
   const int64_t first = 4096 + 64 - 2 * 200 - 20;
   EXPECT_EQ (loop.slot [1] [0] [0], float (first) / 4096.0f);
   EXPECT_EQ (loop.slot [1] [0] [150], float (first + 150) / 4096.0f);
}

TEST (Rurode_FX_Flux, VolumeNormalisesTheLoopPeak)
{
   struct Case { float amplitude; float volume; double out_peak; };
   const Case cases [] =
   {
      { 0.25f, 1.0f, 1.0 },        // g = 4
      { 2.0f, 1.0f, 1.0 },         // half level
      { 0.25f, 0.0f, 0.25 },       // as captured
      { 0.25f, 0.5f, 0.625 },      // g = 0.5 + 0.5 x 4
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.amplitude * 10 + c.volume);
      Flux_Slot s;
      s.set (FL::P_VOLUME, c.volume);
      auto l = velq_test::make_sine (4096, 440.0, RATE, c.amplitude);
      auto r = l;
      s.run (l, r);
      auto l2 = velq_test::make_sine (64, 440.0, RATE, c.amplitude, 2 * M_PI * 440.0 * 4096 / RATE);
      auto r2 = l2;
      s.trigger (0, 0x1);
      s.run (l2, r2);
      const float loop_peak = s.flux ().use_Loop ().peak [1];
      EXPECT_NEAR (loop_peak, c.amplitude, c.amplitude * 0.001);
      s.listen (1024);                              // past the slot switch
      const auto out = s.listen (4096);
      EXPECT_NEAR (velq_test::peak (out), c.out_peak * loop_peak / c.amplitude, c.out_peak * 0.002);
   }
}

TEST (Rurode_FX_Flux, ScaleHoldsTheFrequencyUntilTheReleaseFlag)
{
   Flux_Slot s;
   s.set (FL::P_NOTE, 60.0f / 127.0f);
   s.set (FL::P_SCALE, 1.0f);                           // "Chromat"
   s.set (FL::P_PITCH, 0.5f);
   s.listen (64);
   EXPECT_DOUBLE_EQ (s.flux ().get_Held_Frequency (), note_hz (60));
   for (float p : { 0.52f, 0.55f, 0.6f })
   {
      s.set (FL::P_PITCH, p);
      s.listen (64);
      EXPECT_DOUBLE_EQ (s.flux ().get_Held_Frequency (), note_hz (60)) << p;
   }
   s.trigger (33, Rurode_FX_Flux::HOLD_RELEASE_BIT);
   s.listen (64);
   EXPECT_NEAR (s.flux ().get_Held_Frequency (), note_hz (60 + 58 - 48), 1e-9);   // 0.6 x 96 = 57.6 -> 58

   // Without a scale the frequency follows every slice.
   s.set (FL::P_SCALE, 0.0f);
   s.set (FL::P_PITCH, 0.625f);
   s.listen (64);
   EXPECT_NEAR (s.flux ().get_Held_Frequency (), note_hz (72), 1e-9);
}

TEST (Rurode_FX_Flux, FirstSliceFadesIn)
{
   // Noise alone on silence: two slots draw the same noise, one starting
   // with a slice of one frame, which its start fade leaves whole.
   Flux_Slot a;
   Flux_Slot b;
   for (Flux_Slot *s : { &a, &b })
   {
      s->set (FL::P_VARIZ, 1.0f);
   }
   const auto out_a = a.listen (64);
   std::vector <float> out_b = b.listen (1);
   const auto rest = b.listen (63);
   out_b.insert (out_b.end (), rest.begin (), rest.end ());
   float g = 0;
   for (int k = 0; k < 64; ++k)
   {
      g += 1.0f / 64;
      EXPECT_NEAR (out_a [size_t (k)], out_b [size_t (k)] * g, 1e-7) << k;
   }
   EXPECT_GT (velq_test::peak (out_b), 0.1);
   const auto later_a = a.listen (64);
   const auto later_b = b.listen (64);
   EXPECT_EQ (later_a, later_b);
}

// Both loop types share these rules; the On fade, empty slices, single bad
// parameters and plain allocation checks are those of every classic slot.
class Loop_Types : public testing::TestWithParam <int>
{
protected:
   int type () const { return GetParam (); }
   int dry_wet () const { return (type () == 7) ? int (Rurode_FX_RingMod::P_DRY_WET) : int (FL::P_DRY_WET); }
   int on () const { return (type () == 7) ? int (Rurode_FX_RingMod::P_ON) : int (FL::P_ON); }

   static FLUX_Loop &loop (Classic_Slot &s)
   {
      if (s.slot ().get_Effect_Type () == 7)
      {
         return s.engine <Rurode_FX_RingMod> ().use_Loop ();
      }
      return s.engine <FL> ().use_Loop ();
   }

   static float fade (Classic_Slot &s)
   {
      if (s.slot ().get_Effect_Type () == 7)
      {
         return s.engine <Rurode_FX_RingMod> ().get_Fade ();
      }
      return s.engine <FL> ().get_Fade ();
   }
};

// Type 7 runs "OFF" and counts as off from its second slice; type 11 adds
// the silence of its untriggered loop.
TEST_P (Loop_Types, DefaultsReturnToTheInput)
{
   Classic_Slot s (type ());
   const auto in = velq_test::make_sine (1024, 300.0, RATE, 0.5);
   auto l = in;
   auto r = in;
   s.run (l, r);
   for (size_t k = (type () == 7) ? 200 : 0; k < in.size (); ++k)
   {
      ASSERT_NEAR (l [k], in [k], 1e-6) << k;
   }
}

TEST_P (Loop_Types, ConstantDryWetZeroChangesNothing)
{
   Classic_Slot s (type ());
   s.set (dry_wet (), 1.0f);
   s.set (Rurode_FX_RingMod::P_VARIZ, 0.5f);            // index 3 in both
   if (type () == 7)
   {
      s.set (Rurode_FX_RingMod::P_MODULATION, 5.0f / 6.0f);
   }
   s.run_silence (2);
   const float f = fade (s);
   ASSERT_GT (f, 0.0f);
   ASSERT_LT (f, 1.0f);

   std::vector <float> l (64);
   std::vector <float> r (64);
   for (int k = 0; k < 64; ++k)
   {
      l [size_t (k)] = float (k);
      r [size_t (k)] = -float (k);
   }
   const auto in_l = l;
   const auto in_r = r;
   s.set (dry_wet (), 0.0f);
   s.set (on (), 0.0f);                                  // would fade out
   s.run (l, r);
   EXPECT_EQ (l, in_l);
   EXPECT_EQ (r, in_r);
   EXPECT_EQ (fade (s), f);
}

// Index 5 at 0.5 is "FLUX" in type 7 and "Trigs" "16" in type 11.
void run_sane (Classic_Slot &s, std::vector <float> &l, std::vector <float> &r)
{
   for (int p = 0; p < 11; ++p)
   {
      s.set (p, 0.5f);
   }
   s.set (s.slot ().get_Effect_Type () == 7 ? int (Rurode_FX_RingMod::P_ON) : int (FL::P_ON), 1.0f);
   s.trigger (3, 0xFFFF);
   s.run (l, r);
}

// Every parameter bad at once, through every mode of type 7 and with
// triggers, between two loops played with sane values: the second still
// sounds finite and bounded.
TEST_P (Loop_Types, NonFiniteParametersLeaveTheEngineSound)
{
   const float bad [] = { std::numeric_limits <float>::quiet_NaN (), std::numeric_limits <float>::infinity (),
                          -std::numeric_limits <float>::infinity () };
   for (float v : bad)
   {
      SCOPED_TRACE (v);
      Classic_Slot s (type ());
      auto l = velq_test::make_sine (4096, 300.0, RATE, 0.5);
      auto r = l;
      run_sane (s, l, r);
      ASSERT_TRUE (loop (s).ready [1]);

      for (int p = 0; p < 11; ++p)
      {
         s.set (p, v);
      }
      for (int mode = 0; mode <= 6; ++mode)
      {
         s.set (Rurode_FX_RingMod::P_MODULATION, (type () == 7) ? float (mode) / 6.0f : v);
         s.trigger (mode, 0xFFFF);
         l = velq_test::make_sine (640, 300.0, RATE, 0.5);
         r = l;
         s.run (l, r);
      }

      l = velq_test::make_sine (4096, 300.0, RATE, 0.5);
      r = l;
      run_sane (s, l, r);
      for (size_t k = 0; k < l.size (); ++k)
      {
         ASSERT_TRUE (std::isfinite (l [k]) && std::isfinite (r [k])) << k;
         ASSERT_LE (std::fabs (l [k]), 4.0f) << k;
      }
   }
}

// With triggers, and for type 7 through every mode and a new waveform
// every slice: up to 39 oscillators fading at once.
TEST_P (Loop_Types, SlicesAllocateNothing)
{
   Classic_Slot s (type ());
   s.set (dry_wet (), 0.7f);
   s.set (FL::P_TRIGS, 1.0f);
   s.set (FL::P_FLUX, 1.0f);
   s.set (Rurode_FX_RingMod::P_VARIZ, 0.2f);
   auto l = velq_test::make_sine (64, 300.0, RATE, 0.5);
   auto r = l;
   s.run (l, r);
   velq_test::AllocationCounter counter;
   for (int i = 0; i < 200; ++i)
   {
      if (type () == 7)
      {
         s.set (Rurode_FX_RingMod::P_MODULATION, float ((i / 40) % 7) / 6.0f);
         s.set (Rurode_FX_RingMod::P_OSC, float (i % 39) / 38.0f);
      }
      if (i % 20 == 0)
      {
         s.trigger (i % 64, 0xFFFF);
      }
      s.run (l, r);
   }
   EXPECT_EQ (counter.count (), 0u);
}

INSTANTIATE_TEST_SUITE_P (RingAndFlux, Loop_Types, testing::Values (7, 11));

} // namespace
