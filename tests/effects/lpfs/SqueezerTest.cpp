/*
 * Checks the Squeezer low-pass effect through the module harness: descriptor and latency first,
 * then gain, limiting and folding, and last the block slicing and the clear. A test builds a Rig,
 * sets parameters by natural or normalised value, runs a signal and judges the output by its gain
 * or by exact equality of the samples. Runs that are compared use separate Rigs and the same
 * signal, so no filter state leaks from one to the other and a difference points to the setting
 * under test.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/lpfs/Squeezer.h"
#include "effects/lpfs/SqueezerDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using mfx::pi::lpfs::Squeezer;
using mfx::pi::lpfs::SqueezerDesc;

namespace
{

typedef velq_test::ModuleRig <Squeezer, SqueezerDesc> Rig;
typedef velq_test::ModuleHarness::Signals Signals;

// A plain four-pole low-pass: no resonance, colour or drive
void  set_plain (velq_test::ModuleHarness &h, double freq)
{
   // Fold keeps its default, Hard. A caller that needs another drive has to set it after this
   // call, which would put it back to 1.
   h.set_param_nat (SqueezerDesc::Param_FREQ, freq);
   h.set_param_nat (SqueezerDesc::Param_RESO, 0);
   h.set_param_nat (SqueezerDesc::Param_COLOR, 0);
   h.set_param_nat (SqueezerDesc::Param_DRIVE, 1);
}

// Steady-state gain of a sine, from its second half
double   sine_gain (velq_test::ModuleHarness &h, double freq, double fs, double amp)
{
   const int      len = int (fs) / 2;
   const auto     x   = velq_test::make_sine (len, freq, fs, amp);
   const auto     y   = h.run_mono (x);
   // The last quarter second is measured, once the start has died away. It holds whole periods of
   // the tones used here, 250 of 1 kHz or 25 of 100 Hz, so no cut period disturbs the measurement.
   const int      beg = len / 2;
   // Both signals are measured over the same window, so the amplitude and the window length cancel
   // out of the ratio.
   return   velq_test::goertzel (y.data () + beg, len - beg, freq, fs)
          / velq_test::goertzel (x.data () + beg, len - beg, freq, fs);
}

} // namespace



TEST (LpfsSqueezerDesc, InfoAndParameters)
{
   const SqueezerDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "lpfs");
   EXPECT_EQ (info.names, "Filter Squeezer\nSqueezer");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "eq:filter" });
   EXPECT_EQ (desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, SqueezerDesc::Param_FREQ).get_flags (), 1);

   mfx::PluginPoolHostMini host;
   const Squeezer fx (host);
   // The natural drive is a linear factor and only its text is in dB: the default 4 reads 20 log10
   // (4) = +12.0.
   velq_test::expect_params (desc, fx,
   {
      { "F\nFreq\nFrequency\nCutoff Frequency", "Hz", 3, 20   , 20480, 5120, " 5120" },
      { "R\nReso\nResonance"                  , "%" , 0, 0    , 1    , 0.25, " 25.0" },
      { "C\nColor"                            , "%" , 0, 0    , 1    , 0.75, " 75.0" },
      { "D\nDrive"                            , "dB", 0, 0.125, 32   , 4   , "+12.0" },
      { "F\nFold\nFoldback"                   , "" , 0, 0    , 2    , 0   , "Hard"  }
   });
}



TEST (LpfsSqueezer, LatencyIsFourSamples)
{
   for (double fs : { 44100.0, 48000.0, 96000.0 })
   {
      SCOPED_TRACE (fs);
      Rig            rig (fs);
      EXPECT_EQ (rig._h.reset (fs), 4);
   }
}



// Without resonance and below the limits: four bilinear one-poles at the
// cutoff, unity gain at DC.
TEST (LpfsSqueezer, PlainLowPassResponse)
{
   const double   fs = 44100;
   {
      Rig            rig (fs);
      set_plain (rig._h, 1000);
      const std::vector <float> x (size_t (fs) / 4, 0.01f);
      const auto     y = rig._h.run_mono (x);
      EXPECT_NEAR (y.back () / x.back (), 1, 0.01);
   }
   {
      Rig            rig (fs);
      set_plain (rig._h, 1000);
      // Each pole passes 1 / sqrt (2) at its cutoff, so four pass 1/4, which is -12.04 dB.
      EXPECT_NEAR (velq_test::to_db (sine_gain (rig._h, 1000, fs, 0.01)), -12, 0.3);
   }
}



// The output gain falls as the drive rises, within 1/4 and 1.
TEST (LpfsSqueezer, SmallSignalGainFollowsTheDrive)
{
   struct Case { double drive; double gain; };
   // The expected gain is the drive times the output gain: 0.5 x 1 = 0.5 at the low end, 4 x 1/4 =
   // 1 where the output gain reaches its floor, and 32 x 1/4 = 8 beyond it.
   const Case     case_arr [] =
   {
      { 0.5, 0.5 }, { 1, 1 }, { 4, 1 }, { 8, 2 }, { 32, 8 }
   };
   const double   fs = 48000;
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.drive);
      Rig            rig (fs);
      // The cutoff goes to its top so that the filter leaves 100 Hz alone. At the highest drive
      // the tone peaks at 0.001 x 32 = 0.032, far below the limit of 2.
      set_plain (rig._h, 20480);
      rig._h.set_param_nat (SqueezerDesc::Param_DRIVE, c.drive);
      EXPECT_NEAR (sine_gain (rig._h, 100, fs, 0.001), c.gain, c.gain * 0.005);
   }
}



// The driven input is limited to +/-2 before the filter.
TEST (LpfsSqueezer, DrivenInputIsLimited)
{
   const double   fs = 44100;
   auto           run = [fs] (float level)
   {
      Rig            rig (fs);
      set_plain (rig._h, 5000);
      return rig._h.run_mono (std::vector <float> (4096, level));
   };
   // The drive is 1 here, so the level passed in is the driven input itself and 2 lies exactly on
   // the limit.
   const auto     y2 = run (2);
   EXPECT_EQ (run (2.5f), y2);
   EXPECT_EQ (run (3), y2);
   // Just under the limit the output must still depend on the level, otherwise the equalities
   // above would prove nothing.
   EXPECT_NE (run (1.9f), y2);
}



// Without resonance the feedback is 0, so the colour only moves the fold
// threshold: without folding it changes nothing.
TEST (LpfsSqueezer, ColourActsThroughFeedbackAndFold)
{
   const double   fs = 44100;
   const auto     x  = velq_test::make_noise (8192, 1u, 0.5f);
   auto           run = [&] (double reso, double colour, int fold)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (SqueezerDesc::Param_FREQ, 3000);
      rig._h.set_param_nat (SqueezerDesc::Param_RESO, reso);
      rig._h.set_param_nat (SqueezerDesc::Param_COLOR, colour);
      rig._h.set_param_nat (SqueezerDesc::Param_DRIVE, 8);
      rig._h.set_param_nat (SqueezerDesc::Param_FOLD, fold);
      return rig._h.run_mono (x);
   };
   EXPECT_EQ (run (0, 0, SqueezerDesc::Fold_NONE), run (0, 1, SqueezerDesc::Fold_NONE));
   EXPECT_NE (run (0, 0, SqueezerDesc::Fold_HARD), run (0, 1, SqueezerDesc::Fold_HARD));
   // With resonance there is a feedback for the colour to act on, so it is heard even when nothing
   // folds.
   EXPECT_NE (run (0.8, 0, SqueezerDesc::Fold_NONE), run (0.8, 1, SqueezerDesc::Fold_NONE));
   EXPECT_NE (run (0.8, 0.5, SqueezerDesc::Fold_SOFT), run (0.8, 0.5, SqueezerDesc::Fold_HARD));
}



// Fold values outside the list are kept within it.
TEST (LpfsSqueezer, FoldOutsideItsListIsClamped)
{
   const double   fs = 44100;
   const auto     x  = velq_test::make_noise (8192, 2u, 0.5f);
   // The value goes in normalised, so that numbers outside 0 to 1 and NaN can be tried; the
   // resonance and the drive are high to make the fold audible.
   auto           run = [&] (float fold_nrm)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (SqueezerDesc::Param_RESO, 0.9);
      rig._h.set_param_nat (SqueezerDesc::Param_DRIVE, 16);
      rig._h.set_param_nrm (SqueezerDesc::Param_FOLD, fold_nrm);
      return rig._h.run_mono (x);
   };
   const auto     y_none = run (1);
   const auto     y_hard = run (0);
   // The two ends of the list have to sound different, or the clamping checks below would pass
   // whatever value was picked.
   EXPECT_NE (y_none, y_hard);
   EXPECT_EQ (run (1.5f), y_none);
   EXPECT_EQ (run (-0.5f), y_hard);
   EXPECT_EQ (run (std::numeric_limits <float>::quiet_NaN ()), y_hard);
}



// Parameters are updated before each slice of 64 samples, so a block of
// 100 sounds exactly like blocks of 64 and 36, while parameters glide.
TEST (LpfsSqueezer, LongBlocksRunInSlices)
{
   const double   fs = 44100;
   const auto     x  = velq_test::make_noise (6400, 3u, 0.5f);
   auto           run = [&] (const std::vector <int> &blk_list)
   {
      Rig            rig (fs);
      rig._h.reset (fs, 100);
      // This first pass runs at the default settings. The changes after it then start a glide
      // inside the second pass, which is the one returned.
      rig._h.run_cycle ({ x }, 1, blk_list);
      rig._h.set_param_nat (SqueezerDesc::Param_FREQ, 300);
      rig._h.set_param_nat (SqueezerDesc::Param_DRIVE, 20);
      return rig._h.run_cycle ({ x }, 1, blk_list) [0];
   };
   // The cuts match the slices: 100 = 64 + 36. Another split would update the gliding parameters
   // at other samples and change the output.
   EXPECT_EQ (run ({ 100 }), run ({ 64, 36 }));
}



// A clear at the start of a long block wipes the history once: the whole
// block sounds as from an instance reset with the same settings.
TEST (LpfsSqueezer, ClearInALongBlockMatchesAFreshInstance)
{
   const double   fs  = 48000;
   const auto     x   = velq_test::make_noise (128 * 20, 4u, 0.5f);
   auto           setup = [fs] (velq_test::ModuleHarness &h)
   {
      h.reset (fs, 128);
      h.set_param_nat (SqueezerDesc::Param_FREQ, 2000);
      h.set_param_nat (SqueezerDesc::Param_RESO, 0.7);
      h.set_param_nat (SqueezerDesc::Param_DRIVE, 6);
      h.set_param_nat (SqueezerDesc::Param_FOLD, SqueezerDesc::Fold_SOFT);
   };

   Rig            used (fs);
   setup (used._h);
   // Other noise fills the filter history and lets the parameters settle before the clear is
   // requested.
   used._h.run ({ velq_test::make_noise (128 * 20, 5u, 0.5f) }, 1, 128);
   used._h.req_reset (false, true);
   // A block of 128 makes two slices of 64. A second wipe at sample 64 would lose the history of
   // the first slice and break the equality.
   const auto     out_used = used._h.run ({ x }, 1, 128);

   Rig            fresh (fs);
   setup (fresh._h);
   // One silent block takes in the settings, so the reset that follows starts from them and not
   // from the defaults.
   fresh._h.run ({ std::vector <float> (128, 0.f) }, 1, 128);
   fresh._h.reset (fs, 128);
   const auto     out_fresh = fresh._h.run ({ x }, 1, 128);

   EXPECT_EQ (out_used [0], out_fresh [0]);
}
