/*
 * Describes a two-channel delay to its users: its identity strings and ten parameters, among them
 * two mix levels, a link switch, a ping-pong amount and a time, feedback and filter control for
 * each side. The constructor builds everything, with private helpers that create one descriptor
 * per call; the overridden methods then only hand back what was stored. Descriptors are filed
 * under their enum index, so the order in which they are added does not have to follow the enum.
 */
#include "effects/dly1/DelayDesc.h"

#include "effects/common/DescLinScaled.h"
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace dly1
{

DelayDesc::DelayDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "delay1";
   _info.names     = "Delay";
   _info.tag_list  = { "delay" };
   _info.chn_pref  = 2;

   // Index 1, the delay mix, goes in before index 0, the input mix.
   init_level (false);
   init_level (true);
   for (int chn = 0; chn < 2; ++chn)
   {
      init_time (chn);
      init_fdbk (chn);
      init_filter (chn);
   }

   // The two labels are the values 0 and 1, in this order.
   _desc_set.add_glob (Param_LINK, std::make_shared <param::TplEnum> (
      "Off\nOn",
      "Link\nChn Link\nChannel Link",
      "",
      0,
      "%s"
   ));

   _desc_set.add_glob (Param_PING_PONG, std::make_shared <param::TplMapped <param::MapS <false> > > (
      0, 1,
      "PP\nPiPo\nPing-pong\nPing-pong feedback",
      "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT,
      0,
      "%5.1f"
   ));
}



ParamDescSet & DelayDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo DelayDesc::do_get_info () const
{
   return _info;
}



void  DelayDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   DelayDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & DelayDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



void  DelayDesc::init_level (bool in_flag)
{
   // Linear gain: the top value of 10 is +20 dB. The range starts at 0, which a plain logarithmic
   // scale could not reach.
   _desc_set.add_glob (
      in_flag ? Param_LVL_IN : Param_LVL_DLY,
      std::make_shared <param::TplMapped <param::MapPseudoLog> > (
         0, 10,
           in_flag
         ? "MixI\nMix In\nInput mix\nInput mix level"
         : "MixD\nMix Dly\nDelay mix\nDelay mix level",
         "dB",
         param::HelperDispNum::Preset_DB,
         0,
         "%+5.1f"
      )
   );
}



void  DelayDesc::init_time (int chn)
{
   // Seconds, shown as milliseconds: 15.625 ms to 4000 ms, which is eight octaves. The upper bound
   // equals DelayChn::_max_dly_time, so raising one calls for raising the other.
   _desc_set.add_glob (
      (chn == 0) ? Param_TIME_L : Param_TIME_R,
      std::make_shared <param::TplMapped <param::MapLog> > (
         0.015625, 4,
         (chn == 0) ? "TL\nTime L\nTime Left" : "TR\nTime R\nTime Right",
         "ms",
         param::HelperDispNum::Preset_FLOAT_MILLI,
         0,
         "%6.1f"
      )
   );
}



void  DelayDesc::init_fdbk (int chn)
{
   // Stored as 0 to 1; the factor of 100 turns 0.5 into a displayed 50.0 %.
   _desc_set.add_glob (
      (chn == 0) ? Param_FDBK_L : Param_FDBK_R,
      make_desc_lin_scaled (
         0, 1,
           (chn == 0)
         ? "FbkL\nFdbk L\nFeedback L\nFeedback Left"
         : "FbkR\nFdbk R\nFeedback R\nFeedback Right",
         "%", 100, "%5.1f"
      )
   );
}



void  DelayDesc::init_filter (int chn)
{
   _desc_set.add_glob (
      (chn == 0) ? Param_FILTER_L : Param_FILTER_R,
      make_desc_lin_scaled (
         -1, 1,
         (chn == 0) ? "FltL\nFilter L\nFilter Left" : "FltR\nFilter R\nFilter Right",
         "%", 100, "%+6.1f"
      )
   );
}



} // namespace dly1
} // namespace pi
} // namespace mfx
