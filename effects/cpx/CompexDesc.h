#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace cpx
{

// Levels, threshold, makeup gain and knee width are in log2 units of
// amplitude (1 unit = 6.0206 dB).
class CompexDesc final
:  public piapi::PluginDescInterface
{
public:
   enum Param
   {
      Param_RATIO_H = 0,
      Param_RATIO_L,
      Param_THRESH,
      Param_ATTACK,
      Param_RELEASE,
      Param_GAIN,
      Param_KNEE_SHAPE,

      Param_NBR_ELT
   };

                  CompexDesc ();
                  ~CompexDesc () override = default;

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

}; // class CompexDesc

} // namespace cpx
} // namespace pi
} // namespace mfx
