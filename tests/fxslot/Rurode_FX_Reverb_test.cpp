#include "fxslot/Rurode_FX_Reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

std::vector<int64_t> diffuser_lengths (const Rurode_FX_Reverb &rev, int s)
{
   std::vector<int64_t> len_arr;
   for (const auto &d : rev.side [size_t (s)].diffuser)
   {
      len_arr.push_back (d.length);
   }
   return len_arr;
}

TEST (Rurode_FX_Reverb, ConstructedNetwork)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   EXPECT_EQ (rev->last_size, 4.0f);
   for (int s = 0; s < 2; ++ s)
   {
      const auto &side = rev->side [size_t (s)];
      EXPECT_EQ (diffuser_lengths (*rev, s), (std::vector<int64_t> { 1912, 3559, 4909, 7474 }));
      EXPECT_EQ (side.diffuser [2].coef, 0.7071);
      EXPECT_EQ (side.diffuser [3].buffer.size (), size_t (32768));
      EXPECT_EQ (side.taps.size (), size_t (8192));
   }
}

TEST (Rurode_FX_Reverb, SizeSetsTheLengthsFromTheOffsets)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   rev->set_new_size (0);
   EXPECT_EQ (rev->side [0].diffuser [0].length, 3);   // (51.838173 + 19) * 0.01 * 4.3

   rev->set_new_size (8.5f);
   EXPECT_EQ (diffuser_lengths (*rev, 0), (std::vector<int64_t> { 2592, 4824, 6654, 10130 }));
   EXPECT_EQ (diffuser_lengths (*rev, 1), (std::vector<int64_t> { 2592, 4824, 6654, 10131 }));
}

TEST (Rurode_FX_Reverb, LengthsOutsideTheRingsStayUsable)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   rev->set_new_size (std::numeric_limits<float>::quiet_NaN ());
   EXPECT_EQ (rev->side [0].diffuser [0].length, 0);
   rev->set_new_size (std::numeric_limits<float>::infinity ());
   EXPECT_GT (rev->side [1].diffuser [3].length, 0);
   rev->set_new_size (-1e30f);
   EXPECT_LT (rev->side [0].diffuser [3].length, 0);

   // Every position or length maps into its ring: a tap 22067 samples back
   // reads 5683 samples back in the 8192-sample ring.
   EXPECT_EQ (Rurode_FX_Reverb::tap_index (0 - 22067), size_t (8192 - 5683));
   EXPECT_EQ (Rurode_FX_Reverb::ring_index (-1), size_t (32767));
   EXPECT_EQ (Rurode_FX_Reverb::ring_index (32768), size_t (0));
   EXPECT_EQ (Rurode_FX_Reverb::ring_index (rev->side [0].diffuser [3].length), size_t (0));
}

TEST (Rurode_FX_Reverb, ClearSilencesEverythingAndKeepsLengths)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   rev->set_new_size (8.5f);
   for (auto &side : rev->side)
   {
      side.taps [17] = 1;
      side.chain = 2;
      for (auto &d : side.diffuser)
      {
         d.buffer [100] = 3;
         d.counter = 77;
         d.last = 4;
      }
   }
   rev->Clear_Buffers ();
   for (int s = 0; s < 2; ++ s)
   {
      const auto &side = rev->side [size_t (s)];
      EXPECT_EQ (side.taps, std::vector<double> (8192, 0.0));
      EXPECT_EQ (side.chain, 0.0);
      for (const auto &d : side.diffuser)
      {
         EXPECT_EQ (d.buffer, std::vector<double> (32768, 0.0));
         EXPECT_EQ (d.counter + d.last, 0.0);
      }
   }
   EXPECT_EQ (diffuser_lengths (*rev, 1), (std::vector<int64_t> { 2592, 4824, 6654, 10131 }));
}

} // namespace
