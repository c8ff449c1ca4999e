#include "../ModuleHarness.h"

#include "effects/cpx/Compex.h"
#include "effects/cpx/CompexDesc.h"
#include "fstb/AllocAlign.h"
#include "mfx/piapi/ProcInfo.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using mfx::pi::cpx::Compex;
using mfx::pi::cpx::CompexDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <Compex, CompexDesc> Rig;

// A tone whose level steps from loud to very quiet and back
std::vector <float> make_level_steps (int len, double fs)
{
   auto           sig = velq_test::make_sine (len, 997, fs, 1.0);
   const float    lvl_arr [4] = { 1.f, 1e-5f, 0.03f, 0.5f };
   for (int i = 0; i < len; ++i)
   {
      sig [i] *= lvl_arr [(i * 4) / len];
   }
   return sig;
}

} // namespace



TEST (CompexDesc, info_parameters_and_defaults)
{
   const CompexDesc  desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "compex");
   EXPECT_EQ (info.names, "CompEx");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "dyn:compressor", "dyn:gate/expander" }));
   EXPECT_EQ (desc.get_nbr_param (_categ), 7);

   // Slopes: normalised 0, 0.5, 1 are 4, 1, 1/16
   const auto &   ratio = desc.get_param_info (_categ, CompexDesc::Param_RATIO_H);
   EXPECT_EQ (ratio.get_name (0), "RH\nRHi\nR.High\nRatio High\nRatio above threshold");
   EXPECT_NEAR (ratio.conv_nrm_to_nat (0), 4, 1e-12);
   EXPECT_NEAR (ratio.conv_nrm_to_nat (0.5), 1, 1e-12);
   EXPECT_NEAR (ratio.conv_nrm_to_nat (1), 1.0 / 16, 1e-12);

   // log2 units shown in dB
   const auto &   thr = desc.get_param_info (_categ, CompexDesc::Param_THRESH);
   EXPECT_EQ (thr.conv_nat_to_str (-14, 0), "-84.3");
   EXPECT_EQ (thr.conv_nat_to_str (2, 0), "+12.0");
   const auto &   atk = desc.get_param_info (_categ, CompexDesc::Param_ATTACK);
   EXPECT_EQ (atk.conv_nat_to_str (0.0001, 0), "  0.1");
   EXPECT_EQ (atk.get_unit (0), "ms");

   mfx::PluginPoolHostMini host;
   Compex         fx (host);
   const double   def_arr [7] = { 1, 1, -2, 0.0001, 0.15, 0, 0 };
   for (int index = 0; index < 7; ++index)
   {
      const double   nrm = fx.get_param_val (_categ, index, 0);
      EXPECT_NEAR (desc.get_param_info (_categ, index).conv_nrm_to_nat (nrm), def_arr [index], 1e-9) << index;
   }
}



TEST (Compex, defaults_give_the_input_exactly)
{
   const double   fs  = 44100;
   const auto     in0 = make_level_steps (44100, fs);
   const auto     in1 = velq_test::make_noise (44100, 8u, 1.0f);
   Rig            stereo (fs);
   const auto     out = stereo._h.run ({ in0, in1 }, 2);
   EXPECT_EQ (out [0], in0);
   EXPECT_EQ (out [1], in1);

   Rig            mono (fs);
   EXPECT_EQ (mono._h.run_mono (in0), in0);
}



TEST (Compex, envelope_coefficients)
{
   // 0.1 ms attack and 150 ms release at 44.1 kHz
   EXPECT_NEAR (Compex::compute_env_coef (0.0001f, 44100), 0.10067, 1e-5);
   EXPECT_NEAR (Compex::compute_env_coef (0.15f, 44100), 6.985e-5, 1e-8);
   // One sample or less follows the input at once.
   EXPECT_EQ (Compex::compute_env_coef (1.f / 44100, 44100), 1.f);
   EXPECT_EQ (Compex::compute_env_coef (1e-6f, 44100), 1.f);
}



// Static gains on a steady level, through the fast exp2 and log2: 2 units
// above the threshold with slope 1/4 gives 2^-1.5; on the threshold with a
// knee of 4 units, 2^-0.375.
TEST (Compex, steady_levels_settle_at_their_gains)
{
   struct Case
   {
      float level;      // Input amplitude, both channels
      double knee;
      double gain;      // Expected
   };
   const Case     case_arr [] =
   {
      { 1.f,   0, 0.354167 },    // (1 + 0.5 * (2/3 + 1/6)) / 4
      { 0.25f, 4, 0.7734375 },   // (1 + 0.625 * (2/3 + 0.625/3)) / 2
      { 0.1f,  0, 1 }            // below the threshold, slope 1 there
   };
   for (const Case &c : case_arr)
   {
      SCOPED_TRACE (c.knee);
      Rig            rig (44100);
      rig._h.set_param_nat (CompexDesc::Param_RATIO_H, 0.25);
      rig._h.set_param_nat (CompexDesc::Param_KNEE_SHAPE, c.knee);
      const std::vector <float>  in (44100, c.level);
      const auto     out = rig._h.run ({ in, in }, 2);
      EXPECT_NEAR (out [0].back () / c.level, c.gain, 1e-5);
      EXPECT_EQ (out [1].back (), out [0].back ());
   }
}



