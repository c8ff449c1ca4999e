/*
 * Describes the frequency shifter's single global parameter, the shift in hertz, and serves it
 * with the plug-in information through the descriptor queries.
 */
#include "effects/freqsh/FreqShiftDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace freqsh
{

FreqShiftDesc::FreqShiftDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "freqshift1";
   _info.names     = "Frequency Shifter\nFreq Shift\nFShift";
   _info.tag_list  = { "pitch-shift" };
   _info.chn_pref  = 0;

   // Logarithmic on both sides, linear through 0 between -20 and +20 Hz
   auto           freq_sptr = std::make_shared <
      param::TplMapped <param::MapPiecewiseLinLog>
   > (
      -5000, 5000,
      "Frequency\nFreq",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%+7.1f"
   );
   freq_sptr->set_categ (3);
   auto &         map = freq_sptr->use_mapper ();
   // A logarithmic segment cannot cross zero, hence the linear one in the middle. Position 0.5 is
   // 0 Hz, 0.55 is +10 Hz and 0.2 about -316 Hz. Segments are added in rising order, each starting
   // where the previous one ends.
   map.set_first_value (-5000);
   map.add_segment (0.4,   -20, true );
   map.add_segment (0.6,    20, false);
   map.add_segment (1  , 5000, true );
   _desc_set.add_glob (Param_FREQ, freq_sptr);
}



ParamDescSet & FreqShiftDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo FreqShiftDesc::do_get_info () const
{
   return _info;
}



void  FreqShiftDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   FreqShiftDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



// The returned descriptor belongs to _desc_set and goes away with this object.
const piapi::ParamDescInterface & FreqShiftDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}

} // namespace freqsh
} // namespace pi
} // namespace mfx
