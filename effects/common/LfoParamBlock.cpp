/*
 * Describes, initialises and applies the parameters that shape an LFO. A parameter change raises
 * one of four flags, which in turn notify the group flag given by the owner; apply () then reads
 * the states of the raised groups and passes them to the LFO objects. add_descs () is static, so
 * its base must be the one given to the constructor, otherwise the block would read other
 * parameters. init_states () has to run before changes can reach the flags.
 */
#include "effects/common/LfoParamBlock.h"

#include "effects/common/DescLinScaled.h"

#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/param/TplEnum.h"

#include <cassert>
#include <cmath>
#include <memory>

namespace mfx
{
namespace pi
{

namespace
{

typedef dsp::ctrl::lfo::LfoModule LfoModule;

// "Biphase" and "N-Phase" are the two configurations in the opposite
// order, and "Variz" is the two-pole noise.
constexpr LfoModule::Type  _type_of_wf [LfoParamBlock::Waveform_NBR_ELT] =
{
   LfoModule::Type_SINE,
   LfoModule::Type_TRIANGLE,
   LfoModule::Type_SQUARE,
   LfoModule::Type_SAW,
   LfoModule::Type_PARABOLA,
   LfoModule::Type_BIPHASE,
   LfoModule::Type_N_PHASE,
   LfoModule::Type_VARISLOPE,
   LfoModule::Type_NOISE_FLT2
};

// Natural range 0 to 1, shown as 0 to 100: 0.5 reads as 50.0.
std::shared_ptr <param::TplLin>  make_percent (const char *name_0)
{
   return make_desc_lin_scaled (0, 1, name_0, "%", 100, "%5.1f");
}

} // namespace



void  LfoParamBlock::add_descs (ParamDescSet &desc_set, int base, SnhNames snh_names)
{
   desc_set.add_glob (base + Param_WAVEFORM, std::make_shared <param::TplEnum> (
      "Sine\nTriangle\nSquare\nSaw\nParabola\nBiphase\nN-Phase\nVarislope\nNoise",
      "W\nWavef\nWaveform",
      "",
      0,
      "%s"
   ));
   desc_set.add_glob (base + Param_SNH, make_percent (
        (snh_names == SnhNames_CAPITALS)
      ? "SnH\nSplHold\nSample & Hold\nSample And Hold"
      : "SnH\nSplHold\nSample & hold\nSample and hold"
   ));
   desc_set.add_glob (base + Param_SMOOTH, make_percent (
      "Sm\nSmooth\nSmoothing"
   ));
   desc_set.add_glob (base + Param_CHAOS, make_percent (
      "C\nChaos\nChaos amt\nChaos amount"
   ));
   desc_set.add_glob (base + Param_PH_DIST_AMT, make_percent (
      "PDA\nPhDistA\nPhDistAmt\nPhase dist amt\nPhase dist amount\nPhase distortion amount"
   ));
   desc_set.add_glob (base + Param_PH_DIST_OFS, make_percent (
      "PDO\nPhDistO\nPhDistOfs\nPhase dist ofs\nPhase dist offset\nPhase distortion offset"
   ));
   desc_set.add_glob (base + Param_SIGN, std::make_shared <param::TplEnum> (
      "Normal\nInvert",
      "Si\nSign",
      "",
      0,
      "%s"
   ));
   desc_set.add_glob (base + Param_POLARITY, std::make_shared <param::TplEnum> (
      "Bipolar\nUnipolar",
      "Po\nPolar\nPolarity",
      "",
      0,
      "%s"
   ));
   desc_set.add_glob (base + Param_VAR1, make_percent (
      "V1\nVar 1\nVariation 1"
   ));
   desc_set.add_glob (base + Param_VAR2, make_percent (
      "V2\nVar 2\nVariation 2"
   ));
   // The natural value counts turns, so 0.25 is displayed as 90.
   desc_set.add_glob (base + Param_PHASE_SET, make_desc_lin_scaled (
      0, 1, "PS\nPh set\nPhase set", "\xC2\xB0", 360, "%3.0f"
   ));
}



// Rounds to the nearest table row: 6.4 gives row 6, the N-phase type. The first test lets -1 to 9
// through, so values that round just outside the table, such as 8.6 becoming 9, are caught by the
// second one.
LfoModule::Type   LfoParamBlock::conv_wf_to_type (double wf)
{
   const float    w = float (wf);
   // Also keeps NaN and huge values away from the integer conversion
   if (! (w >= -1.f && w <= float (Waveform_NBR_ELT)))
   {
      return LfoModule::Type_SINE;
   }
   const int      index = int (std::nearbyint (w));
   // Row 0 is the sine too, so index 0 can share the exit of the negative ones.
   if (index < 1 || index >= Waveform_NBR_ELT)
   {
      return LfoModule::Type_SINE;
   }

   return _type_of_wf [index];
}



LfoParamBlock::LfoParamBlock (int base)
:  _base (base)
{
   assert (base >= 0);
}



int   LfoParamBlock::get_base () const noexcept
{
   return _base;
}



void  LfoParamBlock::init_states (ParamStateSet &state_set, const ParamDescSet &desc_set, Waveform wf, fstb::util::NotificationFlagCascadeSingle &lfo_grp)
{
   // Indexed by Param. The only non-zero entry is 0.5 at index 4, the phase distortion amount;
   // entry 0 is a placeholder, as the waveform comes from the argument.
   static constexpr double def_val [Param_NBR_ELT] =
   {
      0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0
   };
   // The values are set before the flags observe the states, so these writes cannot raise a group.
   // The first apply () should therefore be forced or follow raise_all ().
   for (int p = 0; p < Param_NBR_ELT; ++p)
   {
      const double   val = (p == Param_WAVEFORM) ? double (wf) : def_val [p];
      state_set.set_val_nat (desc_set, _base + p, val);
   }

   // Parameters are grouped by the setters they lead to in apply (); moving one to another group
   // means moving its read there as well.
   for (int p : { Param_CHAOS, Param_PH_DIST_AMT, Param_PH_DIST_OFS })
   {
      state_set.add_observer (_base + p, _flag_shape);
   }
   state_set.add_observer (_base + Param_PHASE_SET, _flag_phase_set);
   for (int p : { Param_SNH, Param_SMOOTH, Param_SIGN, Param_POLARITY })
   {
      state_set.add_observer (_base + p, _flag_hold);
   }
   for (int p : { Param_WAVEFORM, Param_VAR1, Param_VAR2 })
   {
      state_set.add_observer (_base + p, _flag_wf);
   }

   // Second stage of the cascade: the owner can test lfo_grp alone to know whether any of the four
   // groups has changed.
   _flag_shape.add_observer (lfo_grp);
   _flag_phase_set.add_observer (lfo_grp);
   _flag_hold.add_observer (lfo_grp);
   _flag_wf.add_observer (lfo_grp);
}



void  LfoParamBlock::raise_all ()
{
   _flag_shape.set ();
   _flag_phase_set.set ();
   _flag_hold.set ();
   _flag_wf.set ();
}



// Each flag is cleared even on a forced pass, so the same settings are not sent again by the next
// call. lfo_arr must hold at least one LFO, since the phase goes to its first entry without a
// further check.
bool  LfoParamBlock::apply (const ParamStateSet &state_set, LfoModule * const lfo_arr [], int nbr_lfo, bool force_flag)
{
   assert (nbr_lfo > 0);

   bool           phase_flag = false;

   if (_flag_shape.get_state () || force_flag)
   {
      _flag_shape.reset ();
      const float    chaos = get_nat (state_set, Param_CHAOS);
      const float    dist  = get_nat (state_set, Param_PH_DIST_AMT);
      const float    ofs   = get_nat (state_set, Param_PH_DIST_OFS);
      for (int k = 0; k < nbr_lfo; ++k)
      {
         lfo_arr [k]->set_chaos (chaos);
         lfo_arr [k]->set_phase_dist (dist);
         lfo_arr [k]->set_phase_dist_offset (ofs);
      }
   }

   if (_flag_phase_set.get_state () || force_flag)
   {
      _flag_phase_set.reset ();
      float          phase = get_nat (state_set, Param_PHASE_SET);
      // 360 degrees is 0 degrees (and NaN never reaches the oscillator).
      if (! (phase < 1))
      {
         phase = 0;
      }
      lfo_arr [0]->set_phase (phase);
      // Tells the caller that the first LFO has jumped while the others kept their phase.
      phase_flag = true;
   }

   if (_flag_hold.get_state () || force_flag)
   {
      _flag_hold.reset ();
      const float    snh      = get_nat (state_set, Param_SNH);
      const float    smooth   = get_nat (state_set, Param_SMOOTH);
      // Two-state parameters are split at the middle: 0.4 is normal, 0.5 is already inverted.
      const bool     inv      = (get_nat (state_set, Param_SIGN) >= 0.5f);
      const bool     unipolar = (get_nat (state_set, Param_POLARITY) >= 0.5f);
      for (int k = 0; k < nbr_lfo; ++k)
      {
         lfo_arr [k]->set_snh (snh);
         lfo_arr [k]->set_smooth (smooth);
         lfo_arr [k]->set_sign (inv);
         lfo_arr [k]->set_polarity (unipolar);
      }
   }

   if (_flag_wf.get_state () || force_flag)
   {
      _flag_wf.reset ();
      const LfoModule::Type   type = conv_wf_to_type (get_nat (state_set, Param_WAVEFORM));
      const float    var1 = get_nat (state_set, Param_VAR1);
      const float    var2 = get_nat (state_set, Param_VAR2);
      for (int k = 0; k < nbr_lfo; ++k)
      {
         lfo_arr [k]->set_type (type);
         lfo_arr [k]->set_variation (0, var1);
         lfo_arr [k]->set_variation (1, var2);
      }
   }

   return phase_flag;
}



// None of the block's parameters ramps: the block-end value is the target.
float LfoParamBlock::get_nat (const ParamStateSet &state_set, Param param) const
{
   return float (state_set.get_val_end_nat (_base + param));
}



} // namespace pi
} // namespace mfx
