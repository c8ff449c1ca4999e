/*
 * Describes the noise gate to a host: identity, tags, pin counts, one global level and eight band
 * levels, each with a mapping from normalised to natural values. The constructor fills the
 * descriptor set, and the query methods then answer from that set and the stored information. Band
 * levels are factors applied to the global level, so their range extends on both sides of 1.
 */
#include "effects/vstn/NoiseVostaneDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <string>

namespace mfx
{
namespace pi
{
namespace vstn
{

namespace
{

typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

const char *   band_range_0_arr [8] =
{
   "20-125", "125-250", "250-500", "500-1k", "1k-2k", "2k-4k", "4k-8k", "8k-20k"
};

} // namespace



NoiseVostaneDesc::NoiseVostaneDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "noisevostane";
   _info.names     = "Variz vostane\nNoise vs\nNoisVs";
   _info.tag_list  = { "noise-reduction", "dyn:gate/expander", "multiband" };
   _info.chn_pref  = 0;

   // Global level: -140 dB at the bottom, -80 dB at 3/4, 0 dB at the top
   auto           pll_sptr = std::make_shared <TplPll> (
      1e-7, 1,
      "Global level\nGlob level\nGlob lvl\nGLvl",
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+6.1f"
   );
   // Each segment starts where the previous one ends, so the first value has to be set before
   // them. Position 0.375 is halfway through the first logarithmic segment and gives 10 to the
   // power -5.5, or -110 dB.
   pll_sptr->use_mapper ().set_first_value (1e-7);
   pll_sptr->use_mapper ().add_segment (0.75, 1e-4, true);
   pll_sptr->use_mapper ().add_segment (1   , 1   , true);
   _desc_set.add_glob (Param_LVL_GLOB, pll_sptr);

   // The bound must match the size of band_range_0_arr, which add_band indexes without a check.
   for (int band = 0; band < 8; ++band)
   {
      add_band (band);
   }
}



ParamDescSet & NoiseVostaneDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo NoiseVostaneDesc::do_get_info () const
{
   return _info;
}



void  NoiseVostaneDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   NoiseVostaneDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & NoiseVostaneDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



// Band level relative to the global level: off at the bottom, linear up to
// -48 dB at 1/4, then logarithmic up to +24 dB.
void  NoiseVostaneDesc::add_band (int band)
{
   const std::string range = band_range_0_arr [band];
   const std::string names =
        "Band " + range + " level\nLevel " + range + "\nLvl " + range
      + "\n" + range + "\nB%dL";
   auto           pll_sptr = std::make_shared <TplPll> (
      0, 16,
      names.c_str (),
      "dB",
      param::HelperDispNum::Preset_DB,
      band + 1,
      "%+6.1f"
   );
   // A logarithmic curve cannot start from 0, hence the linear first quarter. Position 0.125 gives
   // 1/512; position 0.625 gives the geometric mean of 1/256 and 16, which is 0.25 or -12 dB.
   pll_sptr->use_mapper ().set_first_value (0);
   pll_sptr->use_mapper ().add_segment (0.25, 1.0 / 256, false);
   pll_sptr->use_mapper ().add_segment (1   , 16       , true );
   // The band parameters must have consecutive indices starting at Param_LVL_BAND.
   _desc_set.add_glob (Param_LVL_BAND + band, pll_sptr);
}



} // namespace vstn
} // namespace pi
} // namespace mfx
