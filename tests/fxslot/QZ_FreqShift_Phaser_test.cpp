/*
 * Sends a tone through the slot of type 73 and checks that its energy moves from 1000 to 1200 Hz,
 * then runs types 73 and 79 with modulated parameters.
 */
#include "Module_Slot.h"

#include "effects/freqsh/FreqShiftDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;

} // namespace

TEST (QZ_FreqShift_Phaser, the_frequency_shifter_slot_moves_a_tone)
{
   const double fs = 44100.0;
   Module_Slot m (73, true);
   m.set_on (true);
   m.set_dry_wet (1.0f);
   const mfx::pi::freqsh::FreqShiftDesc desc;
   m.chain ().set (0, float (desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, 0).conv_nat_to_nrm (200)));

   const int len = 2 * 44100 / N * N;
   const std::vector <float> in = velq_test::make_sine (len, 1000, fs, 0.5);
   const std::vector <float> out = velq_test::run_slot (m, in);
   // The window is one second long, so 1000 and 1200 Hz both fit a whole number of cycles and
   // neither leaks into the other's measurement.
   const int beg = int (fs / 2);
   EXPECT_NEAR (velq_test::to_db (velq_test::goertzel (out.data () + beg, int (fs), 1200, fs) / 0.5), 0, 0.1);
   // -40 dB means that less than a hundredth of the 0.5 input is left at the old frequency.
   EXPECT_LT (velq_test::to_db (velq_test::goertzel (out.data () + beg, int (fs), 1000, fs) / 0.5), -40);
}

TEST (QZ_FreqShift_Phaser, both_slots_run_clean_under_modulated_parameters)
{
   for (int type : { 73, 79 })
   {
      SCOPED_TRACE (type);
      Module_Slot m (type, true);
      m.set_on (true);
      m.set_dry_wet (0.8f);
      const velq_test::Modulated_Run run = velq_test::run_modulated (m, type, 300, 5);
      EXPECT_EQ (run.first_bad_slice, -1);
      EXPECT_EQ (run.allocations, 0u);
   }
}
