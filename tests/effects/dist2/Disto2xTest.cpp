#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/dist2/Crossover.h"
#include "effects/dist2/Disto2x.h"
#include "effects/dist2/Disto2xDesc.h"
#include "effects/dist2/DistoStage.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using mfx::pi::dist2::Disto2x;
using mfx::pi::dist2::Disto2xDesc;
using mfx::pi::dist2::DistoStage;

namespace
{

typedef velq_test::ModuleRig <Disto2x, Disto2xDesc> Rig;
typedef velq_test::ModuleHarness::Signals Signals;
// Parameter index and natural value
typedef std::vector <std::pair <int, double> > Settings;

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

int   stage_param (int stage, Disto2xDesc::ParamStage p)
{
   return Disto2xDesc::get_stage_param (stage, p);
}

// Outputs of a new instance with the given settings
Signals  run_with (const Settings &settings, const Signals &in, int nbr_out = 1)
{
   Rig            rig (44100);
   for (const auto &s : settings)
   {
      rig._h.set_param_nat (s.first, s.second);
   }
   return rig._h.run (in, nbr_out);
}

Settings operator + (Settings a, const Settings &b)
{
   a.insert (a.end (), b.begin (), b.end ());
   return a;
}

double rms_db_from (const std::vector <float> &x, int beg)
{
   return velq_test::to_db (velq_test::rms (x.data () + beg, int (x.size ()) - beg));
}

} // namespace



TEST (Disto2x, describes_its_eighteen_parameters)
{
   const Disto2xDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "dist2");
   EXPECT_EQ (info.names, "Double distortion\nDouble dist\nDist2x");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "distortion" }));
   EXPECT_EQ (info.chn_pref, 0);

   const velq_test::ParamExpect  s1 [] =
   {
      { "Stage 1 input high-pass filter cutoff frequency\nStage 1 input HPF frequency\nStage 1 HPF cutoff frequency\nStage 1 HPF frequency\nStage 1 HPF freq\nStage 1 HPF\nS1 HPF",
                                                          "Hz", 3, 3  , 3000 , 30   , "  30" },
      { "Stage 1 bias\nS1 bias"                         , "%" , 0, -1 , 1    , 0    , "  +0.0" },
      // Normalised 1 is the second entry of the evolutive list.
      { "Stage 1 distortion type\nStage 1 disto type\nStage 1 type\nS1 type",
                                                          ""  , 0, 0  , 1    , 0    , "Arcsinh" },
      { "Stage 1 distortion gain\nStage 1 gain\nS1 gain", "dB", 0, 0.1, 1000 , 1    , " +0.0" },
      { "Stage 1 output low-pass filter cutoff frequency\nStage 1 output LPF frequency\nStage 1 LPF cutoff frequency\nStage 1 LPF frequency\nStage 1 LPF freq\nStage 1 LPF\nS1 LPF",
                                                          "Hz", 3, 20 , 20480, 20480, "20480" }
   };
   std::vector <velq_test::ParamExpect> table =
   {
      { "Crossover frequency\nCrossover freq\nCrossover\nXover", "Hz", 3, 5, 20480, 30, "   30" },
      { "Input low-pass filter cutoff frequency\nInput LPF frequency\nLPF freq\nLPF",
                                                                 "Hz", 3, 20, 20480, 20480, "20480" },
      { "Attack gain modifier\nAttack gain mod\nAttack gain\nAtk gain\nAtk G",
                                                                 "dB", 0, 0.0625, 16, 1, " +0.0" },
      { "Sustain gain modifier\nSustain gain mod\nSustain gain\nSus gain\nSus G",
                                                                 "dB", 0, 0.0625, 16, 1, " +0.0" }
   };
   // Stage 2 differs from stage 1 only by its number.
   std::vector <std::string>  names_2;
   for (const auto &p : s1)
   {
      std::string    n = p.names;
      std::replace (n.begin (), n.end (), '1', '2');
      names_2.push_back (n);
   }
   table.insert (table.end (), std::begin (s1), std::end (s1));
   for (size_t i = 0; i < names_2.size (); ++i)
   {
      velq_test::ParamExpect  p = s1 [i];
      p.names = names_2 [i].c_str ();
      table.push_back (p);
   }
   table.insert (table.end (),
   {
      { "Stage 1-2 mix\nS12 mix" , "%" , 0, 0, 1, 1, "100.0" },
      { "Low band mix\nLow mix\nL mix", "%", 0, 0, 1, 0, "  0.0" },
      { "Density\nDens"          , "%" , 0, 0, 1, 1, "100.0" },
      { "Threshold\nThresh\nThr" , "dB", 0, 0, 1, 0, "-\xE2\x88\x9E" }
   });
   mfx::PluginPoolHostMini host;
   const Disto2x  fx (host);
   velq_test::expect_params (desc, fx, table);

   // Types at 0, 1, then by repeated halving; the empty positions 27/32,
   // 29/32 and 31/32 take the entry of their coarser neighbour.
   const auto &   type = desc.get_param_info (_categ, stage_param (1, Disto2xDesc::ParamStage_TYPE));
   const std::pair <double, const char *> type_arr [] =
   {
      { 0, "Arcsinh" }, { 1, "Asym 1" }, { 0.5, "Prog 1" }, { 0.25, "Prog 2" },
      { 0.125, "Sudden" }, { 1. / 16, "Puncher 3" }, { 15. / 16, "SmartE 2" },
      { 1. / 32, "Attract" }, { 25. / 32, "Asym 2" }, { 27. / 32, "SmartE 1" },
      { 29. / 32, "SmartE 2" }, { 31. / 32, "SmartE 2" }, { 0.8, "SmartE 1" }
   };
   for (const auto &t : type_arr)
   {
      EXPECT_EQ (type.conv_nat_to_str (type.conv_nrm_to_nat (t.first), 0), t.second) << t.first;
   }

   const struct { int index; double nrm; double nat; } map_arr [] =
   {
      { Disto2xDesc::Param_S12_MIX  , 0.25, 0.125 },
      { Disto2xDesc::Param_LB_MIX   , 0.75, 0.875 },
      { Disto2xDesc::Param_THRESHOLD, 0.5 , std::expm1 (4) / std::expm1 (8) },
      { Disto2xDesc::Param_ATK_GAIN , 0.75, 4 }
   };
   for (const auto &m : map_arr)
   {
      EXPECT_NEAR (desc.get_param_info (_categ, m.index).conv_nrm_to_nat (m.nrm), m.nat, 1e-9) << m.index;
   }
}



