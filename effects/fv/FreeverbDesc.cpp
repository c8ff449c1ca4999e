/*
 * Builds the reverb's eight parameter descriptions once, in the constructor, and answers queries
 * from them. Each description ties a Param index to a range, a value mapping, display names from
 * long to short and a number format. The constructor fills the set, use_desc_set hands it out for
 * editing or reading, and the const getters forward to it.
 */
#include "effects/fv/FreeverbDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapSat.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx
{
namespace pi
{
namespace fv
{

namespace
{

// The first ratio is the same 0.995 as the upper bound passed at both uses of this type.
typedef param::TplMapped <param::MapSat <std::ratio <995, 1000>, std::ratio <1, 2> > > TplSat;
// For levels: their range starts at 0, a mute that a purely logarithmic mapping cannot reach.
typedef param::TplMapped <param::MapPseudoLog> TplPseudoLog;
typedef param::TplMapped <param::MapLog> TplLog;

// Display category of frequencies
constexpr int  _categ_freq = 3;

} // namespace



FreeverbDesc::FreeverbDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "freeverb";
   _info.names     = "Freeverb";
   _info.tag_list  = { "reverb", "spatial" };
   _info.chn_pref  = 2;

   // The range stops at 0.995, short of 1, the gain at which a feedback comb no longer decays.
   _desc_set.add_glob (Param_REFLECT, std::make_shared <TplSat> (
      0, 0.995,
      "Reflectivity\nReflect\nRf", "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT, 0, "%5.1f"
   ));

   _desc_set.add_glob (Param_DAMP, std::make_shared <TplSat> (
      0, 0.995,
      "Damping\nDamp\nD", "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT, 0, "%5.1f"
   ));

   _desc_set.add_glob (Param_LVL_WET, std::make_shared <TplPseudoLog> (
      0, 4,
      "Level Wet\nLvl Wet\nWet\nWL", "dB",
      param::HelperDispNum::Preset_DB, 0, "%+5.1f"
   ));

   _desc_set.add_glob (Param_LVL_DRY, std::make_shared <TplPseudoLog> (
      0, 1,
      "Level Dry\nLvl Dry\nDry\nDL", "dB",
      param::HelperDispNum::Preset_DB, 0, "%+5.1f"
   ));

   auto           width_sptr = std::make_shared <param::TplLin> (
      0, 1, "Width\nW", "%", 0, "%5.1f"
   );
   width_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   _desc_set.add_glob (Param_WIDTH, width_sptr);

   // The names are in the order of the Mode enum: Normal is 0 and Freeze is 1.
   _desc_set.add_glob (Param_MODE, std::make_shared <param::TplEnum> (
      "Normal\nFreeze", "Mode\nM", "", 0, "%s"
   ));

   auto           lo_sptr = std::make_shared <TplLog> (
      20, 4000,
      "Low Cut\nLow C\nLC", "Hz",
      param::HelperDispNum::Preset_FLOAT_STD, 0, "%5.0f"
   );
   lo_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_LOW_CUT, lo_sptr);

   // The two ranges overlap from 500 to 4000 Hz, so Low Cut can be set above High Cut; code using
   // the pair has to expect that order.
   auto           hi_sptr = std::make_shared <TplLog> (
      500, 20000,
      "High Cut\nHigh C\nHC", "Hz",
      param::HelperDispNum::Preset_FLOAT_STD, 0, "%5.0f"
   );
   hi_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_HIGH_CUT, hi_sptr);
}



ParamDescSet & FreeverbDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo FreeverbDesc::do_get_info () const
{
   return _info;
}



void  FreeverbDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   FreeverbDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & FreeverbDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace fv
} // namespace pi
} // namespace mfx
