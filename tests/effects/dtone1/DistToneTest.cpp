#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/dtone1/DistTone.h"
#include "effects/dtone1/DistToneDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using mfx::pi::dtone1::DistTone;
using mfx::pi::dtone1::DistToneDesc;

namespace
{

typedef velq_test::ModuleRig <DistTone, DistToneDesc> Rig;

constexpr double  _fs = 44100;

// Settled gain in dB of a periodic test signal (DC or Nyquist), from the
// last samples after the ramps and the filter have settled
double settled_gain_db (double tone, double mid, float level, bool nyquist_flag)
{
   Rig            rig (_fs);
   rig._h.set_param_nat (DistToneDesc::Param_TONE, tone);
   rig._h.set_param_nat (DistToneDesc::Param_MID, mid);
   std::vector <float> in (8820);
   for (size_t i = 0; i < in.size (); ++i)
   {
      in [i] = (nyquist_flag && (i & 1) != 0) ? -level : level;
   }
   const auto     out = rig._h.run_mono (in);
   return velq_test::to_db (std::fabs (out.back ()) / level);
}

// Magnitude of a sine at freq through the stage set to mid_freq
double sine_gain_db (double freq, double mid_freq, double tone, double mid)
{
   Rig            rig (_fs);
   rig._h.set_param_nat (DistToneDesc::Param_TONE, tone);
   rig._h.set_param_nat (DistToneDesc::Param_MID, mid);
   rig._h.set_param_nat (DistToneDesc::Param_FREQ, mid_freq);
   const auto     in  = velq_test::make_sine (int (_fs), freq, _fs, 0.25);
   const auto     out = rig._h.run_mono (in);
   return velq_test::tone_gain_db (in, out, freq, _fs, int (_fs) / 2);
}

// The analogue prototype at s = j omega / omega_mid
double analog_gain_db (double w, double tone, double mid)
{
   const double   t = tone * (1.48 - 0.48 * tone);
   const double   m = 0.4 + 0.6 * mid;
   const std::complex <double> s (0, w);
   const std::complex <double> num =
      13600 + 40000 * (1 - t) + (1026.08 * (1 - t) + 4598.704 * (1 + 2 * m)) * s
      + 1143.0157 * t * s * s;
   const std::complex <double> den =
      33600.0 + 12645.546 * (1 - 0.5 * m) * s + 819.2734375 * s * s;
   return velq_test::to_db (std::abs (num / den));
}

} // namespace



TEST (DistToneDesc, info_parameters_and_defaults)
{
   const DistToneDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "dtone1");
   EXPECT_EQ (info.names, "Distortion Tone Stage\nDistortion Tone\nDist Tone");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "eq:tilt" });

   mfx::PluginPoolHostMini host;
   DistTone       fx (host);
   velq_test::expect_params (desc, fx, {
      { "Tone"                           , "%" , 0, 0  , 1   , 0.5, " 50.0"  },
      { "Mid Boost\nMid"                 , "%" , 0, -1 , 1   , 0  , "  +0.0" },
      { "Mid Frequency\nMid Freq\nMidF"  , "Hz", 3, 300, 1200, 530, " 530"   }
   });
   const auto &   freq = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, DistToneDesc::Param_FREQ);
   EXPECT_NEAR (freq.conv_nrm_to_nat (0.5), 600, 1e-9);   // logarithmic
   const auto &   mid = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, DistToneDesc::Param_MID);
   EXPECT_EQ (mid.conv_nat_to_str (-1, 0), "-100.0");
}



// The ends of the tone control: the bass-heavy and the bright response
TEST (DistTone, tone_sets_the_dc_and_nyquist_gains)
{
   struct Case
   {
      double         tone;
      double         dc_db;    // 20 log10 (B0 / A0)
      double         nyq_db;   // 20 log10 (B2 / A2)
   };
   for (const Case &c : {
      Case { 1, -7.856, 2.893 },
      Case { 0,  4.057, -999  }
   })
   {
      SCOPED_TRACE (c.tone);
      for (double mid : { -1.0, 0.0, 1.0 })
      {
         EXPECT_NEAR (settled_gain_db (c.tone, mid, 0.5f, false), c.dc_db, 0.05) << mid;
         if (c.nyq_db > -100)
         {
            EXPECT_NEAR (settled_gain_db (c.tone, mid, 0.5f, true), c.nyq_db, 0.05) << mid;
         }
         else
         {
            EXPECT_LT (settled_gain_db (c.tone, mid, 0.5f, true), -60) << mid;
         }
      }
   }
}



// Prewarped at the mid frequency: there the digital response equals the
// analogue one at s = j, and doubling the mid frequency moves the
// response up by an octave.
TEST (DistTone, response_follows_the_mid_frequency)
{
   struct Case
   {
      double         tone;
      double         mid;
   };
   for (const Case &c : {
      Case { 0.5, 0 }, Case { 0.2, 1 }, Case { 0.9, -1 }
   })
   {
      SCOPED_TRACE (testing::Message () << c.tone << " " << c.mid);
      const double   g_530  = sine_gain_db (530, 530, c.tone, c.mid);
      const double   g_1060 = sine_gain_db (1060, 1060, c.tone, c.mid);
      EXPECT_NEAR (g_530, analog_gain_db (1, c.tone, c.mid), 0.02);
      EXPECT_NEAR (g_1060, g_530, 0.2);
      EXPECT_NEAR (sine_gain_db (300, 530, c.tone, c.mid), analog_gain_db (300.0 / 530, c.tone, c.mid), 0.05);
   }

   // The mid control lifts the middle of the band.
   const double   boost = sine_gain_db (530, 530, 0.5, 1);
   const double   cut   = sine_gain_db (530, 530, 0.5, -1);
   EXPECT_GT (boost, cut + 1);
}

