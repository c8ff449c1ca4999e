/*
 * Checks the ring buffer's sizing and the interpolated reads of a delay line. setup_line prepares
 * a line, and run_line passes a signal through it, writing a block and then reading that block
 * back with a fixed or gliding delay. The results are compared with the source itself, with a
 * longer ring, with a ramp that shows the position read, or with a computed sine. Remaining tests
 * cover single-sample reads, a line that was never set up, and allocations while running.
 */
#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineData.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/dsp/rspl/InterpolatorLerp.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using mfx::dsp::dly::DelayLine;
using mfx::dsp::dly::DelayLineData;
using mfx::dsp::rspl::InterpolatorHermite43;
using mfx::dsp::rspl::InterpolatorInterface;
using mfx::dsp::rspl::InterpolatorLerp;

// A power of two, so that delays of whole samples convert exactly.
constexpr double FS = 32768;

// The interpolator is passed by reference, and the tests declare it before the line so that it
// outlives it. The line is cleared last, so what is read from before the first write is silence.
void setup_line (DelayLine &line, InterpolatorInterface &interp, double fs, double max_time)
{
   line.set_sample_freq (fs, 0);
   line.set_interpolator (interp);
   line.set_max_delay_time (max_time);
   line.clear_buffers ();
}

// Writes src block by block and reads each block right after writing it,
// with the delay moving from dly_beg to dly_end (samples) over every block.
std::vector<float> run_line (DelayLine &line, const std::vector<float> &src, int blk_len, double dly_beg, double dly_end)
{
   const double fs = line.get_sample_freq ();
   std::vector<float> dst (src.size ());
   for (size_t pos = 0; pos < src.size (); pos += size_t (blk_len))
   {
      const int len = int (std::min (size_t (blk_len), src.size () - pos));
      line.write_block (src.data () + pos, len);
      // The block was just written, so its first sample lies len behind the write position, and
      // -len moves the read there. With that, sample k of the block at delay d reads source
      // position pos + k - d. A shorter last block still glides over the full delay range.
      line.read_block (dst.data () + pos, len, dly_beg / fs, dly_end / fs, -len);
   }
   return dst;
}

TEST (DelayLineData, RingIsTheNextPowerOfTwoAboveDelayAndInterpolation)
{
   struct Case { double _fs; double _max; int _interp; int _len; };
   const Case case_arr [] =
   {
      { 44100, 1.0,   4,  65536 },  // 44100 + 3
      { 1,     1023,  1,  1024 },   // v = 2^10 - 1
      { 1,     1024,  1,  2048 },   // v = 2^10
      { 44100, 0.005, 64, 512 },    // 221 + 63: an owner's block length
      { 1,     1,     0,  1 },      // v = 0
   };
   for (const auto &c : case_arr)
   {
      DelayLineData<float> data;
      data.set_sample_freq (c._fs);
      data.set_max_delay_time (c._max);
      data.set_interp_len (c._interp);
      // The setters come first; the ring is sized from their values here.
      data.update_buffer_size ();
      EXPECT_EQ (data.get_len (), c._len) << c._fs << " " << c._max;
      // One less than a power of two has all its low bits set, so a bitwise AND can wrap a
      // position.
      EXPECT_EQ (data.get_mask (), c._len - 1);
   }

   // Nothing happens without a rate or a maximum delay
   DelayLineData<float> data;
   data.set_max_delay_time (1.0);
   data.update_buffer_size ();
   EXPECT_EQ (data.get_len (), 0);
   EXPECT_EQ (data.get_buffer (), nullptr);
}

