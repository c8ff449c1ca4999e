/*
 * Runs numbered ramps in place through a fresh delay line for each pattern of block lengths, then
 * compares every output sample with the untouched source shifted by the set length.
 */
#include "effects/vstn/LookAheadLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using mfx::pi::vstn::LookAheadLine;

// Host blocks of any size, one sample included, and blocks of changing
// sizes delay each of the eight bands by exactly the length across many
// turns of the ring.
TEST (VstnLookAheadLine, EveryBlockSizeDelaysByTheLength)
{
   const int      len = 7;
   const int      total = 200;
   constexpr int  nbr_bands = LookAheadLine::_nbr_bands;
   std::array <std::vector <float>, nbr_bands> src;
   for (int b = 0; b < nbr_bands; ++b)
   {
      src [size_t (b)].resize (total);
      for (int n = 0; n < total; ++n)
      {
         // Values start at 1 and bands sit 1000 apart, so a leftover zero, a slipped sample or a
         // swapped band shows: band 2, sample 4 holds 2005. Such small integers are exact in
         // float, which allows the exact comparison below.
         src [size_t (b)] [size_t (n)] = float (n + 1 + 1000 * b);
      }
   }
   // Block lengths fall below, at and above the delay of 7.
   const std::vector <std::vector <int> > pattern_arr =
   {
      { 1 }, { 3 }, { 7 }, { 16 }, { 1, 3, 1, 16, 7, 1, 1, 5 }
   };
   for (const auto &pattern : pattern_arr)
   {
      LookAheadLine  line;
      line.set_length (len);
      std::array <std::vector <float>, nbr_bands> buf = src;
      size_t         k = 0;
      for (int pos = 0; pos < total; )
      {
         // The last block is cut to fit: with 16, twelve blocks reach 192 and the last takes 8.
         const int      blk = std::min (pattern [k % pattern.size ()], total - pos);
         float *        ptr_arr [nbr_bands];
         for (int b = 0; b < nbr_bands; ++b)
         {
            ptr_arr [b] = buf [size_t (b)].data () + pos;
         }
         line.process_block (ptr_arr, blk);
         pos += blk;
         ++ k;
      }
      for (int b = 0; b < nbr_bands; ++b)
      {
         for (int n = 0; n < total; ++n)
         {
            // The first 7 outputs are silence; sample 7 must equal source sample 0.
            const float    expected = (n < len) ? 0.f : src [size_t (b)] [size_t (n - len)];
            ASSERT_EQ (buf [size_t (b)] [size_t (n)], expected)
               << "pattern " << pattern [0] << " of " << pattern.size ()
               << ", band " << b << ", sample " << n;
         }
      }
   }
}
