/*
 * Checks a two-channel reverb core: the delay lengths it picks for a sample rate, and the tail it
 * makes from an impulse. Both channels get the same source and share a scratch buffer, one call
 * after the other, so a difference between their outputs comes from the core itself.
 */
#include "fstb/AllocAlign.h"
#include "mfx/dsp/spat/fv/FreeverbCore.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using mfx::dsp::spat::fv::FreeverbCore;

typedef std::vector<float, fstb::AllocAlign<float, 16> > BufAlign;

TEST (FreeverbCore, LengthsAreWholeMultiplesOfThe44kOnes)
{
   const int comb_l [8] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
   const int ap_l [4]   = { 556, 441, 341, 225 };
   struct Case { double _fs; int _mult; };
   const Case case_arr [] =
   {
      { 44100, 1 }, { 48000, 1 }, { 22050, 1 }, { 8000, 1 },
      { 88200, 2 }, { 96000, 2 }, { 110250, 2 },   // 2.5: ties to even
      { 192000, 4 },
   };
   for (const auto &c : case_arr)
   {
      FreeverbCore core;
      core.set_sample_freq (c._fs);
      for (int chn = 0; chn < 2; ++ chn)
      {
         const auto &channel = core.use_channel (chn);
         for (int k = 0; k < 8; ++ k)
         {
            // The second channel's combs are 23 samples longer before scaling: the first one at 96
            // kHz is 2 * (1116 + 23) = 2278.
            EXPECT_EQ (channel._comb_arr [size_t (k)].get_delay (), c._mult * (comb_l [k] + 23 * chn))
               << c._fs << " chn " << chn << " comb " << k;
         }
         for (int k = 0; k < 4; ++ k)
         {
            EXPECT_EQ (channel._ap_arr [size_t (k)].get_delay (), c._mult * ap_l [k])
               << c._fs << " chn " << chn << " all-pass " << k;
         }
      }
   }
}

TEST (FreeverbCore, ImpulseTailDecaysAndTheChannelsDiffer)
{
   const int fs = 48000;
   const int blk = 64;
   FreeverbCore core;
   core.set_sample_freq (fs);
   core.set_feedback (0.8f);
   core.set_damp (0.25f);

   // 144000 samples are exactly 2250 blocks of 64, so the last block does not run past the
   // buffers.
   const int len = 3 * fs;
   BufAlign src (size_t (len), 0.f);
   src [0] = 1;
   BufAlign dst_l (static_cast <size_t> (len));
   BufAlign dst_r (static_cast <size_t> (len));
   BufAlign tmp (blk);
   {
      velq_test::AllocationCounter counter;
      for (int pos = 0; pos < len; pos += blk)
      {
         core.process_block (0, dst_l.data () + pos, src.data () + pos, tmp.data (), blk);
         core.process_block (1, dst_r.data () + pos, src.data () + pos, tmp.data (), blk);
      }
      EXPECT_EQ (counter.count (), 0u);
   }

   // Nothing before the shortest comb
   for (int i = 0; i < 1116; ++ i)
   {
      ASSERT_EQ (dst_l [size_t (i)], 0.f) << i;
   }
   const double early = velq_test::rms (dst_l.data (), fs / 2);
   // Covers the last half second, from sample 120000 to the end.
   const double late  = velq_test::rms (dst_l.data () + 5 * fs / 2, fs / 2);
   EXPECT_GT (early, 0);
   EXPECT_LT (late, early * 1e-2);
   EXPECT_NE (std::vector<float> (dst_l.begin (), dst_l.begin () + fs),
              std::vector<float> (dst_r.begin (), dst_r.begin () + fs));

   core.clear_buffers ();
   // With the source zeroed, anything heard below could only come from state that survived the
   // clearing.
   std::fill (src.begin (), src.end (), 0.f);
   core.process_block (0, dst_l.data (), src.data (), tmp.data (), blk);
   for (int i = 0; i < blk; ++ i)
   {
      ASSERT_EQ (dst_l [size_t (i)], 0.f);
   }
}

} // namespace
