/*
 * Runs multichannel biquad cascades through a pack that spreads stages and channels over four-lane
 * units, and compares each channel with a scalar cascade. A pack is configured first and loaded
 * with coefficients next, since loading walks the configured stages and channels; blocks of
 * varying length then go through it. Other tests cover reserved room, reconfiguration in
 * mid-signal and coefficient ramps, whose progress is read back from the pack between blocks.
 */
#include "fstb/DataAlign.h"
#include "mfx/dsp/iir/BiquadPackSimd.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"
#include "BiquadTestTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace mfx::dsp::iir;
using velq_test::BiqCoefs;

typedef BiquadPackSimd<fstb::DataAlign<true>, fstb::DataAlign<true> > Pack;

// The filter type depends on the stage alone, as 3 * chn vanishes modulo 3, while q depends on the
// channel alone, as 5 * stage vanishes modulo 5. Swapped stages or channels therefore give
// different outputs in the small configurations used here.
BiqCoefs coefs_for (int stage, int chn)
{
   return velq_test::design_biquad_nbr (stage * 5 + chn * 3 + 1);
}

void load_all (Pack &pack)
{
   for (int c = 0; c < pack.get_nbr_chn (); ++ c)
   {
      for (int s = 0; s < pack.get_nbr_stages (); ++ s)
      {
         const BiqCoefs bc = coefs_for (s, c);
         // The last argument false applies the coefficients at once; true would ramp to them.
         pack.set_biquad (s, c, bc._b, bc._a, false);
      }
   }
}

class Channels
{
public:
   Channels (int nbr_chn, int len, uint32_t seed)
   {
      for (int c = 0; c < nbr_chn; ++ c)
      {
         _src.push_back (velq_test::make_noise (len, seed + uint32_t (c)));
         // The fill value makes samples that processing failed to write stand out.
         _dst.push_back (std::vector<float> (size_t (len), -9.f));
      }
   }

   std::vector<std::vector<float> > _src;
   std::vector<std::vector<float> > _dst;
};

TEST (BiquadPackSimd, DistributionOfStagesAndChannels)
{
   struct Case
   {
      int _nbr_stages;
      int _nbr_chn;
      Pack::Mode _mode;
      int _nbr_units;
   };
   // Serial mode takes ceil (stages / 4) units per channel, parallel mode ceil (channels / 4)
   // units per stage, and the 2x2 case a single unit. Each row expects the smallest count: 12 x 3
   // needs 9 units in serial against 12 in parallel, whereas 5 x 3 needs 6 in serial against 5 in
   // parallel. On a tie between serial and 2x2, as for 3 x 2, serial is expected.
   const Case case_arr [] =
   {
      {  2, 2, Pack::Mode_2X2,      1 },
      {  3, 2, Pack::Mode_SERIAL,   2 },
      {  6, 1, Pack::Mode_SERIAL,   2 },
      {  3, 8, Pack::Mode_PARALLEL, 6 },
      {  1, 3, Pack::Mode_PARALLEL, 1 },
      {  1, 5, Pack::Mode_PARALLEL, 2 },
      {  5, 4, Pack::Mode_PARALLEL, 5 },
      {  2, 1, Pack::Mode_SERIAL,   1 },
      {  8, 2, Pack::Mode_SERIAL,   4 },
      { 16, 2, Pack::Mode_SERIAL,   8 },
      { 12, 3, Pack::Mode_SERIAL,   9 },
      {  5, 3, Pack::Mode_PARALLEL, 5 },
      {  0, 0, Pack::Mode_PARALLEL, 0 }
   };
   for (const auto &c : case_arr)
   {
      Pack pack;
      pack.set_config_internal (c._nbr_stages, c._nbr_chn);
      EXPECT_EQ (pack.get_mode (), c._mode) << c._nbr_stages << " x " << c._nbr_chn;
      EXPECT_EQ (pack.get_nbr_units (), c._nbr_units) << c._nbr_stages << " x " << c._nbr_chn;
   }
}

