#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace dly1
{

class DelayDesc final
:  public piapi::PluginDescInterface
{
public:
   enum Param
   {
      Param_LVL_IN = 0,
      Param_LVL_DLY,
      Param_TIME_L,
      Param_FDBK_L,
      Param_FILTER_L,
      Param_LINK,
      Param_TIME_R,
      Param_FDBK_R,
      Param_FILTER_R,
      Param_PING_PONG,

      Param_NBR_ELT
   };

                  DelayDesc ();
                  ~DelayDesc () override = default;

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
   // in_flag: the input mix, else the delay mix
   void           init_level (bool in_flag);
   // chn 0: the left descriptor, any other value the right one
   void           init_time (int chn);
   void           init_fdbk (int chn);
   void           init_filter (int chn);

   ParamDescSet   _desc_set;
   piapi::PluginInfo
                  _info;

}; // class DelayDesc

} // namespace dly1
} // namespace pi
} // namespace mfx
