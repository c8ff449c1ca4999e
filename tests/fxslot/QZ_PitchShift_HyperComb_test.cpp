#include "Module_Slot.h"

#include "effects/hcomb/HyperComb.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;

} // namespace

// Pitch at the top of its range: one octave up. The window is at its
// shortest, 10 ms: each new head starts the tone with a phase jump, which
// puts the output's lines on a 100 Hz grid, where 1000 Hz lies.
TEST (QZ_PitchShift_HyperComb, the_pitch_shifter_slot_moves_a_tone_an_octave_up)
{
   const double fs = 44100.0;
   Module_Slot m (81, true);
   m.set_on (true);
   m.set_dry_wet (1.0f);
   m.chain ().set (0, 1.0f);

   const std::vector <float> in = velq_test::make_sine (2 * 44100 / N * N, 500, fs, 0.5);
   const std::vector <float> out = velq_test::run_slot (m, in);
   const int beg = int (fs / 2);
   EXPECT_NEAR (velq_test::to_db (velq_test::goertzel (out.data () + beg, int (fs), 1000, fs) / 0.5), 0, 1);
   EXPECT_LT (velq_test::to_db (velq_test::goertzel (out.data () + beg, int (fs), 500, fs) / 0.5), -40);
}

// With the module's defaults, voice 0 alone rings at its note 48
// (130.625 Hz).
TEST (QZ_PitchShift_HyperComb, the_hyper_comb_slot_rings_at_its_first_voice)
{
   const double fs = 44100.0;
   Module_Slot m (75, true);
   m.set_on (true);
   m.set_dry_wet (1.0f);
   mfx::PluginPoolHostMini host;
   const mfx::pi::hcomb::HyperComb fx (host);
   for (int p = 0; p < velq_test::forwarded_count (75); ++p)
   {
      m.chain ().set (p, float (fx.get_param_val (mfx::piapi::ParamCateg_GLOBAL, p, 0)));
   }

   const std::vector <float> out = velq_test::run_slot (m, velq_test::make_impulse (2 * 44100 / N * N, N, 0.01f));
   EXPECT_NEAR (velq_test::response_peak (out, fs, 120, 140, 0.01), 130.625, 0.3);
}

TEST (QZ_PitchShift_HyperComb, both_slots_run_clean_under_modulated_parameters)
{
   for (int type : { 75, 81 })
   {
      SCOPED_TRACE (type);
      Module_Slot m (type, true);
      m.set_on (true);
      m.set_dry_wet (0.8f);
      const velq_test::Modulated_Run run = velq_test::run_modulated (m, type, 300, 7);
      EXPECT_EQ (run.first_bad_slice, -1);
      EXPECT_EQ (run.allocations, 0u);
   }
}
