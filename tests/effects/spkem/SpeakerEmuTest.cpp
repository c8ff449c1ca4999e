/*
 * Tests the speaker emulator from its descriptor down to its sound. The first tests compare the
 * texts, ranges and defaults, then the coefficients held in the filter stages; the later ones send
 * sines or noise through the module and measure levels or compare outputs sample by sample.
 * Parameters are set through the rig's harness and audio is run afterwards, because new values are
 * seen in the stages and the output only once blocks have been processed. Where two settings are
 * compared, they run in separate rigs on the same input, so that no filter history is shared
 * between them.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/spkem/SpeakerEmu.h"
#include "effects/spkem/SpeakerEmuDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using mfx::pi::spkem::SpeakerEmu;
using mfx::pi::spkem::SpeakerEmuDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <SpeakerEmu, SpeakerEmuDesc> Rig;

// Gain in dB of a settled sine through the module, from the last half of
// a one-second run
double   gain_db (Rig &rig, double fs, double f)
{
   // One second of samples, of which the first half is left out of the measurement so that the
   // filters' start-up transient does not count. At 44100 Hz the level is read from sample 22050
   // on.
   const int      len = int (fs);
   const auto     in  = velq_test::make_sine (len, f, fs, 0.5);
   const auto     out = rig._h.run_mono (in);
   return velq_test::tone_gain_db (in, out, f, fs, len / 2);
}

void  expect_stage (const SpeakerEmu::StageProto &s, const std::vector <double> &v)
{
   // The expected vector must hold seven values in this order. The tolerance is relative, so 1700
   // may be off by 0.0034, while an expected 0 would have to match exactly.
   const double   got [7] = { s._b0, s._b1, s._b2, s._a0, s._a1, s._a2, s._f };
   for (int i = 0; i < 7; ++i)
   {
      EXPECT_NEAR (got [i], v [size_t (i)], std::abs (v [size_t (i)]) * 2e-6) << i;
   }
}

} // namespace



TEST (SpkemSpeakerEmuDesc, InfoAndParameters)
{
   const SpeakerEmuDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "spkemu1");
   EXPECT_EQ (info.names, "Speaker emulator\nSpeaker emu\nSpk emu");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "amp-simulator", "guitar" }));

   mfx::PluginPoolHostMini host;
   const SpeakerEmu fx (host);
   // Levels are natural linear gains shown in dB: 10^(7/20) = 2.2387211 reads " +7.0" and
   // 10^(-33/20) = 0.022387212 reads "-33.0".
   velq_test::expect_params (desc, fx,
   {
      { "Type"                                 , ""  , 0, 0    , 2   , 0          , "0"     },
      { "Mid level\nMid lvl\nM Lvl"            , "dB", 0, 1    , 4   , 2.2387211  , " +7.0" },
      { "Mid frequency\nMid freq\nM freq"      , "Hz", 3, 1500 , 3000, 1700       , "1700"  },
      { "Treble level\nTreble lvl\nT Lvl"      , "dB", 0, 0.001, 0.1 , 0.022387212, "-33.0" },
      { "Treble frequency\nTreble freq\nT freq", "Hz", 3, 4000 , 8000, 6500       , "6500"  },
      // Shown as the plain factor despite its unit
      { "Comb level\nComb lvl\nC Lvl"          , "%" , 0, 0    , 0.5 , 0.125      , " 0.1"  },
      { "Channels\nChn"                        , ""  , 0, 0    , 2   , 0          , "All"   }
   });
   EXPECT_EQ (desc.get_param_info (_categ, SpeakerEmuDesc::Param_TYPE).conv_nat_to_str (1, 0), "1A");
   EXPECT_EQ (desc.get_param_info (_categ, SpeakerEmuDesc::Param_CHANNELS).conv_nat_to_str (2, 0), "Right");
}



// The default parameters give the stored shelf stages; mid level 1 gives a
// flat stage, treble level 0.1 a gain of 0.1^(1/6) per treble stage.
TEST (SpkemSpeakerEmu, ShelfStagesFollowTheParameters)
{
   Rig            rig (44100);
   // The last numerator coefficient over the last denominator one is the mid level: 1.4962356 /
   // 0.66834396 = 2.2387. The middle one is sqrt (1.4962356) / 1.5 = 0.81547.
   expect_stage (rig._fx.use_stage (0, 3), { 1, 0.8154714, 1.4962356, 1, 0.5450154, 0.66834396, 1700 });
   for (int s : { 5, 6, 7 })
   {
      // The three treble stages share the level between them: 0.53088444 / 1.8836491 = 0.28184,
      // and its cube is the default treble level 0.022387.
      expect_stage (rig._fx.use_stage (0, s), { 1, 0.9714909, 0.53088444, 1, 1.829948, 1.8836491, 6500 });
   }

   rig._h.set_param_nat (SpeakerEmuDesc::Param_MID_LVL, 1);
   rig._h.set_param_nat (SpeakerEmuDesc::Param_MID_FREQ, 2000);
   rig._h.set_param_nat (SpeakerEmuDesc::Param_TREBLE_LVL, 0.1);
   // One silent block, so that the stages read below hold the new parameter values.
   rig._h.run_mono (std::vector <float> (64, 0.f));
   // Numerator and denominator are equal and cancel at any frequency. The new mid frequency is
   // still visible in the last value.
   expect_stage (rig._fx.use_stage (0, 3), { 1, 1 / 1.5, 1, 1, 1 / 1.5, 1, 2000 });
   const double   a = std::pow (0.1, 1.0 / 6);
   EXPECT_NEAR (a, 0.681, 1e-3);
   // The ratio of the end coefficients is a / (1 / a) = a^2 = 0.464, and over the three treble
   // stages this makes a^6 = 0.1, the level set above.
   const double   d = std::sqrt (a) / 0.75;
   expect_stage (rig._fx.use_stage (0, 6), { 1, d, a, 1, d / a, 1 / a, 6500 });
}



TEST (SpkemSpeakerEmu, ResponseOfTheSpeakerTypes)
{
   struct Case { int type; double comb; double f; double db; double tol; };
   const Case     case_arr [] =
   {
      // Defaults: the comb takes 1.1 dB at 100 Hz, mid and treble shelves
      { SpeakerEmuDesc::Type_0 , 0.125, 100  ,  -1.10, 0.2 },
      { SpeakerEmuDesc::Type_0 , 0.125, 3000 ,   8.51, 0.2 },
      { SpeakerEmuDesc::Type_0 , 0.125, 12000, -26.86, 0.2 },
      { SpeakerEmuDesc::Type_0 , 0    , 100  ,   0   , 0.1 },
      // The 73 Hz high-pass and the top end of type "1A"
      { SpeakerEmuDesc::Type_1A, 0    , 50   , -11.41, 0.3 },
      { SpeakerEmuDesc::Type_1A, 0    , 12000, -38.1 , 0.3 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.f);
      SCOPED_TRACE (c.type);
      // A fresh rig per case keeps the tail of the previous sine and its settings out of the
      // measurement.
      Rig            rig (44100);
      rig._h.set_param_nat (SpeakerEmuDesc::Param_TYPE, c.type);
      rig._h.set_param_nat (SpeakerEmuDesc::Param_COMB_LVL, c.comb);
      EXPECT_NEAR (gain_db (rig, 44100, c.f), c.db, c.tol);
   }
}



// y [n] - 0.5 y [n - D]: -6.02 dB at multiples of fs / D, +3.52 dB halfway.
// D = fs * 24 / 44100 rounded: 24, 26 and 52 samples.
TEST (SpkemSpeakerEmu, CombDipsAreSpacedByTheRoundedDelay)
{
   struct Case { double fs; int d; };
   const Case     case_arr [] = { { 44100, 24 }, { 48000, 26 }, { 96000, 52 } };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.fs);
      for (int half = 1; half <= 2; ++half)
      {
         // Half the dip spacing puts the delayed signal in opposite phase, the full spacing in
         // phase. At 44100 Hz these are 918.75 Hz, where 1 + 0.5 = 1.5 gives +3.52 dB, and 1837.5
         // Hz, where 1 - 0.5 = 0.5 gives -6.02 dB.
         const double   f = c.fs / c.d * (half == 1 ? 0.5 : 1.0);
         // Both rigs have the same speaker type and differ only in comb level, so subtracting
         // their gains in dB cancels the speaker's own response and leaves the comb alone.
         Rig            rig_0 (c.fs);
         Rig            rig_c (c.fs);
         for (Rig *r : { &rig_0, &rig_c })
         {
            r->_h.set_param_nat (SpeakerEmuDesc::Param_TYPE, SpeakerEmuDesc::Type_1A);
         }
         rig_0._h.set_param_nat (SpeakerEmuDesc::Param_COMB_LVL, 0);
         rig_c._h.set_param_nat (SpeakerEmuDesc::Param_COMB_LVL, 0.5);
         const double   diff = gain_db (rig_c, c.fs, f) - gain_db (rig_0, c.fs, f);
         EXPECT_NEAR (diff, (half == 1) ? 3.52 : -6.02, 0.02) << f;
      }
   }
}



// The channel choice leaves the other side of a stereo pair untouched.
TEST (SpkemSpeakerEmu, ChannelChoiceKeepsTheOtherInput)
{
   // The two sides get different noise, so swapped channels could not pass for correct ones.
   const auto     in0 = velq_test::make_noise (4096, 51u, 0.5f);
   const auto     in1 = velq_test::make_noise (4096, 52u, 0.5f);
   Rig            all (44100);
   const auto     out_all = all._h.run ({ in0, in1 }, 2);
   EXPECT_NE (out_all [0], in0);
   EXPECT_NE (out_all [1], in1);

   struct Case { int chn; int kept; };
   for (const Case c : { Case { SpeakerEmuDesc::Channels_LEFT, 1 }, Case { SpeakerEmuDesc::Channels_RIGHT, 0 } })
   {
      SCOPED_TRACE (c.chn);
      Rig            rig (44100);
      rig._h.set_param_nat (SpeakerEmuDesc::Param_CHANNELS, c.chn);
      const auto     out = rig._h.run ({ in0, in1 }, 2);
      // Left selected keeps side 1 and processes side 0; right selected does the reverse.
      const int      proc = 1 - c.kept;
      EXPECT_EQ (out [size_t (c.kept)], (c.kept == 0) ? in0 : in1);
      // Exact equality with the run on both channels: the processed side must not depend on
      // whether its neighbour is processed too.
      EXPECT_EQ (out [size_t (proc)], out_all [size_t (proc)]);
   }
}



// The block that brings a new type still sounds as the old one; the next
// block is filtered by the new stages.
TEST (SpkemSpeakerEmu, TypeChangeIsHeardFromTheNextBlock)
{
   const auto     in = velq_test::make_noise (64 * 12, 61u, 0.5f);
   Rig            still (44100);
   Rig            moved (44100);
   const auto     out_still = still._h.run_mono (in);
   std::vector <float>  out_moved;
   for (int blk = 0; blk < 12; ++blk)
   {
      if (blk == 5)
      {
         moved._h.set_param_nat (SpeakerEmuDesc::Param_TYPE, SpeakerEmuDesc::Type_1B);
      }
      const float *  src_arr [1] = { in.data () + blk * 64 };
      moved._h.process_block (src_arr, 1, 1, 64);
      out_moved.insert (out_moved.end (), moved._h.get_out (0), moved._h.get_out (0) + 64);
   }
   // Blocks beg to end - 1. The range 0 to 6 therefore covers samples 0 to 383 and includes block
   // 5, the one that carries the change.
   auto           block = [] (const std::vector <float> &v, int beg, int end)
   {
      return std::vector <float> (v.begin () + beg * 64, v.begin () + end * 64);
   };
   EXPECT_EQ (block (out_moved, 0, 6), block (out_still, 0, 6));
   EXPECT_NE (block (out_moved, 6, 7), block (out_still, 6, 7));
}



// Rounded enumerated values out of range select the nearest valid entry,
// a NaN the first one.
TEST (SpkemSpeakerEmu, EnumeratedValuesOutOfRangeAreClamped)
{
   const float    nan = std::numeric_limits <float>::quiet_NaN ();
   struct Case { int index; float nrm; int same_as; };
   const Case     case_arr [] =
   {
      { SpeakerEmuDesc::Param_TYPE    ,  1.5f, SpeakerEmuDesc::Type_1B        },
      { SpeakerEmuDesc::Param_TYPE    , -0.5f, SpeakerEmuDesc::Type_0         },
      { SpeakerEmuDesc::Param_TYPE    ,  nan , SpeakerEmuDesc::Type_0         },
      { SpeakerEmuDesc::Param_CHANNELS,  1.5f, SpeakerEmuDesc::Channels_RIGHT },
      { SpeakerEmuDesc::Param_CHANNELS, -0.5f, SpeakerEmuDesc::Channels_ALL   },
      { SpeakerEmuDesc::Param_CHANNELS,  nan , SpeakerEmuDesc::Channels_ALL   }
   };
   const auto     in0 = velq_test::make_noise (2048, 71u, 0.5f);
   const auto     in1 = velq_test::make_noise (2048, 72u, 0.5f);
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.index);
      SCOPED_TRACE (c.nrm);
      // One rig takes the raw normalised value, the other the natural value of the entry it should
      // land on. Equal outputs show that both selected the same entry.
      Rig            odd (44100);
      Rig            valid (44100);
      odd._h.set_param_nrm (c.index, c.nrm);
      valid._h.set_param_nat (c.index, c.same_as);
      // Stereo with different noise on each side, since a mono run could not tell the channel
      // choices apart.
      const auto     out_odd   = odd._h.run ({ in0, in1 }, 2);
      const auto     out_valid = valid._h.run ({ in0, in1 }, 2);
      EXPECT_EQ (out_odd, out_valid);
   }
}



// A type change clears the stages whose section changes: their histories
// would otherwise drive the new sections far past full scale. The type
// jumps at random every block for 10 s of full-scale noise.
TEST (SpkemSpeakerEmu, TypeAutomationStaysBounded)
{
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      SCOPED_TRACE (fs);
      Rig            rig (fs);
      // The fixed seed makes the sequence of types repeatable, and it restarts for each sample
      // rate.
      std::mt19937   gen (5);
      // Both bounds are inclusive, hence the - 1 to stay on valid types.
      std::uniform_int_distribution <int> type_dist (0, SpeakerEmuDesc::Type_NBR_ELT - 1);
      const auto     in0 = velq_test::make_noise (int (fs), 81u, 1.f);
      const auto     in1 = velq_test::make_noise (int (fs), 82u, 1.f);
      double         peak = 0;
      bool           finite_flag = true;
      for (int pos = 0; pos < int (fs) * 10; pos += 64)
      {
         // Loops over the one-second noise without reading past its end: at 44100 Hz the offset is
         // at most 44035, so the last sample read is 44098.
         const int      ofs = pos % (int (fs) - 64);
         rig._h.set_param_nat (SpeakerEmuDesc::Param_TYPE, type_dist (gen));
         const float *  src_arr [2] = { in0.data () + ofs, in1.data () + ofs };
         rig._h.process_block (src_arr, 2, 2, 64);
         for (int chn = 0; chn < 2; ++chn)
         {
            for (int i = 0; i < 64; ++i)
            {
               const float    x = rig._h.get_out (chn) [i];
               // Tracked apart from the peak because std::max keeps its first argument when the
               // second is NaN, and a NaN would leave no trace there.
               finite_flag &= std::isfinite (x);
               peak = std::max (peak, double (std::fabs (x)));
            }
         }
      }
      EXPECT_TRUE (finite_flag);
      EXPECT_LT (peak, 8);
   }
}
