#include "../ModuleHarness.h"

#include "effects/dist1/DistoSimple.h"
#include "effects/dist1/DistoSimpleDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using mfx::pi::dist1::DistoSimple;
using mfx::pi::dist1::DistoSimpleDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <DistoSimple, DistoSimpleDesc> Rig;

double mean (const float *ptr, int len)
{
   return std::accumulate (ptr, ptr + len, 0.0) / len;
}

} // namespace



TEST (DistoSimpleDesc, info_parameters_and_defaults)
{
   const DistoSimpleDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "dist1");
   EXPECT_EQ (info.names, "Simple distortion\nSimple dist\nDist S");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "distortion" });
   EXPECT_EQ (desc.get_nbr_param (_categ), 3);

   const auto &   gain = desc.get_param_info (_categ, DistoSimpleDesc::Param_GAIN);
   EXPECT_EQ (gain.get_name (0), "Distortion Gain\nGain");
   EXPECT_NEAR (gain.conv_nrm_to_nat (0), 0.1, 1e-12);
   EXPECT_NEAR (gain.conv_nrm_to_nat (1), 1000, 1e-9);
   EXPECT_EQ (gain.conv_nat_to_str (10, 0), "+20.0");
   EXPECT_EQ (gain.conv_nat_to_str (0.1, 0), "-20.0");

   const auto &   hpf = desc.get_param_info (_categ, DistoSimpleDesc::Param_HPF_FREQ);
   EXPECT_EQ (hpf.get_categ (), 3);
   EXPECT_NEAR (hpf.conv_nrm_to_nat (0.5), 94.8683, 1e-4);
   EXPECT_EQ (hpf.conv_nat_to_str (30, 0), "  30");

   const auto &   bias = desc.get_param_info (_categ, DistoSimpleDesc::Param_BIAS);
   EXPECT_EQ (bias.get_unit (0), "%");
   EXPECT_EQ (bias.conv_nat_to_str (0.3, 0), " +30.0");
   EXPECT_EQ (bias.conv_nat_to_str (-1, 0), "-100.0");

   mfx::PluginPoolHostMini host;
   DistoSimple    fx (host);
   const double   def_arr [3] = { 1, 30, 0.3 };
   for (int index = 0; index < 3; ++index)
   {
      const double   nrm = fx.get_param_val (_categ, index, 0);
      EXPECT_NEAR (desc.get_param_info (_categ, index).conv_nrm_to_nat (nrm), def_arr [index], 1e-9) << index;
   }
}



TEST (DistoSimple, latency_of_the_oversampling_is_four_samples)
{
   for (double fs : { 44100.0, 48000.0, 96000.0 })
   {
      mfx::PluginPoolHostMini host;
      DistoSimple    fx (host);
      int            latency = 0;
      fx.reset (fs, 64, latency);
      EXPECT_EQ (latency, 4) << fs;
   }
}



// Any input lands between the two clipping levels; 0 stays (almost) 0.
TEST (DistoSimple, curve_keeps_every_input_between_its_limits)
{
   std::vector <float> buf;
   for (int i = -4000; i < 4000; ++i)
   {
      buf.push_back (float (i) * 2.5e-4f);
   }
   for (float x : { -1e30f, -1e5f, 1e5f, 1e30f, 0.f, -0.f, -1.f, 1.f })
   {
      buf.push_back (x);
   }
   ASSERT_EQ (buf.size () % 4, 0u);
   std::vector <float> out = buf;
   DistoSimple::distort_block (out.data (), int (out.size ()));

   const float    lo = -0.0875f;
   const float    hi = 0.0861111f;
   for (size_t i = 0; i < out.size (); ++i)
   {
      ASSERT_GE (out [i], lo - 1e-7f) << buf [i];
      ASSERT_LE (out [i], hi + 1e-7f) << buf [i];
      if (i > 0 && i < 8000)
      {
         ASSERT_GE (out [i], out [i - 1]) << buf [i];   // rising
      }
   }
   EXPECT_NEAR (out [8004], 0, 1e-8);
   EXPECT_NEAR (out [8005], 0, 1e-8);
   EXPECT_NEAR (out [8000], lo, 1e-7);
   EXPECT_NEAR (out [8003], hi, 1e-7);
   EXPECT_NEAR (out [4000 + 400], hi, 1e-7);   // 0.1 is past the upper knee
   EXPECT_NEAR (out [4000 - 600], lo, 1e-7);   // -0.15 is past the lower one

   // A full-scale input at the default gain drives the curve hard: the
   // output keeps about the clipping level.
   Rig            rig (44100);
   const auto     in  = velq_test::make_sine (44100, 220, 44100, 1.0);
   const auto     res = rig._h.run_mono (in);
   const std::vector <float> tail (res.begin () + 4410, res.end ());
   EXPECT_LT (velq_test::peak (tail), 0.1);
   EXPECT_GT (velq_test::rms (tail), 0.06);
}



