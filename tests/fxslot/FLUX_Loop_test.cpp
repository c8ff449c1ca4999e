#include "fxslot/FLUX_Loop.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr uint32_t MASK = FLUX_Loop::HISTORY_MASK;

// Left holds index + 1, right its negative: every sample tells where it
// came from.
template <class T>
std::unique_ptr <T> make_loop (double rate, int64_t write_pos)
{
   auto loop = std::make_unique <T> (rate);
   for (int64_t i = 0; i < FLUX_Loop::HISTORY_LEN; ++i)
   {
      loop->history [0] [i] = float (i + 1);
      loop->history [1] [i] = -float (i + 1);
   }
   loop->write_pos = write_pos;
   return loop;
}

TEST (FLUX_Loop, LoopLengthIsTwoPeriodsWithinLimits)
{
   struct Case { double rate; double d; int64_t len; };
   const Case cases [] =
   {
      { 44100, 4, 22050 },
      { 44100, 2, 44100 },
      { 44100, 440, 200 },
      { 192000, 2, 65536 },
      { 40, 4, 32 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.d);
      auto loop = make_loop <FLUX_for_flux> (c.rate, 1000);
      loop->FLUX_Trig (c.d, 0, 1.0f);
      const int s = loop->current_slot;
      EXPECT_EQ (s, 1);
      EXPECT_TRUE (loop->ready [s]);
      EXPECT_EQ (loop->len [s], c.len);
      EXPECT_EQ (loop->half_freq [s], c.d / 2);
      EXPECT_EQ (loop->loop_rate [s], c.rate / double (c.len));
      EXPECT_EQ (loop->play_pos [s] [0], 0.0);
      EXPECT_FALSE (loop->ready [0]);
   }
}

// The loop ends len + offset frames before the write position; its last
// eighth (at least 4 frames) fades into the frames before its start.
TEST (FLUX_Loop, CaptureReadsOlderHistoryAndFadesItsSeam)
{
   struct Case { int64_t write_pos; int offset; double rate; double d; int64_t len; int64_t fade; };
   const Case cases [] =
   {
      { 5000, 10, 44100, 441, 200, 25 },
      { 100, 0, 64, 4, 32, 4 },
      { 70000, 3, 800, 2, 800, 100 },
      { 0, 63, 192000, 2, 65536, 8192 },            // source starts 131135 frames back
      { FLUX_Loop::HISTORY_LEN - 5, 1, 192000, 2, 65536, 8192 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.len);
      auto loop = make_loop <FLUX_for_flux> (c.rate, c.write_pos);
      loop->FLUX_Trig (c.d, c.offset, 1.0f);
      ASSERT_EQ (loop->len [1], c.len);
      const int64_t start = c.write_pos - 2 * c.len - c.offset;
      auto hist = [] (int64_t pos) { return double ((uint64_t (pos) & MASK) + 1); };
      for (int chn = 0; chn < 2; ++chn)
      {
         const float *slot = loop->slot [1] [chn];
         const double sign = chn ? -1 : 1;
         for (int64_t j = 0; j < c.len - c.fade; ++j)
         {
            ASSERT_EQ (slot [j], sign * hist (start + j)) << j;
         }
         for (int64_t m = 0; m < c.fade; ++m)
         {
            const int64_t j = c.len - c.fade + m;
            const double g = double (m + 1) / double (c.fade);
            const double expected = sign * (hist (start - c.fade + m) * g + hist (start + j) * (1 - g));
            ASSERT_NEAR (slot [j], expected, 2e-6 * std::fabs (expected)) << j;
         }
         // Wraps without a seam: the last frame is the one before the start.
         EXPECT_NEAR (slot [c.len - 1], sign * hist (start - 1), 2e-6 * hist (start - 1));
      }
   }
}

