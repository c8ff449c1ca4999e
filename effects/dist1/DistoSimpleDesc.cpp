/*
 * Describes the parameters of a distortion effect to the host: a gain, an input high-pass
 * frequency and a bias. The constructor fills _info and _desc_set once, and the query methods only
 * read them back, so the answers stay the same unless a caller changes the set through
 * use_desc_set ().
 */
#include "effects/dist1/DistoSimpleDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace dist1
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;

// Display category of the cutoff frequencies
constexpr int  _categ_freq = 3;

} // namespace



DistoSimpleDesc::DistoSimpleDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "dist1";
   _info.names     = "Simple distortion\nSimple dist\nDist S";
   _info.tag_list  = { "distortion" };
   _info.chn_pref  = 0;

   // Stored as a linear factor and displayed in dB: 0.1 to 1000 reads as -20 to +60 dB, which
   // "%+5.1f" shows at a fixed width of five characters.
   auto           gain_sptr = std::make_shared <TplLog> (
      0.1, 1000,
      "Distortion Gain\nGain",
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+5.1f"
   );
   _desc_set.add_glob (Param_GAIN, gain_sptr);

   auto           hpf_sptr = std::make_shared <TplLog> (
      3, 3000,
      "Input high-pass filter cutoff frequency\nInput HPF Frequency\nHPF Cutoff Frequency\nHPF Frequency\nHPF Freq",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%4.0f"
   );
   hpf_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_HPF_FREQ, hpf_sptr);

   auto           bias_sptr = std::make_shared <param::TplLin> (
      -1, 1,
      "Bias",
      "%",
      0,
      "%+6.1f"
   );
   // The natural value stays a ratio and only the display is in percent, so 0.25 reads as +25.0.
   bias_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   _desc_set.add_glob (Param_BIAS, bias_sptr);
}



ParamDescSet & DistoSimpleDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo DistoSimpleDesc::do_get_info () const
{
   return _info;
}



void  DistoSimpleDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   DistoSimpleDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & DistoSimpleDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace dist1
} // namespace pi
} // namespace mfx
