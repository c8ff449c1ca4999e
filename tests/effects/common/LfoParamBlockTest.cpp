/*
 * Checks how a block of LFO parameters is described, converted and passed on to an LFO. A rig
 * holds the descriptors, the parameter states, the notification flags and one LFO. A test sets a
 * value, which raises the flags, then calls apply to hand the change to the LFO and reads back its
 * phase, value or type. The LFO runs at 48 kHz with a period of one second, so 4800 samples are a
 * tenth of a turn.
 */
#include "effects/common/LfoParamBlock.h"

#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/param/TplLin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using mfx::pi::LfoParamBlock;
using mfx::dsp::ctrl::lfo::LfoModule;

namespace
{

// The block behind two parameters of a module's own, driving one LFO
class BlockRig
{
public:
   // Index of the block's first parameter: parameter p of the block sits at _base + p in the
   // descriptor and state sets.
   static constexpr int _base = 2;

   // Descriptors must be complete before the states are built from them, and the states must exist
   // before the block sets their defaults. The rig ends with the defaults applied, the LFO at
   // phase 0 and both flags down.
   explicit       BlockRig (LfoParamBlock::SnhNames names = LfoParamBlock::SnhNames_LOWER)
   {
      for (int k = 0; k < _base; ++k)
      {
         _desc_set.add_glob (k, std::make_shared <mfx::pi::param::TplLin> (0, 1, "X", ""));
      }
      LfoParamBlock::add_descs (_desc_set, _base, names);
      _states.init (mfx::piapi::ParamCateg_GLOBAL, _desc_set);
      _block.init_states (_states, _desc_set, LfoParamBlock::Waveform_SINE, _lfo_grp);
      _lfo_grp.add_observer (_main);

      _lfo.set_sample_freq (48000);
      _lfo.set_period (1.0);
      _states.set_sample_freq (48000);
      _states.clear_buffers ();
      // Marks each group as changed, so that the first apply hands all the defaults to the LFO.
      _block.raise_all ();
      apply (true);
      _lfo.clear_buffers ();
      // The setup itself may have raised the flags. Lowering them here means that a raised flag in
      // a test comes from that test's own change.
      _main.reset ();
      _lfo_grp.reset ();
   }

   // A new natural value, seen at the next block
   void           set (LfoParamBlock::Param p, double nat)
   {
      _states.set_val_nat (_desc_set, _base + p, nat);
      _states.process_block (64);
   }

   // Returns what the block reports: the tests expect true after a phase set change and false
   // after a change of chaos or variation 1.
   bool           apply (bool force_flag)
   {
      LfoModule *    lfo_arr [1] = { &_lfo };
      return _block.apply (_states, lfo_arr, 1, force_flag);
   }

   const mfx::piapi::ParamDescInterface &
                  desc (LfoParamBlock::Param p) const
   {
      return _desc_set.use_param (mfx::piapi::ParamCateg_GLOBAL, _base + p);
   }

   mfx::pi::ParamDescSet
                  _desc_set { _base + LfoParamBlock::Param_NBR_ELT, 0 };
   mfx::pi::ParamStateSet
                  _states;
   // Told of changes to the block's parameters, it passes them on to _main, its observer.
   fstb::util::NotificationFlagCascadeSingle
                  _lfo_grp;
   fstb::util::NotificationFlag
                  _main;
   LfoParamBlock  _block { _base };
   LfoModule      _lfo;
};

} // namespace



TEST (LfoParamBlock, WaveformSelectsTheLfoType)
{
   struct Case { double _wf; LfoModule::Type _type; };
   // List entries map to types through a table of their own, not by a cast. Fractions round to the
   // nearest entry, so 7.6 gives entry 8, while NaN and values outside 0 to 8 fall back to the
   // sine.
   const Case     case_arr [] =
   {
      { 0, LfoModule::Type_SINE       },
      { 1, LfoModule::Type_TRIANGLE   },
      { 2, LfoModule::Type_SQUARE     },
      { 3, LfoModule::Type_SAW        },
      { 4, LfoModule::Type_PARABOLA   },
      { 5, LfoModule::Type_BIPHASE    },   // 6, not in list order
      { 6, LfoModule::Type_N_PHASE    },   // 5
      { 7, LfoModule::Type_VARISLOPE  },
      { 8, LfoModule::Type_NOISE_FLT2 },   // 9: one-pole noise is never chosen
      { 7.6, LfoModule::Type_NOISE_FLT2 },
      { 9, LfoModule::Type_SINE       },
      { -1, LfoModule::Type_SINE      },
      { 1e30, LfoModule::Type_SINE    },
      { NAN, LfoModule::Type_SINE     },
   };
   // Pins the two enumerator values that differ from their list positions, 5 and 8; if they
   // changed, the cases above would no longer tell a mapping from a plain cast.
   EXPECT_EQ (int (LfoModule::Type_BIPHASE), 6);
   EXPECT_EQ (int (LfoModule::Type_NOISE_FLT2), 9);
   for (const auto &c : case_arr)
   {
      EXPECT_EQ (LfoParamBlock::conv_wf_to_type (c._wf), c._type) << c._wf;
   }
}