TEST (DelayLine, HermiteSizingAndLimits)
{
   struct Case { InterpolatorInterface *_interp; int _post; double _min_spl; int _one_shot_at_100; };
   InterpolatorHermite43 hermite;
   InterpolatorLerp lerp;
   const Case case_arr [] =
   {
      { &hermite, 4, 4, 97 },
      { &lerp,    2, 3, 98 },
   };
   for (const auto &c : case_arr)
   {
      DelayLine line;
      setup_line (line, *c._interp, 44100, 1.0);
      EXPECT_EQ (line.get_len (), 65536);
      EXPECT_EQ (line.get_extra_len_post (), c._post);
      // Compared with a few units of rounding allowed, because the minimum is converted to seconds
      // and back.
      EXPECT_DOUBLE_EQ (line.get_min_delay_time () * 44100, c._min_spl);
      EXPECT_EQ (line.get_max_delay_time (), 1.0);
      EXPECT_EQ (line.estimate_max_one_shot_proc_w_feedback (100 / 44100.0), c._one_shot_at_100);
   }
}

TEST (DelayLine, WholeSampleDelayReturnsTheInputUnchanged)
{
   InterpolatorHermite43 hermite;
   InterpolatorLerp lerp;
   InterpolatorInterface *interp_arr [] = { &hermite, &lerp };
   const auto src = velq_test::make_noise (3000, 7);
   for (auto *interp : interp_arr)
   {
      // The delay of 3 is below the minimum of 4 that HermiteSizingAndLimits expects for the
      // Hermite interpolator. It works here because the block is in the line before it is read.
      for (int dly : { 3, 4, 37, 60 })
      {
         // Blocks are written before they are read, so the line holds one
         // block more than the delay. Ring of 128: the reads cross its wrap
         // many times.
         DelayLine line;
         setup_line (line, *interp, FS, (60 + 17) / FS);
         ASSERT_EQ (line.get_len (), 128);
         // Blocks of 17 on a ring of 128 begin at a different offset each time until all 128 have
         // been used, and 3000 samples make 177 blocks.
         const auto dst = run_line (line, src, 17, dly, dly);
         // Outputs before index dly come from the cleared ring and have no source sample to match.
         for (size_t i = size_t (dly); i < src.size (); ++ i)
         {
            ASSERT_EQ (dst [i], src [i - size_t (dly)]) << "delay " << dly << " at " << i;
         }
      }
   }
}

TEST (DelayLine, ReadsAcrossTheWrapEqualThoseOfALongerRing)
{
   InterpolatorHermite43 hermite;
   const auto src = velq_test::make_noise (2000, 11);
   DelayLine line_short;
   DelayLine line_long;
   setup_line (line_short, hermite, FS, 40 / FS);
   // With 3 more samples for the interpolator, 40 becomes 43 and fits a ring of 64, while 100
   // becomes 103 and needs 128.
   setup_line (line_long, hermite, FS, 100 / FS);
   ASSERT_EQ (line_short.get_len (), 64);
   ASSERT_EQ (line_long.get_len (), 128);

   struct Case { double _beg; double _end; };
   // The last case reaches furthest back: its blocks start 23 + 38 = 61 samples behind the write
   // position, close to the whole short ring.
   const Case case_arr [] = { { 10.25, 10.25 }, { 5.5, 38.75 }, { 38, 4.125 } };
   for (const auto &c : case_arr)
   {
      // Both lines are reused, so without clearing, the start of a case would read the tail of the
      // previous one.
      line_short.clear_buffers ();
      line_long.clear_buffers ();
      const auto dst_short = run_line (line_short, src, 23, c._beg, c._end);
      const auto dst_long  = run_line (line_long, src, 23, c._beg, c._end);
      EXPECT_EQ (dst_short, dst_long) << c._beg << " -> " << c._end;
   }
}

