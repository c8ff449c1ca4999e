#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/distapf/DistApf.h"
#include "effects/distapf/DistApfDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::distapf::DistApf;
using mfx::pi::distapf::DistApfDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;
constexpr double _pi = 3.14159265358979323846;

typedef velq_test::ModuleRig <DistApf, DistApfDesc> Rig;

// The all-pass coefficient of each sample, from y = c (x - y1) + x1; NaN
// where x - y1 is too small to tell.
std::vector <double> recover_coef (const std::vector <float> &x, const std::vector <float> &y)
{
   std::vector <double> c (x.size (), NAN);
   for (size_t n = 1; n < x.size (); ++n)
   {
      const double   den = double (x [n]) - double (y [n - 1]);
      if (std::fabs (den) > 1e-3)
      {
         c [n] = (double (y [n]) - double (x [n - 1])) / den;
      }
   }
   return c;
}

// Sample by sample, each input a small step away from the last output, so
// that every coefficient shows: drive_arr [n] +/- probe.
void  run_probed (velq_test::ModuleHarness &h, const std::vector <float> &drive_arr, float probe, std::vector <float> &x, std::vector <float> &y)
{
   x.assign (drive_arr.size (), 0.f);
   y.assign (drive_arr.size (), 0.f);
   float          y_prev = 0;
   for (size_t n = 0; n < drive_arr.size (); ++n)
   {
      const float    d = drive_arr [n];
      x [n] = (d >= y_prev) ? d + probe : d - probe;
      const float *  src_arr [1] = { &x [n] };
      h.process_block (src_arr, 1, 1, 1);
      y [n]  = h.get_out (0) [0];
      y_prev = y [n];
   }
}

// The coefficient polynomial with its clamp
double coef_of_k (double k, double fs)
{
   const double   pi_t = double (3.1415927f) / fs;
   const double   u = k * 21050 * pi_t + 11025 * pi_t - 0.7853982;
   const double   c = u + 0.3345 * u*u*u + 0.121 * std::pow (u, 5) + 0.0884 * std::pow (u, 7);
   return std::max (-0.999, std::min (0.999, c));
}

} // namespace



TEST (DistApfDesc, info_parameters_and_defaults)
{
   const DistApfDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "distapf");
   EXPECT_EQ (info.names, "All-pass filter distortion\nAll-pass distortion\nAll-pass dist\nAPF dist");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "distortion" });

   mfx::PluginPoolHostMini host;
   DistApf        fx (host);
   velq_test::expect_params (desc, fx, {
      { "Gain\nG", "db", 0, 1, 1024, 1, "  0.0" },
      { "Slew rate limiting\nSlew rate limit\nSlew rate lim\nSlew rate\nSRL", "Hz", 0, 250, 16000, 2000, " 2000" },
      { "Oversampling rate\nOversampling\nOversamp\nOvrspl\nOvrs\nOS", "", 0, 0, 1, 0, "\xC3\x97" "1" }
   });

   // Octaves spread evenly, linear between the knots
   const auto &   gain = desc.get_param_info (_categ, DistApfDesc::Param_GAIN);
   EXPECT_NEAR (gain.conv_nrm_to_nat (0.5), 32, 1e-9);
   EXPECT_EQ (gain.conv_nat_to_str (32, 0), " 30.1");
   EXPECT_NEAR (gain.conv_nrm_to_nat (0.35), 12, 1e-9);
   const auto &   srl = desc.get_param_info (_categ, DistApfDesc::Param_SRL);
   EXPECT_NEAR (srl.conv_nrm_to_nat (0.5), 2000, 1e-9);
   EXPECT_NEAR (srl.conv_nrm_to_nat (1), 16000, 1e-9);
   const auto &   ovr = desc.get_param_info (_categ, DistApfDesc::Param_OVRSPL);
   EXPECT_EQ (ovr.conv_nat_to_str (1, 0), "\xC3\x97" "4");
}



// At rest the break frequency is a quarter of 44.1 kHz: the coefficient
// is 0 and the signal comes out one sample late.
TEST (DistApf, quiet_signal_is_delayed_one_sample_at_44k)
{
   Rig            rig (44100);
   const auto     in  = velq_test::make_noise (8192, 5u, 1e-5f);
   const auto     out = rig._h.run_mono (in);
   double         err_max = std::fabs (out [0]);
   for (size_t n = 1; n < in.size (); ++n)
   {
      err_max = std::max (err_max, double (std::fabs (out [n] - in [n - 1])));
   }
   EXPECT_LT (err_max, 1e-3 * 1e-5);
}



