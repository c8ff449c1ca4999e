/*
 * Checks the wah at three levels: the texts and defaults its descriptor gives, the static
 * functions that compute circuit values, taper and saturation, and the sound of the running
 * effect. The sound tests build a rig, set type and position through its harness, then run a
 * signal and measure the output. Resonances are read as the peak of an impulse response, so these
 * tests need an input too weak to saturate. The last two tests instead change the type between two
 * runs of one rig, where the state left by the first run matters.
 */
#include "../ModuleHarness.h"

#include "effects/wah2/Wah2.h"
#include "effects/wah2/Wah2Desc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::wah2::Wah2;
using mfx::pi::wah2::Wah2Desc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <Wah2, Wah2Desc> Rig;

// Resonance of each type, Hz
constexpr double  _f0_arr [6] = { 2250.79, 2250.79, 1959.06, 2250.79, 1837.76, 2250.79 };

// Impulse response, small enough to stay clear of the saturation
std::vector <float>  impulse_response (double fs, int type, double pos)
{
   // A new rig for each call, so no ringing from an earlier measurement gets into this response.
   // Both parameters are set before the impulse runs.
   Rig            rig (fs);
   rig._h.set_param_nat (Wah2Desc::Param_TYPE, type);
   rig._h.set_param_nat (Wah2Desc::Param_POS, pos);
   return rig._h.run_mono (velq_test::make_impulse (int (fs), 0, 1e-5f));
}

} // namespace



TEST (Wah2Wah2Desc, InfoAndParameters)
{
   const Wah2Desc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "wah2");
   EXPECT_EQ (info.names, "Wah-wah (CryBaby)");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "eq:filter" });

   const auto &   pos = desc.get_param_info (_categ, Wah2Desc::Param_POS);
   EXPECT_EQ (pos.get_name (0), "Position\nPos");
   EXPECT_EQ (pos.get_unit (0), "%");
   EXPECT_EQ (pos.get_flags (), 1);
   // The natural value runs on a 0 to 1 scale and is shown as a percentage, padded on the left:
   // 0.5 gives " 50.0".
   EXPECT_EQ (pos.conv_nat_to_str (0.5, 0), " 50.0");

   const auto &   type = desc.get_param_info (_categ, Wah2Desc::Param_TYPE);
   EXPECT_EQ (type.get_name (0), "Type");
   const char *   label_arr [6] = { "GCB-95", "V-847", "Original", "Quillet", "Vocal", "Extreme" };
   for (int t = 0; t < 6; ++t)
   {
      EXPECT_EQ (type.conv_nat_to_str (t, 0), label_arr [t]);
      // A type index must survive the trip to the normalised scale and back, or a stored value
      // could come back as a neighbouring type.
      EXPECT_NEAR (type.conv_nrm_to_nat (type.conv_nat_to_nrm (t)), t, 1e-9);
   }

   // An effect nobody has set yet shows the defaults: the pedal halfway and the first type.
   mfx::PluginPoolHostMini host;
   Wah2           fx (host);
   EXPECT_NEAR (fx.get_param_val (_categ, Wah2Desc::Param_POS, 0), 0.5, 1e-9);
   EXPECT_EQ (fx.get_param_val (_categ, Wah2Desc::Param_TYPE, 0), 0);
}



// The derived values of every type, within 1e-3 or half the last digit given
TEST (Wah2Wah2, DerivedValuesOfEachType)
{
   struct Row { double r_e; double g; double r_q; double f0; double q; double m; double k_bp; double f_hp; };
   const Row      row_arr [6] =
   {
      { 538.6486, -32.2408, 26504.8 , 2250.79, 2.6971 , 0.021583, 0.1040, 234.05 },
      { 658.6486, -26.3668, 22217.8 , 2250.79, 2.3683 , 0.021583, 0.1040, 234.05 },
      { 618.6486, -28.0716, 27197.0 , 1959.06, 2.3913 , 0.021583, 0.1195, 234.05 },
      { 618.6486, -28.0716, 60732.3 , 2250.79, 4.5369 , 0.021583, 0.1040, 234.05 },
      { 658.6486, -26.3668, 36563.6 , 1837.76, 4.1185 , 0.011628, 0.0849, 292.56 },
      { 298.6486, -58.1502, 150000.0, 2250.79, 12.6133, 0.000454, 0.0321, 15.39  }
   };
   // One unit of the last digit written in each column of the table. The order must match ref_arr
   // and val_arr below.
   const double   digit_arr [8] = { 1e-4, 1e-4, 0.1, 0.01, 1e-4, 1e-6, 1e-4, 0.01 };
   for (int t = 0; t < 6; ++t)
   {
      SCOPED_TRACE (t);
      const Wah2::Derived  d = Wah2::compute_derived (Wah2::_spec_arr [size_t (t)]);
      const Row &    r = row_arr [t];
      const double   ref_arr [8] = { r.r_e, r.g, r.r_q, r.f0, r.q, r.m, r.k_bp, r.f_hp };
      const double   val_arr [8] = { d._r_e_tot, d._gain, d._r_q, d._f0, d._q, d._mix, d._k_bp, d._f_hp };
      for (int v = 0; v < 8; ++v)
      {
         SCOPED_TRACE (v);
         // Small values need the digit term. For the mix 0.000454, 1e-3 of it is 4.54e-7, less
         // than the 5e-7 lost by rounding the reference; for f0 2250.79 the relative term wins
         // with 2.25 Hz.
         const double   tol = std::max (std::fabs (ref_arr [v]) * 1e-3, digit_arr [v] * 0.5);
         EXPECT_NEAR (val_arr [v], ref_arr [v], tol);
      }
   }
}



