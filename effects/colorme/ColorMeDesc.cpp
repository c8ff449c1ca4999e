/*
 * Declares the parameters of the vowel filter, with their ranges, labels and display formats,
 * along with its identity and its inputs and outputs. The constructor fills the descriptor set
 * once, and the do_get functions then answer from it. ColorMe reads the same set to initialise its
 * state and convert natural values, and both sides use get_vow_param () to find the parameters of
 * a vowel slot.
 */
#include "effects/colorme/ColorMeDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <cassert>
#include <memory>

namespace mfx
{
namespace pi
{
namespace colorme
{

namespace
{

typedef param::TplMapped <param::MapLog> TplLog;

} // namespace



ColorMeDesc::ColorMeDesc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "colorme";
   _info.names     = "Color Me\nColorMe\nColMe";
   _info.tag_list  = { "eq:filter", "vocal" };
   _info.chn_pref  = 0;

   auto           morph_sptr = std::make_shared <param::TplLin> (
      0, 1,
      "Vowel morphing\nMorphing\nMorph\nMor",
      "%",
      0,
      "%5.1f"
   );
   morph_sptr->use_disp_num ().set_preset (param::HelperDispNum::Preset_FLOAT_PERCENT);
   _desc_set.add_glob (Param_MORPH, morph_sptr);

   // A linear gain shown in decibels: 1 is 0 dB, where the peaks vanish, and 100 is +40 dB. The
   // logarithmic mapping needs a minimum above 0.
   auto           reso_sptr = std::make_shared <TplLog> (
      1, 100,
      "Formant resonance\nFormant reso\nReso\nRes",
      "dB",
      param::HelperDispNum::Preset_DB,
      0,
      "%+5.1f"
   );
   _desc_set.add_glob (Param_RESO, reso_sptr);

   // ColorMe divides by this value, so the range must stay clear of 0.
   auto           q_sptr = std::make_shared <TplLog> (
      1, 100,
      "Formant selectivity\nFormant Q\nQ",
      "",
      param::HelperDispNum::Preset_FLOAT_STD,
      0,
      "%5.1f"
   );
   _desc_set.add_glob (Param_Q, q_sptr);

   auto           transp_sptr = std::make_shared <param::TplLin> (
      -12, 12,
      "Formant transpose\nFormant transp\nTranspose\nTransp\nTrn",
      "semitones",
      0,
      "%+5.1f"
   );
   _desc_set.add_glob (Param_TRANSP, transp_sptr);

   // The maximum matches ColorMe::_nbr_formants_max, the number of frequencies per table row.
   auto           nbr_frm_sptr = std::make_shared <param::TplInt> (
      2, 3,
      "Number of formants\nN formants\nFormants\nFrm",
      "",
      0,
      "%.0f"
   );
   _desc_set.add_glob (Param_NBR_FORMANTS, nbr_frm_sptr);

   auto           nbr_vow_sptr = std::make_shared <param::TplInt> (
      2, 4,
      "Number of vowels\nN vowels\nVowels\nVow",
      "",
      0,
      "%.0f"
   );
   _desc_set.add_glob (Param_NBR_VOWELS, nbr_vow_sptr);

   for (int slot = 0; slot < _nbr_vow_slots; ++slot)
   {
      // The position of a label is the value of the parameter and selects the row in
      // ColorMe::_voice_tone_arr. Adding, removing or moving a label requires the same change in
      // each set of the table. Slots count from 0, but the displayed names count from 1.
      auto           type_sptr = std::make_shared <param::TplEnum> (
         "i\n\xC3\xA9\n\xC3\xA8\na\nu\neu\n\xC5\x93\nou\nau\no",
         "Vowel %d type\nV %d type\nV%dT",
         "",
         slot + 1,
         "%s"
      );
      _desc_set.add_glob (get_vow_param (slot, VowParam_TYPE), type_sptr);

      // Same rule as above: the three labels follow the order of the sets in the table.
      auto           set_sptr = std::make_shared <param::TplEnum> (
         "Call\nGD\nG&A",
         "Vowel %d set\nV %d set\nV%dS",
         "",
         slot + 1,
         "%s"
      );
      _desc_set.add_glob (get_vow_param (slot, VowParam_SET), set_sptr);
   }
}



// The set belongs to this object, which therefore has to outlive its users. ColorMe declares its
// descriptor before its parameter state for this reason.
ParamDescSet & ColorMeDesc::use_desc_set ()
{
   return _desc_set;
}



int   ColorMeDesc::get_vow_param (int slot, VowParam param)
{
   assert (slot >= 0 && slot < _nbr_vow_slots);
   assert (param >= 0 && param < VowParam_NBR_ELT);

   // The parameters of one slot are adjacent and the slots follow each other, so the enumeration
   // must reserve _nbr_vow_slots * VowParam_NBR_ELT indices from Param_VOW_LIST.
   return Param_VOW_LIST + slot * VowParam_NBR_ELT + param;
}



piapi::PluginInfo ColorMeDesc::do_get_info () const
{
   return _info;
}



void  ColorMeDesc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   ColorMeDesc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & ColorMeDesc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace colorme
} // namespace pi
} // namespace mfx
