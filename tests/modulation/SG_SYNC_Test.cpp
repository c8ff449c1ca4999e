/*
 * Checks the conversions between a normalised 0 to 1 rate and a period in seconds, in the seconds,
 * Hz, bar and note modes. In the bar and note modes a rate snaps to a step index that selects a
 * period, and the way back picks the step for a given period, so both directions must agree on the
 * same tables and rounding. The expected numbers pin the ends and ties of these mappings. Bar
 * periods also scale with a bar length in seconds, which has its own test for unusable tempos and
 * numerators.
 */
#include "modulation/SG_SYNC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The index behaves as v * (steps - 1) with halves rounded up, then held within 0 to steps - 1.
// With 10 steps, 0.05 gives 0.45 and index 0, 0.06 gives 0.54 and index 1, and 0.5 gives 4.5 and
// index 5. NaN has to end at 0, because converting it straight to an integer is undefined.
TEST (SG_SYNC, StepRoundingHasItsBoundariesAndEnds)
{
   struct Case { float v; int steps; int index; };
   const Case cases [] =
   {
      { 0.05f, 10, 0 }, { 0.06f, 10, 1 }, { 0.95f, 10, 9 }, { 0.5f, 10, 5 },
      { 1.0f, 10, 9 }, { 7.0f, 10, 9 }, { 0.0f, 10, 0 }, { -3.0f, 10, 0 },
      { 0.5f, 25, 12 }, { 0.0f, 25, 0 }, { 1.0f, 25, 24 },
      { 0.5f, 128, 64 }, { 1.0f, 128, 127 },
      { 23.0f / 47.0f, 48, 23 }, { 0.999f, 48, 47 },
      { std::numeric_limits <float>::quiet_NaN (), 48, 0 },
   };
   for (const Case &c : cases)
   {
      EXPECT_EQ (_SG_Step_Index (c.v, c.steps), c.index) << "v " << c.v << " steps " << c.steps;
   }
   EXPECT_EQ (_SG_Step_Value (0, 25), 0.0f);
   EXPECT_EQ (_SG_Step_Value (24, 25), 1.0f);
   EXPECT_EQ (_SG_Step_Value (127, 128), 1.0f);
   EXPECT_FLOAT_EQ (_SG_Step_Value (12, 25), 0.5f);
}

TEST (SG_SYNC, EveryStepValueRoundsBackToItsIndex)
{
   for (int steps : { SG_SYNC_STEPS, SG_TEMPO_STEPS, SG_NOTE_STEPS, SG_PROC_STEPS })
   {
      for (int i = 0; i < steps; ++i)
      {
         // A step value is i / (steps - 1), far from the rounding boundaries, so float error
         // cannot push it to a neighbouring index.
         EXPECT_EQ (_SG_Step_Index (_SG_Step_Value (i, steps), steps), i);
      }
   }
}

TEST (SG_SYNC, NoteTableIsEightPeriodsOfEachNote)
{
   EXPECT_NEAR (all_Note_Second [69], 8.0 / 440.0, 1e-7);
   EXPECT_NEAR (all_Note_Second [0], 0.97850, 1e-5);
   EXPECT_NEAR (all_Note_Second [127], 0.00063776, 1e-8);
   for (int n = 0; n < SG_NOTE_STEPS; ++n)
   {
      // The tolerance is relative, since the periods run from about 0.98 s down to 0.0006 s.
      // Twelve entries up halve the period: 8 / 440 at 69 becomes 8 / 880 at 81.
      EXPECT_NEAR (all_Note_Second [n], 8.0 / (440.0 * std::pow (2.0, (n - 69) / 12.0)), 1e-6 * all_Note_Second [n]);
   }
   EXPECT_EQ (mult_values [12] * mult_values_INV [12], 1.0);
}

TEST (SG_SYNC, RateToSecondsInEveryMode)
{
   const double bar = 4.0;
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (0.0f, 0, bar), 0.001);
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (1.0f, 0, bar), 8.0);
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (1.0f, 7, bar), 8.0);
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (0.0f, SG_SYNC_HZ, bar), 8.0);
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (1.0f, SG_SYNC_HZ, bar), 0.001);
   // At 4 s per bar the ends are 4 bars (16 s) and 1/16 bar (0.25 s). A rate of 0.5 snaps to index
   // 12 of 25, a quarter bar, hence 1 s.
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (0.0f, SG_SYNC_BAR, bar), 16.0);
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (1.0f, SG_SYNC_BAR, bar), 0.25);
   EXPECT_DOUBLE_EQ (_SYNC_Translate_01_to_Real_Second (0.5f, SG_SYNC_BAR, bar), 1.0);
   EXPECT_NEAR (_SYNC_Translate_01_to_Real_Second (0.0f, SG_SYNC_NOTE, bar), 0.97850, 1e-5);
   // 0.5 * 127 is 63.5, which rounds up to entry 64.
   EXPECT_NEAR (_SYNC_Translate_01_to_Real_Second (0.5f, SG_SYNC_NOTE, bar), all_Note_Second [64], 1e-7);
}