TEST (DelayLine, FractionalAndGlidingDelaysFollowTheInterpolatedPosition)
{
   // Both interpolators are exact on a straight line, so reading a ramp
   // shows the position read: sample i of a block at delay d (i) reads the
   // value at (block start + i - d (i)).
   InterpolatorHermite43 hermite;
   InterpolatorLerp lerp;
   InterpolatorInterface *interp_arr [] = { &hermite, &lerp };
   std::vector<float> src (640);
   for (size_t i = 0; i < src.size (); ++ i)
   {
      src [i] = float (i) * 0.25f;
   }
   struct Case { double _beg; double _end; };
   const Case case_arr [] = { { 20.5, 20.5 }, { 20.25, 40.75 }, { 50, 8 } };
   for (auto *interp : interp_arr)
   {
      for (const auto &c : case_arr)
      {
         DelayLine line;
         setup_line (line, *interp, FS, 100 / FS);
         const int blk_len = 32;
         const auto dst = run_line (line, src, blk_len, c._beg, c._end);
         // The longest delay is 50, so from index 64 on, the positions read lie inside the ramp
         // and not in the cleared part.
         for (size_t i = 64; i < src.size (); ++ i)
         {
            const double k = double (i % blk_len);
            // The glide restarts with each block and would reach _end only at the next block's
            // first sample, which is back at _beg. For 50 to 8, sample 80 has k = 16 and a delay
            // of 29, so it reads position 51, which is 12.75.
            const double dly = c._beg + (c._end - c._beg) * k / blk_len;
            ASSERT_NEAR (dst [i], (double (i) - dly) * 0.25, 2e-4) << i;
         }
      }
   }
}

TEST (DelayLine, HermiteInterpolationIsSmoothOnASine)
{
   InterpolatorHermite43 hermite;
   DelayLine line;
   setup_line (line, hermite, 44100, 0.01);
   const double f = 1000;
   const auto src = velq_test::make_sine (2000, f, 44100);
   // The fraction of 0.375 means that each output falls between two source samples and has to be
   // interpolated.
   const double dly = 10.375;
   const auto dst = run_line (line, src, 64, dly, dly);
   double err_max = 0;
   for (size_t i = 100; i < dst.size (); ++ i)
   {
      const double ref = std::sin (2 * M_PI * f * (double (i) - dly) / 44100);
      err_max = std::max (err_max, std::fabs (dst [i] - ref));
   }
   EXPECT_LT (err_max, 2e-3);
}

TEST (DelayLine, ReadSampleEqualsAOneSampleBlock)
{
   InterpolatorHermite43 hermite;
   DelayLine line;
   setup_line (line, hermite, FS, 100 / FS);
   const auto src = velq_test::make_noise (90, 3);
   line.write_block (src.data (), int (src.size ()));
   float blk = 0;
   // The offset is 0 here, unlike in run_line, so the delay counts from the write position: 90 -
   // 12.5 reads at 77.5. The delay is exact in float too, so read_sample gets the same position
   // and the results can be compared exactly.
   line.read_block (&blk, 1, 12.5 / FS, 12.5 / FS, 0);
   EXPECT_EQ (line.read_sample (float (12.5 / FS)), blk);
}

TEST (DelayLine, WithoutInterpolatorOrRingReadsSilence)
{
   DelayLine line;
   // Filled with 1 so that the zeros found afterwards must have been written by read_block.
   std::vector<float> dst (16, 1.f);
   line.read_block (dst.data (), 16, 0.001, 0.001, 0);
   EXPECT_EQ (dst, std::vector<float> (16, 0.f));
}

TEST (DelayLine, WritingAndReadingAllocateNothing)
{
   InterpolatorHermite43 hermite;
   DelayLine line;
   setup_line (line, hermite, 48000, 0.5);
   const auto src = velq_test::make_noise (64, 5);
   std::vector<float> dst (64);
   // Starts counting once the ring, the source and dst exist, since their allocations belong to
   // the setup.
   velq_test::AllocationCounter counter;
   for (int b = 0; b < 500; ++ b)
   {
      // The same 64 samples are written over and over, as the output is not checked. The calls
      // cover a block write, a gliding block read from 480 to 600 samples and a single read at
      // 9600.
      line.write_block (src.data (), 64);
      line.read_block (dst.data (), 64, 0.01, 0.0125, -64);
      line.read_sample (0.2f);
   }
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
