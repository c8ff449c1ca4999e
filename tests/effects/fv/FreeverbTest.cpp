/*
 * Checks the reverb from outside, by feeding impulses, noise and constants through the harness and
 * comparing outputs, and checks its static cut filter functions directly. Many tests set the dry
 * level to 0 so that the output holds the wet signal alone. Where two settings must act alike,
 * separate rigs get the same inputs and their outputs are compared bit for bit, which works only
 * if both have the same history. A second check often guards against passing on silence.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/fv/Freeverb.h"
#include "effects/fv/FreeverbDesc.h"
#include "fstb/def.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

using mfx::pi::fv::Freeverb;
using mfx::pi::fv::FreeverbDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <Freeverb, FreeverbDesc> Rig;
typedef velq_test::ModuleHarness::Signals Signals;

// Index of the first sample that is not exactly 0, or the length of the vector if there is none,
// so a silent output fails a comparison with an expected onset.
int   first_non_zero (const std::vector <float> &v)
{
   const auto     it = std::find_if (v.begin (), v.end (), [] (float x) { return x != 0; });
   return int (it - v.begin ());
}

// Mean of the last 0.1 s
double   tail_mean (const std::vector <float> &v, double fs)
{
   // The signal must last at least 0.1 s, or the index below would start under 0. At 44100 Hz this
   // is 4410 samples.
   const int      len = int (fs * 0.1);
   double         sum = 0;
   for (int i = int (v.size ()) - len; i < int (v.size ()); ++i)
   {
      sum += v [size_t (i)];
   }
   return sum / len;
}

} // namespace



TEST (FvFreeverbDesc, InfoAndParameters)
{
   const FreeverbDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "freeverb");
   EXPECT_EQ (info.names, "Freeverb");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "reverb", "spatial" }));
   EXPECT_EQ (info.chn_pref, 2);

   mfx::PluginPoolHostMini host;
   const Freeverb fx (host);
   velq_test::expect_params (desc, fx,
   {
      { "Reflectivity\nReflect\nRf"   , "%" , 0, 0  , 0.995, 0.75 , " 75.0"  },
      { "Damping\nDamp\nD"            , "%" , 0, 0  , 0.995, 0.5  , " 50.0"  },
      { "Level Wet\nLvl Wet\nWet\nWL" , "dB", 0, 0  , 4    , 0.5  , " -6.0"  },
      { "Level Dry\nLvl Dry\nDry\nDL" , "dB", 0, 0  , 1    , 0.75 , " -2.5"  },
      { "Width\nW"                    , "%" , 0, 0  , 1    , 0.5  , " 50.0"  },
      { "Mode\nM"                     , ""  , 0, 0  , 1    , 0    , "Normal" },
      { "Low Cut\nLow C\nLC"          , "Hz", 3, 20 , 4000 , 20   , "   20"  },
      { "High Cut\nHigh C\nHC"        , "Hz", 3, 500, 20000, 20000, "20000"  }
   });
   // The default cuts sit at the outer ends of their ranges, the setting in which the cut filter
   // stays off.
   EXPECT_EQ (fx.get_param_val (_categ, FreeverbDesc::Param_LOW_CUT, 0), 0);
   EXPECT_EQ (fx.get_param_val (_categ, FreeverbDesc::Param_HIGH_CUT, 0), 1);
   EXPECT_EQ (desc.get_param_info (_categ, FreeverbDesc::Param_MODE).conv_nat_to_str (1, 0), "Freeze");
}



// The first comb is the shortest: 1116 samples times the whole rate factor
// fs / 44100 rounded, ties to even, at least 1.
TEST (FvFreeverb, TailStartsAfterTheShortestComb)
{
   struct Case { double fs; int m; };
   // 66150 / 44100 is 1.5 and goes up to 2, while 110250 / 44100 is 2.5 and goes down to 2: both
   // ties land on the even number. 22050 gives 0.5, which rounds to 0 and is raised to 1.
   const Case     case_arr [] =
   {
      { 22050, 1 }, { 48000, 1 }, { 66150, 2 }, { 88200, 2 }, { 96000, 2 },
      { 110250, 2 }, { 176400, 4 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.fs);
      Rig            rig (c.fs);
      // With any dry signal the impulse itself, at sample 0, would be found first.
      rig._h.set_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
      const auto     in  = velq_test::make_impulse (1116 * c.m + 256);
      const auto     out = rig._h.run ({ in, in }, 2);
      EXPECT_EQ (first_non_zero (out [0]), 1116 * c.m);
   }
}



// Freeze: lossless loops, closed input. The tail neither decays nor takes
// in what comes after.
TEST (FvFreeverb, FreezeHoldsTheTailAndAdmitsNoInput)
{
   const double   fs  = 44100;
   const int      len = int (fs);
   const auto     noise0 = velq_test::make_noise (len, 81u, 0.5f);
   const auto     noise1 = velq_test::make_noise (len, 82u, 0.5f);
   const std::vector <float>  zero (size_t (len), 0.f);

   Rig            fed (fs);
   Rig            quiet (fs);
   // Both rigs get the same second of noise, so their loops hold the same content when the freeze
   // begins. From then on only their inputs differ.
   for (Rig *r : { &fed, &quiet })
   {
      r->_h.set_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
      r->_h.run ({ noise0, noise1 }, 2);
      r->_h.set_param_nat (FreeverbDesc::Param_MODE, FreeverbDesc::Mode_FREEZE);
   }
   std::vector <double> rms_arr;
   for (int sec = 0; sec < 5; ++sec)
   {
      const auto     out_fed   = fed._h.run ({ noise1, noise0 }, 2);
      const auto     out_quiet = quiet._h.run ({ zero, zero }, 2);
      // Exact equality shows that no input gets in: even a faint leak of the noise would change
      // some samples of the fed rig.
      ASSERT_EQ (out_fed, out_quiet) << sec;
      rms_arr.push_back (velq_test::to_db (velq_test::rms (out_quiet [0])));
   }
   // Each of the five seconds has to stay within 0.5 dB of the first, which rules out a slow decay
   // as well as a slow growth.
   const auto     mm = std::minmax_element (rms_arr.begin (), rms_arr.end ());
   EXPECT_GT (*mm.first, rms_arr [0] - 0.5);
   EXPECT_LT (*mm.second, rms_arr [0] + 0.5);
   // A frozen silence would also be steady, so the tail must have a real level.
   EXPECT_GT (rms_arr [0], -40);

   // Back to normal: the tail decays from where it was.
   quiet._h.set_param_nat (FreeverbDesc::Param_MODE, FreeverbDesc::Mode_NORMAL);
   const auto     out_after = quiet._h.run ({ zero, zero }, 2);
   // Compares the first and the last tenth of the second after the release. The first has to be
   // near the frozen level, as leaving the freeze must not clear the loops; 3 dB leave room for
   // the decay that has already begun.
   const double   first  = velq_test::rms (out_after [0].data (), len / 10);
   const double   last   = velq_test::rms (out_after [0].data () + len - len / 10, len / 10);
   EXPECT_NEAR (velq_test::to_db (first), rms_arr.back (), 3);
   EXPECT_LT (velq_test::to_db (last), velq_test::to_db (first) - 20);
}



// Width 0 sends one wet mix to both sides; width 1 keeps each side's
// reverb on its own side.
TEST (FvFreeverb, WidthSetsTheCrossedWetSignal)
{
   const auto     in = velq_test::make_noise (8192, 91u, 0.5f);
   const std::vector <float>  zero (in.size (), 0.f);

   Rig            narrow (44100);
   narrow._h.set_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
   narrow._h.set_param_nat (FreeverbDesc::Param_WIDTH, 0);
   // The two inputs differ, so equal outputs can come only from the mixing of the sides.
   const auto     out_narrow = narrow._h.run ({ in, velq_test::make_noise (8192, 92u, 0.5f) }, 2);
   EXPECT_EQ (out_narrow [0], out_narrow [1]);
   EXPECT_GT (velq_test::rms (out_narrow [0]), 0.01);

   Rig            wide (44100);
   wide._h.set_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
   wide._h.set_param_nat (FreeverbDesc::Param_WIDTH, 1);
   const auto     out_wide = wide._h.run ({ in, zero }, 2);
   // With silence on the right input, anything on the right output would have crossed over from
   // the left.
   EXPECT_EQ (out_wide [1], zero);
   EXPECT_GT (velq_test::rms (out_wide [0]), 0.01);
}



TEST (FvFreeverb, LevelsScaleDryAndWet)
{
   const auto     in0 = velq_test::make_noise (8192, 101u, 0.5f);
   const auto     in1 = velq_test::make_noise (8192, 102u, 0.5f);

   // Level Wet 0: the dry signal times the default Level Dry 0.75
   Rig            dry (44100);
   dry._h.set_param_nat (FreeverbDesc::Param_LVL_WET, 0);
   const auto     out_dry = dry._h.run ({ in0, in1 }, 2);
   for (size_t i = 0; i < in0.size (); ++i)
   {
      // The wet part has to be missing from the first sample on, so the level is expected to be in
      // force at once, with no fade from the default.
      ASSERT_NEAR (out_dry [0] [i], 0.75 * in0 [i], 1e-6) << i;
      ASSERT_NEAR (out_dry [1] [i], 0.75 * in1 [i], 1e-6) << i;
   }

   // Level Dry 0: the wet signal alone, which grows with Level Wet
   Rig            wet1 (44100);
   Rig            wet2 (44100);
   for (Rig *r : { &wet1, &wet2 })
   {
      r->_h.set_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
   }
   wet1._h.set_param_nat (FreeverbDesc::Param_LVL_WET, 1);
   wet2._h.set_param_nat (FreeverbDesc::Param_LVL_WET, 2);
   const auto     out1 = wet1._h.run ({ in0, in1 }, 2);
   const auto     out2 = wet2._h.run ({ in0, in1 }, 2);
   // At 44100 Hz the shortest comb is 1116 samples long. An earlier sample would be dry signal
   // getting through.
   EXPECT_EQ (first_non_zero (out1 [0]), 1116);
   for (size_t i = 0; i < in0.size (); ++i)
   {
      // The natural value of the level is a linear gain, so going from 1 to 2 doubles each sample.
      ASSERT_NEAR (out2 [0] [i], 2 * out1 [0] [i], 1e-6) << i;
   }
}



// The damping is capped at 0.99: above it the output does not change.
TEST (FvFreeverb, DampingAboveTheCapChangesNothing)
{
   const auto     in0 = velq_test::make_noise (16384, 111u, 0.5f);
   const auto     in1 = velq_test::make_noise (16384, 112u, 0.5f);
   Signals        out_arr [3];
   const double   damp_arr [3] = { 0.99, 0.993, 0.995 };
   for (int k = 0; k < 3; ++k)
   {
      Rig            rig (44100);
      rig._h.set_param_nat (FreeverbDesc::Param_DAMP, damp_arr [k]);
      out_arr [k] = rig._h.run ({ in0, in1 }, 2);
   }
   EXPECT_EQ (out_arr [1], out_arr [0]);
   EXPECT_EQ (out_arr [2], out_arr [0]);

   // Just under the cap the output must differ. Otherwise the equalities above would also hold for
   // a damping that did nothing.
   Rig            less (44100);
   less._h.set_param_nat (FreeverbDesc::Param_DAMP, 0.98);
   EXPECT_NE (less._h.run ({ in0, in1 }, 2), out_arr [0]);
}



// At the default corners the wet signal is unfiltered and a constant input
// reverberates into a constant; a 21 Hz low cut or a 19 kHz high cut
// switch the filter on, and its high-pass removes the constant.
TEST (FvFreeverb, CutFilterRunsOnlyInsideTheCorners)
{
   const double   fs = 44100;
   struct Case { double f_lo; double f_hi; bool on_flag; };
   // The second case is off the corners by 0.01 Hz and 10 Hz and still counts as being on them.
   // The last one moves only the high cut, yet expects the constant to go, because the filter runs
   // as a whole, with its high-pass at 20 Hz.
   const Case     case_arr [] =
   {
      { 20, 20000, false }, { 20.01, 19990, false }, { 21, 20000, true }, { 20, 19000, true }
   };
   const std::vector <float>  dc (size_t (fs * 5), 0.25f);
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.f_lo);
      SCOPED_TRACE (c.f_hi);
      EXPECT_EQ (Freeverb::is_cut_filter_needed (float (c.f_lo), float (c.f_hi)), c.on_flag);
      Rig            rig (fs);
      rig._h.set_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
      // A lower reflectivity than the default shortens the decay, so that the output has settled
      // long before the last 0.1 s of the 5 s.
      rig._h.set_param_nat (FreeverbDesc::Param_REFLECT, 0.5);
      rig._h.set_param_nat (FreeverbDesc::Param_LOW_CUT, c.f_lo);
      rig._h.set_param_nat (FreeverbDesc::Param_HIGH_CUT, c.f_hi);
      const auto     out = rig._h.run ({ dc, dc }, 2);
      // 0.03 in, eight combs of gain 1 / (1 - 0.5), all-passes of gain 1,
      // direct and crossed wet 1.5 * 0.5 together
      const double   expected = c.on_flag ? 0 : 0.25 * 0.03 * 8 * 2 * 0.75;
      // With the filter off the expected value is 0.25 * 0.03 * 8 * 2 * 0.75 = 0.09.
      EXPECT_NEAR (tail_mean (out [0], fs), expected, 1e-4);
   }
}



// The cut filter against its prototype r s / (s^2 + (1 + r) s + r) taken
// with the exact tangent prewarp
TEST (FvFreeverb, CutFilterResponse)
{
   struct Case { double fs; float f_lo; float f_hi; };
   // The last case has its high cut below its low cut, so r is about 0.125 instead of above 1. The
   // response formula holds there too.
   const Case     case_arr [] =
   {
      { 44100, 100, 5000 }, { 48000, 20, 19000 }, { 96000, 1000, 2000 }, { 192000, 4000, 500 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.fs);
      SCOPED_TRACE (c.f_lo);
      double         b [3];
      double         a [3];
      Freeverb::compute_cut_filter (b, a, c.f_lo, c.f_hi, c.fs);
      // Frequencies are scaled so that the low corner falls on s = 1 and the high corner on s = r.
      // The denominator is (s + 1) (s + r), one pole for each corner.
      const double   t_lo = std::tan (fstb::PI * c.f_lo / c.fs);
      const double   r    = std::tan (fstb::PI * c.f_hi / c.fs) / t_lo;
      // The highest frequency stays under half of the lowest rate, 22050 Hz, so the tangent
      // remains finite and positive.
      for (double f : { 10.0, 50.0, 300.0, 1000.0, 3000.0, 10000.0, 18000.0 })
      {
         const double   t  = std::tan (fstb::PI * f / c.fs) / t_lo;
         // Magnitude of the prototype at s = j t: the numerator becomes r t, and the denominator
         // has the real part r - t^2 and the imaginary part (1 + r) t.
         const double   h_proto = r * t / std::abs (std::complex <double> (r - t * t, (1 + r) * t));
         const std::complex <double>   z1 = std::polar (1.0, -2 * fstb::PI * f / c.fs);
         // The response is taken on the unit circle, with z1 as the delay of one sample. The
         // leading 1.0 stands in place of a [0], so the coefficients must come already normalised.
         const double   h_z = std::abs (
              (b [0] + b [1] * z1 + b [2] * z1 * z1)
            / (1.0 + a [1] * z1 + a [2] * z1 * z1)
         );
         EXPECT_NEAR (velq_test::to_db (h_z), velq_test::to_db (h_proto), 0.05) << f;
      }
   }
}



// Out-of-range and NaN mode values: 1.5 freezes, -0.5 and NaN stay normal.
TEST (FvFreeverb, ModeValuesOutOfRange)
{
   const float    nan = std::numeric_limits <float>::quiet_NaN ();
   const auto     in0 = velq_test::make_noise (8192, 121u, 0.5f);
   const auto     in1 = velq_test::make_noise (8192, 122u, 0.5f);
   struct Case { float nrm; int same_as; };
   for (const Case c : { Case { 1.5f, FreeverbDesc::Mode_FREEZE }, Case { -0.5f, FreeverbDesc::Mode_NORMAL }, Case { nan, FreeverbDesc::Mode_NORMAL } })
   {
      SCOPED_TRACE (c.nrm);
      Rig            odd (44100);
      Rig            valid (44100);
      // Fills both reverbs with the same tail first, so that a freeze has something to hold.
      odd._h.run ({ in0, in1 }, 2);
      valid._h.run ({ in0, in1 }, 2);
      // The normalised setter hands over the raw value, out of range or NaN, while the valid rig
      // gets the mode it should be taken for.
      odd._h.set_param_nrm (FreeverbDesc::Param_MODE, c.nrm);
      valid._h.set_param_nat (FreeverbDesc::Param_MODE, c.same_as);
      // The inputs are swapped for the second run, so new sound arrives that only the normal mode
      // lets in, and the two modes give different outputs.
      EXPECT_EQ (odd._h.run ({ in1, in0 }, 2), valid._h.run ({ in1, in0 }, 2));
   }
}
