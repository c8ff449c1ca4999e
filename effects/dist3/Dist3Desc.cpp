/*
 * Describes the distortion plug-in and its parameters to the host. The constructor builds one
 * descriptor per parameter, with its range, mapping and display format, and registers it under its
 * Param index; three helpers cover the recurring kinds. The other methods read from the stored
 * data or hand the set to Dist3, which uses the same mappings to convert between normalised and
 * natural values.
 */
#include "effects/dist3/Dist3Desc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplEnumEvol.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace dist3
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;
typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

// Display category of frequencies
constexpr int  _categ_freq = 3;

// The scale is logarithmic, so equal moves give equal musical intervals: from 27.5 to 110 Hz, the
// middle is 55 Hz.
std::shared_ptr <TplLog>   make_freq (double f_min, double f_max, const char *name_0, const char *format_0)
{
   auto           sptr = std::make_shared <TplLog> (
      f_min, f_max, name_0, "Hz", param::HelperDispNum::Preset_FLOAT_STD, 0, format_0
   );
   sptr->set_categ (_categ_freq);
   return sptr;
}

// Linear between the points (k / n, min x (max / min)^(k / n))
std::shared_ptr <TplPll>   make_log_seg (double v_min, double v_max, int nbr_seg, const char *name_0, const char *unit_0, param::HelperDispNum::Preset preset, const char *format_0)
{
   auto           sptr = std::make_shared <TplPll> (
      v_min, v_max, name_0, unit_0, preset, 0, format_0
   );
   // As many segments as octaves give one octave each: 250 to 64000 is a factor of 256, so 8
   // segments put points at 250, 500, 1000 and so on. Halfway between the first two lies 375, as
   // the segment is linear.
   sptr->use_mapper ().gen_log (nbr_seg);
   return sptr;
}

std::shared_ptr <param::TplLin>  make_bias (const char *name_0)
{
   auto           sptr = std::make_shared <param::TplLin> (0, 1, name_0, "%", 0, "%5.1f");
   // Only the display is in percent; the value itself stays between 0 and 1.
   sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   return sptr;
}

} // namespace



// Dist3 uses the index of the chosen entry as a Shaper::Type, so the order and number of these 29
// names must match that enum.
const char * const   Dist3Desc::_type_list_0 =
   "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\n"
   "Puncher 1\nPuncher 2\nPuncher 3\nOvershoot\nBitcrush\nLopsided\n"
   "Porridge\nSmartE 1\nSmartE 2\nAttract\nRandWalk\nSq Root\nBelt\n"
   "Bad mood\nBounce\nLight 1\nLight 2\nLight 3\nTanh\nTanh+lin\nBreak\n"
   "Asym 2";



Dist3Desc::Dist3Desc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "dist3";
   _info.names     = "Distortion 3\nDistort 3\nDisto 3\nDist 3\nD3";
   _info.tag_list  = { "distortion", "amp-simulator" };
   _info.chn_pref  = 0;

   _desc_set.add_glob (Param_HPF_PRE, make_freq (
      3, 3000,
      "Input high-pass filter cutoff frequency\nInput HPF frequency\n"
      "HPF cutoff frequency\nHPF frequency\nHPF freq\nHPF",
      "%4.0f"
   ));

   // Logarithmic from 1/64 to 1 over the first fifth, then on to 1024
   auto           gain_sptr = std::make_shared <TplPll> (
      1.0 / 64, 1024,
      "Distortion gain\nDist gain\nGain",
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+5.1f"
   );
   // Position 0.2 is a gain of 1, or 0 dB. Position 0.1 then gives 1/8, about -18 dB, and 0.6
   // gives 32, about +30 dB.
   auto &         gain_map = gain_sptr->use_mapper ();
   gain_map.add_segment (0.2, 1, true);
   gain_map.add_segment (1, 1024, true);
   _desc_set.add_glob (Param_GAIN, gain_sptr);

   _desc_set.add_glob (Param_SRL_PRE, make_log_seg (
      250, 64000, 8,
      "Slew rate limiting, input\nSlew rate limit in\nSlew rate lim in\n"
      "Slew rate in\nSRLI",
      "Hz", param::HelperDispNum::Preset_FLOAT_STD, "%5.0f"
   ));

   // The order must follow Class_A and Class_B, since Dist3 compares the index of the entry with
   // them.
   _desc_set.add_glob (Param_CLASS, std::make_shared <param::TplEnum> (
      "A\nB", "Class\nCla", "", 0, "%s"
   ));

   _desc_set.add_glob (Param_BIAS_S, make_bias ("Bias, static\nBias stat\nBSta"));
   _desc_set.add_glob (Param_BIAS_D, make_bias ("Bias, dynamic\nBias dyn\nBDyn"));

   _desc_set.add_glob (Param_BIAS_LPF, make_freq (
      1, 1024,
      "Bias low-pass filter cutoff frequency\nBias LPF cutoff frequency\n"
      "Bias LPF frequency\nBias LPF freq\nBias LPF\nBLpf",
      "%6.1f"
   ));

   _desc_set.add_glob (Param_BIAS_SRC, std::make_shared <param::TplEnum> (
      "Direct\nFeedback", "Bias source\nBias src\nBSrc", "", 0, "%s"
   ));

   _desc_set.add_glob (Param_TYPE, std::make_shared <param::TplEnumEvol> (
      0, _type_list_0, "Distortion type\nDist type\nType", "", 0, "%s"
   ));

   _desc_set.add_glob (Param_SRL_POST, make_log_seg (
      250, 16000, 6,
      "Slew rate limiting, output\nSlew rate limit, out\nSlew rate lim, out\n"
      "Slew rate out\nSRLO",
      "Hz", param::HelperDispNum::Preset_FLOAT_STD, "%5.0f"
   ));

   _desc_set.add_glob (Param_PSU_OVRL, std::make_shared <param::TplEnum> (
      "Off\nOn", "PSU overload\nPSU ovrld\nPSU ovr\nPsuO", "", 0, "%s"
   ));

   // A factor of 100 in four segments puts points at 0.1, 0.316, 1, 3.16 and 10, so the value of 1
   // that Dist3 starts with sits at the centre.
   _desc_set.add_glob (Param_PSU_LOAD, make_log_seg (
      0.1, 10, 4,
      "PSU load amount\nPSU load\nPsuL",
      "%", param::HelperDispNum::Preset_FLOAT_PERCENT, "%4.0f"
   ));

   _desc_set.add_glob (Param_PSU_FREQ, make_freq (
      27.5, 110, "PSU frequency\nPSU freq\nPsuF", "%5.1f"
   ));

   _desc_set.add_glob (Param_LPF_POST, make_freq (
      20, 20480,
      "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\n"
      "LPF freq\nLPF",
      "%5.0f"
   ));
}



ParamDescSet & Dist3Desc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo Dist3Desc::do_get_info () const
{
   return _info;
}



void  Dist3Desc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   // These are not channel counts: Dist3 takes the number of channels from ProcInfo for each
   // block.
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   Dist3Desc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & Dist3Desc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   // The reference leads into the descriptor set, so callers must not keep it beyond the life of
   // this object.
   return _desc_set.use_param (categ, index);
}



} // namespace dist3
} // namespace pi
} // namespace mfx
