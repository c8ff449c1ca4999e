/*
 * Declares the descriptor that publishes the effect's identity and its pulse width parameter.
 * DistoPwm also keeps one, to initialise its parameter state and to convert normalised values.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace distpwm
{

class DistoPwmDesc final
:  public piapi::PluginDescInterface
{
public:
   enum Param
   {
      Param_PULSE_WIDTH = 0,

      // Must stay last: its value is the parameter count that sizes _desc_set, and the entries
      // above it are the parameter indexes.
      Param_NBR_ELT
   };

                  DistoPwmDesc ();
                  ~DistoPwmDesc () override = default;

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

}; // class DistoPwmDesc

} // namespace distpwm
} // namespace pi
} // namespace mfx
