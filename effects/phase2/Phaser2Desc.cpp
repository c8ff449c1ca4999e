/*
 * Builds the set of parameters the phaser shows to its host: speed, mix and feedback from static
 * factory functions, then the stage count, the two ends of the sweep, the feedback source and a
 * block of LFO parameters. The constructor fills _desc_set at the indices of the Param enum, and
 * the do_get methods then only read from it. Each factory call makes a new description object, so
 * its callers share no state.
 */
#include "effects/phase2/Phaser2Desc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx
{
namespace pi
{
namespace phase2
{

namespace
{

typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

// Display category of frequencies
constexpr int  _categ_freq = 3;

// 20 Hz to 20480 Hz, one octave per tenth of the range
std::shared_ptr <TplPll>   make_freq (const char *name_0)
{
   auto           desc_sptr = std::make_shared <TplPll> (
      20, 20480,
      name_0,
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%4.0f"
   );
   // 20480 / 20 = 1024 = 2^10, hence ten segments of one octave. A change to either bound needs a
   // new segment count to keep whole octaves.
   desc_sptr->use_mapper ().gen_log (10);
   desc_sptr->set_categ (_categ_freq);

   return desc_sptr;
}

} // namespace



std::shared_ptr <piapi::ParamDescInterface>  Phaser2Desc::create_speed_desc ()
{
   auto           desc_sptr = std::make_shared <param::TplMapped <param::MapLog> > (
      0.01, 100,
      "Sp\nSpd\nSpeed",
      "Hz",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%7.3f"
   );
   desc_sptr->set_categ (_categ_freq);

   return desc_sptr;
}



std::shared_ptr <piapi::ParamDescInterface>  Phaser2Desc::create_mix_desc ()
{
   return std::make_shared <param::TplMapped <param::MapS <false> > > (
      0, 1,
      "Phase Mix\nPh Mix\nMix\nM",
      "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT,
      0,
      "%5.1f"
   );
}



std::shared_ptr <piapi::ParamDescInterface>  Phaser2Desc::create_fdbk_desc ()
{
   // The 995/1000 ratio repeats the ±0.995 bounds given below; change them together.
   typedef param::MapSatBipolar <std::ratio <995, 1000>, std::ratio <1, 2> > MapFdbk;
   return std::make_shared <param::TplMapped <MapFdbk> > (
      -0.995, 0.995,
      "Feedback level\nFdbk level\nFeedback\nFdbk\nF",
      "%",
      param::HelperDispNum::Preset_FLOAT_PERCENT,
      0,
      "%+6.1f"
   );
}



Phaser2Desc::Phaser2Desc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "phaser2";
   _info.names     = "Phaser AP";
   _info.tag_list  = { "modulation" };
   _info.chn_pref  = 2;

   _desc_set.add_glob (Param_SPEED, create_speed_desc ());
   _desc_set.add_glob (Param_MIX, create_mix_desc ());
   _desc_set.add_glob (Param_FDBK_LVL, create_fdbk_desc ());

   // Counted in pairs, shown as stages
   auto           stages_sptr = std::make_shared <param::TplInt> (
      1, 20,
      "Number of stages\nStages\nStg",
      "",
      0,
      "%.0f"
   );
   // A held value of 4 is displayed as 8 stages. The top, 20, gives the 40 of
   // Phaser2::_max_nbr_stages.
   stages_sptr->use_disp_num ().set_scale (2);
   _desc_set.add_glob (Param_NBR_STAGES, stages_sptr);

   _desc_set.add_glob (Param_FREQ_MIN, make_freq ("Minimum frequency\nMin freq\nMinF\nMF"));
   _desc_set.add_glob (Param_FREQ_MAX, make_freq ("Maximum frequency\nMax freq\nMaxF\nMF"));

   // Counts single stages, unlike Param_NBR_STAGES, and nothing here ties the two: with 3 pairs,
   // so 6 stages, the source can still be set to 40.
   _desc_set.add_glob (Param_FDBK_SRC, std::make_shared <param::TplInt> (
      1, 40,
      "Feedback source\nFdbk source\nFdbk src\nFSrc\nFS",
      "",
      0,
      "%.0f"
   ));

   // The block takes consecutive indices from Param_LFO_BASE, the room that the enum reserves at
   // its end.
   LfoParamBlock::add_descs (_desc_set, Param_LFO_BASE, LfoParamBlock::SnhNames_LOWER);
}



ParamDescSet & Phaser2Desc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo Phaser2Desc::do_get_info () const
{
   return _info;
}



void  Phaser2Desc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   Phaser2Desc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & Phaser2Desc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   // The reference points into _desc_set, so it is valid only as long as this object lives.
   return _desc_set.use_param (categ, index);
}



} // namespace phase2
} // namespace pi
} // namespace mfx
