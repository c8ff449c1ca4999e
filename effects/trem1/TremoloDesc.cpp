/*
 * Describes the tremolo to the host: the constructor registers one descriptor for each Param
 * entry, and the query methods read them back from the set.
 */
#include "effects/trem1/TremoloDesc.h"

#include "effects/common/DescLinScaled.h"
#include "effects/tremh/HarmTremDesc.h"
#include "mfx/pi/param/TplEnum.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace trem1
{

TremoloDesc::TremoloDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "tremolo1";
   _info.names     = "Tremolo";
   _info.tag_list  = { "modulation" };
   _info.chn_pref  = 0;

   // Speed and amount use the descriptors of the harmonic tremolo, so a change of range there also
   // changes this effect.
   _desc_set.add_glob (Param_SPEED, tremh::HarmTremDesc::create_speed_desc ());
   _desc_set.add_glob (Param_AMOUNT, tremh::HarmTremDesc::create_amount_desc ());
   // The order of the names must follow the Waveform enumeration, as the value is used as an index
   // by Tremolo::compute_wave.
   _desc_set.add_glob (Param_WAVEFORM, std::make_shared <param::TplEnum> (
      "Sine\nSquare\nTriangle\nSaw Up\nSaw Down",
      "Waveform\nWF",
      "",
      0,
      "%s"
   ));
   // The processing sees 0 to 1, the display is multiplied by 100: 0.75 reads as 75.0.
   _desc_set.add_glob (Param_GSAT, make_desc_lin_scaled (
      0, 1, "Gain Staturation\nGain Sat\nGSat", "%", 100, "%5.1f"
   ));
   _desc_set.add_glob (Param_BIAS, make_desc_lin_scaled (
      -1, 1, "Bias", "%", 100, "%+6.1f"
   ));
}



ParamDescSet & TremoloDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo TremoloDesc::do_get_info () const
{
   return _info;
}



void  TremoloDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   TremoloDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & TremoloDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace trem1
} // namespace pi
} // namespace mfx
