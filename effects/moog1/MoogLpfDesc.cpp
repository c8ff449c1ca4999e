/*
 * Describes a resonant ladder filter to the host: its names, its audio inputs and output, and one
 * descriptor per parameter. The constructor fills the descriptor set, each entry giving labels or
 * a range with a mapping from the 0 to 1 position of a control. make_fm_amp and make_freq build
 * the mappings that several parameters share. The do_ methods then answer queries from this stored
 * data without changing it.
 */
#include "effects/moog1/MoogLpfDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace moog1
{

namespace
{

typedef param::TplMapped <param::MapLog>             TplLog;
typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

// Display category of frequencies
constexpr int  _categ_freq = 3;

// Linear from 0 to 1 over the lower half, logarithmic up to amp_max
std::shared_ptr <TplPll>   make_fm_amp (double amp_max, const char *names_0)
{
   auto           sptr = std::make_shared <TplPll> (
      0, amp_max, names_0, "dB", param::HelperDispNum::Preset_DB, 0, "%+5.1f"
   );
   auto &         map = sptr->use_mapper ();
   // Segments are added in ascending order, each given by its end position and end value. A
   // logarithmic stretch cannot start at 0, so the linear half covers the way from 0 to 1. With
   // amp_max = 10, position 0.25 gives 0.5 and 0.75 gives sqrt (10), about 3.16 or +10 dB.
   map.set_first_value (0);
   map.add_segment (0.5, 1      , false);
   map.add_segment (1  , amp_max, true );
   return sptr;
}

// The range spans ten octaves, so a tenth of the travel is one octave and the centre gives 640 Hz.
std::shared_ptr <TplLog>   make_freq (const char *names_0, const char *format_0)
{
   auto           sptr = std::make_shared <TplLog> (
      20, 20480, names_0, "Hz", param::HelperDispNum::Preset_FLOAT_STD, 0, format_0
   );
   sptr->set_categ (_categ_freq);
   return sptr;
}

} // namespace



MoogLpfDesc::MoogLpfDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "moog1";
   _info.names     = "Moog filter\nMoog flt\nMoogF";
   _info.tag_list  = { "eq:filter" };
   _info.chn_pref  = 0;

   // Labels keep the order of MoogLpfDesc::Mode, as the rank of a label is its value. A new mode
   // goes to the same rank here, in the enumeration and in the weight table.
   _desc_set.add_glob (Param_MODE, std::make_shared <param::TplEnum> (
      "LP4\nLP2\nBP4\nBP2\nHP4\nHP2\nN4\nN2\nN2X\nPK", "Mode\nMo", "", 0, "%s"
   ));
   _desc_set.add_glob (Param_VARIANT, std::make_shared <param::TplEnum> (
      "Standard\nQuantize\nFlip", "Variant\nVar", "", 0, "%s"
   ));
   _desc_set.add_glob (Param_CUTOFF, make_freq (
      "Cutoff frequency\nCutoff freq\nCutoff\nFreq\nF", "%7.1f"
   ));

   auto           reso_sptr = std::make_shared <TplPll> (
      0, 1.5, "Resonance\nReso\nR", "%", param::HelperDispNum::Preset_FLOAT_PERCENT, 0, "%5.1f"
   );
   auto &         reso_map = reso_sptr->use_mapper ();
   // The slopes are 2, 0.5 and 1.8: the flatter middle stretch gives finer control around 100 %,
   // which falls at position 0.65 (0.9 + 0.2 * 0.5).
   reso_map.set_first_value (0);
   reso_map.add_segment (0.45, 0.9 , false);
   reso_map.add_segment (0.75, 1.05, false);
   reso_map.add_segment (1   , 1.5 , false);
   _desc_set.add_glob (Param_RESO, reso_sptr);

   _desc_set.add_glob (Param_GCOMP, std::make_shared <param::Simple> (
      "DC gain compensation\nGain compensation\nGain comp\nGComp\nGC"
   ));
   _desc_set.add_glob (Param_SC_FM, std::make_shared <param::TplEnum> (
      "Off\nOn", "Side chain FM\nSideC FM\nScFM", "", 0, "%s"
   ));
   _desc_set.add_glob (Param_SC_FM_AMP, make_fm_amp (
      10, "Side chain FM amplitude\nSide chain FM amp\nSideC FM amp\nScFM amp\nScA"
   ));
   _desc_set.add_glob (Param_SELF_FM, std::make_shared <param::TplEnum> (
      "Off\nOn", "Self-FM\nSelFM\nSlFM", "", 0, "%s"
   ));
   // With this higher limit, position 0.75 gives 10, or +20 dB.
   _desc_set.add_glob (Param_SELF_FM_AMP, make_fm_amp (
      100, "Self-FM amplitude\nSelf-FM amp\nSelFM amp\nSlFM amp\nSlA"
   ));
   _desc_set.add_glob (Param_SELF_FM_FREQ, make_freq (
      "Self-FM low-pass filter frequency\nSelf-FM LPF frequency\nSelf-FM LPF freq\n"
      "SelFM LP freq\nSelFM freq\nSlFm freq\nSlF",
      "%5.0f"
   ));
}



ParamDescSet & MoogLpfDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo MoogLpfDesc::do_get_info () const
{
   return _info;
}



// Main input and side chain
void  MoogLpfDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 2;
   nbr_o = 1;
   nbr_s = 0;
}



int   MoogLpfDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & MoogLpfDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace moog1
} // namespace pi
} // namespace mfx
