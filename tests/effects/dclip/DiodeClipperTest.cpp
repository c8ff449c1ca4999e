#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/dclip/DiodeClipper.h"
#include "effects/dclip/DiodeClipperDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <vector>

using mfx::pi::dclip::DiodeClipper;
using mfx::pi::dclip::DiodeClipperDesc;

namespace
{

typedef velq_test::ModuleRig <DiodeClipper, DiodeClipperDesc> Rig;

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

} // namespace



TEST (DiodeClipper, describes_its_four_parameters)
{
   const DiodeClipperDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "dclip");
   EXPECT_EQ (info.names, "Diode clipper\nDiode clip\nD. clip\nDClip");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "distortion", "amp-simulator" }));

   mfx::PluginPoolHostMini host;
   const DiodeClipper fx (host);
   velq_test::expect_params (desc, fx,
   {
      { "Distortion gain\nDist gain\nGain\nG", "dB", 0, 0.1, 1000, 1, " +0.0" },
      { "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\nLPF freq\nLPF",
                                               "Hz", 3, 20 , 20480, 20480, "20480" },
      { "Shape\nShp"                         , ""  , 0, 0  , 3   , 0, "Sym-H" },
      { "Preclip level\nPreclip lvl\nPreclip\nPCl",
                                               "dB", 0, 1  , 100 , 100, "+40.0" }
   });
   const auto &   shape = desc.get_param_info (_categ, DiodeClipperDesc::Param_SHAPE);
   EXPECT_EQ (shape.conv_nat_to_str (3, 0), "Asym-S");

   // Linear between the points (k / 8, 100^(k / 8))
   const auto &   preclip = desc.get_param_info (_categ, DiodeClipperDesc::Param_PRECLIP);
   EXPECT_NEAR (preclip.conv_nrm_to_nat (0.5), 10, 1e-9);
   EXPECT_NEAR (preclip.conv_nrm_to_nat (0.125), std::pow (100, 0.125), 1e-9);
   EXPECT_NEAR (preclip.conv_nrm_to_nat (0.0625), (1 + std::pow (100, 0.125)) / 2, 1e-9);
}



TEST (DiodeClipper, reports_five_samples_of_latency)
{
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      mfx::PluginPoolHostMini host;
      DiodeClipper   fx (host);
      int            latency = -1;
      EXPECT_EQ (fx.reset (fs, 64, latency), 0);
      EXPECT_EQ (latency, 5) << fs;
   }
}



// With the defaults a small sine keeps its level. The reported latency,
// 4.5157 before rounding at 44.1 kHz, counts the resampler pair at the
// group delay of its even chains in both directions plus the pre-clipper's
// 3 samples at 4x. The downsampler takes each output from the second
// sample of its input pair, a quarter sample earlier in the 4x to 2x stage
// and half a sample in the 2x to 1x stage. At 1 kHz the 20480 Hz low-pass
// adds atan (1000 / 20480) and the 5 Hz high-pass leads by atan (5 / 1000):
// the tone comes out 4.07 samples late.
TEST (DiodeClipper, defaults_pass_a_small_sine_at_unity)
{
   const double   fs = 44100;
   const double   f  = 1000;
   Rig            rig (fs);
   const auto     in = velq_test::make_sine (44100, f, fs, 0.01);
   const auto     out = rig._h.run_mono (in);
   EXPECT_NEAR (velq_test::tone_gain_db (in, out, f, fs, int (fs / 2)), 0, 0.1);

   const int      beg = 22050;
   const auto     b_in  = velq_test::tone_bin (in.data () + beg, 22050, f, fs);
   const auto     b_out = velq_test::tone_bin (out.data () + beg, 22050, f, fs);
   const double   dphi = std::remainder (std::arg (b_in) - std::arg (b_out), 2 * M_PI);
   const double   dly  = dphi / (2 * M_PI * f) * fs;
   const double   spl_per_rad = fs / (2 * M_PI * f);
   const double   expected    = 4.5157 - 0.75
      + std::atan (f / 20480) * spl_per_rad - std::atan (5 / f) * spl_per_rad;
   EXPECT_NEAR (dly, expected, 0.01);
}



// The input gain is 8 x drive and the output gain 1/8, or 1 / (8 x drive)
// below 1: small signals keep their level up to a drive of 1, then rise
// with it.
TEST (DiodeClipper, drive_raises_small_signals_from_1_on)
{
   const double   fs = 48000;
   const auto     in = velq_test::make_sine (48000, 1000, fs, 0.001);
   for (const auto &c : { std::pair <double, double> { 0.1, 0 }, { 0.5, 0 }, { 1, 0 }, { 10, 20 } })
   {
      SCOPED_TRACE (c.first);
      Rig            rig (fs);
      rig._h.set_param_nat (DiodeClipperDesc::Param_GAIN, c.first);
      const auto     out = rig._h.run_mono (in);
      EXPECT_NEAR (velq_test::tone_gain_db (in, out, 1000, fs, int (fs / 2)), c.second, 0.1);
   }
}



// Small signals see the resistor-capacitor low-pass: -3 dB at the cutoff.
TEST (DiodeClipper, cutoff_sets_the_low_pass_corner)
{
   const double   fs = 44100;
   for (const auto &c : { std::pair <double, double> { 1000, -3.01 }, { 4000, -12.30 }, { 250, -0.26 } })
   {
      SCOPED_TRACE (c.first);
      Rig            rig (fs);
      rig._h.set_param_nat (DiodeClipperDesc::Param_CUTOFF, 1000);
      const auto     in = velq_test::make_sine (44100, c.first, fs, 0.01);
      EXPECT_NEAR (velq_test::tone_gain_db (in, rig._h.run_mono (in), c.first, fs, int (fs / 2)), c.second, 0.1);
   }
}



