/*
 * Checks how a delay reader moves from one delay to another: by gliding, by crossfading, or by
 * waiting until a running crossfade is over. ReaderRig holds the source, the line and the reader,
 * and starts with a settled delay of 100 samples. A test first calls prefill, so there is a past
 * to read, then changes the delay and calls run, which alternates short reads and writes and
 * advances _pos. Expected outputs are computed from the position before the run. On the default
 * ramp they show which delay was used and in what share; noise replaces it where two rigs are
 * compared with each other.
 */
#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineReader.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using mfx::dsp::dly::DelayLine;
using mfx::dsp::dly::DelayLineReader;
using mfx::dsp::rspl::InterpolatorHermite43;

// A power of two, so that delays of whole samples convert exactly.
constexpr double FS = 32768;
// Length of the crossfades in samples, a multiple of the 16-sample pieces, so a fade begun at a
// piece boundary also ends at one when whole pieces are run.
constexpr int XFADE_LEN = 64;

// A ramp: the interpolator is exact on it, so each output tells the
// position read (value = 0.25 * (time - delay)).
float ramp (double t) { return float (t * 0.25); }

// A line fed in pieces of at most 16 samples, each piece read by the
// reader before it is written, as feedback owners do; delays stay above
// 16 + 3 samples.
class ReaderRig
{
public:
   explicit ReaderRig (int tmp_len, int total = 1200)
   :  _src (size_t (total))
   ,  _tmp (size_t (tmp_len))
   {
      for (size_t i = 0; i < _src.size (); ++ i)
      {
         _src [i] = ramp (double (i));
      }
      _line.set_sample_freq (FS, 0);
      _line.set_interpolator (_interp);
      _line.set_max_delay_time (1024 / FS);
      _line.clear_buffers ();
      _reader.set_delay_line (_line);
      _reader.set_tmp_buf (_tmp.data (), tmp_len);
      _reader.set_crossfade (XFADE_LEN, nullptr);
      // Start at 100 samples of delay
      _reader.request_delay_time (100 / FS, 0);
      _reader.clear_buffers ();
   }

   // Fills the line with the first pre samples without reading.
   void prefill (int pre)
   {
      // Writes from the start of _src and sets _pos rather than advancing it, so it has to come
      // before the first run.
      _line.write_block (_src.data (), pre);
      _pos = pre;
   }

   std::vector<float> run (int nbr_spl)
   {
      std::vector<float> dst (static_cast <size_t> (nbr_spl));
      run (dst.data (), nbr_spl);
      return dst;
   }

   // Allocates nothing itself, unlike the overload that returns a vector, which is why the
   // allocation test uses this one. The source must still hold nbr_spl samples after _pos.
   void run (float dst [], int nbr_spl)
   {
      for (int done = 0; done < nbr_spl; )
      {
         // Reading 40 samples takes pieces of 16, 16 and 8. The samples about to be written are
         // not in the line yet, so the piece length limits how short a delay can be.
         const int len = std::min (nbr_spl - done, 16);
         _reader.read_data (dst + done, len);
         _line.write_block (_src.data () + _pos, len);
         _pos += len;
         done += len;
      }
   }

   int get_pos () const { return _pos; }

   // The buffers and the interpolator are declared before the line and the reader that are given
   // access to them, and so are destroyed after them.
   std::vector<float> _src;
   std::vector<float> _tmp;
   InterpolatorHermite43 _interp;
   DelayLine _line;
   DelayLineReader _reader;
   int _pos = 0;
};

