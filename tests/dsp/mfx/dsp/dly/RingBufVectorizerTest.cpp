/*
 * Walks a ring buffer in runs that stop where a position wraps, and compares run lengths and
 * positions with values worked out by hand.
 */
#include "mfx/dsp/dly/RingBufVectorizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using mfx::dsp::dly::RingBufVectorizer;

TEST (RingBufVectorizer, RunsEndWhereAPositionWraps)
{
   RingBufVectorizer vect (128);
   std::vector<int> len_arr;
   std::vector<int> pos_arr;
   for (vect.start (200, 10, 100); vect.is_rem_elt (); vect.next ())
   {
      len_arr.push_back (vect.get_seg_len ());
      pos_arr.push_back (vect.get_curs_pos (0));
      pos_arr.push_back (vect.get_curs_pos (1));
   }
   // Each run lasts until the nearer wrap: 128 - 100 = 28, 128 - 38 = 90, 128 - 90 = 38; the last
   // takes the 44 left of 200.
   EXPECT_EQ (len_arr, (std::vector<int> { 28, 90, 38, 44 }));
   EXPECT_EQ (pos_arr, (std::vector<int> { 10, 100, 38, 0, 0, 90, 38, 0 }));
}

TEST (RingBufVectorizer, WithoutPositionsOneRunCoversAll)
{
   RingBufVectorizer vect (16);
   std::vector<int> len_arr;
   for (vect.start (200, nullptr, 0); vect.is_rem_elt (); vect.next ())
   {
      len_arr.push_back (vect.get_seg_len ());
   }
   EXPECT_EQ (len_arr, std::vector<int> { 200 });

   vect.start (0, 3);
   EXPECT_FALSE (vect.is_rem_elt ());
}

} // namespace
