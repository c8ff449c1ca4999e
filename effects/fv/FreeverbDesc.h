/*
 * Gives the reverb's parameters their indices and declares the object that describes them, with
 * the Param values serving as places in the set that the constructor fills.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace fv
{

class FreeverbDesc final
:  public piapi::PluginDescInterface
{
public:
   enum Param
   {
      Param_REFLECT = 0,
      Param_DAMP,
      Param_LVL_WET,
      Param_LVL_DRY,
      Param_WIDTH,
      Param_MODE,
      Param_LOW_CUT,
      Param_HIGH_CUT,

      // Sizes _desc_set, so a new parameter goes above this line and also needs its description in
      // the constructor.
      Param_NBR_ELT
   };

   enum Mode
   {
      Mode_NORMAL = 0,
      Mode_FREEZE,

      Mode_NBR_ELT
   };

                  FreeverbDesc ();
                  ~FreeverbDesc () override = default;

   // The set belongs to this object, so the reference must not outlive it.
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

}; // class FreeverbDesc

} // namespace fv
} // namespace pi
} // namespace mfx
