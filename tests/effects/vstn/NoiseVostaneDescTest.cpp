/*
 * Checks what the effect descriptor reports: identity strings, channel counts, and the names,
 * value mappings and display text of its global parameters. Each test builds its own descriptor,
 * so the tests share no state. Parameter 0 is the overall level and 1 to 8 are the bands from low
 * to high, addressed by index.
 */
#include "effects/vstn/NoiseVostaneDesc.h"

#include <gtest/gtest.h>

using mfx::pi::vstn::NoiseVostaneDesc;
using mfx::piapi::ParamCateg_GLOBAL;

TEST (VstnNoiseVostaneDesc, Identity)
{
   const NoiseVostaneDesc  desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "noisevostane");
   EXPECT_EQ (info.names, "Variz vostane\nNoise vs\nNoisVs");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "noise-reduction", "dyn:gate/expander", "multiband" }));
   EXPECT_EQ (info.chn_pref, 0);
   // Starting from -1, which no check accepts, exposes an argument that get_nbr_io() leaves unset.
   int            nbr_i = -1;
   int            nbr_o = -1;
   int            nbr_s = -1;
   desc.get_nbr_io (nbr_i, nbr_o, nbr_s);
   EXPECT_EQ (nbr_i, 1);
   EXPECT_EQ (nbr_o, 1);
   EXPECT_EQ (nbr_s, 0);
   EXPECT_EQ (desc.get_nbr_param (ParamCateg_GLOBAL), 9);
   EXPECT_EQ (desc.get_nbr_param (mfx::piapi::ParamCateg_AUX), 0);
}



TEST (VstnNoiseVostaneDesc, Names)
{
   const NoiseVostaneDesc  desc;
   const auto &   glob = desc.get_param_info (ParamCateg_GLOBAL, 0);
   EXPECT_EQ (glob.get_name (0), "Global level\nGlob level\nGlob lvl\nGLvl");
   EXPECT_EQ (glob.get_unit (0), "dB");
   EXPECT_EQ (desc.get_param_info (ParamCateg_GLOBAL, 1).get_name (0),
      "Band 20-125 level\nLevel 20-125\nLvl 20-125\n20-125\nB1L");
   EXPECT_EQ (desc.get_param_info (ParamCateg_GLOBAL, 1).get_name (3), "B1L");
   EXPECT_EQ (desc.get_param_info (ParamCateg_GLOBAL, 4).get_name (100), "Band 500-1k level");
   EXPECT_EQ (desc.get_param_info (ParamCateg_GLOBAL, 8).get_name (3), "B8L");
   EXPECT_EQ (desc.get_param_info (ParamCateg_GLOBAL, 8).get_name (6), "8k-20k");
}



TEST (VstnNoiseVostaneDesc, LevelMappings)
{
   const NoiseVostaneDesc  desc;
   const auto &   glob = desc.get_param_info (ParamCateg_GLOBAL, 0);
   // The points fit two logarithmic segments: 1e-7 to 1e-4 over the first three quarters, then
   // 1e-4 to 1 over the last.
   const struct { double _nrm; double _nat; } glob_arr [] =
   {
      { 0, 1e-7 }, { 0.5, 1e-5 }, { 0.75, 1e-4 }, { 1, 1 }
   };
   for (const auto &cs : glob_arr)
   {
      EXPECT_NEAR (glob.conv_nrm_to_nat (cs._nrm) / cs._nat, 1, 1e-9) << cs._nrm;
      EXPECT_NEAR (glob.conv_nat_to_nrm (cs._nat), cs._nrm, 1e-9) << cs._nrm;
   }
   EXPECT_EQ (glob.conv_nat_to_str (1e-5, 512), "-100.0");

   for (int b = 1; b <= 8; ++b)
   {
      const auto &   band = desc.get_param_info (ParamCateg_GLOBAL, b);
      // Linear up to 1/256 at 0.25, so that 0 can be reached, then one doubling per 1/16 of
      // travel: 8 doublings give 1 at 0.75, 4 more give 16.
      const struct { double _nrm; double _nat; } band_arr [] =
      {
         { 0, 0 }, { 0.125, 1.0 / 512 }, { 0.25, 1.0 / 256 }, { 0.75, 1 }, { 1, 16 }
      };
      for (const auto &cs : band_arr)
      {
         // The tolerance is relative, so for an expected 0 the result must be exact.
         EXPECT_NEAR (band.conv_nrm_to_nat (cs._nrm), cs._nat, cs._nat * 1e-9) << cs._nrm;
         EXPECT_NEAR (band.conv_nat_to_nrm (cs._nat), cs._nrm, 1e-9) << cs._nrm;
      }
      EXPECT_EQ (band.get_nat_min (), 0);
      EXPECT_EQ (band.get_nat_max (), 16);
      EXPECT_EQ (band.conv_nat_to_str (16, 512), " +24.1");
   }
}
