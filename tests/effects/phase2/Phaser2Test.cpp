/*
 * Checks the phaser module from its parameter descriptions and static curves up to the sound it
 * renders. The audio tests share one pattern: build a rig at some sample rate, set natural
 * parameter values through its harness, run a signal and compare the output. A rig keeps its state
 * from one run to the next, which the clear and stage count tests rely on; the others build a new
 * rig for each setting, so that results differ by the parameters alone.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"
#include "../common/LfoBlockRows.h"

#include "effects/phase2/Phaser2.h"
#include "effects/phase2/Phaser2Desc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::phase2::Phaser2;
using mfx::pi::phase2::Phaser2Desc;

namespace
{

typedef velq_test::ModuleRig <Phaser2, Phaser2Desc> Rig;

// Samples skipped at the start of an output while a changed parameter is still ramping.
constexpr int  _blk = 64;

} // namespace



TEST (Phaser2, InfoAndParameters)
{
   const Phaser2Desc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "phaser2");
   EXPECT_EQ (info.names, "Phaser AP");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "modulation" }));

   // Two units are in play: the number of stages is stored in pairs, so its default of 2 reads
   // "4", while the feedback source counts single stages, from 1 to 40.
   std::vector <velq_test::ParamExpect>   table =
   {
      { "Sp\nSpd\nSpeed"                                  , "Hz", 3,  0.01 , 100  , 1   , "  1.000" },
      { "Phase Mix\nPh Mix\nMix\nM"                        , "%" , 0,  0    , 1    , 0.5 , " 50.0"   },
      { "Feedback level\nFdbk level\nFeedback\nFdbk\nF"    , "%" , 0, -0.995, 0.995, 0   , "  +0.0"  },
      { "Number of stages\nStages\nStg"                    , ""  , 0,  1    , 20   , 2   , "4"       },
      { "Minimum frequency\nMin freq\nMinF\nMF"            , "Hz", 3,  20   , 20480, 320 , " 320"    },
      { "Maximum frequency\nMax freq\nMaxF\nMF"            , "Hz", 3,  20   , 20480, 2560, "2560"    },
      { "Feedback source\nFdbk source\nFdbk src\nFSrc\nFS", ""  , 0,  1    , 40   , 4   , "4"       },
   };
   velq_test::append_lfo_block_rows (table, 1, "Triangle", false);
   mfx::PluginPoolHostMini host;
   const Phaser2  fx (host);
   velq_test::expect_params (desc, fx, table);
}



TEST (Phaser2, StageAndFrequencyTexts)
{
   Phaser2Desc    desc;
   const auto &   stages = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, Phaser2Desc::Param_NBR_STAGES);
   EXPECT_EQ (stages.conv_nat_to_str (1, 0), "2");
   EXPECT_EQ (stages.conv_nat_to_str (20, 0), "40");
   EXPECT_DOUBLE_EQ (stages.conv_nrm_to_nat (1), 20);

   // One octave per tenth of the range
   const auto &   fmin = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, Phaser2Desc::Param_FREQ_MIN);
   // Ten octaves from 20 Hz: the middle is 20 * 2^5 = 640 and the top 20 * 2^10 = 20480.
   EXPECT_NEAR (fmin.conv_nrm_to_nat (0.5), 640, 1e-9);
   EXPECT_NEAR (fmin.conv_nrm_to_nat (1), 20480, 1e-9);
   EXPECT_EQ (fmin.conv_nat_to_str (640, 0), " 640");
}



// 20480 Hz at 44.1 kHz: w = 0.464, k = 0.11, coefficient 0.80
TEST (Phaser2, CoefficientNearNyquist)
{
   // Both points fit (1 - k) / (1 + k): 0.89 / 1.11 = 0.80 here, and 0 for k = 1 below.
   EXPECT_NEAR (Phaser2::compute_coef (20480.f / 44100.f), 0.80f, 0.01f);
   // -90 degrees at a quarter of the rate: k = 1
   EXPECT_NEAR (Phaser2::compute_coef (0.25f), 0.f, 2e-3f);
}



TEST (Phaser2, PhaseMixZeroGivesTheInputExactly)
{
   Rig            rig (44100);
   rig._h.set_param_nat (Phaser2Desc::Param_MIX, 0);
   // Strong feedback and the full 40 stages make the wet signal very unlike the input, so the
   // slightest leak would break the exact comparison. Each channel gets its own noise, so swapped
   // channels would fail too.
   rig._h.set_param_nat (Phaser2Desc::Param_FDBK_LVL, 0.9);
   rig._h.set_param_nat (Phaser2Desc::Param_NBR_STAGES, 20);
   const auto     in0 = velq_test::make_noise (8192, 3u);
   const auto     in1 = velq_test::make_noise (8192, 4u);
   const auto     out = rig._h.run ({ in0, in1 }, 2);
   // The first block still fades from the default mix.
   EXPECT_TRUE (std::equal (out [0].begin () + _blk, out [0].end (), in0.begin () + _blk));
   EXPECT_TRUE (std::equal (out [1].begin () + _blk, out [1].end (), in1.begin () + _blk));
}



// The input stage maps its bias point to exactly 0, so a cleared module
// stays silent, whatever the feedback.
TEST (Phaser2, SilenceAfterClearIsExact)
{
   EXPECT_EQ (Phaser2::shape_input (0.1f), 0.f);
   for (double fdbk : { -0.995, 0.995 })
   {
      Rig            rig (48000);
      rig._h.set_param_nat (Phaser2Desc::Param_FDBK_LVL, fdbk);
      rig._h.set_param_nat (Phaser2Desc::Param_NBR_STAGES, 6);
      // Leaves signal in the stages and the feedback path, so that the clear has something to
      // remove.
      rig._h.run_mono (velq_test::make_noise (4800, 5u));
      rig._h.req_reset (false, true);
      const std::vector <float>  zero (48000, 0.f);
      EXPECT_EQ (rig._h.run_mono (zero), zero) << fdbk;
   }
}



// Sweep held at 1 kHz, two stages at 50 % mix: the chain turns the phase
// by 180 degrees there and the sum cancels; far below it passes.
TEST (Phaser2, FixedSweepCutsANotch)
{
   const double   fs = 48000;
   struct Case { double _f; double _db_lo; double _db_hi; };
   // At 100 Hz each stage turns the phase by about 2 * atan (0.1) = 11.4 degrees. Two stages make
   // 22.8, and the half-and-half sum keeps cos (11.4 degrees) = 0.98 of the level, or -0.2 dB.
   const Case     case_arr [] =
   {
      { 1000, -80 , -25 },
      {  100, -1.0,   0 },
   };
   for (const auto &c : case_arr)
   {
      Rig            rig (fs);
      // Equal limits leave the sweep no range, so the LFO can't move the notch during the
      // measurement.
      rig._h.set_param_nat (Phaser2Desc::Param_FREQ_MIN, 1000);
      rig._h.set_param_nat (Phaser2Desc::Param_FREQ_MAX, 1000);
      rig._h.set_param_nat (Phaser2Desc::Param_NBR_STAGES, 1);
      const auto     in  = velq_test::make_sine (19200, c._f, fs, 0.01);
      const auto     out = rig._h.run_mono (in);
      // Only the second half is measured, once the start has died away. Its 9600 samples hold 200
      // periods of 1 kHz or 20 of 100 Hz, whole numbers that keep the level reading accurate.
      // Dividing by the input amplitude gives the gain.
      const double   db  = velq_test::to_db (
         velq_test::goertzel (out.data () + 9600, 9600, c._f, fs) / 0.01
      );
      EXPECT_GT (db, c._db_lo) << c._f;
      EXPECT_LT (db, c._db_hi) << c._f;
   }
}



// Source 40 with 4 stages feeds back the last stage, as source 4 does.
TEST (Phaser2, FeedbackSourceLimitedToTheChain)
{
   const auto     in = velq_test::make_noise (8192, 6u, 0.5f);
   auto           run = [&] (int src) {
      Rig            rig (44100);
      rig._h.set_param_nat (Phaser2Desc::Param_NBR_STAGES, 2);
      rig._h.set_param_nat (Phaser2Desc::Param_FDBK_LVL, 0.7);
      rig._h.set_param_nat (Phaser2Desc::Param_FDBK_SRC, src);
      return rig._h.run_mono (in);
   };
   const auto     out_40 = run (40);
   EXPECT_EQ (out_40, run (4));
   // Without this check the equality above would also hold if the source had no effect at all.
   EXPECT_NE (out_40, run (2));
}



// The chains hold room for 40 stages from the start.
TEST (Phaser2, StageCountChangesAllocateNothing)
{
   Rig            rig (96000);
   rig._h.set_param_nat (Phaser2Desc::Param_NBR_STAGES, 1);
   const auto     in = velq_test::make_noise (2048, 9u);
   rig._h.run_mono (in);
   // Goes straight from the shortest chain to the longest and back on the same rig, so stages that
   // were idle come into use with the state of earlier runs around them.
   for (int pairs : { 20, 1, 20, 7 })
   {
      rig._h.set_param_nat (Phaser2Desc::Param_NBR_STAGES, pairs);
      const auto     out = rig._h.run_mono (in);
      EXPECT_TRUE (std::all_of (out.begin (), out.end (), [] (float x) { return std::isfinite (x); }));
   }
   EXPECT_EQ (rig._h.get_alloc_count (), 0u);
}
