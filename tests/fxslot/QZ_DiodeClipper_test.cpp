/*
 * Measures the gain of a slot of type 63 on a quiet 1 kHz tone, then runs it with its parameters
 * modulated. Each drive setting gets a fresh slot, which is switched on and made fully wet before
 * the tone goes through.
 */
#include "Module_Slot.h"

#include "effects/dclip/DiodeClipperDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using velq_test::Module_Slot;

// Type 63 runs the diode clipper: at its defaults a small tone keeps its
// level, a drive of 10 raises it tenfold.
TEST (QZ_DiodeClipper, the_slot_runs_the_clipper)
{
   typedef mfx::pi::dclip::DiodeClipperDesc Desc;
   const Desc     desc;
   for (const auto &c : { std::pair <double, double> { 1, 0 }, { 10, 20 } })
   {
      SCOPED_TRACE (c.first);
      Module_Slot    m (63, true);
      m.set_on (true);
      m.set_dry_wet (1.0f);
      m.chain ().set (Desc::Param_GAIN, float (
         desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, Desc::Param_GAIN).conv_nat_to_nrm (c.first)
      ));
      // The length is cut to whole slices: with N at 64, 44100 becomes 44096 samples.
      const auto     out = velq_test::run_slot (m, velq_test::make_sine (44100 / Module_Slot::N * Module_Slot::N, 1000, 44100, 0.01));
      // The first half second is skipped so that the On fade does not enter the level.
      const int      beg = 22050;
      const int      len = int (out.size ()) - beg;
      EXPECT_NEAR (velq_test::to_db (velq_test::goertzel (out.data () + beg, len, 1000, 44100) / 0.01), c.second, 0.1);
   }
}

TEST (QZ_DiodeClipper, the_slot_runs_clean_under_modulated_parameters)
{
   Module_Slot    m (63, true);
   m.set_on (true);
   m.set_dry_wet (0.8f);
   EXPECT_EQ (velq_test::forwarded_count (63), mfx::pi::dclip::DiodeClipperDesc::Param_NBR_ELT);
   const velq_test::Modulated_Run run = velq_test::run_modulated (m, 63, 300, 7);
   EXPECT_EQ (run.first_bad_slice, -1);
   EXPECT_EQ (run.allocations, 0u);
}
