/*
 * Builds the parameter table of the harmonic tremolo, where each slot ties a range and a mapping
 * law to display names and a number format. The constructor fills the slots up to Param_STEREO,
 * then LfoParamBlock adds its own from Param_LFO_BASE on. The query methods answer from what the
 * constructor stored, apart from the fixed input and output counts. The speed and amount
 * descriptors come from static functions, so another effect can build identical ones without an
 * instance of this class.
 */
#include "effects/tremh/HarmTremDesc.h"

#include "effects/common/DescLinScaled.h"
#include "mfx/pi/param/MapLog.h"

namespace mfx
{
namespace pi
{
namespace tremh
{

namespace
{

// Display categories of the slot's texts
constexpr int  _categ_speed = 2;
constexpr int  _categ_freq  = 3;

} // namespace



// Logarithmic at both ends, linear from 4 to 10 Hz
std::shared_ptr <HarmTremDesc::TplPll>  HarmTremDesc::create_speed_desc ()
{
   auto           desc_sptr = std::make_shared <TplPll> (
      0.5, 50,
      "Speed\nSpd",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%6.3f"
   );
   // Each call gives the end position of a segment, its end value and whether it is logarithmic;
   // the segment starts where the previous one ended. Position 0.5 is halfway along the linear
   // part, hence 4 + 0.5 * 6 = 7 Hz.
   desc_sptr->use_mapper ().add_segment (0.25,  4, true);
   desc_sptr->use_mapper ().add_segment (0.75, 10, false);
   desc_sptr->use_mapper ().add_segment (1   , 50, true);
   desc_sptr->set_categ (_categ_speed);

   return desc_sptr;
}



// Linear up to 25 %, then logarithmic through 150 % to 1000 %
std::shared_ptr <HarmTremDesc::TplPll>  HarmTremDesc::create_amount_desc ()
{
   auto           desc_sptr = std::make_shared <TplPll> (
      0, 10,
      "Amount\nAmt",
      "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT,
      0,
      "%6.1f"
   );
   // This segment has to be linear because it starts at 0, which a logarithmic law cannot reach.
   // Position 0.5 is the middle of the next segment and gives sqrt (0.25 * 1.5), about 0.61 or 61
   // %.
   desc_sptr->use_mapper ().add_segment (0.25, 0.25, false);
   desc_sptr->use_mapper ().add_segment (0.75, 1.5 , true);
   desc_sptr->use_mapper ().add_segment (1   , 10  , true);

   return desc_sptr;
}



HarmTremDesc::HarmTremDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "harmotremo";
   _info.names     = "Harmonic Tremolo\nHarmo Tremolo\nHarm Trem\nHTrem";
   _info.tag_list  = { "modulation" };
   _info.chn_pref  = 2;

   _desc_set.add_glob (Param_SPEED, create_speed_desc ());
   _desc_set.add_glob (Param_AMOUNT, create_amount_desc ());
   // Natural values stay within -1 to 1 and the factor 100 is for display: 0.5 reads +50.0 %.
   _desc_set.add_glob (Param_BASS, make_desc_lin_scaled (-1, 1, "Bass", "%", 100, "%+6.1f"));
   _desc_set.add_glob (Param_TREBLE, make_desc_lin_scaled (-1, 1, "Treb\nTreble", "%", 100, "%+6.1f"));

   // The logarithmic law puts sqrt (750 * 3000) = 1500 Hz at mid-travel, which is also the initial
   // cutoff in HarmTrem.
   auto           cutoff_sptr = std::make_shared <param::TplMapped <param::MapLog> > (
      750, 3000,
      "Cut\nCutoff\nCutoff freq\nCutoff frequency",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%4.0f"
   );
   cutoff_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_CUTOFF, cutoff_sptr);

   _desc_set.add_glob (Param_GSAT, make_desc_lin_scaled (0, 1, "Gain Staturation\nGain Sat\nGSat", "%", 100, "%5.1f"));
   _desc_set.add_glob (Param_BIAS, make_desc_lin_scaled (-1, 1, "Bias", "%", 100, "%+6.1f"));
   _desc_set.add_glob (Param_TONE, make_desc_lin_scaled (-1, 1, "To\nTone", "%", 100, "%+6.1f"));
   _desc_set.add_glob (Param_STEREO, make_desc_lin_scaled (0, 1, "St\nStereo", "%", 100, "%5.1f"));

   // The base index must be the one HarmTremDesc::Param reserves, or these descriptors would land
   // on the slots filled above.
   LfoParamBlock::add_descs (_desc_set, Param_LFO_BASE, LfoParamBlock::SnhNames_CAPITALS);
}



ParamDescSet & HarmTremDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo HarmTremDesc::do_get_info () const
{
   return _info;
}



void  HarmTremDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   HarmTremDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & HarmTremDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace tremh
} // namespace pi
} // namespace mfx