TEST (LfoParamBlock, DescriptorsNamesAndTexts)
{
   BlockRig       rig;
   // The phase is stored in turns and shown in whole degrees padded to three characters: 0.25 *
   // 360 gives " 90".
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_PHASE_SET).conv_nat_to_str (0.25, 0), " 90");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_PHASE_SET).conv_nat_to_str (1.0, 0), "360");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_PHASE_SET).get_unit (0), "\xC2\xB0");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_PH_DIST_AMT).conv_nat_to_str (0.5, 0), " 50.0");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_SMOOTH).get_unit (0), "%");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_WAVEFORM).conv_nat_to_str (5, 0), "Biphase");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_WAVEFORM).conv_nat_to_str (8, 0), "Noise");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_POLARITY).conv_nat_to_str (1, 0), "Unipolar");
   EXPECT_EQ (rig.desc (LfoParamBlock::Param_SNH).get_name (0), "SnH\nSplHold\nSample & hold\nSample and hold");

   BlockRig       caps (LfoParamBlock::SnhNames_CAPITALS);
   EXPECT_EQ (caps.desc (LfoParamBlock::Param_SNH).get_name (0), "SnH\nSplHold\nSample & Hold\nSample And Hold");

   // Defaults: only the phase distortion amount (and the waveform) differ
   // from zero.
   for (int p = 0; p < LfoParamBlock::Param_NBR_ELT; ++p)
   {
      // The waveform also reads 0 here, because the rig asks for the sine, the first list entry.
      const double   expected = (p == LfoParamBlock::Param_PH_DIST_AMT) ? 0.5 : 0.0;
      EXPECT_DOUBLE_EQ (rig._states.get_val_end_nat (BlockRig::_base + p), expected) << p;
   }
}



TEST (LfoParamBlock, PhaseSetJumpsAndFullTurnIsZero)
{
   BlockRig       rig;
   rig._lfo.tick (4800);
   ASSERT_NEAR (rig._lfo.get_phase (), 0.1, 1e-9);

   rig.set (LfoParamBlock::Param_PHASE_SET, 0.25);
   // The change has climbed from the state through the group flag to the main one, before apply is
   // called.
   EXPECT_TRUE (rig._main.get_state ());
   EXPECT_TRUE (rig.apply (false));
   EXPECT_DOUBLE_EQ (rig._lfo.get_phase (), 0.25);
   EXPECT_NEAR (rig._lfo.get_val (), 1.0, 2e-3);   // Sine peak

   // A full turn is the same point as 0, and the phase must come back as exactly 0, not 1.
   rig.set (LfoParamBlock::Param_PHASE_SET, 1.0);
   EXPECT_TRUE (rig.apply (false));
   EXPECT_EQ (rig._lfo.get_phase (), 0.0);
}



// Other groups run on untouched: a chaos change keeps the phase.
TEST (LfoParamBlock, OnlyTheChangedGroupIsApplied)
{
   BlockRig       rig;
   rig._lfo.tick (4800);
   rig.set (LfoParamBlock::Param_CHAOS, 0.5);
   // False here means no phase jump was made; the phase check below confirms that the LFO still
   // stands where the 4800 samples left it.
   EXPECT_FALSE (rig.apply (false));
   EXPECT_NEAR (rig._lfo.get_phase (), 0.1, 1e-9);

   // Variation 1 alone re-applies the waveform: same type, phase kept
   rig.set (LfoParamBlock::Param_VAR1, 0.3);
   EXPECT_FALSE (rig.apply (false));
   EXPECT_EQ (rig._lfo.get_type (), LfoModule::Type_SINE);
   EXPECT_NEAR (rig._lfo.get_phase (), 0.1, 1e-9);

   // 6 is the list entry, not the enumerator value.
   rig.set (LfoParamBlock::Param_WAVEFORM, 6);
   rig.apply (false);
   EXPECT_EQ (rig._lfo.get_type (), LfoModule::Type_N_PHASE);
}



TEST (LfoParamBlock, SignAndPolarityPassedAsSwitches)
{
   BlockRig       rig;
   // A quarter turn puts the sine at its peak of 1, where sign and polarity are easy to tell
   // apart.
   rig.set (LfoParamBlock::Param_PHASE_SET, 0.25);
   rig.set (LfoParamBlock::Param_SIGN, 1);
   rig.apply (false);
   EXPECT_NEAR (rig._lfo.get_val (), -1.0, 2e-3);
   rig.set (LfoParamBlock::Param_POLARITY, 1);
   rig.apply (false);
   // The sign acts before the shift to unipolar: the peak 1 becomes -1, then (-1 + 1) / 2 = 0.
   // Negating after the shift would give -1.
   EXPECT_NEAR (rig._lfo.get_val (), 0.0, 2e-3);
}



// The hold is off at 1e-6 of a period and below; above, the output is a
// staircase whose first step is the value at switch-on.
TEST (LfoParamBlock, SampleAndHoldThreshold)
{
   for (double ratio : { 0.0, 1e-6 })
   {
      BlockRig       rig;
      rig.set (LfoParamBlock::Param_SNH, ratio);
      rig.apply (false);
      const double   v0 = rig._lfo.get_val ();
      // 480 samples are a hundredth of a period, enough for a free-running sine to leave its
      // starting value.
      rig._lfo.tick (480);
      EXPECT_NE (rig._lfo.get_val (), v0) << ratio;
   }

   BlockRig       rig;
   rig._lfo.tick (4800);
   const double   v_on = rig._lfo.get_val ();
   rig.set (LfoParamBlock::Param_SNH, 0.25);
   rig.apply (false);
   EXPECT_EQ (rig._lfo.get_val (), v_on);
   // A hold of 0.25 lasts 12000 samples at this rate. 64 * 180 = 11520 stays inside it, and the
   // 640 samples added below reach 12160, past the next step.
   rig._lfo.tick (64 * 180);   // Still within the quarter period
   EXPECT_EQ (rig._lfo.get_val (), v_on);
   rig._lfo.tick (64 * 10);
   EXPECT_NE (rig._lfo.get_val (), v_on);
}
