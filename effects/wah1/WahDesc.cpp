/*
 * Describes the wah to a host: two logarithmic parameters, frequency and selectivity, with one
 * input and one output pin. The constructor registers both in the descriptor set, from which the
 * parameter queries are answered. The effect relies on these ranges, because its prototype divides
 * by both values.
 */
#include "effects/wah1/WahDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace wah1
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;

// Display category of frequencies
constexpr int  _categ_freq = 3;

} // namespace



WahDesc::WahDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "wah1";
   _info.names     = "Wah-wah";
   _info.tag_list  = { "eq:filter" };
   _info.chn_pref  = 0;

   // The range spans a ratio of 32, or five octaves, so each octave takes 0.2 of the travel:
   // position 0.2 gives 240 Hz.
   auto           freq_sptr = std::make_shared <TplLog> (
      120, 3840,
      "Frequency\nFreq",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%6.1f"
   );
   freq_sptr->set_categ (_categ_freq);
   freq_sptr->set_flags (1);
   _desc_set.add_glob (Param_FREQ, freq_sptr);

   // A logarithmic range needs a minimum above 0. The middle position gives about 5.7.
   auto           q_sptr = std::make_shared <TplLog> (
      1, 32,
      "Selectivity\nQ",
      "",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%4.1f"
   );
   _desc_set.add_glob (Param_Q, q_sptr);
}



ParamDescSet & WahDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo WahDesc::do_get_info () const
{
   return _info;
}



void  WahDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   WahDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & WahDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace wah1
} // namespace pi
} // namespace mfx
