/*
 * Tests a tremolo that splits the signal into a low and a high band and gives each its own gain
 * from one LFO. After the parameter table and the saturation curve, the tests set the bands to
 * cases with a known answer: neutral, unmodulated, high band alone, or both bands moving together.
 * Sines and noise show how the bands are split and summed, while a constant input shows the gain
 * itself. Comparisons of whole signals start after the first block, where the gains are still
 * ramping from their initial state.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"
#include "../common/LfoBlockRows.h"

#include "effects/tremh/HarmTrem.h"
#include "effects/tremh/HarmTremDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::tremh::HarmTrem;
using mfx::pi::tremh::HarmTremDesc;

namespace
{

typedef velq_test::ModuleRig <HarmTrem, HarmTremDesc> Rig;

constexpr int  _blk = 64;

// Largest absolute difference from sample index from to the end of a. The second vector must be at
// least as long as the first.
float max_abs_diff (const std::vector <float> &a, const std::vector <float> &b, int from)
{
   float          d = 0;
   for (size_t i = size_t (from); i < a.size (); ++i)
   {
      d = std::max (d, std::fabs (a [i] - b [i]));
   }
   return d;
}

} // namespace



TEST (HarmTrem, InfoAndParameters)
{
   const HarmTremDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "harmotremo");
   EXPECT_EQ (info.names, "Harmonic Tremolo\nHarmo Tremolo\nHarm Trem\nHTrem");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "modulation" }));

   std::vector <velq_test::ParamExpect>   table =
   {
      { "Speed\nSpd"                                , "Hz", 2,  0.5, 50  , 5   , " 5.000" },
      { "Amount\nAmt"                               , "%" , 0,  0  , 10  , 1   , " 100.0" },
      { "Bass"                                      , "%" , 0, -1  , 1   , 1   , "+100.0" },
      { "Treb\nTreble"                              , "%" , 0, -1  , 1   , -1  , "-100.0" },
      { "Cut\nCutoff\nCutoff freq\nCutoff frequency", "Hz", 3,  750, 3000, 1500, "1500"   },
      { "Gain Staturation\nGain Sat\nGSat"          , "%" , 0,  0  , 1   , 0.75, " 75.0"  },
      { "Bias"                                      , "%" , 0, -1  , 1   , 0   , "  +0.0" },
      { "To\nTone"                                  , "%" , 0, -1  , 1   , 0   , "  +0.0" },
      { "St\nStereo"                                , "%" , 0,  0  , 1   , 0   , "  0.0"  },
   };
   // The LFO rows follow the module's own parameters, so the order of the table matches the
   // parameter indexes.
   velq_test::append_lfo_block_rows (table, 0, "Sine", true);
   mfx::PluginPoolHostMini host;
   const HarmTrem fx (host);
   velq_test::expect_params (desc, fx, table);
}



TEST (HarmTrem, SaturationCurve)
{
   // Lanes: raw gain, saturation
   const fstb::Vf32  g = { 1, 1, 2, 3 };
   // The last two lanes check the ceiling: at full saturation a raw gain of 2 reaches 1, and 3
   // stays there rather than bending back down.
   const fstb::Vf32  s = { 0.75f, 0, 1, 1 };
   const fstb::Vf32  r = HarmTrem::saturate (g, s);
   EXPECT_NEAR (r [0], 0.8125f, 1e-4f);
   EXPECT_NEAR (r [1], 0.999975f, 1e-3f);
   EXPECT_NEAR (r [2], 1.f, 1e-4f);
   EXPECT_NEAR (r [3], 1.f, 1e-4f);
}



// Bass, treble and tone at 0: the two bands add up to the input whatever
// the LFO does.
TEST (HarmTrem, NeutralBandsGiveTheInput)
{
   Rig            rig (44100);
   rig._h.set_param_nat (HarmTremDesc::Param_BASS, 0);
   rig._h.set_param_nat (HarmTremDesc::Param_TREBLE, 0);
   // The largest amount in the range, so that modulation leaking into the sum would show clearly.
   rig._h.set_param_nat (HarmTremDesc::Param_AMOUNT, 10);
   const auto     in  = velq_test::make_noise (8192, 7u);
   const auto     out = rig._h.run_mono (in);
   EXPECT_LE (max_abs_diff (out, in, _blk), 1e-6f);
}



// Amount 0: both band gains are the saturation curve at 1, a plain scale.
TEST (HarmTrem, AmountZeroScalesTheInput)
{
   struct Case { double _gsat; float _gain; float _tol; };
   const Case     case_arr [] =
   {
      { 0.75, 0.8125f  , 1e-4f },
      { 0   , 0.999975f, 1e-3f },
   };
   const auto     in = velq_test::make_noise (8192, 8u);
   for (const auto &c : case_arr)
   {
      Rig            rig (48000);
      rig._h.set_param_nat (HarmTremDesc::Param_AMOUNT, 0);
      rig._h.set_param_nat (HarmTremDesc::Param_GSAT, c._gsat);
      const auto     out = rig._h.run_mono (in);
      std::vector <float>  ref (in.size ());
      // The reference is the input times the expected gain, so the check also catches a change of
      // phase or a delay between the recombined bands.
      std::transform (in.begin (), in.end (), ref.begin (), [&] (float x) { return x * c._gain; });
      EXPECT_LE (max_abs_diff (out, ref, _blk), c._tol) << c._gsat;
   }
}



// Tone 1 with treble 0 keeps the high band only: the input minus a
// first-order low-pass at the cutoff, |H| = W / sqrt (1 + W^2) at the
// prewarped frequency ratio W.
TEST (HarmTrem, ToneOneLeavesTheHighBand)
{
   const double   fs = 44100;
   const double   fc = 1500;
   // Below, at and above the cutoff. At 1500 Hz W is 1 and the reference is 1 / sqrt (2), or -3.01
   // dB.
   for (double f : { 100.0, 1500.0, 10000.0 })
   {
      Rig            rig (fs);
      rig._h.set_param_nat (HarmTremDesc::Param_TONE, 1);
      rig._h.set_param_nat (HarmTremDesc::Param_TREBLE, 0);
      rig._h.set_param_nat (HarmTremDesc::Param_CUTOFF, fc);
      const auto     in  = velq_test::make_sine (16384, f, fs, 0.5);
      const auto     out = rig._h.run_mono (in);
      // The first half of the run lets the filter and the gain ramps settle; only the second half
      // is measured.
      const int      skip = 8192;
      // Dividing by the sine's amplitude of 0.5 turns the measured level into a gain.
      const double   mag = velq_test::goertzel (out.data () + skip, 8192, f, fs) / 0.5;
      const double   w   = std::tan (M_PI * f / fs) / std::tan (M_PI * fc / fs);
      const double   ref = w / std::sqrt (1 + w * w);
      EXPECT_NEAR (velq_test::to_db (mag), velq_test::to_db (ref), 0.1) << f;
   }
}



// Bass and treble 1 put one gain on the whole signal (5 Hz LFO); stereo 1
// gives channel 1 the inverted LFO's gain, stereo 0 the same gain.
TEST (HarmTrem, StereoMovesChannelOneOpposite)
{
   const std::vector <float>  dc (48000, 1.f);
   for (double stereo : { 0.0, 1.0 })
   {
      Rig            rig (48000);
      rig._h.set_param_nat (HarmTremDesc::Param_BASS, 1);
      rig._h.set_param_nat (HarmTremDesc::Param_TREBLE, 1);
      rig._h.set_param_nat (HarmTremDesc::Param_AMOUNT, 0.5);
      rig._h.set_param_nat (HarmTremDesc::Param_STEREO, stereo);
      // A constant input on both channels makes each output the gain curve of its channel.
      const auto     out = rig._h.run ({ dc, dc }, 2);
      if (stereo == 0)
      {
         // With stereo at 0 both channels must get the very same gain, so the comparison is exact.
         EXPECT_EQ (out [1], out [0]);
         continue;
      }
      // The inverted sine LFO is the LFO half a period (0.1 s) later.
      const int      half = 4800;
      // Half a period of 5 Hz is 0.1 s, or 4800 samples at 48 kHz. Dropping that many from the
      // start of channel 0 and from the end of channel 1 aligns two vectors of 43200 samples.
      const std::vector <float>  later (out [0].begin () + half, out [0].end ());
      const std::vector <float>  ch1 (out [1].begin (), out [1].end () - half);
      EXPECT_LE (max_abs_diff (ch1, later, _blk), 1e-4f);
      const auto     mm0 = std::minmax_element (out [0].begin (), out [0].end ());
      // Two flat curves would also match, so this makes sure that the LFO really moves the gain.
      EXPECT_GT (*mm0.second - *mm0.first, 0.5f);
   }
}



// Defaults: the low band swells with the LFO and the high band against it.
TEST (HarmTrem, DefaultBandsSwellInTurn)
{
   const double   fs  = 48000;
   const int      len = 48000;
   std::vector <float>  in (static_cast <size_t> (len));
   // The tones lie far on either side of the default 1500 Hz cutoff, so each one stands for a
   // single band.
   const auto     lo = velq_test::make_sine (len, 60, fs, 0.5);
   const auto     hi = velq_test::make_sine (len, 12000, fs, 0.5);
   std::transform (lo.begin (), lo.end (), hi.begin (), in.begin (), std::plus <float> ());
   Rig            rig (fs);
   // At 1 Hz the run covers exactly one LFO cycle, so each band has one swell and one dip to find.
   rig._h.set_param_nat (HarmTremDesc::Param_SPEED, 1);
   const auto     out = rig._h.run_mono (in);

   // Tone levels per 1/20 s: the low one peaks where the high one dips.
   const int      win = len / 20;
   std::vector <double> lvl_lo;
   std::vector <double> lvl_hi;
   for (int pos = 0; pos < len; pos += win)
   {
      lvl_lo.push_back (velq_test::goertzel (out.data () + pos, win, 60, fs));
      lvl_hi.push_back (velq_test::goertzel (out.data () + pos, win, 12000, fs));
   }
   const auto     lo_max = std::max_element (lvl_lo.begin (), lvl_lo.end ()) - lvl_lo.begin ();
   const auto     hi_min = std::min_element (lvl_hi.begin (), lvl_hi.end ()) - lvl_hi.begin ();
   EXPECT_EQ (lo_max, hi_min);
   // Both tones go in at 0.5. The low one must rise above 0.6 at its peak and the high one fall
   // below 0.15 at its dip.
   EXPECT_GT (*std::max_element (lvl_lo.begin (), lvl_lo.end ()), 0.5 * 1.2);
   EXPECT_LT (*std::min_element (lvl_hi.begin (), lvl_hi.end ()), 0.5 * 0.3);
}
