#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/dist3/Dist3.h"
#include "effects/dist3/Dist3Desc.h"
#include "effects/dist3/Dist3Proc.h"
#include "effects/dist3/Shaper.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using mfx::pi::dist3::Dist3;
using mfx::pi::dist3::Dist3Desc;
using mfx::pi::dist3::Shaper;

namespace
{

typedef velq_test::ModuleRig <Dist3, Dist3Desc> Rig;
// Parameter index and natural value
typedef std::vector <std::pair <int, double> > Settings;

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

// Output of a new instance with the given settings
std::vector <float> run_with (double fs, const Settings &settings, const std::vector <float> &in, const std::vector <int> &blk_list = { 64 })
{
   Rig            rig (fs);
   for (const auto &s : settings)
   {
      rig._h.set_param_nat (s.first, s.second);
   }
   return rig._h.run_cycle ({ in }, 1, blk_list) [0];
}

// Shapes that pass small signals unchanged, a flat input filter: the path
// is linear for small signals.
const Settings _linear =
{
   { Dist3Desc::Param_TYPE, Shaper::Type_HARDCLIP },
   { Dist3Desc::Param_HPF_PRE, 3 }
};

Settings operator + (Settings a, const Settings &b)
{
   a.insert (a.end (), b.begin (), b.end ());
   return a;
}

} // namespace



TEST (Dist3, describes_its_fourteen_parameters)
{
   const Dist3Desc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "dist3");
   EXPECT_EQ (info.names, "Distortion 3\nDistort 3\nDisto 3\nDist 3\nD3");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "distortion", "amp-simulator" }));
   EXPECT_EQ (info.chn_pref, 0);

   mfx::PluginPoolHostMini host;
   const Dist3    fx (host);
   velq_test::expect_params (desc, fx,
   {
      { "Input high-pass filter cutoff frequency\nInput HPF frequency\nHPF cutoff frequency\nHPF frequency\nHPF freq\nHPF",
                                                "Hz", 3, 3     , 3000 , 30   , "  30" },
      { "Distortion gain\nDist gain\nGain"    , "dB", 0, 1./64 , 1024 , 1    , " +0.0" },
      { "Slew rate limiting, input\nSlew rate limit in\nSlew rate lim in\nSlew rate in\nSRLI",
                                                "Hz", 0, 250   , 64000, 64000, "64000" },
      { "Class\nCla"                          , ""  , 0, 0     , 1    , 0    , "A" },
      { "Bias, static\nBias stat\nBSta"       , "%" , 0, 0     , 1    , 0    , "  0.0" },
      { "Bias, dynamic\nBias dyn\nBDyn"       , "%" , 0, 0     , 1    , 0    , "  0.0" },
      { "Bias low-pass filter cutoff frequency\nBias LPF cutoff frequency\nBias LPF frequency\nBias LPF freq\nBias LPF\nBLpf",
                                                "Hz", 3, 1     , 1024 , 512  , " 512.0" },
      { "Bias source\nBias src\nBSrc"         , ""  , 0, 0     , 1    , 0    , "Direct" },
      // Normalised 1 is the second entry of the evolutive list.
      { "Distortion type\nDist type\nType"    , ""  , 0, 0     , 1    , 0    , "Arcsinh" },
      { "Slew rate limiting, output\nSlew rate limit, out\nSlew rate lim, out\nSlew rate out\nSRLO",
                                                "Hz", 0, 250   , 16000, 16000, "16000" },
      { "PSU overload\nPSU ovrld\nPSU ovr\nPsuO", "", 0, 0     , 1    , 0    , "Off" },
      { "PSU load amount\nPSU load\nPsuL"     , "%" , 0, 0.1   , 10   , 1    , " 100" },
      { "PSU frequency\nPSU freq\nPsuF"       , "Hz", 3, 27.5  , 110  , 55   , " 55.0" },
      { "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\nLPF freq\nLPF",
                                                "Hz", 3, 20    , 20480, 20480, "20480" }
   });

   const struct { int index; double nrm; double nat; } map_arr [] =
   {
      // Two logarithmic segments through (0.2, 1)
      { Dist3Desc::Param_GAIN    , 0     , 1. / 64 },
      { Dist3Desc::Param_GAIN    , 0.1   , 1. / 8 },
      { Dist3Desc::Param_GAIN    , 0.2   , 1 },
      { Dist3Desc::Param_GAIN    , 1     , 1024 },
      // Linear between the points (k / n, min x (max / min)^(k / n))
      { Dist3Desc::Param_SRL_PRE , 0.5   , 4000 },
      { Dist3Desc::Param_SRL_PRE , 0.5625, 6000 },
      { Dist3Desc::Param_SRL_POST, 0.5   , 2000 },
      { Dist3Desc::Param_PSU_LOAD, 0.25  , 0.316228 },
      { Dist3Desc::Param_PSU_LOAD, 0.75  , 3.16228 },
      { Dist3Desc::Param_BIAS_LPF, 0.9   , 512 },
      { Dist3Desc::Param_PSU_FREQ, 1     , 110 }
   };
   for (const auto &m : map_arr)
   {
      SCOPED_TRACE (m.index);
      EXPECT_NEAR (desc.get_param_info (_categ, m.index).conv_nrm_to_nat (m.nrm), m.nat, m.nat * 1e-6);
   }

   const auto &   type = desc.get_param_info (_categ, Dist3Desc::Param_TYPE);
   const std::pair <double, const char *> type_arr [] =
   {
      { 0.03125, "RandWalk" }, { 0.5, "Prog 1" }, { 1, "Asym 1" },
      { 0.9375, "Attract" }, { 0.71875, "Asym 2" }, { 0.125, "Sudden" }
   };
   for (const auto &t : type_arr)
   {
      EXPECT_EQ (type.conv_nat_to_str (type.conv_nrm_to_nat (t.first), 0), t.second) << t.first;
   }
   EXPECT_EQ (desc.get_param_info (_categ, Dist3Desc::Param_CLASS).conv_nat_to_str (1, 0), "B");
   EXPECT_EQ (desc.get_param_info (_categ, Dist3Desc::Param_BIAS_SRC).conv_nat_to_str (1, 0), "Feedback");
}



