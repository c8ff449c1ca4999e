/*
 * Defines the parameter indices, speaker types and channel choices of the speaker emulator, with
 * the descriptor object that presents them to the host. The enumerations are shared with the audio
 * class, which sizes its tables from them.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace spkem
{

class SpeakerEmuDesc final
:  public piapi::PluginDescInterface
{
public:
   // Values are the indices under which descriptors are registered. A new entry goes before
   // Param_NBR_ELT, which sizes the set, and needs its own registration in the constructor.
   enum Param
   {
      Param_TYPE = 0,
      Param_MID_LVL,
      Param_MID_FREQ,
      Param_TREBLE_LVL,
      Param_TREBLE_FREQ,
      Param_COMB_LVL,
      Param_CHANNELS,

      Param_NBR_ELT
   };

   // Type_NBR_ELT sizes the stage tables of SpeakerEmu, so a new type also needs its stages there.
   enum Type
   {
      Type_0 = 0,
      Type_1A,
      Type_1B,

      Type_NBR_ELT
   };

   enum Channels
   {
      Channels_ALL = 0,
      Channels_LEFT,
      Channels_RIGHT,

      Channels_NBR_ELT
   };

                  SpeakerEmuDesc ();
                  ~SpeakerEmuDesc () override = default;

   ParamDescSet & use_desc_set ();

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

}; // class SpeakerEmuDesc

} // namespace spkem
} // namespace pi
} // namespace mfx