// A drive that flips the clipped signal from -0.5 to +0.5 moves the break
// frequency from 500 Hz to 21550 Hz, no faster than the slew limit.
TEST (DistApf, slew_limit_sets_the_swing_time)
{
   struct Case
   {
      double         fs;
      double         srl;
      int            swing;    // Samples from bottom to top
      double         c_top;    // 0.999 where the polynomial goes beyond
   };
   for (const Case &t : {
      Case { 44100, 2000 , 23, std::tan (_pi * 21550 / 44100 - _pi / 4) },
      Case { 44100, 16000,  3, std::tan (_pi * 21550 / 44100 - _pi / 4) },
      Case { 96000, 5000 , 20, std::tan (_pi * 21550 / 96000 - _pi / 4) },
      Case { 11025, 2000 ,  6, 0.999 }
   })
   {
      SCOPED_TRACE (testing::Message () << t.fs << " Hz, " << t.srl);
      Rig            rig (t.fs);
      rig._h.set_param_nat (DistApfDesc::Param_GAIN, 1024);
      rig._h.set_param_nat (DistApfDesc::Param_SRL, t.srl);

      // The drive clips: the probe does not move the break frequency.
      const int      len  = 1000;
      const int      flip = 701;
      std::vector <float> drive (len);
      for (int n = 0; n < len; ++n)
      {
         drive [size_t (n)] = (n < flip) ? -0.1f : 0.1f;
      }
      std::vector <float> in;
      std::vector <float> out;
      run_probed (rig._h, drive, 0.01f, in, out);
      const auto     c   = recover_coef (in, out);

      const double   c_bot = std::tan (_pi * 500 / t.fs - _pi / 4);
      EXPECT_NEAR (c [size_t (flip - 1)], c_bot, 2e-3);
      const double   c_hi = coef_of_k (0.5, t.fs);
      EXPECT_NEAR (c_hi, t.c_top, 2e-3);

      // The clipped drive moves by at most L = rate / fs per sample.
      const float    lim = float (t.srl) * float (1 / t.fs);
      float          k   = -0.5f;
      int            top = -1;
      for (int n = flip - 100; n < len; ++n)
      {
         if (n >= flip)
         {
            k = std::min (k + lim, 0.5f);
         }
         EXPECT_NEAR (c [size_t (n)], coef_of_k (k, t.fs), 1e-5) << n;
         if (top < 0 && k == 0.5f)
         {
            top = n;
         }
      }
      EXPECT_EQ (top - flip + 1, t.swing);
   }
}



// A gain event ramps the normalised gain over 10 ms; between the knots at
// 0 and 0.1 the map is linear, so the gain goes from 1 to 2 across 441
// samples, in straight lines between the block ends.
TEST (DistApf, gain_change_ramps_linearly)
{
   const double   fs = 44100;
   Rig            rig (fs);
   const int      len = 1024;
   // A tone at a quarter of the rate on an offset: no slew limiting
   std::vector <float> in (len);
   const float    probe [4] = { 0.f, 0.003f, 0.f, -0.003f };
   for (int n = 0; n < len; ++n)
   {
      in [size_t (n)] = 0.02f + probe [n & 3];
   }
   rig._h.run_mono (std::vector <float> (128, 0.02f));
   rig._h.set_param_nrm (DistApfDesc::Param_GAIN, 0.1f);
   const auto     out = rig._h.run_mono (in);
   const auto     c   = recover_coef (in, out);

   // Linear inside each block, between the states at the block ends
   const auto     gain_at = [] (int n)
   {
      const int      beg = n & ~63;
      const double   g_beg = 1 + std::min (beg, 441) / 441.0;
      const double   g_end = 1 + std::min (beg + 64, 441) / 441.0;
      return g_beg + (g_end - g_beg) * (n - beg) / 64.0;
   };
   double         err_max = 0;
   int            nbr_checked = 0;
   for (int n = 1; n < len; ++n)
   {
      if (! std::isnan (c [size_t (n)]))
      {
         const double   g = gain_at (n);
         const double   k = g * double (in [size_t (n)]);
         err_max = std::max (err_max, std::fabs (c [size_t (n)] - coef_of_k (k, fs)));
         ++ nbr_checked;
      }
   }
   EXPECT_LT (err_max, 2e-5);
   EXPECT_GT (nbr_checked, len / 3);
}



// The magnitude stays flat for a quiet tone, with or without oversampling;
// the oversampling adds no reported latency.
TEST (DistApf, quiet_tone_keeps_its_level)
{
   for (double fs : { 44100.0, 96000.0 })
   {
      for (int ovr : { 0, 1 })
      {
         SCOPED_TRACE (testing::Message () << fs << " Hz, x" << (ovr ? 4 : 1));
         mfx::PluginPoolHostMini host;
         DistApf        fx (host);
         DistApfDesc    desc;
         velq_test::ModuleHarness h (fx, desc);
         EXPECT_EQ (h.reset (fs), 0);
         h.set_param_nat (DistApfDesc::Param_OVRSPL, ovr);
         const auto     in  = velq_test::make_sine (int (fs), 1000, fs, 0.01);
         const auto     out = h.run_mono (in);
         const int      beg = int (fs) / 2;
         const double   g   =
              velq_test::goertzel (out.data () + beg, beg, 1000, fs)
            / velq_test::goertzel (in.data () + beg, beg, 1000, fs);
         EXPECT_NEAR (velq_test::to_db (g), 0, 0.01);
      }
   }
}



// The louder the drive, the more the phase swings with the waveform: the
// tone gains harmonics.
TEST (DistApf, drive_adds_harmonics)
{
   struct Case
   {
      double         amp;
      double         gain;
      double         h_min_db;   // Strongest of harmonics 2 and 3, re the fundamental
      double         h_max_db;
   };
   const double   fs = 44100;
   for (const Case &t : {
      Case { 0.001, 1   , -999, -60 },
      Case { 0.001, 1024,  -30,   0 },
      Case { 0.25 , 32  ,  -30,   0 }
   })
   {
      SCOPED_TRACE (testing::Message () << t.amp << " x" << t.gain);
      Rig            rig (fs);
      rig._h.set_param_nat (DistApfDesc::Param_GAIN, t.gain);
      const auto     in  = velq_test::make_sine (int (fs), 441, fs, t.amp);
      const auto     out = rig._h.run_mono (in);
      const int      beg = int (fs) / 2;
      const double   f1  = velq_test::goertzel (out.data () + beg, beg, 441, fs);
      const double   h   = std::max (
         velq_test::goertzel (out.data () + beg, beg, 882, fs),
         velq_test::goertzel (out.data () + beg, beg, 1323, fs)
      );
      const double   h_db = velq_test::to_db (h / f1);
      EXPECT_GT (h_db, t.h_min_db);
      EXPECT_LT (h_db, t.h_max_db);
   }
}