TEST (Dist3, reports_four_samples_of_latency)
{
   for (double fs : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
   {
      mfx::PluginPoolHostMini host;
      Dist3          fx (host);
      int            latency = -1;
      EXPECT_EQ (fx.reset (fs, 64, latency), 0);
      EXPECT_EQ (latency, 4) << fs;
   }
}



// Class A counts the signal twice. Below a gain of 1 the compensation
// undoes the drive; from 1 on small signals rise with the gain.
TEST (Dist3, small_signals_keep_drive_times_compensation)
{
   const double   fs = 44100;
   const auto     in = velq_test::make_sine (44100, 1000, fs, 0.0005);
   for (const auto &c : { std::pair <double, double> { 1. / 64, 6.02 }, { 0.1, 6.02 }, { 1, 6.02 }, { 4, 18.06 } })
   {
      SCOPED_TRACE (c.first);
      const auto     out = run_with (fs, _linear + Settings { { Dist3Desc::Param_GAIN, c.first } }, in);
      EXPECT_NEAR (velq_test::tone_gain_db (in, out, 1000, fs, int (fs / 2)), c.second, 0.1);
   }
}



// The DC-removal high-pass is a second-order Butterworth at 40 Hz whatever
// the rate; the 5 Hz high-passes of the input and output filters take
// about 0.13 dB more.
TEST (Dist3, dc_removal_cuts_at_40_hz_at_every_rate)
{
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      SCOPED_TRACE (fs);
      const auto     lo = velq_test::make_sine (int (fs), 40, fs, 0.001);
      const auto     hi = velq_test::make_sine (int (fs), 1000, fs, 0.001);
      const Settings s = _linear + Settings
      {
         { Dist3Desc::Param_GAIN, 1. / 64 }, { Dist3Desc::Param_HPF_PRE, 30 }
      };
      const double   g_lo = velq_test::tone_gain_db (lo, run_with (fs, s, lo), 40, fs, int (fs / 2));
      const double   g_hi = velq_test::tone_gain_db (hi, run_with (fs, s, hi), 1000, fs, int (fs / 2));
      EXPECT_NEAR (g_lo - g_hi, -3.14, 0.05);
   }
}



// The bias low-pass at 1 Hz with full dynamic bias: its poles lie next to
// z = 1 at every rate, and the output must neither fall silent nor drift.
TEST (Dist3, slowest_bias_filter_holds_the_level)
{
   for (double fs : { 44100.0, 192000.0 })
   {
      SCOPED_TRACE (fs);
      const int      win = int (fs / 2);
      const auto     in  = velq_test::make_sine (win * 16, 220, fs, 0.25);
      const auto     out = run_with (fs, {
         { Dist3Desc::Param_BIAS_LPF, 1 }, { Dist3Desc::Param_BIAS_D, 1 }
      }, in);
      // Half-second windows from 1 s on
      const auto     lvl = velq_test::window_levels (out.data () + 2 * win, win, 14);
      EXPECT_GT (lvl.lo, 1e-3);
      EXPECT_LE (lvl.spread_db (), 1.0);
   }
}



// Without bias class B sends the positive half-wave through shaper B once
// and the negative one through shaper A twice; class A doubles both. The
// 5 Hz high-pass then removes the mean, (0.05 - 0.1) / pi for class B.
TEST (Dist3, class_b_doubles_only_the_negative_half_wave)
{
   const double   fs = 44100;
   // Driven to 8 x 0.05 = 0.4
   const auto     in = velq_test::make_sine (22050, 1000, fs, 0.05);
   const double   dc_b = -0.05 / M_PI;
   const struct { int cla; double hi; double lo; } case_arr [] =
   {
      { Dist3Desc::Class_A, 0.1         , -0.1 },
      { Dist3Desc::Class_B, 0.05 - dc_b , -0.1 - dc_b }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.cla);
      const auto     out = run_with (fs, _linear + Settings { { Dist3Desc::Param_CLASS, c.cla } }, in);
      const auto     mm = std::minmax_element (out.begin () + 11025, out.end ());
      EXPECT_NEAR (*mm.second, c.hi, 0.002);
      EXPECT_NEAR (*mm.first, c.lo, 0.002);
   }
}



