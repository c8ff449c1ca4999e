/*
 * Builds the identity and the parameter list of the PWM distortion in the constructor, then
 * answers queries from them. Six shared parameters come first, then init_osc() adds three for each
 * of the four oscillators, so that all 18 indices of the Param enum are filled. Ranges with a
 * logarithmic scale go through make_pll(). The query methods only read the two members, while
 * use_desc_set() gives out a writable reference to the set.
 */
#include "effects/distpwm2/DistoPwm2Desc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapSq.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace distpwm2
{

namespace
{

typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

std::shared_ptr <TplPll>   make_pll (double val_min, double val_max, int nbr_seg, const char *name_0, const char *unit_0, param::HelperDispNum::Preset preset, const char *format_0)
{
   auto           desc_sptr = std::make_shared <TplPll> (
      val_min, val_max, name_0, unit_0, preset, 0, format_0
   );
   // The curve is set on the finished object because the mapper lives inside the descriptor.
   desc_sptr->use_mapper ().gen_log (nbr_seg);

   return desc_sptr;
}

} // namespace



DistoPwm2Desc::DistoPwm2Desc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "distpwm2";
   _info.names     =
      "Pulse Width Modulation distortion 2\nPWM distortion 2\nPWM disto 2\nPWM dis2";
   _info.tag_list  = { "distortion", "synth", "subharmonic" };
   _info.chn_pref  = 0;

   // The labels follow the PreFilter enum, as the value is the index of the label: 0 is Weak, 1
   // Mild, 2 Strong.
   _desc_set.add_glob (Param_PREFILTER, std::make_shared <param::TplEnum> (
      "Weak\nMild\nStrong",
      "Pre-filter\nFilter\nFlt",
      "",
      0,
      "%s"
   ));

   _desc_set.add_glob (Param_DETECT, std::make_shared <param::TplEnum> (
      "0-X\nPeak",
      "Detection method\nDetection\nDetect\nDet",
      "",
      0,
      "%s"
   ));

   // -120 to -80 dB
   _desc_set.add_glob (Param_THRESH, make_pll (
      0.000001, 0.0001, 4,
      "Detection threshold\nThreshold\nThresh\nThr",
      "dB",
      param::HelperDispNum::Preset_DB,
      "%+4.0f"
   ));

   // Kept in a variable because the display preset is set after construction. The value itself
   // runs from 0 to 1; only its display is a percentage.
   auto           dens_sptr = std::make_shared <param::TplLin> (
      0, 1,
      "Density\nDens",
      "%",
      0,
      "%5.1f"
   );
   dens_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   _desc_set.add_glob (Param_DENSITY, dens_sptr);

   // From 0, then one octave per seventh of the range
   _desc_set.add_glob (Param_SUSTAIN, make_pll (
      0, 1, 7,
      "Sustain level\nSustain lvl\nSustain\nSust\nSus",
      "dB",
      param::HelperDispNum::Preset_DB,
      "%+5.1f"
   ));

   // -80 to -20 dB
   _desc_set.add_glob (Param_GATE, make_pll (
      0.0001, 0.1, 8,
      "Gate level\nGate lvl\nGate\nGat",
      "dB",
      param::HelperDispNum::Preset_DB,
      "%+6.1f"
   ));

   // The bases are three apart, so each call fills the indices up to the next base: Standard takes
   // 6 to 8 and Double starts at 9.
   init_osc (Param_OSC_STD , "Standard", "Std" , "St");
   init_osc (Param_OSC_DBL , "Double"  , "Dbl" , "Db");
   init_osc (Param_OSC_SUB1, "Sub 1"   , "Sub1", "S1");
   init_osc (Param_OSC_SUB2, "Sub 2"   , "Sub2", "S2");
}



// Refers to the member itself, so the reference must not be used once this object is gone.
ParamDescSet & DistoPwm2Desc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo DistoPwm2Desc::do_get_info () const
{
   return _info;
}



void  DistoPwm2Desc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   DistoPwm2Desc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & DistoPwm2Desc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



void  DistoPwm2Desc::init_osc (Param base, const std::string &name_l, const std::string &name_m, const std::string &name_s)
{
   // Names go from the longest to the shortest, one per line; the Double oscillator gets "Double
   // pulse type" first and "DbPT" last.
   const std::string type_names =
        name_l + " pulse type\n"
      + name_m + " pulse T\n"
      + name_m + " pulse\n"
      + name_s + "PT";
   // The labels must keep the order of the OscType enum.
   _desc_set.add_glob (base + OscParam_TYPE, std::make_shared <param::TplEnum> (
      "Rect\nRamp\nCycle\nSine\nSaw",
      type_names.c_str (),
      "",
      0,
      "%s"
   ));

   const std::string lvl_names =
        name_l + " level\n"
      + name_m + " level\n"
      + name_m + " lvl\n"
      + name_s + "L";
   _desc_set.add_glob (base + OscParam_LVL, std::make_shared <param::TplMapped <param::MapSq <false> > > (
      0, 1,
      lvl_names.c_str (),
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+5.1f"
   ));

   // 20 Hz to 20480 Hz, one octave per tenth of the range
   const std::string freq_names =
        name_l + " pulse frequency\n"
      + name_m + " pulse freq\n"
      + name_m + " P freq\n"
      + name_m + " PF\n"
      + name_s + "PF";
   // 20480 is 20 * 2^10, so ten segments make whole octaves; a new bound needs a new segment
   // count.
   _desc_set.add_glob (base + OscParam_FREQ, make_pll (
      20, 20480, 10,
      freq_names.c_str (),
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      "%7.1f"
   ));
}



} // namespace distpwm2
} // namespace pi
} // namespace mfx