// Every distribution gives each channel its stages in series, without
// latency, whatever the block lengths.
TEST (BiquadPackSimd, OutputIsEachChannelsCascade)
{
   const std::pair<int, int> config_arr [] =
   {
      { 2, 2 }, { 3, 2 }, { 6, 1 }, { 3, 8 }, { 5, 3 }, { 16, 2 }, { 1, 3 }, { 7, 5 }
   };
   const int len = 400;
   for (const auto &cfg : config_arr)
   {
      const int nbr_stages = cfg.first;
      const int nbr_chn    = cfg.second;
      auto pack_ptr = std::make_unique<Pack> ();
      Pack &pack = *pack_ptr;
      pack.set_config_internal (nbr_stages, nbr_chn);
      load_all (pack);

      Channels ch (nbr_chn, len, 100);
      // Odd channels are filtered in place.
      for (int c = 1; c < nbr_chn; c += 2)
      {
         ch._dst [c] = ch._src [c];
      }
      // A seed made from the configuration gives each one its own block lengths, the same on every
      // run.
      std::mt19937 gen (uint32_t (nbr_stages * 10 + nbr_chn));
      std::uniform_int_distribution<int> dist (1, 150);
      int pos = 0;
      while (pos < len)
      {
         const int n = std::min (dist (gen), len - pos);
         std::vector<float *> dst_arr;
         std::vector<const float *> src_arr;
         for (int c = 0; c < nbr_chn; ++ c)
         {
            dst_arr.push_back (ch._dst [c].data () + pos);
            // Odd channels read from the buffer they write to, so _src keeps the untouched input
            // for the reference below.
            src_arr.push_back (((c & 1) ? ch._dst [c] : ch._src [c]).data () + pos);
         }
         pack.process_block (dst_arr.data (), src_arr.data (), n);
         pos += n;
      }

      for (int c = 0; c < nbr_chn; ++ c)
      {
         std::vector<BiqCoefs> stage_arr;
         for (int s = 0; s < nbr_stages; ++ s)
         {
            stage_arr.push_back (coefs_for (s, c));
         }
         // There is no tolerance, so the lanes have to round exactly as the scalar filter does; a
         // change in the order of operations could fail here.
         EXPECT_EQ (ch._dst [c], velq_test::run_cascade (stage_arr, ch._src [c]))
            << nbr_stages << " x " << nbr_chn << ", channel " << c;
      }
   }
}

TEST (BiquadPackSimd, NoStagePassesTheSignal)
{
   Pack pack;
   pack.set_config_internal (0, 2);
   Channels ch (2, 50, 3);
   float *dst_arr [2] = { ch._dst [0].data (), ch._dst [1].data () };
   const float *src_arr [2] = { ch._src [0].data (), ch._src [1].data () };
   pack.process_block (dst_arr, src_arr, 50);
   // The destination was prefilled, so having no stage still means copying the input.
   EXPECT_EQ (ch._dst, ch._src);
}

// Reserved room is kept; configurations and processing within it allocate
// nothing.
TEST (BiquadPackSimd, ReserveNeverShrinksAndConfigurationWithinItAllocatesNothing)
{
   Pack pack;
   pack.reserve (16, 2);
   // Room is counted as one unit per stage for the two channels, 16, although the 16 x 2
   // configuration itself occupies only 8.
   EXPECT_EQ (pack.get_capacity_units (), 16);
   pack.reserve (4, 1);
   pack.set_config_internal (3, 1);
   EXPECT_EQ (pack.get_capacity_units (), 16);

   Channels ch (2, 64, 5);
   float *dst_arr [2] = { ch._dst [0].data (), ch._dst [1].data () };
   const float *src_arr [2] = { ch._src [0].data (), ch._src [1].data () };
   // Counting starts after the test's own vectors are built, as they allocate.
   velq_test::AllocationCounter counter;
   for (const auto &cfg : { std::make_pair (16, 2), std::make_pair (2, 2), std::make_pair (3, 2), std::make_pair (8, 1) })
   {
      pack.set_config (cfg.first, cfg.second);
      load_all (pack);
      const BiqCoefs bc = coefs_for (7, 1);
      // This starts a ramp on one stage. The 64-sample block carries it to its end and the
      // 13-sample block runs on settled coefficients, so both paths are counted.
      pack.set_biquad (0, 0, bc._b, bc._a, true);
      pack.process_block (dst_arr, src_arr, 64);
      pack.process_block (dst_arr, src_arr, 13);
      pack.clear_buffers ();
   }
   EXPECT_EQ (counter.count (), 0u);
}

// A reconfiguration keeps the stages and channels present in both.
TEST (BiquadPackSimd, SetConfigKeepsSurvivingStages)
{
   const int len = 200;
   const int half = len / 2;
   Channels ch (2, len, 40);
   Pack pack;
   pack.set_config_internal (2, 2);
   load_all (pack);
   for (int part = 0; part < 2; ++ part)
   {
      if (part == 1)
      {
         // Going from 2 x 2 to 3 x 2 changes the mode from 2x2 to serial, so coefficients and
         // filter memories have to move to other lanes. Only the new third stage is loaded here;
         // reloading the others would hide a loss.
         pack.set_config (3, 2);
         for (int c = 0; c < 2; ++ c)
         {
            const BiqCoefs bc = coefs_for (2, c);
            pack.set_biquad (2, c, bc._b, bc._a, false);
         }
      }
      float *dst_arr [2] = { ch._dst [0].data () + part * half, ch._dst [1].data () + part * half };
      const float *src_arr [2] = { ch._src [0].data () + part * half, ch._src [1].data () + part * half };
      pack.process_block (dst_arr, src_arr, half);
   }

   for (int c = 0; c < 2; ++ c)
   {
      // The first two stages run over the whole signal without a break, while the third starts
      // with empty memories at sample 100 and sees only their second half. A lost memory in either
      // old stage would show from that sample on.
      auto ref = velq_test::run_cascade ({ coefs_for (0, c), coefs_for (1, c) }, ch._src [c]);
      const auto tail = velq_test::run_cascade (
         { coefs_for (2, c) }, std::vector<float> (ref.begin () + half, ref.end ())
      );
      std::copy (tail.begin (), tail.end (), ref.begin () + half);
      EXPECT_EQ (ch._dst [c], ref) << "channel " << c;
   }
}

