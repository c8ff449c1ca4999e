/*
 * Declares the phaser's parameters with their ranges, mappings, names and display formats, and the
 * plug-in's identity. The constructor fills the descriptor set, placing each parameter at its
 * Param index, and the remaining methods only hand out what it built. Natural values are those the
 * voices work with, such as turns and seconds; scaling for the user happens in the display alone.
 */
#include "effects/phase1/PhaserDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSat.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx
{
namespace pi
{
namespace phase1
{

namespace
{

typedef param::HelperDispNum HDN;

// Plain number display times a factor (turns shown in degrees, seconds in
// microseconds)
std::shared_ptr <param::TplLin> make_lin_scaled (double val_min, double val_max, const char *name_0, const char *unit_0, const char *format_0, double scale)
{
   auto           sptr = std::make_shared <param::TplLin> (
      val_min, val_max, name_0, unit_0, 0, format_0
   );
   // Only the shown number is scaled, the natural value stays as it is: 0.25 turn reads 90 and
   // 0.001 s reads 1000.
   HDN &          disp = sptr->use_disp_num ();
   disp.set_preset (HDN::Preset_FLOAT_STD);
   disp.set_scale (scale);
   disp.set_offset (0);

   return sptr;
}

} // namespace



PhaserDesc::PhaserDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "phaser1";
   _info.names     = "Phaser HT";
   _info.tag_list  = { "modulation" };
   _info.chn_pref  = 2;

   // A logarithmic range needs a lower end above zero, so the speed cannot reach 0; freezing the
   // oscillator has its own Hold switch.
   auto           speed_sptr = std::make_shared <param::TplMapped <param::MapLog> > (
      0.01, 100,
      "S\nSpd\nSpeed",
      "Hz",
      HDN::Preset_FLOAT_STD,
      0,
      "%7.3f"
   );
   speed_sptr->set_categ (3);
   _desc_set.add_glob (Param_SPEED, speed_sptr);

   // The position in the list is the value: 0 stands for 4 and 3 for 32. Phaser passes it on as
   // depth_idx, so the order has to match the depths of PhasedVoice.
   _desc_set.add_glob (Param_DEPTH, std::make_shared <param::TplEnum> (
      "4\n8\n16\n32", "D\nDpt\nDepth", "", 0, "%s"
   ));

   // The level stops at 0.995, just short of unity, and the first ratio carries the same figure.
   typedef param::MapSat <std::ratio <995, 1000>, std::ratio <1, 2> > MapFdbk;
   _desc_set.add_glob (Param_FDBK_LEVEL, std::make_shared <param::TplMapped <MapFdbk> > (
      0, 0.995,
      "F\nFdbk\nFdbk Lvl\nFdbk Level\nFeedback Level",
      "%",
      HDN::Preset_FLOAT_PERCENT,
      0,
      "%5.1f"
   ));

   _desc_set.add_glob (Param_FDBK_COLOR, make_lin_scaled (
      0, 1, "C\nCol\nFdbk Col\nFdbk Color\nFeedback Color", "%", "%3.0f", 360
   ));

   _desc_set.add_glob (Param_MIX, std::make_shared <param::TplMapped <param::MapS <false> > > (
      0, 1,
      "M\nMix\nPh Mix\nPhase Mix",
      "%",
      HDN::Preset_FLOAT_PERCENT,
      0,
      "%5.1f"
   ));

   _desc_set.add_glob (Param_PHASE_OFFSET, make_lin_scaled (
      -1, 1, "PO\nPh.Ofs\nOffset\nPhase Offset", "%", "%+5.0f", 360
   ));

   // The unit is the degree sign in UTF-8, and half a turn reads 180.
   _desc_set.add_glob (Param_PHASE_SET, make_lin_scaled (
      0, 1, "P\nPh.Set\nPhase Set", "\xC2\xB0", "%3.0f", 360
   ));

   _desc_set.add_glob (Param_HOLD, std::make_shared <param::TplEnum> (
      "Off\nOn", "H\nHold", "", 0, "%s"
   ));

   // Eight octaves, as 40 * 256 = 10240. The default of 640 sits in the middle, a factor of 16
   // from either end.
   auto           bpf_freq_sptr = std::make_shared <param::TplMapped <param::MapLog> > (
      40, 10240,
      "F\nFreq\nBPF F\nBPF Freq\nBand-Pass Filter Cutoff Frequency",
      "Hz",
      HDN::Preset_FLOAT_STD,
      0,
      "%6.0f"
   );
   bpf_freq_sptr->set_categ (3);
   _desc_set.add_glob (Param_BPF_FREQ, bpf_freq_sptr);

   _desc_set.add_glob (Param_BPF_Q, std::make_shared <param::TplMapped <param::MapLog> > (
      0.1, 10,
      "Q\nBPF Q\nBPF Selectivity\nBand-Pass Filter Selectivity",
      "",
      HDN::Preset_FLOAT_STD,
      0,
      "%4.1f"
   ));

   // Down is 0 and Up is 1; Phaser compares the value with 0.5, so swapping the names would
   // reverse the direction.
   _desc_set.add_glob (Param_DIRECTION, std::make_shared <param::TplEnum> (
      "Down\nUp", "Direction\nDir\nD", "", 0, "%s"
   ));

   _desc_set.add_glob (Param_MONO_MIX, std::make_shared <param::TplEnum> (
      "Left\nMixed", "Mono phase mix\nMono mix\nMono\nM", "", 0, "%s"
   ));

   // Same order as the Stereo enumeration, whose values Phaser compares with this choice.
   _desc_set.add_glob (Param_STEREO_MIX, std::make_shared <param::TplEnum> (
      "Spat mix\nSpat sep\nBi-mono", "Stereo phase mix\nStereo mix\nStereo\nS", "", 0, "%s"
   ));

   // Upper end: 0.001 in single precision
   _desc_set.add_glob (Param_AP_DELAY, make_lin_scaled (
      0, double (0.001f),
      "All-pass delay\nAllP delay\nAP delay\nAP dly\nD", "us", "%4.0f", 1000000
   ));

   _desc_set.add_glob (Param_AP_COEF, std::make_shared <param::TplLin> (
      -0.5, 0.5,
      "All-pass coefficient\nAll-pass coef\nAllP coef\nAP coef\nC",
      "",
      0,
      "%+5.2f"
   ));
}



// Not const; the Phaser constructor uses it to set up its parameter states from these descriptors.
ParamDescSet & PhaserDesc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo PhaserDesc::do_get_info () const
{
   return _info;
}



void  PhaserDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   PhaserDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & PhaserDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}

} // namespace phase1
} // namespace pi
} // namespace mfx