// The asymmetric shapes clip both half-waves at different levels; the
// high-pass takes out the DC this makes. A sine driven to 2 V inside is
// rounded off, not squared, so the peaks keep their difference.
TEST (DiodeClipper, asymmetric_shapes_clip_the_half_waves_differently)
{
   const double   fs = 44100;
   const auto     in = velq_test::make_sine (2 * 44100, 100, fs, 0.25);
   const struct { int shape; bool asym_flag; } case_arr [] =
   {
      { DiodeClipperDesc::Shape_SYM_HARD,  false },
      { DiodeClipperDesc::Shape_ASYM_HARD, true  },
      { DiodeClipperDesc::Shape_SYM_SOFT,  false },
      { DiodeClipperDesc::Shape_ASYM_SOFT, true  },
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.shape);
      Rig            rig (fs);
      rig._h.set_param_nat (DiodeClipperDesc::Param_SHAPE, c.shape);
      const auto     out = rig._h.run_mono (in);
      // The second second: 100 whole periods
      const auto     beg = out.begin () + 44100;
      const float    pos = *std::max_element (beg, out.end ());
      const float    neg = -*std::min_element (beg, out.end ());
      const double   mean = std::accumulate (beg, out.end (), 0.0) / 44100;
      const double   ratio = pos / neg;
      if (c.asym_flag)
      {
         EXPECT_GT (std::fabs (ratio - 1), 0.05) << pos << " " << neg;
      }
      else
      {
         EXPECT_NEAR (ratio, 1, 0.01);
      }
      EXPECT_LT (std::fabs (mean), 0.01 * std::max (pos, neg));
   }
}



// A new block length while the drive glides: the glide restarts from the
// current gain and still ends on the block's target, as with that block
// length all along.
TEST (DiodeClipper, block_length_change_restarts_the_drive_ramp)
{
   const double   fs = 44100;
   const auto     in = velq_test::make_sine (64 * 200, 700, fs, 0.002);
   const float *  src = in.data ();

   Rig            a (fs);   // 64, then 32
   Rig            b (fs);   // 32 throughout
   int            pos = 0;
   for (; pos < 64 * 100; pos += 64)
   {
      const float *  src_arr [1] = { src + pos };
      a._h.process_block (src_arr, 1, 1, 64);
   }
   for (int p = 0; p < pos; p += 32)
   {
      const float *  src_arr [1] = { src + p };
      b._h.process_block (src_arr, 1, 1, 32);
   }
   a._h.set_param_nat (DiodeClipperDesc::Param_GAIN, 10);
   b._h.set_param_nat (DiodeClipperDesc::Param_GAIN, 10);
   int            nbr_diff = 0;
   std::vector <float> out;
   for (; pos < int (in.size ()); pos += 32)
   {
      const float *  src_arr [1] = { src + pos };
      a._h.process_block (src_arr, 1, 1, 32);
      b._h.process_block (src_arr, 1, 1, 32);
      for (int i = 0; i < 32; ++i)
      {
         nbr_diff += (a._h.get_out (0) [i] != b._h.get_out (0) [i]);
         out.push_back (a._h.get_out (0) [i]);
      }
   }
   EXPECT_EQ (nbr_diff, 0);
   // Risen tenfold after the parameter's own 10 ms glide
   const std::vector <float> tail (out.end () - 4410, out.end ());
   const std::vector <float> in_tail (in.end () - 4410, in.end ());
   EXPECT_NEAR (velq_test::rms (tail) / velq_test::rms (in_tail), 10, 0.1);
}



// A full-scale square driven 1000 times: the pre-clipper and the diodes
// hold it below 6 V inside (0.75 at the output), nothing runs away; the
// high-pass may add up to the step across the levels of both half-waves.
TEST (DiodeClipper, extreme_drive_stays_bounded)
{
   for (double fs : { 44100.0, 192000.0 })
   {
      SCOPED_TRACE (fs);
      Rig            rig (fs);
      rig._h.set_param_nat (DiodeClipperDesc::Param_GAIN, 1000);
      std::vector <float> sq (size_t (fs), 0.f);
      for (size_t i = 0; i < sq.size (); ++i)
      {
         sq [i] = ((i / 37) % 2 == 0) ? 1.f : -1.f;
      }
      for (int shape = 0; shape < DiodeClipperDesc::Shape_NBR_ELT; ++shape)
      {
         rig._h.set_param_nat (DiodeClipperDesc::Param_SHAPE, shape);
         const auto     out = rig._h.run_mono (sq);
         float          peak = 0;
         for (float y : out)
         {
            peak = std::max (peak, std::fabs (y));
         }
         EXPECT_LT (peak, 1.5f) << shape;   // NaN fails too
      }
   }
}



// Shapes between the list entries round to the nearest; outside the list
// they stay at its ends, NaN gives the first.
TEST (DiodeClipper, shape_is_kept_within_the_list)
{
   const auto     in = velq_test::make_sine (8192, 300, 44100, 0.3);
   const struct { float nrm; int same_as; } case_arr [] =
   {
      { 1.5f, 3 }, { -0.5f, 0 }, { 0.4f, 1 },
      { std::numeric_limits <float>::quiet_NaN (), 0 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.nrm);
      Rig            odd (44100);
      odd._h.set_param_nat (DiodeClipperDesc::Param_GAIN, 20);
      odd._h.set_param_nrm (DiodeClipperDesc::Param_SHAPE, c.nrm);
      Rig            twin (44100);
      twin._h.set_param_nat (DiodeClipperDesc::Param_GAIN, 20);
      twin._h.set_param_nat (DiodeClipperDesc::Param_SHAPE, c.same_as);
      EXPECT_EQ (odd._h.run_mono (in), twin._h.run_mono (in));
   }
}
