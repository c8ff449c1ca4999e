#include "fxslot/Key_Analyser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Event
{
   int block;
   int result;
};

// Feeds the key state per block; returns the non-zero results.
std::vector <Event> feed (Key_Analyser &ka, const std::vector <bool> &down, long nbr_spl)
{
   std::vector <Event> ev;
   for (size_t b = 0; b < down.size (); ++b)
   {
      const int r = ka.Process_Key (down [b], nbr_spl);
      if (r != 0)
      {
         ev.push_back ({ int (b), r });
      }
   }
   return ev;
}

} // namespace

// Pressed for one block, then released: a single press, reported in the
// block where the timer (running since the press) passes 430 ms.
TEST (Key_Analyser, single_press_is_reported_once_the_double_press_window_closes)
{
   Key_Analyser ka (44100);
   std::vector <bool> down (2000, false);
   down [0] = true;
   const std::vector <Event> ev = feed (ka, down, 64);
   ASSERT_EQ (ev.size (), 1u);
   EXPECT_EQ (ev [0].result, Key_Analyser::Result_SINGLE);
   const double block_ms = 64 * 1000.0 / 44100;
   // The block that registers the press already counts.
   EXPECT_EQ (ev [0].block, int (430 / block_ms));
}

TEST (Key_Analyser, second_press_within_the_window_is_a_double_press)
{
   Key_Analyser ka (44100);
   std::vector <bool> down (600, false);
   down [0] = true;
   down [100] = true;
   down [101] = true;
   const std::vector <Event> ev = feed (ka, down, 64);
   ASSERT_EQ (ev.size (), 1u);
   EXPECT_EQ (ev [0].block, 100);
   EXPECT_EQ (ev [0].result, Key_Analyser::Result_DOUBLE);

   // Back to idle: a new single press works as from the start.
   std::vector <bool> again (600, false);
   again [0] = true;
   const std::vector <Event> ev2 = feed (ka, again, 64);
   ASSERT_EQ (ev2.size (), 1u);
   EXPECT_EQ (ev2 [0].result, Key_Analyser::Result_SINGLE);
}

// Held four seconds: hold after about 1.1 s, long hold after about 3.5 s,
// whatever the block length; a rate that is not positive counts as 44.1 kHz.
TEST (Key_Analyser, holding_reports_hold_then_long_hold)
{
   struct Case
   {
      double rate;
      long block;
      double fs;   // the rate in effect
   };
   for (const Case &c : { Case { 44100, 64, 44100 }, Case { 48000, 1, 48000 }, Case { 48000, 1000, 48000 },
                          Case { 0, 64, 44100 }, Case { -1, 64, 44100 } })
   {
      SCOPED_TRACE (testing::Message () << c.rate << " Hz, blocks of " << c.block);
      Key_Analyser ka (c.rate);
      const int nbr_blocks = int (4.0 * c.fs / c.block);
      std::vector <bool> down (nbr_blocks, true);
      down.push_back (false);
      const std::vector <Event> ev = feed (ka, down, c.block);
      ASSERT_EQ (ev.size (), 2u);
      const double block_s = c.block / c.fs;
      EXPECT_EQ (ev [0].result, Key_Analyser::Result_HOLD);
      EXPECT_NEAR (ev [0].block * block_s, 1.1, block_s + 1e-9);
      EXPECT_EQ (ev [1].result, Key_Analyser::Result_LONG_HOLD);
      EXPECT_NEAR (ev [1].block * block_s, 3.5, block_s + 1e-9);

      // Released: idle again, nothing follows.
      EXPECT_TRUE (feed (ka, std::vector <bool> (1000, false), c.block).empty ());
   }
}
