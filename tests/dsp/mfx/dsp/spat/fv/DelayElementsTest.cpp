/*
 * Checks a damped feedback comb and an all-pass delay element against plain sample-by-sample
 * models. The models keep a ring as long as the delay, whereas the tested elements work in blocks,
 * in place, on a power-of-two buffer. Results must match exactly, even when a block is longer than
 * the delay and so needs outputs computed within that same block.
 */
#include "mfx/dsp/spat/fv/DelayAllPassSimd.h"
#include "mfx/dsp/spat/fv/DelayComb.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using mfx::dsp::spat::fv::DelayAllPassSimd;
using mfx::dsp::spat::fv::DelayComb;

// Sample-by-sample references on a plain ring of exactly `delay` samples
std::vector<float> ref_comb (const std::vector<float> &src, int delay, float fdbk, float damp)
{
   std::vector<float> ring (size_t (delay), 0.f);
   std::vector<float> dst (src.size ());
   // Scaling by 1 - damp keeps the loop's low-pass at a DC gain of fdbk: 0.84 and 0.2 give 0.672,
   // and 0.672 / 0.8 is 0.84 again.
   const float fdbk_damp = fdbk * (1 - damp);
   float state = 0;
   for (size_t i = 0; i < src.size (); ++ i)
   {
      // The cell holds what was written one full delay earlier, so it must be read before the new
      // value replaces it.
      float &cell = ring [i % size_t (delay)];
      const float y = cell;
      dst [i] = y;
      state = state * damp + fdbk_damp * y;
      cell = src [i] + state;
   }
   return dst;
}

std::vector<float> ref_allpass (const std::vector<float> &src, int delay, float coef)
{
   std::vector<float> ring (size_t (delay), 0.f);
   std::vector<float> dst (src.size ());
   for (size_t i = 0; i < src.size (); ++ i)
   {
      float &cell = ring [i % size_t (delay)];
      const float b = cell;
      // An impulse with coef 0.5 gives -1 at once, +1 after one delay and 0.5 after two.
      dst [i] = b - src [i];
      cell = coef * b + src [i];
   }
   return dst;
}

// Processes in place, in blocks of blk_len samples
template <class E>
void run_in_place (E &elt, std::vector<float> &buf, int blk_len)
{
   for (size_t pos = 0; pos < buf.size (); pos += size_t (blk_len))
   {
      const int len = int (std::min (size_t (blk_len), buf.size () - pos));
      elt.process_block (buf.data () + pos, buf.data () + pos, len);
   }
}

// Takes the buffer by value, so the caller's source stays intact for the reference.
template <class E>
std::vector<float> run_blocks (E &elt, std::vector<float> buf, int blk_len)
{
   run_in_place (elt, buf, blk_len);
   return buf;
}

TEST (FvDelayElements, BlocksLongerThanTheDelayEqualSampleBySample)
{
   const auto src = velq_test::make_noise (5000, 21);
   for (int delay : { 1, 7, 225, 1116 })
   {
      for (int blk_len : { 1, 3, 64, 1000, 5000 })
      {
         DelayComb comb;
         comb.set_delay (delay);
         comb.set_feedback (0.84f);
         comb.set_damp (0.2f);
         EXPECT_EQ (run_blocks (comb, src, blk_len), ref_comb (src, delay, 0.84f, 0.2f))
            << "comb " << delay << " " << blk_len;

         DelayAllPassSimd ap;
         ap.set_delay (delay);
         EXPECT_EQ (ap.get_coef (), 0.5f);
         EXPECT_EQ (run_blocks (ap, src, blk_len), ref_allpass (src, delay, 0.5f))
            << "all-pass " << delay << " " << blk_len;
      }
   }
}

TEST (FvDelayElements, RingIsAPowerOfTwoOfAtLeastTwiceTheDelay)
{
   struct Case { int _delay; int _size; };
   // Twice the delay is rounded up to a power of two: 225 needs 450, so 512, while 256 needs
   // exactly 512 and is not pushed further.
   const Case case_arr [] = { { 1, 2 }, { 225, 512 }, { 256, 512 }, { 1116, 4096 }, { 2232, 8192 } };
   for (const auto &c : case_arr)
   {
      DelayComb comb;
      comb.set_delay (c._delay);
      EXPECT_EQ (comb.get_buf_size (), c._size) << c._delay;
   }
}

TEST (FvDelayElements, CombImpulseDecaysAndClearSilences)
{
   DelayComb comb;
   comb.set_delay (100);
   comb.set_feedback (0.9f);
   comb.set_damp (0.3f);
   auto buf = velq_test::make_impulse (20000, 0);
   {
      velq_test::AllocationCounter counter;
      run_in_place (comb, buf, 64);
      EXPECT_EQ (counter.count (), 0u);
   }
   // Starts at the first echo. Each window holds 20 loop passes, and a loop gain of at most 0.9
   // leaves about 0.12 after 20, well under the half asked for below.
   double prev = velq_test::rms (buf.data () + 100, 2000);
   EXPECT_GT (prev, 0);
   for (int pos = 2100; pos + 2000 <= 20000; pos += 2000)
   {
      const double cur = velq_test::rms (buf.data () + pos, 2000);
      EXPECT_LT (cur, prev * 0.5) << pos;
      prev = cur;
   }

   // Silence in must now give exact silence out, so any remainder of the tail would show.
   comb.clear_buffers ();
   const auto silence = run_blocks (comb, std::vector<float> (500, 0.f), 64);
   EXPECT_EQ (silence, std::vector<float> (500, 0.f));
}

} // namespace
