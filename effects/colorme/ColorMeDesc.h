/*
 * Lays out the parameters of a plug-in as one flat list: six single entries, then a type and a set
 * for each vowel slot. The piapi overrides present this list to the host side, while use_desc_set
 * () gives direct access to the descriptor set by reference. Changing the slot count moves the
 * total but not the first six indices.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace colorme
{

class ColorMeDesc final
:  public piapi::PluginDescInterface
{
public:
   static constexpr int _nbr_vow_slots = 4;
   static constexpr int _nbr_vowels    = 10;
   static constexpr int _nbr_sets      = 3;

   enum Param
   {
      Param_MORPH = 0,
      Param_RESO,
      Param_Q,
      Param_TRANSP,
      Param_NBR_FORMANTS,
      Param_NBR_VOWELS,
      Param_VOW_LIST,      // Type and set of each vowel slot

      // The slot entries start at index 6, so 4 slots of 2 entries bring the total to 14. The
      // factor 2 must stay equal to VowParam_NBR_ELT.
      Param_NBR_ELT = Param_VOW_LIST + _nbr_vow_slots * 2
   };

   enum VowParam
   {
      VowParam_TYPE = 0,
      VowParam_SET,

      VowParam_NBR_ELT
   };

                  ColorMeDesc ();
                  ~ColorMeDesc () override = default;

   ParamDescSet & use_desc_set ();

   static int     get_vow_param (int slot, VowParam param);

protected:
   // piapi::PluginDescInterface
   piapi::PluginInfo
                  do_get_info () const override;
   void           do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const override;
   int            do_get_nbr_param (piapi::ParamCateg categ) const override;
   const piapi::ParamDescInterface &
                  do_get_param_info (piapi::ParamCateg categ, int index) const override;

private:
   ParamDescSet   _desc_set;
   piapi::PluginInfo
                  _info;

}; // class ColorMeDesc

} // namespace colorme
} // namespace pi
} // namespace mfx
