/*
 * Sends single tones through the slots of types 76 and 84 and checks that each passes a low tone
 * and cuts a high one, then runs both with modulated parameters. Each tone gets a fresh slot, so
 * no filter state is left over from the one before. Cutoffs and drive are given in natural units
 * and converted by the module's descriptor to the normalised values that the chain carries.
 */
#include "Module_Slot.h"

#include "effects/lpfs/SqueezerDesc.h"
#include "effects/moog1/MoogLpfDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;

// Mono tone through a settled slot (On, Dry/Wet 1); gain of its last half
double   tone_gain (Module_Slot &m, double freq)
{
   const double   fs  = 44100;
   const int      len = int (fs) / N * N;
   const auto     in  = velq_test::make_sine (len, freq, fs, 0.5);
   const std::vector <float> out = velq_test::run_slot (m, in);
   // 44100 samples are cut to 44096, and the first 22048 are dropped so that the On fade and the
   // filter's start-up do not count.
   const int      beg = len / 2;
   return velq_test::goertzel (out.data () + beg, len - beg, freq, fs) / 0.5;
}

} // namespace

// LP4 with a 500 Hz cutoff and no resonance: the slot keeps a low tone
// and cuts a high one.
TEST (QZ_MoogLpf_Squeezer, the_ladder_slot_filters)
{
   typedef mfx::pi::moog1::MoogLpfDesc Desc;
   const Desc     desc;
   const float    cutoff = float (
      desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, Desc::Param_CUTOFF).conv_nat_to_nrm (500)
   );
   for (double freq : { 50.0, 5000.0 })
   {
      SCOPED_TRACE (freq);
      Module_Slot    m (76, true);
      m.set_on (true);
      m.set_dry_wet (1.0f);
      m.chain ().set (0, 0.0f);
      m.chain ().set (Desc::Param_CUTOFF, cutoff);
      m.chain ().set (Desc::Param_RESO, 0.0f);
      m.chain ().set (Desc::Param_SELF_FM, 0.0f);
      const double   db = velq_test::to_db (tone_gain (m, freq));
      if (freq < 500)
      {
         // At a tenth of the cutoff four equal one-pole stages lose about 0.17 dB, inside the 0.5
         // allowed.
         EXPECT_NEAR (db, 0, 0.5);
      }
      else
      {
         // Four poles fall by about 80 dB per decade, and 5000 Hz is one decade above 500, which
         // leaves some 20 dB in hand.
         EXPECT_LT (db, -60);
      }
   }
}

// Cutoff 1 kHz, no resonance, drive 1: a four-pole low-pass.
TEST (QZ_MoogLpf_Squeezer, the_squeezer_slot_filters)
{
   typedef mfx::pi::lpfs::SqueezerDesc Desc;
   const Desc     desc;
   auto           nrm = [&desc] (int index, double nat)
   {
      return float (desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index).conv_nat_to_nrm (nat));
   };
   for (double freq : { 100.0, 8000.0 })
   {
      SCOPED_TRACE (freq);
      Module_Slot    m (84, true);
      m.set_on (true);
      m.set_dry_wet (1.0f);
      m.chain ().set (Desc::Param_FREQ, nrm (Desc::Param_FREQ, 1000));
      m.chain ().set (Desc::Param_RESO, 0.0f);
      m.chain ().set (Desc::Param_COLOR, 0.0f);
      m.chain ().set (Desc::Param_DRIVE, nrm (Desc::Param_DRIVE, 1));
      const double   db = velq_test::to_db (tone_gain (m, freq));
      if (freq < 1000)
      {
         EXPECT_NEAR (db, 0, 0.5);
      }
      else
      {
         // 8000 Hz is three octaves above 1000; at 24 dB an octave that is about 72 dB down.
         EXPECT_LT (db, -60);
      }
   }
}

TEST (QZ_MoogLpf_Squeezer, both_slots_run_clean_under_modulated_parameters)
{
   for (int type : { 76, 84 })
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
