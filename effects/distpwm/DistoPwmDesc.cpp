/*
 * Describes the effect through its identity, its input and output counts and its one parameter,
 * the pulse width. The constructor fills the info record and the parameter set, and the other
 * methods hand out their content. The same mapping thus serves every reader, including DistoPwm
 * when it converts a normalised width to seconds.
 */
#include "effects/distpwm/DistoPwmDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace distpwm
{



DistoPwmDesc::DistoPwmDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "distpwm";
   _info.names     = "Pulse Width Modulation distortion\nPWM distortion\nPWM disto";
   _info.tag_list  = { "distortion", "synth" };
   _info.chn_pref  = 0;

   // In seconds: linear up to the middle, then exponential
   auto           pw_sptr = std::make_shared <param::TplMapped <param::MapPiecewiseLinLog> > (
      0.000025, 0.0025,
      "Pulse Width\nPulse W\nPW",
      "ms",
      param::HelperDispNum::Preset_FLOAT_MILLI,
      0,
      "%6.2f"
   );
   pw_sptr->set_flags (1);
   auto &         map = pw_sptr->use_mapper ();
   map.set_first_value (0.000025);
   // Position 0.25 gives 0.0001375 s, the middle of this segment, while 0.75 gives about 0.00079
   // s, the geometric mean of 0.00025 and 0.0025.
   map.add_segment (0.5, 0.00025, false);
   map.add_segment (1  , 0.0025 , true );
   _desc_set.add_glob (Param_PULSE_WIDTH, pw_sptr);
}



ParamDescSet & DistoPwmDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo DistoPwmDesc::do_get_info () const
{
   return _info;
}



void  DistoPwmDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   DistoPwmDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & DistoPwmDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace distpwm
} // namespace pi
} // namespace mfx