TEST (FLUX_Loop, TriggerDuringSlotSwitchIsIgnored)
{
   auto loop = make_loop <FLUX_for_ring> (44100, 3000);
   loop->crossfade = 0.5f;
   loop->FLUX_Trig (441, 0, 1.0f);
   EXPECT_EQ (loop->current_slot, 0);
   EXPECT_FALSE (loop->ready [0] || loop->ready [1]);
   EXPECT_EQ (loop->slot [1] [0] [0], 0.0f);

   loop->crossfade = 1.0f;
   loop->FLUX_Trig (441, 0, 1.0f);
   EXPECT_EQ (loop->current_slot, 1);
   EXPECT_TRUE (loop->ready [1]);
}

TEST (FLUX_Loop, AmountBlendsOrReplaces)
{
   auto loop = make_loop <FLUX_for_flux> (44100, 5000);
   loop->FLUX_Trig (441, 0, 1.0f);                 // slot 1: frames 4600 ..
   const float old_first = loop->slot [1] [0] [0];
   EXPECT_EQ (old_first, 4601.0f);

   loop->write_pos = 6000;                          // a blend reads frames 5600 ..
   loop->FLUX_Trig (441, 0, 0.25f);
   EXPECT_EQ (loop->current_slot, 1);
   EXPECT_FLOAT_EQ (loop->slot [1] [0] [0], 0.75f * 4601 + 0.25f * 5601);
   EXPECT_FLOAT_EQ (loop->slot [1] [1] [100], -(0.75f * 4701 + 0.25f * 5701));

   loop->FLUX_Trig (441, 0, 1.0f);                 // into slot 0
   loop->FLUX_Trig (441, 0, 1.0f);                 // slot 1 again, replaced whole
   EXPECT_EQ (loop->current_slot, 1);
   EXPECT_EQ (loop->slot [1] [0] [0], 5601.0f);
   EXPECT_EQ (loop->slot [1] [1] [150], -5751.0f);
}

TEST (FLUX_Loop, FluxPeakCoversBothChannels)
{
   auto loop = make_loop <FLUX_for_flux> (44100, 5000);
   loop->history [1] [(5000 - 400 + 37) & MASK] = -90000.0f;
   loop->FLUX_Trig (441, 0, 1.0f);
   EXPECT_EQ (loop->peak [1], 90000.0f);

   // A blend into a slot that never captured anything: length 0, peak -1.
   auto fresh = make_loop <FLUX_for_flux> (44100, 5000);
   fresh->FLUX_Trig (441, 0, 0.25f);
   EXPECT_EQ (fresh->peak [0], -1.0f);
   EXPECT_EQ (fresh->len [0], 0);
   EXPECT_FALSE (fresh->ready [0]);

   // Nothing at all for amount 0, or below 2 Hz.
   fresh->FLUX_Trig (441, 0, 0.0f);
   fresh->FLUX_Trig (1.99, 0, 1.0f);
   EXPECT_EQ (fresh->peak [0], -1.0f);
   EXPECT_EQ (fresh->current_slot, 0);
}

// Left is a sine with rising zero crossings at frame c and every period
// from it; right equals left except over a stretch before the nominal
// start, where it is inverted, so left × right turns negative there.
class RingAlignment : public testing::Test
{
protected:
   static constexpr int64_t WRITE = 100000;
   static constexpr int64_t START = WRITE - 2 * 200;   // 44100 Hz, d 441: len 200

   void fill (FLUX_Loop &loop, int64_t period, int64_t crossing, int64_t inv_from, int64_t inv_to)
   {
      for (int64_t i = 0; i < FLUX_Loop::HISTORY_LEN; ++i)
      {
         const int64_t ph = ((i - crossing) % period + period) % period;
         const float l = float (std::sin (2 * M_PI * double (ph) / double (period)));
         loop.history [0] [i] = l;
         loop.history [1] [i] = (i >= inv_from && i < inv_to) ? -l : l;
      }
      loop.write_pos = WRITE;
   }
};

