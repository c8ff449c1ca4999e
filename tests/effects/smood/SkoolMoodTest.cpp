/*
 * Checks the modulation effect at three levels: the parameter table, the static curves of its
 * circuit model, and whole runs through the module. The audio tests compare runs with each other
 * rather than with stored data: the same noise goes through new rigs that differ only in cross-mix
 * and panning, so many results can be required to match bit for bit. The last test instead keeps a
 * single rig and follows the phases of its two LFOs through successive parameter changes, so the
 * order of its steps matters.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"
#include "../common/LfoBlockRows.h"

#include "effects/common/LfoParamBlock.h"
#include "effects/smood/SkoolMood.h"
#include "effects/smood/SkoolMoodDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::smood::SkoolMood;
using mfx::pi::smood::SkoolMoodDesc;

namespace
{

typedef velq_test::ModuleRig <SkoolMood, SkoolMoodDesc> Rig;
typedef velq_test::ModuleHarness::Signals Signals;

constexpr int  _blk = 64;

// Wet signal only, its channels kept apart
void  set_wet_only (velq_test::ModuleHarness &h)
{
   // Full mix removes the dry signal. Cross-mix and panning are not touched here: both default to
   // 0, and the callers set them afterwards.
   h.set_param_nat (SkoolMoodDesc::Param_MIX, 1);
   h.set_param_nat (SkoolMoodDesc::Param_FDBK, 0.4);
   h.set_param_nat (SkoolMoodDesc::Param_SPEED, 2);
}

double   lfo_distance (const SkoolMood &fx)
{
   // Phases count in cycles, and subtracting the floor wraps the difference into 0 to 1. Channel 1
   // at 0.1 and channel 0 at 0.85 give -0.75, hence a lead of 0.25.
   const double   d = fx.use_lfo (1).get_phase () - fx.use_lfo (0).get_phase ();
   return d - std::floor (d);
}

} // namespace



TEST (SkoolMood, InfoAndParameters)
{
   const SkoolMoodDesc  desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "smood");
   EXPECT_EQ (info.names, "Zavuv-Uvaz\nSklMood\nSMood");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "modulation", "spatial" }));
   EXPECT_EQ (info.chn_pref, 2);

   // The stereo difference is stored in cycles but shown in degrees: 0.25 reads "+90".
   std::vector <velq_test::ParamExpect>   table =
   {
      { "Sp\nSpd\nSpeed"                                     , "Hz"      , 3,  0.01 , 100  , 1   , "  1.000" },
      { "Width\nWd"                                          , "%"       , 0,  0    , 1.4  , 0.5 , " 50.0"   },
      { "Depth\nDp"                                          , "%"       , 0,  0    , 1    , 0.15, " 15.0"   },
      { "Phase Mix\nPh Mix\nMix\nM"                          , "%"       , 0,  0    , 1    , 0.5 , " 50.0"   },
      { "Feedback level\nFdbk level\nFeedback\nFdbk\nF"      , "%"       , 0, -0.995, 0.995, 0   , "  +0.0"  },
      { "Stereo difference\nWd"                              , "\xC2\xB0", 0, -0.5  , 0.5  , 0.25, " +90"    },
      { "Channel crossmix\nChn crossmix\nChn Xmix\nChn X\nCx", "%"       , 0, -1    , 1    , 0   , "  +0.0"  },
      { "Stereo panning\nPanning\nPan"                       , "%"       , 0, -1    , 1    , 0   , "Mid"     },
   };
   velq_test::append_lfo_block_rows (table, 1, "Triangle", false);
   mfx::PluginPoolHostMini host;
   const SkoolMood   fx (host);
   velq_test::expect_params (desc, fx, table);
}



// The circuit's curves at their worked points
TEST (SkoolMood, CircuitCurves)
{
   // The curve is flat outside -1 to 1, so -7 gives the same value as -1, and 9 the same as 1. The
   // two ends are not symmetric.
   EXPECT_FLOAT_EQ (SkoolMood::transistor (-1), -0.88235295f);
   EXPECT_FLOAT_EQ (SkoolMood::transistor (-7), -0.88235295f);
   EXPECT_LT (std::fabs (SkoolMood::transistor (0)), 1e-7f);
   EXPECT_NEAR (SkoolMood::transistor (1), 0.9926471f, 1e-6f);
   EXPECT_NEAR (SkoolMood::transistor (9), 0.9926471f, 1e-6f);

   EXPECT_NEAR (SkoolMood::compute_res (0), 500e3, 1e3);      // Dark cell
   // More light lowers both values: from 0 to 0.5 the resistance falls about 180 times and the
   // time constant about 4 times.
   EXPECT_NEAR (SkoolMood::compute_res (0.5f), 2.73e3, 10);
   EXPECT_NEAR (SkoolMood::compute_tau (0), 0.045, 1e-4);
   EXPECT_NEAR (SkoolMood::compute_tau (0.5f), 0.0106, 1e-4);

   EXPECT_EQ (SkoolMood::lamp_drive (-1, 0.5f, 0), 0.f);
   EXPECT_EQ (SkoolMood::lamp_drive (1, 0.5f, 1), 1.f);

   // Both gains are 1 in the centre, so a panning of 0 leaves the wet channels as they are.
   EXPECT_FLOAT_EQ (SkoolMood::compute_pan_l (0), 1);
   EXPECT_FLOAT_EQ (SkoolMood::compute_pan_r (0), 1);
}



TEST (SkoolMood, PhaseMixZeroGivesTheInputExactly)
{
   Rig            rig (44100);
   rig._h.set_param_nat (SkoolMoodDesc::Param_MIX, 0);
   // These three settings act on the wet path, so with the mix at 0 none of them may show in the
   // output.
   rig._h.set_param_nat (SkoolMoodDesc::Param_FDBK, 0.9);
   rig._h.set_param_nat (SkoolMoodDesc::Param_XMIX, 0.5);
   rig._h.set_param_nat (SkoolMoodDesc::Param_PAN, 0.3);
   const auto     in0 = velq_test::make_noise (8192, 13u);
   const auto     in1 = velq_test::make_noise (8192, 14u);
   const auto     out = rig._h.run ({ in0, in1 }, 2);
   // Compared from sample 0: even the first block has to be dry, although the mix defaults to 0.5.
   EXPECT_EQ (out [0], in0);
   EXPECT_EQ (out [1], in1);
}



// Against the same module with the channels apart and centred
TEST (SkoolMood, CrossmixAndPanMoveTheWetChannels)
{
   const auto     in0 = velq_test::make_noise (8192, 15u, 0.5f);
   const auto     in1 = velq_test::make_noise (8192, 16u, 0.5f);
   auto           run = [&] (double xmix, double pan) {
      Rig            rig (48000);
      set_wet_only (rig._h);
      rig._h.set_param_nat (SkoolMoodDesc::Param_XMIX, xmix);
      rig._h.set_param_nat (SkoolMoodDesc::Param_PAN, pan);
      Signals        out = rig._h.run ({ in0, in1 }, 2);
      // The first block ramps from the previous values.
      for (auto &chn : out)
      {
         // Every run loses the same 64 samples, so the results stay aligned with each other.
         chn.erase (chn.begin (), chn.begin () + _blk);
      }
      return out;
   };
   const Signals  apart = run (0, 0);
   // If both channels were alike, the swap checks below would prove nothing.
   EXPECT_NE (apart [0], apart [1]);

   const Signals  swapped = run (1, 0);
   EXPECT_EQ (swapped [0], apart [1]);
   EXPECT_EQ (swapped [1], apart [0]);

   std::vector <float>  neg0 (apart [0].size ());
   std::vector <float>  neg1 (apart [1].size ());
   std::transform (apart [0].begin (), apart [0].end (), neg0.begin (), std::negate <float> ());
   std::transform (apart [1].begin (), apart [1].end (), neg1.begin (), std::negate <float> ());
   // A cross-mix of -1 swaps the channels as +1 does, but also flips their sign, so the left
   // output is the negated right channel.
   const Signals  inverted = run (-1, 0);
   EXPECT_EQ (inverted [0], neg1);
   EXPECT_EQ (inverted [1], neg0);

   // Full left: the right wet channel is silent, the left raised by 16/11.
   const Signals  left = run (0, -1);
   // The bound is relative to the channel's level with centred panning and leaves room for a gain
   // that rounds to nearly 0 instead of exactly 0.
   const double   peak_r = velq_test::peak (left [1]);
   EXPECT_LT (peak_r, 1e-6 * velq_test::peak (apart [1]));
   double         err = 0;
   for (size_t i = 0; i < left [0].size (); ++i)
   {
      // A wet sample of 0.11 should come out as 0.16. The reference is computed in double, so the
      // error is bounded rather than required to be 0.
      err = std::max (err, std::fabs (left [0] [i] - apart [0] [i] * 16.0 / 11.0));
   }
   EXPECT_LT (err, 1e-6 * velq_test::peak (apart [0]));
}



// A single output: the wet signal is only scaled by the phase mix.
TEST (SkoolMood, MonoOutputIgnoresPanAndCrossmix)
{
   const auto     in = velq_test::make_noise (8192, 17u, 0.5f);
   auto           run = [&] (double xmix, double pan) {
      Rig            rig (48000);
      set_wet_only (rig._h);
      rig._h.set_param_nat (SkoolMoodDesc::Param_MIX, 0.6);
      rig._h.set_param_nat (SkoolMoodDesc::Param_XMIX, xmix);
      rig._h.set_param_nat (SkoolMoodDesc::Param_PAN, pan);
      return rig._h.run_mono (in);
   };
   const auto     plain = run (0, 0);
   // Shows that the wet signal is present; otherwise the two equalities below would hold
   // trivially.
   EXPECT_NE (plain, in);
   EXPECT_EQ (run (1, -1), plain);
   EXPECT_EQ (run (-0.5, 0.7), plain);
}



// Channel 1's LFO leads channel 0's by the stereo difference from the
// reset on; changing the difference or the phase set realigns it at once.
TEST (SkoolMood, StereoDifferenceSetsTheLfoDistance)
{
   Rig            rig (44100);
   // Read before any audio is processed: the default difference of 0.25 is already in place.
   EXPECT_NEAR (lfo_distance (rig._fx), 0.25, 1e-6);

   const auto     in = velq_test::make_noise (4096, 18u);
   rig._h.run ({ in, in }, 2);
   EXPECT_NEAR (lfo_distance (rig._fx), 0.25, 1e-6);

   rig._h.set_param_nat (SkoolMoodDesc::Param_STEREO_DIFF, -0.125);
   rig._h.run ({ in, in }, 2);
   // A lag of an eighth of a cycle wraps to a lead of 0.875.
   EXPECT_NEAR (lfo_distance (rig._fx), 0.875, 1e-6);

   rig._h.set_param_nat (SkoolMoodDesc::Param_LFO_BASE + mfx::pi::LfoParamBlock::Param_PHASE_SET, 0.5);
   const float *  src_arr [2] = { in.data (), in.data () };
   // Exactly one block, so the phase can be predicted: at the default 1 Hz, 64 samples add 64 /
   // 44100 = 0.00145 cycle to the new 0.5. Channel 1 then stands near 0.376, still 0.125 behind.
   rig._h.process_block (src_arr, 2, 2, _blk);
   EXPECT_NEAR (rig._fx.use_lfo (0).get_phase (), 0.5 + _blk / 44100.0, 1e-6);
   EXPECT_NEAR (lfo_distance (rig._fx), 0.875, 1e-6);
}
