/*
 * Declares the parameter layout of the noise gate and the object that describes it to the host.
 * Indices are flat: the global level first, then one group per notch, each holding the NotchParam
 * offsets in order. get_param_index () turns a notch and an offset into such an index, so callers
 * need not know the group size.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace tssl
{

class NoiseTessalineDesc final
:  public piapi::PluginDescInterface
{
public:
   static constexpr int _nbr_notches = 8;

   enum Param
   {
      Param_LVL_GLOB = 0,
      Param_NOTCH_BASE,    // Three parameters per notch, notch 0 first

      // The 3 must equal NotchParam_NBR_ELT, which is declared further down; adding a notch
      // parameter means changing both. The total is 1 + 8 * 3 = 25.
      Param_NBR_ELT = Param_NOTCH_BASE + _nbr_notches * 3
   };

   // Offsets within one notch's group, not parameter indices by themselves.
   enum NotchParam
   {
      NotchParam_FREQ = 0,
      NotchParam_Q,
      NotchParam_LVL,

      NotchParam_NBR_ELT
   };

                  NoiseTessalineDesc ();
                  ~NoiseTessalineDesc () override = default;

   ParamDescSet & use_desc_set ();

   static int     get_param_index (int notch, NotchParam param);

protected:
   // piapi::PluginDescInterface
   piapi::PluginInfo
                  do_get_info () const override;
   void           do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const override;
   int            do_get_nbr_param (piapi::ParamCateg categ) const override;
   const piapi::ParamDescInterface &
                  do_get_param_info (piapi::ParamCateg categ, int index) const override;

private:
   void           add_notch (int k);

   ParamDescSet   _desc_set;
   piapi::PluginInfo
                  _info;

}; // class NoiseTessalineDesc

} // namespace tssl
} // namespace pi
} // namespace mfx
