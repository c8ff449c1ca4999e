#pragma once

#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/ctrl/lfo/LfoModule.h"

namespace mfx
{
namespace pi
{

class ParamDescSet;
class ParamStateSet;

// The eleven parameters that shape a modulation effect's LFO: waveform,
// sample and hold, smoothing, chaos, phase distortion, sign, polarity,
// two variations and a phase to jump to. A module places them at its base
// index, after its own parameters. The LFO itself keeps every setting; the
// block only holds the four change groups and applies them.
class LfoParamBlock
{
public:
   enum Param
   {
      Param_WAVEFORM = 0,
      Param_SNH,
      Param_SMOOTH,
      Param_CHAOS,
      Param_PH_DIST_AMT,
      Param_PH_DIST_OFS,
      Param_SIGN,
      Param_POLARITY,
      Param_VAR1,
      Param_VAR2,
      Param_PHASE_SET,

      Param_NBR_ELT
   };

   enum Waveform
   {
      Waveform_SINE = 0,
      Waveform_TRIANGLE,
      Waveform_SQUARE,
      Waveform_SAW,
      Waveform_PARABOLA,
      Waveform_BIPHASE,
      Waveform_N_PHASE,
      Waveform_VARISLOPE,
      Waveform_NOISE,

      Waveform_NBR_ELT
   };

   // How the sample-and-hold names are written
   enum SnhNames
   {
      SnhNames_LOWER = 0,  // "Sample & hold"
      SnhNames_CAPITALS    // "Sample & Hold"
   };

   // Creates the eleven descriptors at indices base to base + 10.
   static void    add_descs (ParamDescSet &desc_set, int base, SnhNames snh_names);

   // LFO type of a natural waveform value: its nearest integer through the
   // waveform table; anything else (NaN included) gives the sine.
   static dsp::ctrl::lfo::LfoModule::Type
                  conv_wf_to_type (double wf);

   explicit       LfoParamBlock (int base);
                  LfoParamBlock (const LfoParamBlock &other) = delete;
   LfoParamBlock &
                  operator = (const LfoParamBlock &other)    = delete;

   int            get_base () const noexcept;

   // Defaults of the eleven states (waveform as given), and the four groups
   // observing them and notifying lfo_grp.
   void           init_states (ParamStateSet &state_set, const ParamDescSet &desc_set, Waveform wf, fstb::util::NotificationFlagCascadeSingle &lfo_grp);

   // Raises the four groups, as a reset needs.
   void           raise_all ();

   // Applies the raised groups (all of them when forced) in the order
   // shape, phase set, hold, waveform. Every LFO of the list gets the
   // settings; the phase set goes to the first one only. Returns true when
   // the phase was set.
   bool           apply (const ParamStateSet &state_set, dsp::ctrl::lfo::LfoModule * const lfo_arr [], int nbr_lfo, bool force_flag);

private:
   float          get_nat (const ParamStateSet &state_set, Param param) const;

   int            _base;
   fstb::util::NotificationFlagCascadeSingle
                  _flag_shape;
   fstb::util::NotificationFlagCascadeSingle
                  _flag_phase_set;
   fstb::util::NotificationFlagCascadeSingle
                  _flag_hold;
   fstb::util::NotificationFlagCascadeSingle
                  _flag_wf;

}; // class LfoParamBlock

} // namespace pi
} // namespace mfx
