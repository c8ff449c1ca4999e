/*
 * Holds the parameter and waveform indices of the tremolo, and the descriptor object built on
 * them. Tremolo uses the same indices to read its state and to choose a waveform.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace trem1
{

class TremoloDesc final
:  public piapi::PluginDescInterface
{
public:
   // Each index must have a descriptor registered in the constructor. Param_NBR_ELT gives the size
   // of the set and stays last.
   enum Param
   {
      Param_SPEED = 0,
      Param_AMOUNT,
      Param_WAVEFORM,
      Param_GSAT,
      Param_BIAS,

      Param_NBR_ELT
   };

   // Order is shared with the display names. Waveform_NBR_ELT also serves as the upper bound when
   // Tremolo checks the value.
   enum Waveform
   {
      Waveform_SINE = 0,
      Waveform_SQUARE,
      Waveform_TRIANGLE,
      Waveform_SAW_UP,
      Waveform_SAW_DOWN,

      Waveform_NBR_ELT
   };

                  TremoloDesc ();
                  ~TremoloDesc () override = default;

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

}; // class TremoloDesc

} // namespace trem1
} // namespace pi
} // namespace mfx
