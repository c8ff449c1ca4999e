/*
 * Checks a second-order high-pass filter through its measured gain, its public state and its
 * behaviour after bad input. The gain tests compare sine levels before and after the filter, while
 * the state tests run two instances side by side and demand identical output. Changing the cutoff
 * field is followed by Clear_Buffers, the call after which the new response is measured.
 */
#include "classic/butterworth.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Steady-state gain in dB of a sine at f through the filter's high-pass,
// read over one second (whole periods for integer frequencies).
double gain_db (butterworth &filter, double f, double fs)
{
   // Twice this length is generated and only the second half is measured, so the filter's start-up
   // transient stays out of the result.
   const int len = int (fs);
   const auto src = velq_test::make_sine (len * 2, f, fs, 0.5);
   std::vector<float> out (src.size ());
   for (size_t i = 0; i < src.size (); ++ i)
   {
      out [i] = float (filter.hp2_butterworth (src [i]));
   }
   return velq_test::to_db (
        velq_test::goertzel (out.data () + len, len, f, fs)
      / velq_test::goertzel (src.data () + len, len, f, fs)
   );
}

// A 5 kHz filter is a high-pass whose -3 dB point lies at fs/2 - 5 kHz.
TEST (Butterworth, HighPassResponseOfTheDistortionFilter)
{
   const double fs = 44100;
   const std::pair<double, double> point_arr [] =
   {
      { 5000, -34.35 }, { 17050, -3.01 }, { 20000, -0.10 }
   };
   for (const auto &p : point_arr)
   {
      // A new filter for each frequency keeps the tail of one tone out of the next measurement.
      butterworth filter (5000, fs);
      EXPECT_NEAR (gain_db (filter, p.first, fs), p.second, 0.01) << p.first;
   }
   butterworth filter (5000, fs);
   EXPECT_LT (gain_db (filter, 100, fs), -100);
}

TEST (Butterworth, ClearBuffersTakesTheNewCutoffAndKeepsTheLastOutput)
{
   const double fs = 44100;
   butterworth filter (5000, fs);
   for (float x : velq_test::make_noise (300, 9))
   {
      filter.hp2_butterworth (x);
   }
   const double last = filter.last_out;
   // Guards the check below: if the last output were zero, keeping it could not be told from
   // clearing it.
   ASSERT_NE (last, 0.0);
   filter.cutoff = 8000;
   filter.Clear_Buffers ();
   EXPECT_EQ (filter.last_out, last);
   EXPECT_EQ (filter.pos, 0u);
   // The -3 dB point is now 22050 - 8000 = 14050 Hz, so the clear has also put the new cutoff into
   // effect.
   EXPECT_NEAR (gain_db (filter, 14050, fs), -3.01, 0.01);
}

TEST (Butterworth, NotFiniteResultRestartsFromSilence)
{
   const auto before = velq_test::make_noise (333, 1);
   const auto after  = velq_test::make_noise (200, 2);
   for (double bad : { std::nan (""), std::numeric_limits<double>::infinity (), -std::numeric_limits<double>::infinity () })
   {
      butterworth filter (5000, 44100);
      for (float x : before)
      {
         filter.hp2_butterworth (x);
      }
      EXPECT_EQ (filter.hp2_butterworth (bad), 0.0);
      EXPECT_EQ (filter.last_out, 0.0);
      // The position is 1 and not 0 because the bad sample takes a slot, as a sample of silence
      // would.
      EXPECT_EQ (filter.pos, 1u);

      butterworth fresh (5000, 44100);
      for (float x : after)
      {
         ASSERT_EQ (filter.hp2_butterworth (x), fresh.hp2_butterworth (x));
      }
   }
}

// Only the two most recent entries of the 128-sample histories are read.
TEST (Butterworth, OnlyTheTwoLatestHistoryEntriesCount)
{
   const auto src = velq_test::make_noise (600, 3);
   butterworth a (5000, 48000);
   butterworth b (5000, 48000);
   for (size_t i = 0; i < src.size (); ++ i)
   {
      // Entries 1 and 2 steps back are spared and the other 126 are spoilt. The mask wraps the
      // unsigned subtraction, so position 0 with back 3 gives slot 125, and back 128 is the slot
      // at pos itself.
      for (uint32_t back = 3; back <= 128; ++ back)
      {
         const uint32_t idx = (b.pos - back) & 127u;
         b.hist_in [idx]  = 1e30;
         b.hist_out [idx] = -1e30;
      }
      ASSERT_EQ (a.hp2_butterworth (src [i]), b.hp2_butterworth (src [i])) << i;
   }
}

TEST (Butterworth, ProcessingAllocatesNothing)
{
   butterworth filter (5000, 44100);
   velq_test::AllocationCounter counter;
   for (int i = 0; i < 300; ++ i)
   {
      // The NaN at sample 100 takes the recovery path through the allocation check too.
      filter.hp2_butterworth (i == 100 ? std::nan ("") : 0.25);
   }
   filter.Clear_Buffers ();
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
