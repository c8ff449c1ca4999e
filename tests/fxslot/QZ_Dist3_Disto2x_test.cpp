/*
 * Measures the small-signal gain of the slots of types 64 and 66, then runs both with modulated
 * parameters. A module built outside the slot supplies the default values, these go into the
 * slot's chain as normalised settings, and the level of a 1 kHz tone at the output is compared
 * with its level at the input.
 */
#include "Module_Slot.h"

#include "effects/dist2/Disto2x.h"
#include "effects/dist2/Disto2xDesc.h"
#include "effects/dist3/Dist3.h"
#include "effects/dist3/Dist3Desc.h"
#include "effects/dist3/Shaper.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using velq_test::Module_Slot;

namespace
{

typedef std::vector <std::pair <int, double> > Settings;

// The module's own defaults, normalised
template <class MODULE>
Settings defaults_of (int nbr_param)
{
   // The values are read from a module that nobody has changed yet, so they are its defaults.
   mfx::PluginPoolHostMini host;
   const MODULE   fx (host);
   Settings       s;
   for (int index = 0; index < nbr_param; ++index)
   {
      s.push_back ({ index, fx.get_param_val (mfx::piapi::ParamCateg_GLOBAL, index, 0) });
   }
   return s;
}

// Level of a small 1 kHz tone through a slot, in dB; settings are
// normalised values
double tone_gain_db (int type, const Settings &settings)
{
   Module_Slot    m (type, true);
   m.set_on (true);
   m.set_dry_wet (1.0f);
   // Settings are written in order, so a later entry for the same index replaces an earlier one.
   for (const auto &s : settings)
   {
      m.chain ().set (s.first, float (s.second));
   }
   const auto     out = velq_test::run_slot (m, velq_test::make_sine (44100 / Module_Slot::N * Module_Slot::N, 1000, 44100, 0.001));
   const int      beg = 22050;
   const int      len = int (out.size ()) - beg;
   return velq_test::to_db (velq_test::goertzel (out.data () + beg, len, 1000, 44100) / 0.001);
}

} // namespace



// Type 64 runs the power-supply distortion: class A counts a small signal
// twice. Type 66 runs the double distortion: at its defaults a small tone
// keeps its level.
TEST (QZ_Dist3_Disto2x, the_slots_run_the_modules)
{
   typedef mfx::pi::dist3::Dist3Desc D3;
   typedef mfx::pi::dist2::Disto2xDesc D2;
   const D3       desc_3;
   const double   type_nrm = desc_3.get_param_info (mfx::piapi::ParamCateg_GLOBAL, D3::Param_TYPE)
      .conv_nat_to_nrm (mfx::pi::dist3::Shaper::Type_HARDCLIP);
   Settings       s_3 = defaults_of <mfx::pi::dist3::Dist3> (D3::Param_NBR_ELT);
   // Param_TYPE is now in the list twice; the hard clip comes last and so wins over the default
   // type.
   s_3.push_back ({ D3::Param_TYPE, type_nrm });
   // Counted twice, the signal gains 20 log10 (2) = 6.02 dB.
   EXPECT_NEAR (tone_gain_db (64, s_3), 6.02, 0.1);
   EXPECT_NEAR (tone_gain_db (66, defaults_of <mfx::pi::dist2::Disto2x> (D2::Param_NBR_ELT)), 0, 0.1);
}



TEST (QZ_Dist3_Disto2x, the_slots_run_clean_under_modulated_parameters)
{
   const std::pair <int, int> type_arr [] =
   {
      { 64, mfx::pi::dist3::Dist3Desc::Param_NBR_ELT },
      { 66, mfx::pi::dist2::Disto2xDesc::Param_NBR_ELT }
   };
   for (const auto &t : type_arr)
   {
      SCOPED_TRACE (t.first);
      Module_Slot    m (t.first, true);
      m.set_on (true);
      m.set_dry_wet (0.8f);
      // The slot must forward exactly as many parameters as the module's descriptor declares.
      EXPECT_EQ (velq_test::forwarded_count (t.first), t.second);
      const velq_test::Modulated_Run run = velq_test::run_modulated (m, t.first, 300, 7);
      EXPECT_EQ (run.first_bad_slice, -1);
      EXPECT_EQ (run.allocations, 0u);
   }
}
