/*
 * Declares the identity of the effect and its five parameters, with their ranges, mappings and
 * display formats. The processor builds its state set on this parameter set and relies on the
 * ranges to keep its divisions finite.
 */
#include "effects/lpfs/SqueezerDesc.h"

#include "effects/common/DescLinScaled.h"
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace lpfs
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;

// Display category of frequencies
constexpr int  _categ_freq = 3;

} // namespace



SqueezerDesc::SqueezerDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "lpfs";
   _info.names     = "Filter Squeezer\nSqueezer";
   _info.tag_list  = { "eq:filter" };
   _info.chn_pref  = 0;

   // The span is exactly ten octaves, 20 times 2^10.
   auto           freq_sptr = std::make_shared <TplLog> (
      20, 20480,
      "F\nFreq\nFrequency\nCutoff Frequency", "Hz",
      param::HelperDispNum::Preset_FLOAT_STD, 0, "%5.0f"
   );
   freq_sptr->set_categ (_categ_freq);
   freq_sptr->set_flags (1);
   _desc_set.add_glob (Param_FREQ, freq_sptr);

   // Kept within 0 to 1 and shown as a percentage. The fold threshold stays positive only if
   // resonance and colour do not exceed 1.
   _desc_set.add_glob (Param_RESO, make_desc_lin_scaled (
      0, 1, "R\nReso\nResonance", "%", 100, "%5.1f"
   ));
   _desc_set.add_glob (Param_COLOR, make_desc_lin_scaled (
      0, 1, "C\nColor", "%", 100, "%5.1f"
   ));

   // A linear gain displayed in decibels, from about -18.1 to +30.1. The lower bound must stay
   // above zero, as update_drive takes the inverse.
   _desc_set.add_glob (Param_DRIVE, std::make_shared <TplLog> (
      0.125, 32,
      "D\nDrive", "dB",
      param::HelperDispNum::Preset_DB, 0, "%+5.1f"
   ));

   // The order of the names is the order of the filters in the channel's tuple; change them
   // together.
   _desc_set.add_glob (Param_FOLD, std::make_shared <param::TplEnum> (
      "Hard\nSoft\nNone", "F\nFold\nFoldback", "", 0, "%s"
   ));
}



ParamDescSet & SqueezerDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo SqueezerDesc::do_get_info () const
{
   return _info;
}



void  SqueezerDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   SqueezerDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & SqueezerDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace lpfs
} // namespace pi
} // namespace mfx
