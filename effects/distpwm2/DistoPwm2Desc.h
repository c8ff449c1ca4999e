/*
 * Holds the fixed description of the PWM distortion, from which a host can ask its identity, its
 * input and output counts and its parameters. The constructor fills both data members and the
 * query methods read them.
 */
#pragma once

#include "effects/distpwm2/Param.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace distpwm2
{

class DistoPwm2Desc final
:  public piapi::PluginDescInterface
{
public:
                  DistoPwm2Desc ();
                  ~DistoPwm2Desc () override = default;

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
   // Adds one oscillator's type, level and frequency at base, base + 1 and base + 2.
   void           init_osc (Param base, const std::string &name_l, const std::string &name_m, const std::string &name_s);

   ParamDescSet   _desc_set;
   piapi::PluginInfo
                  _info;

}; // class DistoPwm2Desc

} // namespace distpwm2
} // namespace pi
} // namespace mfx
