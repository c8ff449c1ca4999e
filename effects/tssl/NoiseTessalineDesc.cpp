/*
 * Builds the parameter table of the noise gate: one global level, then frequency, selectivity and
 * level for each of the eight notches. The constructor registers the global level and calls
 * add_notch () once per notch, and get_param_index () places each descriptor. The processor uses
 * the same function, which keeps both sides agreed on the layout. The two kinds of level share a
 * piecewise law, but only the notch level can reach 0.
 */
#include "effects/tssl/NoiseTessalineDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <cassert>
#include <memory>

namespace mfx
{
namespace pi
{
namespace tssl
{

namespace
{

typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;
typedef param::TplMapped <param::MapLog> TplLog;

// Display category of frequencies
constexpr int  _categ_freq = 3;

} // namespace



NoiseTessalineDesc::NoiseTessalineDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "noisetessaline";
   _info.names     = "Variz tessaline\nNoise ts\nNoisTs";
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
   // Both segments are logarithmic, which requires a first value above 0. Position 0.5 is two
   // thirds of the first segment: -140 + 2/3 * 60 = -100 dB, or 1e-5.
   pll_sptr->use_mapper ().set_first_value (1e-7);
   pll_sptr->use_mapper ().add_segment (0.75, 1e-4, true);
   pll_sptr->use_mapper ().add_segment (1   , 1   , true);
   _desc_set.add_glob (Param_LVL_GLOB, pll_sptr);

   for (int k = 0; k < _nbr_notches; ++k)
   {
      add_notch (k);
   }
}



ParamDescSet & NoiseTessalineDesc::use_desc_set ()
{
   return _desc_set;
}



int   NoiseTessalineDesc::get_param_index (int notch, NotchParam param)
{
   assert (notch >= 0 && notch < _nbr_notches);

   // Q of notch 2 is at 1 + 2 * 3 + 1 = 8. The last index is 1 + 7 * 3 + 2 = 24, one below
   // Param_NBR_ELT.
   return Param_NOTCH_BASE + notch * NotchParam_NBR_ELT + param;
}



piapi::PluginInfo NoiseTessalineDesc::do_get_info () const
{
   return _info;
}



void  NoiseTessalineDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   NoiseTessalineDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & NoiseTessalineDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



// Notches are numbered from 1 for the user.
void  NoiseTessalineDesc::add_notch (int k)
{
   // The number k + 1 fills the %d of the names, so notch 0 shows as "Notch 1 frequency". The
   // range spans ten octaves, with sqrt (20 * 20480) = 640 Hz at mid-travel.
   auto           freq_sptr = std::make_shared <TplLog> (
      20, 20480,
      "Notch %d frequency\nNotch %d freq\nN %d freq\nN%dF",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      k + 1,
      "%7.1f"
   );
   freq_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (get_param_index (k, NotchParam_FREQ), freq_sptr);

   // Nine octaves, with a Q of sqrt (0.125 * 64), about 2.8, at mid-travel.
   auto           q_sptr = std::make_shared <TplLog> (
      0.125, 64,
      "Notch %d selectivity\nNotch %d Q\nN %d Q\nN%dQ",
      "",
      param::HelperDispNum::Preset_FLOAT_STD,
      k + 1,
      "%5.2f"
   );
   _desc_set.add_glob (get_param_index (k, NotchParam_Q), q_sptr);

   // Off at the bottom, linear up to -48 dB at 1/4, then logarithmic up to
   // +24 dB
   auto           lvl_sptr = std::make_shared <TplPll> (
      0, 16,
      "Notch %d level\nNotch %d lvl\nN %d lvl\nN%dL",
      "dB",
      param::HelperDispNum::Preset_DB,
      k + 1,
      "%+6.1f"
   );
   // Starting from an exact 0 gives the user a real off position, and forces the first segment to
   // be linear. The second covers 12 octaves from 1/256 to 16, so a level of 1 (0 dB) is 8/12 of
   // the way along it, at position 0.25 + 0.75 * 8/12 = 0.75.
   lvl_sptr->use_mapper ().set_first_value (0);
   lvl_sptr->use_mapper ().add_segment (0.25, 1.0 / 256, false);
   lvl_sptr->use_mapper ().add_segment (1   , 16       , true );
   _desc_set.add_glob (get_param_index (k, NotchParam_LVL), lvl_sptr);
}



} // namespace tssl
} // namespace pi
} // namespace mfx