TEST (DelayLineReader, GlidesWithinTheSpeedLimitsElseCrossfades)
{
   // From 100 samples of delay; limits -2..2 (the default)
   struct Case { double _dly; int _len; bool _xfade; };
   // The read speed is 1 minus the delay change per sample. Going from 100 to 40 in 20 samples is
   // -3 per sample, hence speed 4, outside the limits; going to 140 is +2, hence -1, inside them.
   const Case case_arr [] =
   {
      {  40, 20, true  },   // speed 4
      {  90, 20, false },   // speed 1.5
      { 140, 20, false },   // speed -1
      { 200, 20, true  },   // speed -4
      {  90,  0, true  },   // no time to glide
   };
   for (const auto &c : case_arr)
   {
      ReaderRig rig (1024);
      rig.prefill (300);
      rig._reader.set_delay_time (c._dly / FS, c._len);
      // The choice is visible before any read: set_delay_time itself decides between the glide and
      // the crossfade.
      EXPECT_EQ (rig._reader.is_crossfading (), c._xfade) << c._dly;
      const int t0 = rig.get_pos ();
      const auto dst = rig.run (100);
      // A crossfade takes its own length whatever duration was asked for, so _len matters for the
      // glides alone.
      const int trans_len = c._xfade ? XFADE_LEN : c._len;
      for (int i = 0; i < 100; ++ i)
      {
         const double t = t0 + i;
         float expected = ramp (t - c._dly);
         if (i < trans_len && c._xfade)
         {
            const float g = float (i) / XFADE_LEN;
            expected = g * ramp (t - c._dly) + (1 - g) * ramp (t - 100);
         }
         else if (i < trans_len)
         {
            // For the move to 90 in 20 samples, i = 10 gives a delay of 95, and the position read
            // is 300 + 10 - 95 = 215.
            expected = ramp (t - (100 + (c._dly - 100) * i / trans_len));
         }
         ASSERT_NEAR (dst [size_t (i)], expected, 1e-4) << c._dly << " at " << i;
      }
      EXPECT_EQ (rig._reader.get_delay_time (), c._dly / FS);
   }
}

TEST (DelayLineReader, CrossfadeCutByASmallWorkBufferEqualsOneInOnePiece)
{
   std::vector<float> shape (XFADE_LEN);
   for (int i = 0; i < XFADE_LEN; ++ i)
   {
      shape [size_t (i)] = float (i * i) / (XFADE_LEN * XFADE_LEN);
   }
   // Runs once with a linear fade and once with the table. The casts give both entries one type,
   // which the braced list needs.
   for (const float *shape_ptr : { static_cast <const float *> (nullptr), static_cast <const float *> (shape.data ()) })
   {
      ReaderRig rig_small (5);
      ReaderRig rig_large (1024);
      for (auto *rig : { &rig_small, &rig_large })
      {
         // The noise must be in place before prefill, which copies the first 300 source samples
         // into the line.
         rig->_src = velq_test::make_noise (int (rig->_src.size ()), 9);
         rig->_reader.set_crossfade (XFADE_LEN, shape_ptr);
         rig->prefill (300);
         rig->_reader.set_delay_time (250 / FS, 0);
      }
      for (int blk = 0; blk < 6; ++ blk)
      {
         // A run of 23 is read as 16 and 7, and the work buffer of 5 cuts those further. The
         // fade's end at sample 64 falls inside the third run, in the piece covering samples 62 to
         // 68. Equality is exact, so the cuts may not even change the rounding.
         EXPECT_EQ (rig_small.run (23), rig_large.run (23)) << blk;
      }
   }
}

TEST (DelayLineReader, ShapeTableGivesTheNewReadsShare)
{
   std::vector<float> shape (XFADE_LEN);
   for (int i = 0; i < XFADE_LEN; ++ i)
   {
      // Exactly XFADE_LEN entries, from 0 to 3969 / 4096, about 0.97; a full share of 1 is not in
      // the table.
      shape [size_t (i)] = float (i * i) / (XFADE_LEN * XFADE_LEN);
   }
   ReaderRig rig (1024);
   rig._reader.set_crossfade (XFADE_LEN, shape.data ());
   rig.prefill (300);
   rig._reader.set_delay_time (160 / FS, 0);
   const int t0 = rig.get_pos ();
   const auto dst = rig.run (XFADE_LEN);
   for (int i = 0; i < XFADE_LEN; ++ i)
   {
      const float old_val = ramp (t0 + i - 100);
      const float new_val = ramp (t0 + i - 160);
      // At i = 32 the new read's share is 0.25, not the 0.5 of a linear fade: 58 for the old delay
      // and 43 for the new one give 54.25.
      EXPECT_NEAR (dst [size_t (i)], old_val + (new_val - old_val) * shape [size_t (i)], 1e-4) << i;
   }
}

