/*
 * Describes the seven parameters of the compressor-expander, with their ranges, names and display
 * formats. The constructor fills the descriptor set once, and the other methods only read it or
 * hand it out. Natural values stay in the units used for processing, namely slopes, log2 levels
 * and seconds, while the display presets convert them for the user.
 */
#include "effects/cpx/CompexDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapRatio.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace cpx
{

namespace
{

typedef param::TplMapped <param::MapLog>   TplLog;
typedef param::TplMapped <param::MapRatio> TplRatio;

} // namespace



CompexDesc::CompexDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "compex";
   _info.names     = "CompEx";
   _info.tag_list  = { "dyn:compressor", "dyn:gate/expander" };
   _info.chn_pref  = 0;

   // Slopes of the output level against the input level
   const char *   ratio_name_arr [2] =
   {
      "RH\nRHi\nR.High\nRatio High\nRatio above threshold",
      "RL\nRLo\nR.Low\nRatio Low\nRatio below threshold"
   };
   // Param_RATIO_L must directly follow Param_RATIO_H, since k is both the offset of the index and
   // the row of the names.
   for (int k = 0; k < 2; ++k)
   {
      // The value is a slope and is displayed inverted: 0.25 means that 4 units more at the input
      // give 1 more at the output, a ratio of 4. Slopes above 1 expand.
      auto           ratio_sptr = std::make_shared <TplRatio> (
         1.0 / 16, 4,
         ratio_name_arr [k],
         "",
         param::HelperDispNum::Preset_RATIO_INV,
         0,
         "%.1f"
      );
      _desc_set.add_glob (Param_RATIO_H + k, ratio_sptr);
   }

   // In log2 units, -14 to 2 is about -84.3 to +12.0 dB.
   auto           thr_sptr = std::make_shared <param::TplLin> (
      -14, 2,
      "Th\nThr\nThres\nThreshold",
      "dB",
      0,
      "%+5.1f"
   );
   thr_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_DB_FROM_LOG2);
   _desc_set.add_glob (Param_THRESH, thr_sptr);

   // Stored in seconds and shown in milliseconds: 0.0001 to 0.1 reads as 0.1 to 100.
   auto           atk_sptr = std::make_shared <TplLog> (
      0.0001, 0.1,
      "A\nAtk\nAttack\nAttack Time",
      "ms",
      param::HelperDispNum::Preset_FLOAT_MILLI,
      0,
      "%5.1f"
   );
   _desc_set.add_glob (Param_ATTACK, atk_sptr);

   auto           rls_sptr = std::make_shared <TplLog> (
      0.001, 1,
      "R\nRls\nRelease\nRelease Time",
      "ms",
      param::HelperDispNum::Preset_FLOAT_MILLI,
      0,
      "%4.1f"
   );
   _desc_set.add_glob (Param_RELEASE, rls_sptr);

   auto           gain_sptr = std::make_shared <param::TplLin> (
      -8, 8,
      "G\nGain\nMakeup gain",
      "dB",
      0,
      "%+5.1f"
   );
   gain_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_DB_FROM_LOG2);
   _desc_set.add_glob (Param_GAIN, gain_sptr);

   // Full width of the knee, centred on the threshold; 4 units are about 24 dB, 12 on each side.
   auto           knee_sptr = std::make_shared <param::TplLin> (
      0, 4,
      "KS\nKnSh\nKnee S\nKnee shape",
      "dB",
      0,
      "%4.1f"
   );
   knee_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_DB_FROM_LOG2);
   _desc_set.add_glob (Param_KNEE_SHAPE, knee_sptr);
}



ParamDescSet & CompexDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo CompexDesc::do_get_info () const
{
   return _info;
}



void  CompexDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   CompexDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & CompexDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace cpx
} // namespace pi
} // namespace mfx