// The bias adds the smoothed level of the signal before the curve: the
// operating point of a steady tone moves up or down.
TEST (DistoSimple, bias_moves_the_operating_point)
{
   const auto     in = velq_test::make_sine (8820, 441, 44100, 0.05);
   double         dc_arr [3] = {};
   const double   bias_arr [3] = { -0.5, 0, 0.5 };
   for (int k = 0; k < 3; ++k)
   {
      Rig            rig (44100);
      rig._h.set_param_nat (DistoSimpleDesc::Param_HPF_FREQ, 3);
      rig._h.set_param_nat (DistoSimpleDesc::Param_BIAS, bias_arr [k]);
      const auto     out = rig._h.run_mono (in);
      dc_arr [k] = mean (out.data () + 4410, 4410);
   }
   // Mean level of the rectified sine: 2 / pi * 0.05 = 0.0318, added
   // twice the bias
   EXPECT_LT (dc_arr [0], -0.02);
   EXPECT_NEAR (dc_arr [1], 0, 0.005);
   EXPECT_GT (dc_arr [2], 0.02);
}



// A gain change ramps over 10 ms, linearly within each block, through the
// gain's logarithmic mapping (a ramp in the log domain would miss the
// middle of the first block by 1.6 %).
TEST (DistoSimple, gain_change_ramps_linearly_across_each_block)
{
   const double   fs = 44100;
   // A slow ramp: after the 3 kHz high-pass it is a small constant, where
   // the curve is a plain offset.
   const int      len = 64 * 24;
   std::vector <float> in (len);
   for (int i = 0; i < len; ++i)
   {
      in [i] = float (i) * 4e-4f;
   }
   const DistoSimpleDesc   desc;
   const auto &   gain_desc = desc.get_param_info (_categ, DistoSimpleDesc::Param_GAIN);

   std::vector <float> out_arr [2];
   for (int k = 0; k < 2; ++k)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (DistoSimpleDesc::Param_HPF_FREQ, 3000);
      rig._h.set_param_nat (DistoSimpleDesc::Param_BIAS, 0);
      for (int pos = 0; pos < len; pos += 64)
      {
         if (k == 1 && pos == 64 * 10)
         {
            rig._h.set_param_nat (DistoSimpleDesc::Param_GAIN, 10);
         }
         const float *  src_arr [1] = { in.data () + pos };
         rig._h.process_block (src_arr, 1, 1, 64);
         const float *  out_ptr = rig._h.get_out (0);
         out_arr [k].insert (out_arr [k].end (), out_ptr, out_ptr + 64);
      }
   }

   // Gain at each block boundary: the normalised value ramps linearly
   // from 1/4 (gain 1) to 1/2 (gain 10) over 441 samples.
   auto           gain_at = [&] (int blk)
   {
      const double   r = std::min (1.0, 64.0 * blk / 441);
      return gain_desc.conv_nrm_to_nat (0.25 + 0.25 * r);
   };
   EXPECT_NEAR (gain_at (7), 10, 1e-9);

   // Output over output at gain 1, about 3.25 samples late
   auto           ratio = [&] (int pos) { return out_arr [1] [pos] / out_arr [0] [pos]; };
   const double   delay = 3.25;
   for (int blk = 0; blk < 8; ++blk)
   {
      SCOPED_TRACE (blk);
      const int      beg = 64 * (10 + blk);
      const double   g0  = gain_at (blk);
      const double   g1  = gain_at (blk + 1);
      // Inside the block, away from the filters' smoothing of the corners
      double         err_max = 0;
      for (int p = 8; p <= 56; ++p)
      {
         const double   expected = g0 + (g1 - g0) * (p - delay) / 64;
         err_max = std::max (err_max, std::fabs (ratio (beg + p) / expected - 1));
      }
      EXPECT_LT (err_max, 2e-3);
   }
}



// After a clear, a used instance sounds like one that never heard audio,
// with the same parameter history, the bias included.
TEST (DistoSimple, clear_forgets_the_audio_heard_before)
{
   const double   fs = 48000;
   const auto     loud0 = velq_test::make_noise (64 * 300, 5u, 1.0f);
   const auto     loud1 = velq_test::make_noise (64 * 300, 6u, 1.0f);
   const std::vector <float>  zero (64 * 300, 0.f);
   const auto     in0 = velq_test::make_noise (4096, 7u, 0.3f);
   const auto     in1 = velq_test::make_sine (4096, 200, fs, 0.5);

   auto           set_param = [] (velq_test::ModuleHarness &h)
   {
      h.set_param_nat (DistoSimpleDesc::Param_GAIN, 30);
      h.set_param_nat (DistoSimpleDesc::Param_HPF_FREQ, 10);
      h.set_param_nat (DistoSimpleDesc::Param_BIAS, -0.7);
   };
   Rig            used (fs);
   Rig            fresh (fs);
   set_param (used._h);
   set_param (fresh._h);
   used._h.run ({ loud0, loud1 }, 2);
   fresh._h.run ({ zero, zero }, 2);

   used._h.req_reset (false, true);
   fresh._h.req_reset (false, true);
   const auto     out_used  = used._h.run ({ in0, in1 }, 2);
   const auto     out_fresh = fresh._h.run ({ in0, in1 }, 2);
   EXPECT_EQ (out_used [0], out_fresh [0]);
   EXPECT_EQ (out_used [1], out_fresh [1]);
   EXPECT_GT (velq_test::rms (out_fresh [1]), 0.03);
}
