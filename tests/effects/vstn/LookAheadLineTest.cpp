#include "effects/vstn/LookAheadLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using mfx::pi::vstn::LookAheadLine;

// Host blocks of any size, one sample included, delay by exactly the
// length across many turns of the ring.
TEST (VstnLookAheadLine, EveryBlockSizeDelaysByTheLength)
{
   const int      len = 7;
   const int      total = 200;
   std::vector <float>  src (total);
   for (int n = 0; n < total; ++n)
   {
      src [size_t (n)] = float (n + 1);
   }
   for (const int blk : { 1, 3, 7, 16 })
   {
      LookAheadLine  line;
      line.set_length (len);
      std::vector <float>  buf = src;
      for (int pos = 0; pos < total; pos += blk)
      {
         line.process_block (buf.data () + pos, std::min (blk, total - pos));
      }
      for (int n = 0; n < total; ++n)
      {
         const float    expected = (n < len) ? 0.f : src [size_t (n - len)];
         ASSERT_EQ (buf [size_t (n)], expected) << "blocks of " << blk << ", sample " << n;
      }
   }
}