TEST_F (RingAlignment, StartMovesToRisingZeroCrossing)
{
   struct Case { int64_t period; int64_t crossing; int64_t inv_from; int64_t inv_to; int64_t new_start; };
   const Case cases [] =
   {
      // Product negative at START - 32, not at START - 16: search from
      // START - 32 forward to the crossing.
      { 20, START - 25, START - 40, START - 20, START - 25 },
      // Found at the 31st step only.
      { 20, START - 490, START - 500, START - 480, START - 490 },
      // No crossing within 16 frames of the step: START - 32 + 16.
      { 100, START - 45, START - 40, START - 20, START - 16 },
      // No sign change within 31 steps: start stays.
      { 20, START - 25, START - 600, START - 520, START },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.new_start - START);
      auto ring = std::make_unique <FLUX_for_ring> (44100);
      auto flux = std::make_unique <FLUX_for_flux> (44100);
      fill (*ring, c.period, c.crossing, c.inv_from, c.inv_to);
      fill (*flux, c.period, c.crossing, c.inv_from, c.inv_to);
      ring->FLUX_Trig (441, 0, 1.0f);
      flux->FLUX_Trig (441, 0, 1.0f);
      for (int64_t j = 0; j < 175; ++j)
      {
         ASSERT_EQ (ring->slot [1] [0] [j], ring->history [0] [c.new_start + j]) << j;
         ASSERT_EQ (ring->slot [1] [1] [j], ring->history [1] [c.new_start + j]) << j;
         ASSERT_EQ (flux->slot [1] [0] [j], flux->history [0] [START + j]) << j;
      }
   }
}

TEST (FLUX_Loop, RateChangeEmptiesTheSlots)
{
   auto loop = make_loop <FLUX_for_flux> (44100, 5000);
   loop->FLUX_Trig (441, 0, 1.0f);
   loop->crossfade = 0.3f;
   loop->level = 0.5f;
   loop->Set_Samplerate (96000);
   EXPECT_EQ (loop->sample_rate, 96000.0);
   EXPECT_FALSE (loop->ready [1]);
   EXPECT_EQ (loop->len [1], 0);
   EXPECT_EQ (loop->current_slot, 0);
   EXPECT_EQ (loop->crossfade, 0.0f);
   EXPECT_EQ (loop->write_pos, 0);
   EXPECT_EQ (loop->peak [1], 0.0f);
   EXPECT_EQ (loop->level, 1.0f);
   EXPECT_EQ (loop->slot [1] [0] [0], 4601.0f);   // samples stay
}

TEST (FLUX_Loop, CaptureAllocatesNothing)
{
   auto ring = make_loop <FLUX_for_ring> (192000, 0);
   auto flux = make_loop <FLUX_for_flux> (192000, 0);
   velq_test::AllocationCounter counter;
   for (int i = 0; i < 4; ++i)
   {
      ring->FLUX_Trig (2, 63, 1.0f);
      ring->FLUX_Trig (2, 0, 0.25f);
      flux->FLUX_Trig (2, 63, 1.0f);
      flux->FLUX_Trig (5, 0, 0.01f);
   }
   EXPECT_EQ (counter.count (), 0u);
}

TEST (FLUX_Loop, RecordingWrapsTheHistory)
{
   auto loop = std::make_unique <FLUX_for_ring> (44100);
   loop->write_pos = FLUX_Loop::HISTORY_LEN - 3;
   const float l [5] = { 1, 2, 3, 4, 5 };
   const float r [5] = { -1, -2, -3, -4, -5 };
   loop->record (l, r, 5);
   EXPECT_EQ (loop->write_pos, 2);
   EXPECT_EQ (loop->history [0] [FLUX_Loop::HISTORY_LEN - 3], 1.0f);
   EXPECT_EQ (loop->history [0] [0], 4.0f);
   EXPECT_EQ (loop->history [1] [1], -5.0f);
}

// Plays n frames of the current slot and returns the left channel.
std::vector <float> play (FLUX_Loop &loop, int n, double hz, float factor_l = 1.0f, float factor_r = 1.0f)
{
   std::vector <float> l (static_cast <size_t> (n));
   std::vector <float> r (static_cast <size_t> (n));
   loop.play (l.data (), r.data (), n, hz, factor_l, factor_r);
   return l;
}