TEST (DelayLineReader, RequestIsServedAfterTheFirstPiece)
{
   // A countdown shorter than the first piece leaves a transition of
   // length 0: a crossfade.
   ReaderRig rig (1024);
   rig.prefill (300);
   rig._reader.request_delay_time (150 / FS, 10);
   const int t0 = rig.get_pos ();
   const auto dst_a = rig.run (16);
   for (int i = 0; i < 16; ++ i)
   {
      // The whole first piece still uses the old delay, although the countdown of 10 ends inside
      // it.
      ASSERT_EQ (dst_a [size_t (i)], ramp (t0 + i - 100)) << i;
   }
   EXPECT_TRUE (rig._reader.is_crossfading ());
   const auto dst_b = rig.run (XFADE_LEN);
   EXPECT_EQ (dst_b.front (), ramp (t0 + 16 - 100));
   // The last sample of the fade has a gain of 63 / 64, so the old delay still adds 50 * 0.25 /
   // 64, about 0.2; the tolerance covers this.
   EXPECT_NEAR (dst_b.back (), ramp (t0 + 16 + XFADE_LEN - 1 - 150), 0.5f);
   EXPECT_FALSE (rig._reader.is_in_transition ());
}

TEST (DelayLineReader, ChangesDuringACrossfadeWaitAndTheLastOneWins)
{
   ReaderRig rig (1024);
   rig.prefill (400);
   rig._reader.set_delay_time (200 / FS, 0);      // starts at once
   const int t0 = rig.get_pos ();
   rig.run (16);
   rig._reader.set_delay_time (300 / FS, 0);      // waits
   EXPECT_TRUE (rig._reader.is_request_pending ());
   rig._reader.set_delay_time (250 / FS, 0);      // replaces the waiting one
   // Covers the 48 samples left of the first fade, the whole second fade and 10 samples after it.
   const auto dst = rig.run (XFADE_LEN - 16 + XFADE_LEN + 10);
   for (size_t i = 0; i < dst.size (); ++ i)
   {
      const double t = t0 + 16 + double (i);
      const int k = int (i) - (XFADE_LEN - 16);   // position in the second crossfade
      float expected = 0;
      if (k < 0)
      {
         const float g = float (i + 16) / XFADE_LEN;
         expected = g * ramp (t - 200) + (1 - g) * ramp (t - 100);
      }
      else if (k < XFADE_LEN)
      {
         const float g = float (k) / XFADE_LEN;
         // The delay of 300 appears nowhere in the expected values, since it was replaced while
         // waiting. At i = 80, k is 32 and the gain 0.5, so 61.5 and 74 give 67.75.
         expected = g * ramp (t - 250) + (1 - g) * ramp (t - 200);
      }
      else
      {
         expected = ramp (t - 250);
      }
      ASSERT_NEAR (dst [i], expected, 1e-4) << i;
   }
}

TEST (DelayLineReader, ClearJumpsToTheWaitingDelayWithinTheLine)
{
   ReaderRig rig (1024);
   rig.prefill (300);
   rig._reader.set_delay_time (200 / FS, 0);
   rig.run (8);
   // 5000 samples exceed the line's maximum of 1024. The request is held back by the running fade,
   // and the delay reported after clearing is that maximum.
   rig._reader.set_delay_time (5000 / FS, 0);     // beyond the line
   rig._reader.clear_buffers ();
   EXPECT_FALSE (rig._reader.is_in_transition ());
   EXPECT_FALSE (rig._reader.is_request_pending ());
   EXPECT_EQ (rig._reader.get_delay_time (), rig._line.get_max_delay_time ());
}

TEST (DelayLineReader, ReadingAllocatesNothing)
{
   // The source has to last for 300 + 200 * 64 = 13100 samples, far more than the default total.
   ReaderRig rig (7, 20000);
   rig.prefill (300);
   std::vector<float> dst (64);
   velq_test::AllocationCounter counter;
   for (int blk = 0; blk < 200; ++ blk)
   {
      if (blk % 3 == 0)
      {
         // Asked every third block, with delays from 120 to 169 and a length that alternates
         // between 0 and 40, so the loop goes through crossfades as well as glides. A fade of 64
         // samples is over before the next request comes.
         rig._reader.set_delay_time ((120 + blk % 50) / FS, blk % 2 * 40);
      }
      rig.run (dst.data (), 64);
   }
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
