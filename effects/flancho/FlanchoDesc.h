/*
 * Declares the flanger/chorus descriptor, which owns its parameter set and plug-in information and
 * hands them out through the PluginDescInterface overrides.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace flancho
{

class FlanchoDesc final
:  public piapi::PluginDescInterface
{
public:
   // Indices of the global parameters in _desc_set. They run without gaps from 0, so that
   // Param_NBR_ELT is their count and sizes the set; a new entry goes before it and needs its own
   // add_glob call.
   enum Param
   {
      Param_SPEED = 0,
      Param_DEPTH,
      Param_DELAY,
      Param_FDBK,
      Param_WF_TYPE,
      Param_WF_SHAPE,
      Param_NBR_VOICES,
      Param_PHASE_SET,
      Param_MIX,
      Param_NEGATIVE,
      Param_OVRSPL,

      Param_NBR_ELT
   };

                  FlanchoDesc ();
                  ~FlanchoDesc () override = default;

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

}; // class FlanchoDesc

} // namespace flancho
} // namespace pi
} // namespace mfx