TEST (SG_SYNC, SecondsToRateInEveryMode)
{
   const double bar = 4.0;
   // Inverts period = 0.001 + 7.999 * v^4: the fourth root of 0.249 / 7.999 is 0.42004.
   EXPECT_NEAR (_SYNC_Translate_Real_Second_to_01 (0.25, 0, bar), 0.42004f, 1e-5f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (-1.0, 0, bar), 0.0f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (100.0, 0, bar), 1.0f);
   // A zero period has no finite rate and goes to the fast end, while a negative one goes to the
   // slow end.
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (0.0, SG_SYNC_HZ, bar), 1.0f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (-0.5, SG_SYNC_HZ, bar), 0.0f);
   // Halfway between 4 and 3 bars: the longer entry wins.
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (3.5 * bar, SG_SYNC_BAR, bar), 0.0f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (1e12, SG_SYNC_BAR, bar), 0.0f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (1e-6, SG_SYNC_BAR, bar), 1.0f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (1.0, SG_SYNC_BAR, bar), _SG_Step_Value (12, 25));
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (100.0, SG_SYNC_NOTE, bar), 0.0f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (0.0, SG_SYNC_NOTE, bar), 1.0f);
   EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (8.0 / 440.0, SG_SYNC_NOTE, bar), _SG_Step_Value (69, 128));
}

TEST (SG_SYNC, StepModesSurviveTheRoundTrip)
{
   for (int mode : { int (SG_SYNC_BAR), int (SG_SYNC_NOTE) })
   {
      const int steps = (mode == SG_SYNC_BAR) ? SG_TEMPO_STEPS : SG_NOTE_STEPS;
      for (int i = 0; i < steps; ++i)
      {
         const float v = _SG_Step_Value (i, steps);
         const double s = _SYNC_Translate_01_to_Real_Second (v, mode, 2.0);
         // Exact equality holds because v is itself a step value and the way back returns a step
         // value. Two equal periods in one table would break it.
         EXPECT_EQ (_SYNC_Translate_Real_Second_to_01 (s, mode, 2.0), v) << "mode " << mode << " step " << i;
      }
   }
}

TEST (SG_SYNC, CarryOverKeepsThePeriod)
{
   // 4 Hz read in mode "Hz" becomes the free-seconds value of 0.25 s.
   const float four_hz = float (std::sqrt (std::sqrt ((4.0 - 0.125) / 999.875)));
   const float carried = _SYNC_Carry_Rate (four_hz, SG_SYNC_HZ, SG_SYNC_SEC, 4.0);
   EXPECT_NEAR (carried, 0.4200f, 5e-5f);
   EXPECT_NEAR (_SYNC_Translate_01_to_Real_Second (carried, SG_SYNC_SEC, 4.0), 0.25, 1e-6);
   // One bar at 2 s per bar read as seconds, then as a bar fraction.
   const float one_second = _SYNC_Translate_Real_Second_to_01 (2.0, SG_SYNC_SEC, 2.0);
   EXPECT_EQ (_SYNC_Carry_Rate (one_second, SG_SYNC_SEC, SG_SYNC_BAR, 2.0), _SG_Step_Value (7, 25));
   // Equal modes and mode 0 on either side pass the value through.
   EXPECT_EQ (_SYNC_Carry_Rate (0.3f, SG_SYNC_HZ, SG_SYNC_HZ, 4.0), 0.3f);
   // Mode 0 follows the seconds curve in the translate functions, yet a carry from or to it
   // changes nothing, unlike the carry to SG_SYNC_SEC above.
   EXPECT_EQ (_SYNC_Carry_Rate (0.3f, 0, SG_SYNC_HZ, 4.0), 0.3f);
   EXPECT_EQ (_SYNC_Carry_Rate (0.3f, SG_SYNC_HZ, 0, 4.0), 0.3f);
}

TEST (SG_SYNC, BarLengthStaysFiniteForAnyHostTempo)
{
   EXPECT_DOUBLE_EQ (_SYNC_Bar_In_Second (120.0, 4), 2.0);
   EXPECT_DOUBLE_EQ (_SYNC_Bar_In_Second (120.0, 3), 1.5);
   EXPECT_DOUBLE_EQ (_SYNC_Bar_In_Second (120.0, 0), 2.0);
   // A tempo of 0 is read as 5 BPM: 4 * 60 / 5 is 48 s. Numerators of 0 and -2 both count as 4.
   EXPECT_DOUBLE_EQ (_SYNC_Bar_In_Second (0.0, 4), 48.0);
   EXPECT_EQ (_SYNC_Numerator (-2), 4);
   const double nan = std::numeric_limits <double>::quiet_NaN ();
   const double inf = std::numeric_limits <double>::infinity ();
   // Reaching the division unchecked, infinity would give a bar of zero length and NaN a bar of
   // NaN, and both would spread into the periods scaled by it.
   for (double bpm : { 0.0, -10.0, nan, inf, 1e12 })
   {
      for (int num : { -1, 0, 1, 7 })
      {
         const double bar = _SYNC_Bar_In_Second (bpm, num);
         EXPECT_TRUE (std::isfinite (bar) && bar > 0.0) << bpm << " " << num;
      }
   }
}