// Advances a pack by a chosen number of samples and reads its current coefficients back, which
// makes a ramp visible from outside. Every run starts again at the head of the same 256 samples,
// because only the coefficients matter; a single run must not exceed that length.
class RampProbe
{
public:
   RampProbe (int nbr_stages, int nbr_chn)
   :  _ch (nbr_chn, 256, 50)
   {
      _pack.set_config_internal (nbr_stages, nbr_chn);
   }

   void run (int n)
   {
      std::vector<float *> dst_arr;
      std::vector<const float *> src_arr;
      for (size_t c = 0; c < _ch._src.size (); ++ c)
      {
         dst_arr.push_back (_ch._dst [c].data ());
         src_arr.push_back (_ch._src [c].data ());
      }
      _pack.process_block (dst_arr.data (), src_arr.data (), n);
   }

   bool has (int stage, int chn, const BiqCoefs &c) const
   {
      float b [3];
      float a [3];
      _pack.get_biquad (stage, chn, b, a);
      // a [0] is left out because coefficients are normalised to a0 = 1.
      return (   b [0] == c._b [0] && b [1] == c._b [1] && b [2] == c._b [2]
              && a [1] == c._a [1] && a [2] == c._a [2]);
   }

   Pack _pack;
   Channels _ch;
};

TEST (BiquadPackSimd, RampEndsExactlyOnItsTarget)
{
   const BiqCoefs ident = { { 1, 0, 0 }, { 0, 0, 0 } };
   const BiqCoefs tgt_1 = coefs_for (3, 0);
   const BiqCoefs tgt_2 = coefs_for (4, 1);
   // One configuration per distribution
   for (const auto &cfg : { std::make_pair (1, 1), std::make_pair (4, 1), std::make_pair (2, 2) })
   {
      RampProbe p (cfg.first, cfg.second);
      const int stage = cfg.first - 1;
      p._pack.set_biquad (stage, 0, tgt_1._b, tgt_1._a, true);
      // Asking for a ramp changes nothing until samples are processed, and a new stage starts as
      // the identity.
      EXPECT_TRUE (p.has (stage, 0, ident));
      p.run (40);
      // Asked for during the ramp: waits for its end
      p._pack.set_biquad (stage, 0, tgt_2._b, tgt_2._a, true);
      // 40 + 23 = 63 samples, one short of the 64 that a ramp lasts, so the coefficients are still
      // between both ends.
      p.run (23);
      EXPECT_FALSE (p.has (stage, 0, tgt_1));
      EXPECT_FALSE (p.has (stage, 0, ident));
      p.run (1);
      EXPECT_TRUE (p.has (stage, 0, tgt_1)) << cfg.first << " x " << cfg.second;
      // The waiting ramp starts on the very next sample: 63 more leave it unfinished and one more
      // completes it.
      p.run (63);
      EXPECT_FALSE (p.has (stage, 0, tgt_2));
      p.run (1);
      EXPECT_TRUE (p.has (stage, 0, tgt_2)) << cfg.first << " x " << cfg.second;
      p.run (100);
      EXPECT_TRUE (p.has (stage, 0, tgt_2)) << cfg.first << " x " << cfg.second;
   }
}

TEST (BiquadPackSimd, ImmediateChangeOverridesARunningRamp)
{
   const BiqCoefs tgt  = coefs_for (3, 0);
   const BiqCoefs now  = coefs_for (6, 0);
   const BiqCoefs next = coefs_for (2, 0);
   const BiqCoefs other = coefs_for (5, 0);
   RampProbe p (4, 1);
   p._pack.set_biquad (0, 0, tgt._b, tgt._a, true);
   p._pack.set_biquad (1, 0, other._b, other._a, true);
   p.run (10);
   // Stage 1 now has one ramp running and another waiting, in the same unit as stage 0. The
   // immediate change below must end the ramp of stage 0 without disturbing either of them.
   p._pack.set_biquad (1, 0, next._b, next._a, true);
   p._pack.set_biquad (0, 0, now._b, now._a, false);
   // Stage 1 needs 54 samples to finish its first ramp and 64 for the second, 118 in all, so 150
   // cover both.
   for (int i = 0; i < 150; ++ i)
   {
      ASSERT_TRUE (p.has (0, 0, now)) << "sample " << i;
      p.run (1);
   }
   EXPECT_TRUE (p.has (1, 0, next));
}

} // namespace
