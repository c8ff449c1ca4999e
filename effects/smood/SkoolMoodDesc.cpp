/*
 * Fills the descriptor set and the plug-in information once, in the constructor; the query methods
 * then only read them. Parameters are registered under their enum index, with speed, mix and
 * feedback borrowing the descriptors of phase2, so those three keep the same range and display as
 * there.
 */
#include "effects/smood/SkoolMoodDesc.h"

#include "effects/common/DescLinScaled.h"
#include "effects/phase2/Phaser2Desc.h"
#include "mfx/pi/param/TplPan.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace smood
{

SkoolMoodDesc::SkoolMoodDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "smood";
   _info.names     = "Zavuv-Uvaz\nSklMood\nSMood";
   _info.tag_list  = { "modulation", "spatial" };
   _info.chn_pref  = 2;

   _desc_set.add_glob (Param_SPEED, phase2::Phaser2Desc::create_speed_desc ());
   _desc_set.add_glob (Param_WIDTH, make_desc_lin_scaled (
      0, 1.4, "Width\nWd", "%", 100, "%5.1f"
   ));
   _desc_set.add_glob (Param_DEPTH, make_desc_lin_scaled (
      0, 1, "Depth\nDp", "%", 100, "%5.1f"
   ));
   _desc_set.add_glob (Param_MIX, phase2::Phaser2Desc::create_mix_desc ());
   _desc_set.add_glob (Param_FDBK, phase2::Phaser2Desc::create_fdbk_desc ());
   // Both short names are "Wd", as the width's.
   _desc_set.add_glob (Param_STEREO_DIFF, make_desc_lin_scaled (
      -0.5, 0.5, "Stereo difference\nWd", "\xC2\xB0", 360, "%+4.0f"
   ));
   _desc_set.add_glob (Param_XMIX, make_desc_lin_scaled (
      -1, 1, "Channel crossmix\nChn crossmix\nChn Xmix\nChn X\nCx", "%", 100, "%+6.1f"
   ));
   _desc_set.add_glob (Param_PAN, std::make_shared <param::TplPan> (
      "Stereo panning\nPanning\nPan"
   ));

   // The LFO block takes consecutive indexes from Param_LFO_BASE up, so the size given to
   // _desc_set has to include them; Param_NBR_ELT does.
   LfoParamBlock::add_descs (_desc_set, Param_LFO_BASE, LfoParamBlock::SnhNames_LOWER);
}



ParamDescSet & SkoolMoodDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo SkoolMoodDesc::do_get_info () const
{
   return _info;
}



void  SkoolMoodDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   SkoolMoodDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & SkoolMoodDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace smood
} // namespace pi
} // namespace mfx
