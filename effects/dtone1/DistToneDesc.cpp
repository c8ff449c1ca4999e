/*
 * Builds the identity strings and the three parameter descriptors of the tone stage in the
 * constructor, then serves them unchanged through the overridden query methods. DistTone takes the
 * same set through use_desc_set to initialise its parameter states, so both sides share one
 * definition of the ranges.
 */
#include "effects/dtone1/DistToneDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace dtone1
{

namespace
{

// Display category of frequencies
constexpr int  _categ_freq = 3;

} // namespace



DistToneDesc::DistToneDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "dtone1";
   _info.names     = "Distortion Tone Stage\nDistortion Tone\nDist Tone";
   _info.tag_list  = { "eq:tilt" };
   _info.chn_pref  = 0;

   // The range matches what DistTone::compute_analog expects, as does that of the mid boost below.
   auto           tone_sptr = std::make_shared <param::TplLin> (
      0, 1,
      "Tone",
      "%",
      0,
      "%5.1f"
   );
   // The percent display is set after construction here, whereas TplMapped takes its preset as an
   // argument.
   tone_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   _desc_set.add_glob (Param_TONE, tone_sptr);

   auto           mid_sptr = std::make_shared <param::TplLin> (
      -1, 1,
      "Mid Boost\nMid",
      "%",
      0,
      "%+6.1f"
   );
   mid_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   _desc_set.add_glob (Param_MID, mid_sptr);

   // Two octaves on a logarithmic scale, so the middle of the travel falls on 600 Hz, not 750.
   auto           freq_sptr = std::make_shared <param::TplMapped <param::MapLog> > (
      300, 1200,
      "Mid Frequency\nMid Freq\nMidF",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%4.0f"
   );
   freq_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_FREQ, freq_sptr);
}



ParamDescSet & DistToneDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo DistToneDesc::do_get_info () const
{
   return _info;
}



void  DistToneDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   DistToneDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & DistToneDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace dtone1
} // namespace pi
} // namespace mfx
