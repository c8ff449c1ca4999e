/*
 * Describes the effect to its host: names, tags, input and output counts, and the range, unit,
 * display format and mapping of its parameters. The constructor builds all of it once, and the
 * accessors then answer from _info and _desc_set. Each parameter is registered under its Param_
 * index, which later serves to look it up.
 */
#include "effects/dclip/DiodeClipperDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace dclip
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;
typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

// Display category of frequencies
constexpr int  _categ_freq = 3;

} // namespace



DiodeClipperDesc::DiodeClipperDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "dclip";
   _info.names     = "Diode clipper\nDiode clip\nD. clip\nDClip";
   _info.tag_list  = { "distortion", "amp-simulator" };
   _info.chn_pref  = 0;

   // Values are linear factors displayed in dB: 0.1 reads as -20 dB and 1000 as +60 dB.
   _desc_set.add_glob (Param_GAIN, std::make_shared <TplLog> (
      0.1, 1000,
      "Distortion gain\nDist gain\nGain\nG",
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+5.1f"
   ));

   // The range covers 20480 / 20 = 2^10, exactly ten octaves.
   auto           cutoff_sptr = std::make_shared <TplLog> (
      20, 20480,
      "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\nLPF freq\nLPF",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%5.0f"
   );
   cutoff_sptr->set_categ (_categ_freq);
   _desc_set.add_glob (Param_CUTOFF, cutoff_sptr);

   // A label's position is the shape's value, so the labels must keep the order of the rows in
   // DiodeClipper::_diode_param_arr.
   _desc_set.add_glob (Param_SHAPE, std::make_shared <param::TplEnum> (
      "Sym-H\nAsym-H\nSym-S\nAsym-S",
      "Shape\nShp",
      "",
      0,
      "%s"
   ));

   // Linear between the points (k / 8, 100^(k / 8))
   auto           preclip_sptr = std::make_shared <TplPll> (
      1, 100,
      "Preclip level\nPreclip lvl\nPreclip\nPCl",
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+5.1f"
   );
   // Eight segments over 40 dB put the points 5 dB apart: 1, 1.78, 3.16 and so on up to 100.
   preclip_sptr->use_mapper ().gen_log (8);
   _desc_set.add_glob (Param_PRECLIP, preclip_sptr);
}



ParamDescSet & DiodeClipperDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo DiodeClipperDesc::do_get_info () const
{
   return _info;
}



void  DiodeClipperDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   DiodeClipperDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & DiodeClipperDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace dclip
} // namespace pi
} // namespace mfx
