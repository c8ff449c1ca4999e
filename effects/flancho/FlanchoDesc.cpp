/*
 * Builds the parameter list of the flanger/chorus and answers queries about it. The constructor
 * fills _desc_set with one descriptor per Param index, giving range, value mapping, labels and
 * display format, and the query methods then read from that set. Ranges here have to agree with
 * the limits that FlanchoChn works with.
 */
#include "effects/flancho/FlanchoDesc.h"

#include "effects/common/DescLinScaled.h"
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx
{
namespace pi
{
namespace flancho
{

FlanchoDesc::FlanchoDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "flancho";
   _info.names     = "FlanCho";
   _info.tag_list  = { "modulation" };
   _info.chn_pref  = 2;

   // Two logarithmic segments: 0.01 Hz, 10 Hz at three quarters, 1000 Hz
   auto           speed_sptr = std::make_shared <param::TplMapped <param::MapPiecewiseLinLog> > (
      0.01, 1000,
      "Speed",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%7.3f"
   );
   // Position 0.5 lies two thirds along three decades and gives 1 Hz; 0.875 gives 100 Hz.
   // FlanchoChn::set_period takes seconds, so 0.5 Hz corresponds to a period of 2 s.
   speed_sptr->use_mapper ().set_first_value (0.01);
   speed_sptr->use_mapper ().add_segment (0.75, 10, true);
   speed_sptr->use_mapper ().add_segment (1, 1000, true);
   speed_sptr->set_categ (3);
   _desc_set.add_glob (Param_SPEED, speed_sptr);

   _desc_set.add_glob (Param_DEPTH, make_desc_lin_scaled (
      0, 1, "D\nDpt\nDepth", "%", 100, "%5.2f"
   ));

   // At full depth the sweep reaches twice the centre delay, so the 0.04 s limit just fits the
   // line's 0.08 s maximum. Raising it means raising _max_dly_time too.
   auto           dly_sptr = std::make_shared <param::TplMapped <param::MapLog> > (
      0.0002, 0.04,
      "D\nDly\nDelay",
      "ms",
      param::HelperDispNum::Preset_FLOAT_MILLI,
      0,
      "%5.2f"
   );
   dly_sptr->set_categ (1);
   _desc_set.add_glob (Param_DELAY, dly_sptr);

   // The first ratio equals the 0.995 bounds below. Below 1, the feedback gain lowers the level on
   // each pass through the loop.
   typedef param::MapSatBipolar <std::ratio <995, 1000>, std::ratio <1, 2> > MapFdbk;
   _desc_set.add_glob (Param_FDBK, std::make_shared <param::TplMapped <MapFdbk> > (
      -0.995, 0.995,
      "F\nFdbk\nFeedback",
      "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT,
      0,
      "%+6.1f"
   ));

   // Names follow the order of WfType, from WfType_SINE at 0 to WfType_RANDOM at 6; a new waveform
   // has to be inserted at the same place in both.
   _desc_set.add_glob (Param_WF_TYPE, std::make_shared <param::TplEnum> (
      "Sine\nTriangle\nParabola\nInv.para\nRamp up\nRamp down\nRandom",
      "T\nWf.T\nWaveform\nWaveform type",
      "",
      0,
      "%s"
   ));

   _desc_set.add_glob (Param_WF_SHAPE, make_desc_lin_scaled (
      -1, 1, "S\nWf.S\nShape\nWaveform shape", "%", 100, "%+6.1f"
   ));

   // The upper bound matches FlanchoChn::_max_nbr_voices, which set_nbr_voices asserts.
   _desc_set.add_glob (Param_NBR_VOICES, std::make_shared <param::TplInt> (
      1, 4,
      "#\nVc#\nNumber of voices",
      "",
      0,
      "%1.0f"
   ));

   _desc_set.add_glob (Param_MIX, std::make_shared <param::TplMapped <param::MapS <false> > > (
      0, 1,
      "M\nMix",
      "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT,
      0,
      "%5.1f"
   ));

   // Stored in cycles and shown times 360: 0.25 reads 90.
   _desc_set.add_glob (Param_PHASE_SET, make_desc_lin_scaled (
      0, 1, "P\nPh.Set\nPhase set", "\xC2\xB0", 360, "%3.0f"
   ));

   _desc_set.add_glob (Param_NEGATIVE, std::make_shared <param::TplEnum> (
      "Add\nSub",
      "M\nMix\nMix Mode",
      "",
      0,
      "%s"
   ));

   // The literals are split before the digits because a hexadecimal escape takes in all hex digits
   // that follow it.
   _desc_set.add_glob (Param_OVRSPL, std::make_shared <param::TplEnum> (
      "\xC3\x97" "1\n\xC3\x97" "4",
      "O\nOvr\nOvrspl\nOversamp\nOversampling\nOversampling rate",
      "",
      0,
      "%s"
   ));
}



ParamDescSet & FlanchoDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo FlanchoDesc::do_get_info () const
{
   return _info;
}



void  FlanchoDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   FlanchoDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



// The reference points into _desc_set, so it is valid as long as this object lives.
const piapi::ParamDescInterface & FlanchoDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace flancho
} // namespace pi
} // namespace mfx