TEST (Disto2x, reports_eight_samples_of_latency)
{
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      mfx::PluginPoolHostMini host;
      Disto2x        fx (host);
      int            latency = -1;
      EXPECT_EQ (fx.reset (fs, 64, latency), 0);
      EXPECT_EQ (latency, 8) << fs;
   }
}



// A low-band mix of 1 gives the crossover's low band alone, without the
// stages and without their delay.
TEST (Disto2x, low_band_mix_gives_the_clean_low_band_undelayed)
{
   const auto     in = velq_test::make_noise (8192, 9u, 0.5f);
   const auto     out = run_with ({
      { Disto2xDesc::Param_LB_MIX, 1 }, { Disto2xDesc::Param_XOVER_FREQ, 400 },
      { stage_param (0, Disto2xDesc::ParamStage_GAIN), 100 }
   }, { in }) [0];

   mfx::pi::dist2::Crossover  xover;
   xover.set_sample_freq (44100);
   xover.set_cutoff (400);
   std::vector <float> lo (in.size ());
   std::vector <float> hi (in.size ());
   xover.process_block (lo.data (), hi.data (), in.data (), int (in.size ()));
   float          err = 0;
   for (size_t i = 0; i < in.size (); ++i)
   {
      err = std::max (err, std::fabs (out [i] - lo [i]));
   }
   // The cutoff goes through its normalised value: rounding apart, the same
   EXPECT_LT (err, 1e-5f);
}



// The analyser takes both channels: with a modifier its measurement of the
// second channel changes the first channel's output; at 0 dB it does not.
TEST (Disto2x, modifiers_at_0_db_leave_the_analyser_unheard)
{
   const auto     in0 = velq_test::make_noise (8192, 10u, 0.3f);
   auto           in1_a = velq_test::make_noise (8192, 11u, 0.3f);
   auto           in1_b = in1_a;
   // Bursts in one version: onsets and releases
   for (size_t i = 0; i < in1_b.size (); ++i)
   {
      in1_b [i] *= ((i / 1024) & 1) ? 0.f : 3.f;
   }
   const struct { double atk; double sus; bool same_flag; } case_arr [] =
   {
      { 1, 1, true }, { 4, 1, false }, { 1, 0.25, false }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.atk);
      SCOPED_TRACE (c.sus);
      const Settings s =
      {
         { Disto2xDesc::Param_ATK_GAIN, c.atk }, { Disto2xDesc::Param_SUS_GAIN, c.sus },
         { stage_param (0, Disto2xDesc::ParamStage_GAIN), 5 }
      };
      const auto     out_a = run_with (s, { in0, in1_a }, 2) [0];
      const auto     out_b = run_with (s, { in0, in1_b }, 2) [0];
      EXPECT_EQ (out_a == out_b, c.same_flag);
   }
}



