/*
 * Describes the pitch shifter's two parameters, pitch and window duration, and its plug-in
 * information. The constructor sets everything up; the other methods hand out what it stored.
 */
#include "effects/psh1/PitchShift1Desc.h"

#include "effects/common/DescLinScaled.h"
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace psh1
{

PitchShift1Desc::PitchShift1Desc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "psh1";
   _info.names     = "Pitch shifter\nPitch sh";
   _info.tag_list  = { "pitch-shift" };
   _info.chn_pref  = 0;

   // Held in octaves, shown in semitones
   _desc_set.add_glob (Param_PITCH, make_desc_lin_scaled (
      -1, 1, "Pitch\nPtch\nP", "%", 12, "%+6.2f"
   ));

   // Held in seconds: 0.1 is displayed as 100.0 ms. The top, 0.32, is repeated in PitchShift1.cpp,
   // where it sizes the window table and the longest delay, so raise it there too.
   auto           win_sptr = std::make_shared <param::TplMapped <param::MapLog> > (
      0.01, 0.32,
      "Window duration\nWin duration\nWin dur\nW dur\nWD",
      "ms",
      param::HelperDispNum::Preset_FLOAT_MILLI,
      0,
      "%5.1f"
   );
   _desc_set.add_glob (Param_WIN_DUR, win_sptr);
}



ParamDescSet & PitchShift1Desc::use_desc_set ()
{
   // PitchShift1's constructor passes this set to its ParamStateSet to set up the parameter
   // states.
   return _desc_set;
}



piapi::PluginInfo PitchShift1Desc::do_get_info () const
{
   return _info;
}



void  PitchShift1Desc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   PitchShift1Desc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & PitchShift1Desc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace psh1
} // namespace pi
} // namespace mfx