// A low threshold brings its own makeup: threshold -8 with slope 1/4 adds
// 3 units (x 8). Below -84 dB the level fade leaves that makeup alone.
TEST (Compex, low_threshold_raises_quiet_signals_by_the_makeup)
{
   const double   fs = 48000;
   const auto     in = velq_test::make_sine (48000, 1000, fs, 3e-5);   // -90.5 dBFS
   Rig            rig (fs);
   rig._h.set_param_nat (CompexDesc::Param_RATIO_H, 0.25);
   rig._h.set_param_nat (CompexDesc::Param_THRESH, -8);
   const auto     out = rig._h.run_mono (in);
   for (size_t i = 0; i < in.size (); ++i)
   {
      ASSERT_EQ (out [i], in [i] * 8) << i;
   }
}



// Blocks longer than 64 samples run as 64-sample sub-blocks: the same
// samples as the same signal in 64-sample blocks.
TEST (Compex, long_blocks_run_as_sub_blocks)
{
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   const double   fs  = 44100;
   const int      len = 256 * 40;
   const auto     sig0 = make_level_steps (len, fs);
   const auto     sig1 = velq_test::make_noise (len, 9u, 0.4f);

   Rig            ref (fs);
   ref._h.set_param_nat (CompexDesc::Param_RATIO_H, 0.1);
   ref._h.set_param_nat (CompexDesc::Param_RATIO_L, 3);
   ref._h.set_param_nat (CompexDesc::Param_KNEE_SHAPE, 2);
   ref._h.set_param_nat (CompexDesc::Param_RELEASE, 0.01);
   const auto     out_ref = ref._h.run ({ sig0, sig1 }, 2);

   mfx::PluginPoolHostMini host;
   const CompexDesc  desc;
   Compex         fx (host);
   int            latency = 0;
   fx.reset (fs, 256, latency);
   std::vector <mfx::piapi::EventTs> evt_list;
   for (auto p : { std::make_pair (CompexDesc::Param_RATIO_H, 0.1), std::make_pair (CompexDesc::Param_RATIO_L, 3.0),
                   std::make_pair (CompexDesc::Param_KNEE_SHAPE, 2.0), std::make_pair (CompexDesc::Param_RELEASE, 0.01) })
   {
      mfx::piapi::EventTs  evt;
      evt.type      = mfx::piapi::EventType_PARAM;
      evt.evt.param = { _categ, 0, p.first, float (desc.get_param_info (_categ, p.first).conv_nat_to_nrm (p.second)) };
      evt_list.push_back (evt);
   }
   std::vector <const mfx::piapi::EventTs *> evt_ptr_list;
   for (const auto &evt : evt_list)
   {
      evt_ptr_list.push_back (&evt);
   }

   BufAlign       in0 (sig0.begin (), sig0.end ());
   BufAlign       in1 (sig1.begin (), sig1.end ());
   BufAlign       out0 (len);
   BufAlign       out1 (len);
   for (int pos = 0; pos < len; pos += 256)
   {
      const float *  src_arr [2] = { in0.data () + pos, in1.data () + pos };
      float *        dst_arr [2] = { out0.data () + pos, out1.data () + pos };
      mfx::piapi::ProcInfo proc;
      proc.src_arr     = src_arr;
      proc.dst_arr     = dst_arr;
      proc.nbr_chn_in  = 2;
      proc.nbr_chn_out = 2;
      proc.nbr_spl     = 256;
      proc.evt_arr     = evt_ptr_list.data ();
      proc.nbr_evt     = (pos == 0) ? int (evt_ptr_list.size ()) : 0;
      fx.process_block (proc);
   }
   EXPECT_EQ (std::vector <float> (out0.begin (), out0.end ()), out_ref [0]);
   EXPECT_EQ (std::vector <float> (out1.begin (), out1.end ()), out_ref [1]);
   EXPECT_NE (out_ref [0], sig0);
}



// The smoother's corner lies a few hertz above zero: its poles must not
// move with the rate. A full-scale 1 kHz sine, ratio 1/4, attack 80 ms,
// release 1 s is reduced by the same amount at every rate.
TEST (Compex, gain_reduction_holds_at_every_rate)
{
   std::vector <double> red_arr;
   for (double fs : { 44100.0, 96000.0, 192000.0 })
   {
      const auto     in = velq_test::make_sine (int (fs * 2), 1000, fs, 1.0);
      Rig            rig (fs);
      rig._h.set_param_nat (CompexDesc::Param_RATIO_H, 0.25);
      rig._h.set_param_nat (CompexDesc::Param_ATTACK, 0.08);
      rig._h.set_param_nat (CompexDesc::Param_RELEASE, 1);
      const auto     out = rig._h.run_mono (in);
      red_arr.push_back (-velq_test::tone_gain_db (in, out, 1000, fs, int (fs)));
   }
   EXPECT_GT (red_arr [0], 3);
   EXPECT_NEAR (red_arr [1], red_arr [0], 0.5);
   EXPECT_NEAR (red_arr [2], red_arr [0], 0.5);
}