TEST (FLUX_Loop, PlaybackSpeedFollowsTheFrequency)
{
   // A loop cut at 440 Hz: 200 frames at a loop rate of 220.5 Hz.
   struct Case { double rate; double hz; float factor; double step; };
   const Case cases [] =
   {
      { 44100, 440, 1.0f, 220.0 / 220.5 },          // 0.99773
      { 44100, 880, 1.0f, 2 * 220.0 / 220.5 },
      { 44100, 440, 1.125f, 1.125 * 220.0 / 220.5 },
      // A step above the loop's length still keeps the position inside it.
      { 2000, 12000, 1.125f, 12000 * 0.5 * 1.125 / (2000.0 / 32) },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.hz * c.factor);
      auto loop = make_loop <FLUX_for_ring> (c.rate, 3000);
      loop->FLUX_Trig (c.rate == 44100 ? 440 : 1000, 0, 1.0f);
      loop->crossfade = 1.0f;                       // slot 1 alone
      const int64_t len = loop->len [1];
      const auto out = play (*loop, 64, c.hz, c.factor, 1.0f);
      const double pos = std::fmod (64 * c.step, double (len));
      EXPECT_NEAR (loop->play_pos [1] [0], pos, 1e-6);
      EXPECT_NEAR (loop->play_pos [1] [1], std::fmod (64 * c.step / double (c.factor), double (len)), 1e-6);
      // Linear between the loop's neighbouring frames.
      const double p3 = std::fmod (3 * c.step, double (len));
      const int64_t i3 = int64_t (p3);
      const double d3 = p3 - double (i3);
      const float *s = loop->slot [1] [0];
      EXPECT_NEAR (out [3], (1 - d3) * s [i3 % len] + d3 * s [(i3 + 1) % len], 1e-2);
   }
}

TEST (FLUX_Loop, SlotSwitchCrossfadesFromSilenceOver20ms)
{
   auto loop = make_loop <FLUX_for_ring> (44100, 3000);
   EXPECT_EQ (play (*loop, 64, 440), std::vector <float> (64, 0.0f));   // nothing captured yet
   loop->FLUX_Trig (440, 0, 1.0f);
   const float step = 50.0f * float (1.0 / 44100);
   const float *s = loop->slot [1] [0];
   const auto out = play (*loop, 64, 440);
   // Slot 0 is silent: the output is slot 1 times the rising crossfade.
   float c = 0;
   double p = 0;
   for (int k = 0; k < 64; ++k)
   {
      const int64_t i = int64_t (p);
      const double d = p - double (i);
      EXPECT_NEAR (out [size_t (k)], c * ((1 - d) * s [i] + d * s [i + 1]), 1e-3) << k;
      c = std::min (1.0f, c + step);
      p += 220.0 / 220.5;
   }
   EXPECT_NEAR (loop->crossfade, 64 * step, 1e-6);
   for (int i = 0; i < 13; ++i)
   {
      play (*loop, 64, 440);
   }
   EXPECT_EQ (loop->crossfade, 1.0f);   // 882 frames: 20 ms
   EXPECT_TRUE (loop->is_alone ());
}

TEST (FLUX_Loop, TriggerOffsetIsTheFirstFlaggedFrame)
{
   int words [67] = {};
   int offset = -1;
   EXPECT_FALSE (FLUX_Loop::find_trigger (words, 64, 1, offset));
   EXPECT_FALSE (FLUX_Loop::find_trigger (nullptr, 64, 1, offset));
   words [20] = 0x5;
   words [30] = 0x1;
   words [66] = 0x5;
   EXPECT_TRUE (FLUX_Loop::find_trigger (words, 64, 0x1, offset));
   EXPECT_EQ (offset, 20);
   EXPECT_FALSE (FLUX_Loop::find_trigger (words, 64, 0x100, offset));
   EXPECT_FALSE (FLUX_Loop::find_trigger (words, 64, 0, offset));
   // Only the summary carries it: offset 0.
   words [66] = 0x2000;
   EXPECT_TRUE (FLUX_Loop::find_trigger (words, 64, 0x2000, offset));
   EXPECT_EQ (offset, 0);
}

} // namespace
