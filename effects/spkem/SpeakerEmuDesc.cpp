/*
 * Declares the controls and identity of the speaker emulator to the host. The constructor fills a
 * set of parameter descriptors, one for each entry of the Param enumeration, and the query methods
 * then just forward to that set or return the stored plug-in information. The audio class owns one
 * of these objects, so its ranges fix the natural values the processing can receive.
 */
#include "effects/spkem/SpeakerEmuDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace spkem
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;

// Display category of frequencies
constexpr int  _categ_freq = 3;

} // namespace



SpeakerEmuDesc::SpeakerEmuDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "spkemu1";
   _info.names     = "Speaker emulator\nSpeaker emu\nSpk emu";
   _info.tag_list  = { "amp-simulator", "guitar" };
   _info.chn_pref  = 0;

   // Labels are matched to values by position, so their order must stay that of the Type
   // enumeration.
   _desc_set.add_glob (Param_TYPE, std::make_shared <param::TplEnum> (
      "0\n1A\n1B", "Type", "", 0, "%s"
   ));

   // A linear gain on a logarithmic scale, shown in decibels: 1 displays as +0.0 and 4 as about
   // +12.0.
   _desc_set.add_glob (Param_MID_LVL, std::make_shared <TplLog> (
      1, 4,
      "Mid level\nMid lvl\nM Lvl", "dB",
      param::HelperDispNum::Preset_DB, 0, "%+5.1f"
   ));

   auto           mid_freq_sptr = std::make_shared <TplLog> (
      1500, 3000,
      "Mid frequency\nMid freq\nM freq", "Hz",
      param::HelperDispNum::Preset_FLOAT_STD, 0, "%4.0f"
   );
   // The category is set through the concrete type, before the descriptor is handed to the set.
   mid_freq_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_MID_FREQ, mid_freq_sptr);

   // The factors 0.001 to 0.1 read as -60 to -20 dB. The lower bound must stay above zero for the
   // logarithmic mapping.
   _desc_set.add_glob (Param_TREBLE_LVL, std::make_shared <TplLog> (
      0.001, 0.1,
      "Treble level\nTreble lvl\nT Lvl", "dB",
      param::HelperDispNum::Preset_DB, 0, "%+5.1f"
   ));

   auto           treble_freq_sptr = std::make_shared <TplLog> (
      4000, 8000,
      "Treble frequency\nTreble freq\nT freq", "Hz",
      param::HelperDispNum::Preset_FLOAT_STD, 0, "%4.0f"
   );
   treble_freq_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_TREBLE_FREQ, treble_freq_sptr);

   // The unit says "%" but the text shows the plain factor.
   _desc_set.add_glob (Param_COMB_LVL, std::make_shared <param::TplLin> (
      0, 0.5, "Comb level\nComb lvl\nC Lvl", "%", 0, "%4.1f"
   ));

   // Same positional rule as for the type: label 0 is Channels_ALL, then left and right.
   _desc_set.add_glob (Param_CHANNELS, std::make_shared <param::TplEnum> (
      "All\nLeft\nRight", "Channels\nChn", "", 0, "%s"
   ));
}



ParamDescSet & SpeakerEmuDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo SpeakerEmuDesc::do_get_info () const
{
   return _info;
}



void  SpeakerEmuDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   SpeakerEmuDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & SpeakerEmuDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace spkem
} // namespace pi
} // namespace mfx
