/*
 * Declares the descriptor of the tone stage, which owns the parameter set that DistTone reads and
 * the plug-in information given out by value.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace dtone1
{

class DistToneDesc final
:  public piapi::PluginDescInterface
{
public:
   // These values index the descriptor set and the states in DistTone, which loops from 0 to
   // Param_NBR_ELT - 1, so they must stay contiguous from 0.
   enum Param
   {
      Param_TONE = 0,
      Param_MID,
      Param_FREQ,

      Param_NBR_ELT
   };

                  DistToneDesc ();
                  ~DistToneDesc () override = default;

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
   // Handed out by reference, so it must outlive its users.
   ParamDescSet   _desc_set;
   piapi::PluginInfo
                  _info;

}; // class DistToneDesc

} // namespace dtone1
} // namespace pi
} // namespace mfx
