/*
 * Checks the wah from its parameter descriptions up to its running sound. Natural values are first
 * tied to normalised ones, then to the prototype coefficients computed from frequency and Q. The
 * last two tests run the module itself, one finding the peak of its impulse response, the other
 * following its internal frequency sample by sample after a parameter change.
 */
#include "../ModuleHarness.h"

#include "effects/wah1/Wah.h"
#include "effects/wah1/WahDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using mfx::pi::wah1::Wah;
using mfx::pi::wah1::WahDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

// The tests set parameters and run blocks through _h, and read the module's state through _fx.
typedef velq_test::ModuleRig <Wah, WahDesc> Rig;

} // namespace



TEST (Wah1WahDesc, InfoAndParameters)
{
   const WahDesc  desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "wah1");
   EXPECT_EQ (info.names, "Wah-wah");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "eq:filter" });

   const auto &   freq = desc.get_param_info (_categ, WahDesc::Param_FREQ);
   EXPECT_EQ (freq.get_name (0), "Frequency\nFreq");
   EXPECT_EQ (freq.get_unit (0), "Hz");
   EXPECT_EQ (freq.get_categ (), 3);
   EXPECT_EQ (freq.get_flags (), 1);
   EXPECT_NEAR (freq.conv_nrm_to_nat (0), 120, 1e-9);
   EXPECT_NEAR (freq.conv_nrm_to_nat (1), 3840, 1e-9);
   // The scale is exponential over five octaves, so the middle is 120 * 2^2.5 = 678.82 Hz, not the
   // mean of the ends.
   EXPECT_NEAR (freq.conv_nrm_to_nat (0.5), 678.82251, 1e-5);
   EXPECT_EQ (freq.conv_nat_to_str (678.82251, 0), " 678.8");

   const auto &   q = desc.get_param_info (_categ, WahDesc::Param_Q);
   EXPECT_EQ (q.get_name (0), "Selectivity\nQ");
   EXPECT_EQ (q.get_unit (0), "");
   EXPECT_EQ (q.get_flags (), 0);
   EXPECT_NEAR (q.conv_nrm_to_nat (0), 1, 1e-9);
   EXPECT_NEAR (q.conv_nrm_to_nat (1), 32, 1e-9);
   EXPECT_EQ (q.conv_nat_to_str (5, 0), " 5.0");

   mfx::PluginPoolHostMini host;
   Wah            fx (host);
   // Read with no reset beforehand: the defaults must be there from construction.
   EXPECT_EQ (fx.get_param_val (_categ, WahDesc::Param_FREQ, 0), 0.5);
   EXPECT_NEAR (q.conv_nrm_to_nat (fx.get_param_val (_categ, WahDesc::Param_Q, 0)), 5, 1e-9);
}



TEST (Wah1Wah, PrototypeValues)
{
   struct Case { float f; float q; double k; double a1; double b1; double b2; };
   // In these rows k is f / (1000 q), b1 is 1.5 f / 1000 and b2 is half of k: 3840 and 32 give
   // 0.12, 5.76 and 0.06. The last two rows share k and b2, so a1 and b1 tell them apart.
   const Case     case_arr [] =
   {
      { 678.82251f, 5 , 0.135765, 0.109208, 1.018234, 0.067882 },
      { 3840      , 32, 0.12    , 0.115665, 5.76    , 0.06     },
      // The damping is 0.1736 k at the bottom of the sweep.
      { 120       , 1 , 0.12    , 0.0208333, 0.18   , 0.06     }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.f);
      const Wah::Proto  p = Wah::compute_proto (c.f, c.q);
      EXPECT_NEAR (p._k , c.k , 1e-5);
      EXPECT_NEAR (p._a1, c.a1, 1e-5);
      EXPECT_NEAR (p._b1, c.b1, 1e-5);
      EXPECT_NEAR (p._b2, c.b2, 1e-5);
   }
}



// The response of the running module peaks at its frequency.
TEST (Wah1Wah, ResponsePeaksAtTheFrequency)
{
   struct Case { double fs; double f; double q; double tol; };
   const Case     case_arr [] =
   {
      { 44100 , 678.82251, 5 , 2  },
      { 48000 , 3840     , 32, 4  },
      { 96000 , 250      , 2 , 1  },
      { 192000, 1500     , 10, 2  }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.fs);
      Rig            rig (c.fs);
      rig._h.set_param_nat (WahDesc::Param_FREQ, c.f);
      rig._h.set_param_nat (WahDesc::Param_Q, c.q);
      const auto     ir = rig._h.run_mono (velq_test::make_impulse (int (c.fs), 0, 0.01f));
      // The search spans 30 % on either side of the target, 175 to 325 Hz for 250 Hz, while the
      // tolerance is in hertz.
      EXPECT_NEAR (velq_test::response_peak (ir, c.fs, c.f * 0.7, c.f * 1.3, 0.5), c.f, c.tol);
   }
}



// A frequency step glides over 10 ms: 441 samples at 44.1 kHz.
TEST (Wah1Wah, FrequencyStepTakesTenMilliseconds)
{
   Rig            rig (44100);
   const float    zero [1] = { 0 };
   const float *  src_arr [1] = { zero };
   // One block at the default comes first, so that the change below is a step from a known
   // frequency.
   rig._h.process_block (src_arr, 1, 1, 1);
   EXPECT_NEAR (rig._fx.get_freq (), 678.82251, 1e-3);

   rig._h.set_param_nat (WahDesc::Param_FREQ, 2000);
   float          prev = rig._fx.get_freq ();
   // Each block advances the glide by one sample. A glide one sample too short would already read
   // 2000 at n = 440 and fail the upper bound.
   for (int n = 1; n <= 440; ++n)
   {
      rig._h.process_block (src_arr, 1, 1, 1);
      const float    f = rig._fx.get_freq ();
      ASSERT_GT (f, prev) << n;
      ASSERT_LT (f, 1999.9f) << n;
      prev = f;
   }
   rig._h.process_block (src_arr, 1, 1, 1);
   EXPECT_NEAR (rig._fx.get_freq (), 2000, 1e-3);
   // Q was not changed, so the frequency glide must leave it at its default.
   EXPECT_NEAR (rig._fx.get_q (), 5, 1e-5);
}
