/*
 * Describes the distortion to the host: its names, one input and one output, and three global
 * parameters. The constructor builds everything once, and the query methods only hand out the
 * stored results. The Param_ indices used here are the ones the processing class reads its values
 * with.
 */
#include "effects/distapf/DistApfDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace distapf
{

namespace
{

typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

} // namespace



DistApfDesc::DistApfDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "distapf";
   _info.names     =
      "All-pass filter distortion\nAll-pass distortion\nAll-pass dist\nAPF dist";
   _info.tag_list  = { "distortion" };
   _info.chn_pref  = 0;

   // One octave per tenth of the range
   auto           gain_sptr = std::make_shared <TplPll> (
      1, 1024,
      "Gain\nG",
      "db",
      param::HelperDispNum::Preset_DB,
      0,
      "%5.1f"
   );
   gain_sptr->use_mapper ().gen_log (10);
   _desc_set.add_glob (Param_GAIN, gain_sptr);

   auto           srl_sptr = std::make_shared <TplPll> (
      250, 16000,
      "Slew rate limiting\nSlew rate limit\nSlew rate lim\nSlew rate\nSRL",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%5.0f"
   );
   // The range spans 64 = 2^6, so six segments give one octave each, and 2000 Hz lies three
   // octaves up, in the middle.
   srl_sptr->use_mapper ().gen_log (6);
   _desc_set.add_glob (Param_SRL, srl_sptr);

   auto           ovrspl_sptr = std::make_shared <param::TplEnum> (
      "\xC3\x97" "1\n" "\xC3\x97" "4",
      "Oversampling rate\nOversampling\nOversamp\nOvrspl\nOvrs\nOS",
      "",
      0,
      "%s"
   );
   _desc_set.add_glob (Param_OVRSPL, ovrspl_sptr);
}



ParamDescSet & DistApfDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo DistApfDesc::do_get_info () const
{
   return _info;
}



void  DistApfDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   DistApfDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & DistApfDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace distapf
} // namespace pi
} // namespace mfx