// From the output the envelope is read 16 samples late: after a clear the
// bias sees silence for 16 samples, whatever the dynamic bias.
TEST (Dist3, bias_from_the_output_starts_from_silence_after_a_clear)
{
   const double   fs = 44100;
   const auto     noise = velq_test::make_noise (22050, 5u, 0.5f);
   const auto     in = velq_test::make_noise (256, 6u, 0.5f);
   const Settings fdbk { { Dist3Desc::Param_BIAS_SRC, Dist3Desc::BiasSrc_FDBK } };

   Rig            used (fs);
   used._h.set_param_nat (Dist3Desc::Param_BIAS_SRC, Dist3Desc::BiasSrc_FDBK);
   used._h.set_param_nat (Dist3Desc::Param_BIAS_D, 1);
   used._h.run_mono (noise);
   used._h.req_reset (false, true);
   const auto     out_used = used._h.run_mono (in);

   const auto     out_plain = run_with (fs, fdbk, in);
   ASSERT_EQ (out_used.size (), out_plain.size ());
   EXPECT_TRUE (std::equal (out_used.begin (), out_used.begin () + 16, out_plain.begin ()));
   EXPECT_FALSE (std::equal (out_used.begin () + 16, out_used.begin () + 32, out_plain.begin () + 16));
}



// With the bias from the output a block runs as sub-blocks of 16, each
// ramping from the last: as host blocks of 16 would without feedback.
TEST (Dist3, feedback_cuts_blocks_into_sixteen_samples)
{
   const double   fs = 44100;
   const auto     in = velq_test::make_noise (4096, 7u, 0.5f);
   // A new instance glides from its defaults in the first (sub-)block.
   const Settings moving
   {
      { Dist3Desc::Param_BIAS_S, 0.5 }, { Dist3Desc::Param_GAIN, 2 },
      { Dist3Desc::Param_TYPE, Shaper::Type_TANH }
   };
   const Settings fdbk = moving + Settings { { Dist3Desc::Param_BIAS_SRC, Dist3Desc::BiasSrc_FDBK } };
   EXPECT_EQ (run_with (fs, fdbk, in, { 64 }), run_with (fs, moving, in, { 16 }));
   EXPECT_EQ (run_with (fs, fdbk, in, { 40 }), run_with (fs, moving, in, { 16, 16, 8 }));
   EXPECT_EQ (run_with (fs, fdbk, in, { 10 }), run_with (fs, moving, in, { 10 }));
   EXPECT_NE (run_with (fs, fdbk, in, { 64 }), run_with (fs, moving, in, { 64 }));
}



// A light load (10) gives rails of 0.1 that the driven signal runs into.
TEST (Dist3, psu_overload_switches_on_from_one_half)
{
   const double   fs = 44100;
   const auto     in = velq_test::make_sine (22050, 200, fs, 0.05);
   const Settings psu = _linear + Settings { { Dist3Desc::Param_PSU_LOAD, 10 } };
   const auto     run_ovrl = [&] (float nrm)
   {
      Rig            rig (fs);
      for (const auto &s : psu)
      {
         rig._h.set_param_nat (s.first, s.second);
      }
      rig._h.set_param_nrm (Dist3Desc::Param_PSU_OVRL, nrm);
      return rig._h.run_mono (in);
   };
   const auto     out_off = run_ovrl (0);
   EXPECT_EQ (run_ovrl (0.49f), out_off);
   const auto     out_on = run_ovrl (0.5f);
   EXPECT_LT (velq_test::peak (out_on), 0.5 * velq_test::peak (out_off));
}



// Types between the grid points go to the nearest; outside 0..1 to the
// ends of the table, NaN to the first.
TEST (Dist3, type_is_kept_within_the_list)
{
   const auto     in = velq_test::make_noise (4096, 8u, 0.5f);
   const struct { float nrm; int same_as; } case_arr [] =
   {
      { 1.5f, Shaper::Type_ASYM_1 }, { -0.5f, Shaper::Type_ARCSINH },
      { std::numeric_limits <float>::quiet_NaN (), Shaper::Type_ARCSINH },
      { 0.94f, Shaper::Type_ATTRACT }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.nrm);
      Rig            odd (44100);
      odd._h.set_param_nrm (Dist3Desc::Param_TYPE, c.nrm);
      const auto     out = odd._h.run_mono (in);
      EXPECT_EQ (out, run_with (44100, { { Dist3Desc::Param_TYPE, c.same_as } }, in));
   }
}



// Room for a sub-block and the 16 samples of delay, in a power of two
TEST (Dist3Proc, feedback_ring_fits_the_longest_block)
{
   for (const auto &c : { std::pair <int, int> { 64, 128 }, { 112, 128 }, { 113, 256 }, { 16, 32 } })
   {
      mfx::pi::dist3::Dist3Proc proc;
      proc.reset (44100, c.first);
      EXPECT_EQ (proc.get_ring_size (), c.second) << c.first;
   }
}