// Stage 1 drives hard and raises a quiet band's level by about 26 dB.
// Density pulls the output back towards the input level by its complement
// (in dB), never raising it; the threshold is the lowest input level it
// pulls towards. The levels are followed with a fast attack, which weighs
// the peaks of the noise and of its clipped version differently: the
// output lands within 3 dB.
TEST (Disto2x, density_pulls_the_level_back_never_up)
{
   const auto     in = velq_test::make_noise (44100, 12u, 0.01f);
   const int      beg = 22050;
   const double   in_db = rms_db_from (in, beg);
   const Settings loud =
   {
      { stage_param (0, Disto2xDesc::ParamStage_TYPE), DistoStage::Type_HARDCLIP },
      { stage_param (0, Disto2xDesc::ParamStage_GAIN), 100 }
   };
   const auto     out_full = run_with (loud, { in }) [0];
   const double   full_db = rms_db_from (out_full, beg);
   ASSERT_GT (full_db - in_db, 20);

   const struct { double dens; double expect_db; } case_arr [] =
   {
      { 0  , in_db },
      { 0.5, (in_db + full_db) / 2 }
   };
   const auto     run_dens = [&] (const Settings &s, double dens, double thr)
   {
      return run_with (s + Settings
      {
         { Disto2xDesc::Param_DENSITY, dens }, { Disto2xDesc::Param_THRESHOLD, thr }
      }, { in }) [0];
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.dens);
      EXPECT_NEAR (rms_db_from (run_dens (loud, c.dens, 0), beg), c.expect_db, 3);
   }
   // A threshold of 0 dB is above the output level: nothing to pull down.
   EXPECT_EQ (run_dens (loud, 0, 1), out_full);

   // The stages' low-pass makes the output quieter than the input: density
   // leaves it as it is.
   const Settings quiet = { { stage_param (1, Disto2xDesc::ParamStage_LPF_POST), 200 } };
   const auto     out_quiet = run_with (quiet, { in }) [0];
   ASSERT_LT (rms_db_from (out_quiet, beg), in_db - 6);
   EXPECT_EQ (run_dens (quiet, 0, 0), out_quiet);
}



// Mix 0 is stage 1 alone: stage 2 is not heard.
TEST (Disto2x, stage_mix_0_leaves_out_stage_2)
{
   const auto     in = velq_test::make_noise (8192, 13u, 0.3f);
   const auto     run_type_2 = [&] (double mix, int type)
   {
      return run_with ({
         { Disto2xDesc::Param_S12_MIX, mix },
         { stage_param (1, Disto2xDesc::ParamStage_TYPE), type },
         { stage_param (1, Disto2xDesc::ParamStage_GAIN), 30 }
      }, { in }) [0];
   };
   EXPECT_EQ (run_type_2 (0, DistoStage::Type_BELT), run_type_2 (0, DistoStage::Type_HARDCLIP));
   EXPECT_NE (run_type_2 (1, DistoStage::Type_BELT), run_type_2 (1, DistoStage::Type_HARDCLIP));
}



// Types outside 0..1 go to the ends of the table, NaN to the first.
TEST (Disto2x, stage_type_is_kept_within_the_list)
{
   const auto     in = velq_test::make_noise (4096, 14u, 0.5f);
   const int      index = stage_param (0, Disto2xDesc::ParamStage_TYPE);
   const struct { float nrm; int same_as; } case_arr [] =
   {
      { 1.5f, DistoStage::Type_ASYM_1 }, { -0.5f, DistoStage::Type_ARCSINH },
      { std::numeric_limits <float>::quiet_NaN (), DistoStage::Type_ARCSINH },
      { 0.9f, DistoStage::Type_SMARTE_2 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.nrm);
      Rig            odd (44100);
      odd._h.set_param_nrm (index, c.nrm);
      odd._h.set_param_nat (stage_param (0, Disto2xDesc::ParamStage_GAIN), 10);
      const auto     out = odd._h.run_mono (in);
      EXPECT_EQ (out, run_with ({
         { index, c.same_as }, { stage_param (0, Disto2xDesc::ParamStage_GAIN), 10 }
      }, { in }) [0]);
   }
}