TEST (Wah2Wah2, TaperAndSaturation)
{
   // The taper falls as the position rises and is not linear: halfway it gives 0.514, where a
   // straight line would give 0.4616.
   EXPECT_NEAR (Wah2::compute_taper (1)  , 0       , 1e-7);
   EXPECT_NEAR (Wah2::compute_taper (0.5), 0.514025, 1e-6);
   EXPECT_NEAR (Wah2::compute_taper (0)  , 0.9232  , 1e-6);

   // The limits are uneven: 1.0 from 1.2 upwards, -0.92 from -1.12 downwards. The last two cases
   // lie halfway between the linear range and the limit, where the curve takes off 0.05 on either
   // side.
   struct Case { float v; float s; };
   const Case     case_arr [] =
   {
      { 1.2f  , 1.0f   }, { 1.5f, 1.0f }, { 100.f, 1.0f },
      { -1.12f, -0.92f }, { -2.f, -0.92f }, { -100.f, -0.92f },
      { 1.0f  , 0.95f  }, { -0.92f, -0.87f }
   };
   for (const auto &c : case_arr)
   {
      EXPECT_NEAR (Wah2::saturate (c.v), c.s, 1e-6) << c.v;
   }
   for (float v = -0.72f; v <= 0.8f; v += 0.01f)
   {
      ASSERT_EQ (Wah2::saturate (v), v) << v;
   }
   // The loop adds up rounded steps and may miss 0.8 itself, so the ends of the linear range are
   // tested by their exact values.
   EXPECT_EQ (Wah2::saturate (0.8f), 0.8f);
   EXPECT_EQ (Wah2::saturate (-0.72f), -0.72f);
}



// Pedal toe down (position 1): the base resonance of each type
TEST (Wah2Wah2, ToeDownPeaksAtTheTypeResonance)
{
   for (double fs : { 44100.0, 96000.0 })
   {
      for (int t = 0; t < 6; ++t)
      {
         SCOPED_TRACE (fs);
         SCOPED_TRACE (t);
         const auto     ir = impulse_response (fs, t, 1);
         const double   f0 = _f0_arr [t];
         // The search spans 20% to either side and the peak must lie within 1%: for 2250.79 Hz,
         // about 1801 to 2701 Hz and 22.5 Hz of tolerance.
         EXPECT_NEAR (velq_test::response_peak (ir, fs, f0 * 0.8, f0 * 1.2, 1), f0, f0 * 0.01);
      }
   }
}



// Rocking the pedal back lowers the resonance.
TEST (Wah2Wah2, HeelDownLowersTheResonance)
{
   const double   fs = 48000;
   // High enough for the first position to pass; from then on each peak must be more than 5% below
   // the one before.
   double         prev = 1e9;
   for (double pos : { 1.0, 0.75, 0.5, 0.25, 0.0 })
   {
      SCOPED_TRACE (pos);
      const auto     ir = impulse_response (fs, Wah2Desc::Type_GCB95, pos);
      const double   f  = velq_test::response_peak (ir, fs, 100, 4000, 2);
      EXPECT_LT (f, prev * 0.95);
      prev = f;
   }
   EXPECT_LT (prev, 1000);
}



// Type values from outside the normalised range or NaN pick the nearest end
// of the list, or the first type.
TEST (Wah2Wah2, TypeOutsideItsRangeIsClamped)
{
   struct Case { float nrm; int type; };
   // The inner value 0.6 shows the scale: six types span five steps, and 0.6 * 5 is type 3.
   const Case     case_arr [] =
   {
      { 1.5f, 5 }, { -0.5f, 0 }, { std::nanf (""), 0 }, { 0.6f, 3 }, { 1.0f, 5 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.nrm);
      Rig            rig (44100);
      // Start from type 1 (0.2 * 5), so that an expected type 0 proves a change and not just the
      // default left in place.
      rig._h.set_param_nrm (Wah2Desc::Param_TYPE, 0.2f);
      rig._h.run_mono (velq_test::make_noise (256, 7u, 0.5f));
      rig._h.set_param_nrm (Wah2Desc::Param_TYPE, c.nrm);
      const auto     out = rig._h.run_mono (velq_test::make_noise (4096, 8u, 0.5f));
      EXPECT_EQ (rig._fx.get_type (), c.type);
      EXPECT_TRUE (std::all_of (out.begin (), out.end (), [] (float x) { return std::isfinite (x); }));
   }
}



// A type change keeps the filter histories: the resonator rings on.
TEST (Wah2Wah2, TypeChangeKeepsTheHistory)
{
   Rig            rig (44100);
   // 100 ms of sine fill the filter histories. The input after the type change is pure silence, so
   // the level measured there can only come from what the sine left behind.
   rig._h.run_mono (velq_test::make_sine (4410, 2000, 44100, 0.01));
   rig._h.set_param_nat (Wah2Desc::Param_TYPE, Wah2Desc::Type_EXTREME);
   const auto     out = rig._h.run_mono (std::vector <float> (64, 0.f));
   EXPECT_GT (velq_test::rms (out), 1e-3);
}
