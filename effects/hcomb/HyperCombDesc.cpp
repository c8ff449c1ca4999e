/*
 * Describes the comb plug-in's parameters: six global ones, then a block of five for each of eight
 * voices, all registered as global parameters in one flat list. The constructor fills the first
 * part and calls add_voice for each block, while get_param_index turns a voice and a parameter
 * into a place in the list. The default notes are kept here, but it is the plug-in's constructor
 * that applies the default values.
 */
#include "effects/hcomb/HyperCombDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <cassert>
#include <memory>

namespace mfx
{
namespace pi
{
namespace hcomb
{

namespace
{

typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

// Display categories
constexpr int  _categ_time = 1;
constexpr int  _categ_freq = 3;

// Straight segments through a logarithmic curve from min to max
std::shared_ptr <TplPll>   make_pll (double val_min, double val_max, int nbr_seg, const char *name_0, const char *unit_0, param::HelperDispNum::Preset preset, int group, const char *format_0)
{
   auto           desc_sptr = std::make_shared <TplPll> (
      val_min, val_max, name_0, unit_0, preset, group, format_0
   );
   // The segment count is not a constructor argument, so the curve is generated on the finished
   // object.
   desc_sptr->use_mapper ().gen_log (nbr_seg);

   return desc_sptr;
}

} // namespace



// One entry per voice, each inside the 12 to 92 range that add_voice gives to the note parameter.
const int   HyperCombDesc::_note_arr [_nbr_voices] =
{
   48, 52, 55, 59, 60, 62, 67, 72
};



HyperCombDesc::HyperCombDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "hypercomb";
   _info.names     = "Hypercomb\nHComb";
   _info.tag_list  = { "eq:filter" };
   _info.chn_pref  = 0;

   auto           tune_sptr = std::make_shared <param::TplLin> (
      -12, 12, "Tune", "semitones", 0, "%+6.2f"
   );
   _desc_set.add_glob (Param_TUNE, tune_sptr);

   // 0.01 to 100 s is four decades, so each of the eight segments spans half a decade, a factor of
   // about 3.16.
   auto           dur_sptr = make_pll (
      0.01, 100, 8, "Duration\nDur", "s",
      param::HelperDispNum::Preset_FLOAT_STD, 0, "%7.2f"
   );
   dur_sptr->set_categ (_categ_time);
   _desc_set.add_glob (Param_DUR, dur_sptr);

   // The lowest value is 0.01, or -40 dB, and not silence, as a logarithmic curve has no zero.
   _desc_set.add_glob (Param_VOL, make_pll (
      0.01, 1, 4, "Volume\nVol", "dB",
      param::HelperDispNum::Preset_DB, 0, "%+5.1f"
   ));

   // One segment per octave from 20 Hz
   auto           freq_sptr = make_pll (
      20, 20480, 10, "Filter frequency\nFilter freq\nFlt freq\nFFreq\nFreq\nFF", "Hz",
      param::HelperDispNum::Preset_FLOAT_STD, 0, "%5.0f"
   );
   freq_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_FLT_FREQ, freq_sptr);

   _desc_set.add_glob (Param_FLT_RESO, std::make_shared <param::Simple> (
      "Filter resonance\nFilter reso\nflt reso\nFReso\nReso\nFR"
   ));
   _desc_set.add_glob (Param_FLT_DAMP, std::make_shared <param::Simple> (
      "Filter damping\nDamping\nFDamp\nDamp\nFD"
   ));

   for (int voice = 0; voice < _nbr_voices; ++voice)
   {
      add_voice (voice);
   }
}



ParamDescSet & HyperCombDesc::use_desc_set ()
{
   return _desc_set;
}



int   HyperCombDesc::get_param_index (int voice, ParamVoice param)
{
   assert (voice >= 0 && voice < _nbr_voices);

   // The voice blocks follow one another from index 6. Gain of voice 2 is 6 + 2 * 5 + 4 = 20; gain
   // of voice 7 is 45, the last index below Param_NBR_ELT, which is 46.
   return Param_VOICE_BASE + voice * ParamVoice_NBR_ELT + param;
}



piapi::PluginInfo HyperCombDesc::do_get_info () const
{
   return _info;
}



void  HyperCombDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   HyperCombDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & HyperCombDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



// The group number fills the voice index into the names.
void  HyperCombDesc::add_voice (int voice)
{
   // The value names follow the Polarity enum: Off, Pos and Neg are 0, 1 and 2.
   _desc_set.add_glob (
      get_param_index (voice, ParamVoice_POLARITY),
      std::make_shared <param::TplEnum> (
         "Off\nPos\nNeg",
         "Voice %d polarity\nV%d polarity\nV%d pol\nV%dP",
         "", voice, "%s"
      )
   );

   auto           note_sptr = std::make_shared <param::TplInt> (
      12, 92, "Voice %d note\nV%d note\nV%dN", "", voice, "%.0f"
   );
   note_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_MIDI_NOTE);
   _desc_set.add_glob (get_param_index (voice, ParamVoice_NOTE), note_sptr);

   auto           fine_sptr = std::make_shared <param::TplLin> (
      -1, 1, "Voice %d finetune\nV%d finetune\nV%d ftune\nV%dFT", "cents",
      voice, "%.0f"
   );
   // The value itself stays in semitones and only the display is scaled, so 0.25 shows as 25
   // cents.
   fine_sptr->use_disp_num ().set_scale (100);
   _desc_set.add_glob (get_param_index (voice, ParamVoice_FINETUNE), fine_sptr);

   // The neutral value 1 is the middle of the logarithmic range, so shortening and lengthening get
   // equal travel.
   _desc_set.add_glob (get_param_index (voice, ParamVoice_DUR_MULT), make_pll (
      0.1, 10, 4,
      "Voice %d duration multiplier\nVoice %d dur mult\nVoice %d dur\nV%d dur\nV%dD", "",
      param::HelperDispNum::Preset_FLOAT_STD, voice, "%6.3f"
   ));

   // 0.1 to 10 is -20 to +20 dB, with the default gain of 1 at 0 dB.
   _desc_set.add_glob (get_param_index (voice, ParamVoice_GAIN), make_pll (
      0.1, 10, 4, "Voice %d gain\nV%d gain\nV%dG", "dB",
      param::HelperDispNum::Preset_DB, voice, "%+5.1f"
   ));
}



} // namespace hcomb
} // namespace pi
} // namespace mfx
