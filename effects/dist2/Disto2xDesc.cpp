/*
 * Builds the parameter list of the two-stage distortion and answers the host's queries from it.
 * Small factory functions fix the unit, the display and the curve for each kind of parameter, and
 * register_stage () uses them to add the same block of parameters for each stage at a different
 * base index. get_stage_param () computes those indexes again for callers, so it has to agree with
 * the bases used in the constructor.
 */
#include "effects/dist2/Disto2xDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/TplEnumEvol.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <cassert>
#include <memory>

namespace mfx
{
namespace pi
{
namespace dist2
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;
typedef param::TplMapped <param::MapS <false> > TplS;

// Display category of frequencies
constexpr int  _categ_freq = 3;

std::shared_ptr <TplLog>   make_freq (double f_min, double f_max, const char *name_0, int group, const char *format_0)
{
   auto           sptr = std::make_shared <TplLog> (
      f_min, f_max, name_0, "Hz", param::HelperDispNum::Preset_FLOAT_STD, group, format_0
   );
   sptr->set_categ (_categ_freq);
   return sptr;
}

// Gains are linear factors shown in dB: 0.0625 to 16 reads as about -24 to +24 dB, and 0.1 to 1000
// as -20 to +60 dB.
std::shared_ptr <TplLog>   make_gain (double g_min, double g_max, const char *name_0, int group)
{
   return std::make_shared <TplLog> (
      g_min, g_max, name_0, "dB", param::HelperDispNum::Preset_DB, group, "%+5.1f"
   );
}

// Shown in percent, up to 1
std::shared_ptr <param::TplLin>  make_percent (double v_min, const char *name_0, int group, const char *format_0)
{
   auto           sptr = std::make_shared <param::TplLin> (v_min, 1, name_0, "%", group, format_0);
   sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   return sptr;
}

std::shared_ptr <TplS>  make_mix (const char *name_0)
{
   return std::make_shared <TplS> (
      0, 1, name_0, "%", param::HelperDispNum::Preset_FLOAT_PERCENT, 0, "%5.1f"
   );
}

} // namespace



// A type is known by its position in this list, counted from 0. New names belong at the end,
// because one inserted earlier would shift the number of each type after it.
const char * const   Disto2xDesc::_type_list_0 =
   "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\n"
   "Puncher 1\nPuncher 2\nPuncher 3\nOvershoot\nBitcrush\nSlew rate\n"
   "Lopsided\nPorridge\nSmartE 1\nSmartE 2\nAttract\nRandWalk\nSq Root\n"
   "Belt\nBad mood\nBounce\nLight 1\nLight 2\nLight 3\nTanh\nTanh+lin\n"
   "Break\nAsym 2";



Disto2xDesc::Disto2xDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "dist2";
   _info.names     = "Double distortion\nDouble dist\nDist2x";
   _info.tag_list  = { "distortion" };
   _info.chn_pref  = 0;

   _desc_set.add_glob (Param_XOVER_FREQ, make_freq (
      5, 20480,
      "Crossover frequency\nCrossover freq\nCrossover\nXover",
      0, "%5.0f"
   ));
   _desc_set.add_glob (Param_PRE_LPF, make_freq (
      20, 20480,
      "Input low-pass filter cutoff frequency\nInput LPF frequency\nLPF freq\nLPF",
      0, "%5.0f"
   ));
   // The range is symmetric in dB around the neutral gain of 1. When both modifiers are at 1,
   // process_drive () leaves the signal unscaled.
   _desc_set.add_glob (Param_ATK_GAIN, make_gain (
      0.0625, 16,
      "Attack gain modifier\nAttack gain mod\nAttack gain\nAtk gain\nAtk G",
      0
   ));
   _desc_set.add_glob (Param_SUS_GAIN, make_gain (
      0.0625, 16,
      "Sustain gain modifier\nSustain gain mod\nSustain gain\nSus gain\nSus G",
      0
   ));

   // Stage numbers count from 1 here, for display, while get_stage_param () counts stages from 0.
   register_stage (1, Param_S1_BASE);
   register_stage (2, Param_S2_BASE);

   _desc_set.add_glob (Param_S12_MIX, make_mix ("Stage 1-2 mix\nS12 mix"));
   _desc_set.add_glob (Param_LB_MIX, make_mix ("Low band mix\nLow mix\nL mix"));
   _desc_set.add_glob (Param_DENSITY, make_percent (0, "Density\nDens", 0, "%5.1f"));
   // A purely logarithmic scale cannot reach 0, and 0 is a useful setting: there the threshold has
   // no effect, because compute_density_gain () then uses the input level itself.
   _desc_set.add_glob (Param_THRESHOLD, std::make_shared <param::TplMapped <param::MapPseudoLog> > (
      0, 1,
      "Threshold\nThresh\nThr",
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+5.1f"
   ));
}



ParamDescSet & Disto2xDesc::use_desc_set ()
{
   return _desc_set;
}



int   Disto2xDesc::get_stage_param (int stage, ParamStage param)
{
   assert (stage >= 0 && stage < _nbr_stages);
   assert (param >= 0 && param < ParamStage_NBR_ELT);

   // Valid only while Param_S2_BASE lies exactly ParamStage_NBR_ELT after Param_S1_BASE. Stage 1
   // then lands on the indexes that register_stage (2, Param_S2_BASE) has filled.
   return Param_S1_BASE + stage * ParamStage_NBR_ELT + param;
}



piapi::PluginInfo Disto2xDesc::do_get_info () const
{
   return _info;
}



void  Disto2xDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   Disto2xDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & Disto2xDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



// "%d" in the names shows the stage number.
void  Disto2xDesc::register_stage (int stage_nbr, int base_index)
{
   // The stage number travels beside the names, so with stage_nbr = 2 the label "S%d HPF" reads
   // "S2 HPF".
   _desc_set.add_glob (base_index + ParamStage_HPF_PRE, make_freq (
      3, 3000,
      "Stage %d input high-pass filter cutoff frequency\n"
      "Stage %d input HPF frequency\nStage %d HPF cutoff frequency\n"
      "Stage %d HPF frequency\nStage %d HPF freq\nStage %d HPF\nS%d HPF",
      stage_nbr, "%4.0f"
   ));
   // Unlike the density, the bias is signed: -1 to 1 reads as -100.0 to +100.0, which fills the
   // six characters of the format.
   _desc_set.add_glob (base_index + ParamStage_BIAS, make_percent (
      -1, "Stage %d bias\nS%d bias", stage_nbr, "%+6.1f"
   ));
   _desc_set.add_glob (base_index + ParamStage_TYPE, std::make_shared <param::TplEnumEvol> (
      0, _type_list_0,
      "Stage %d distortion type\nStage %d disto type\nStage %d type\nS%d type",
      "", stage_nbr, "%s"
   ));
   _desc_set.add_glob (base_index + ParamStage_GAIN, make_gain (
      0.1, 1000, "Stage %d distortion gain\nStage %d gain\nS%d gain", stage_nbr
   ));
   _desc_set.add_glob (base_index + ParamStage_LPF_POST, make_freq (
      20, 20480,
      "Stage %d output low-pass filter cutoff frequency\n"
      "Stage %d output LPF frequency\nStage %d LPF cutoff frequency\n"
      "Stage %d LPF frequency\nStage %d LPF freq\nStage %d LPF\nS%d LPF",
      stage_nbr, "%5.0f"
   ));
}



} // namespace dist2
} // namespace pi
} // namespace mfx
