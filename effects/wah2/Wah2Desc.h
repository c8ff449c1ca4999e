/*
 * Declares the parameter and type numbers of an effect together with the descriptor class that
 * serves them; the constructor registers its parameters under these numbers, so the two have to
 * change together.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace wah2
{

class Wah2Desc final
:  public piapi::PluginDescInterface
{
public:
   enum Param
   {
      Param_POS = 0,
      Param_TYPE,

      // Stays last so that it equals the number of parameters, here 2, which the constructor hands
      // to the set.
      Param_NBR_ELT
   };

   enum Type
   {
      Type_GCB95 = 0,
      Type_V847,
      Type_ORIGINAL,
      Type_QUILLET,
      Type_VOCAL,
      Type_EXTREME,

      Type_NBR_ELT
   };

                  Wah2Desc ();
                  ~Wah2Desc () override = default;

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

}; // class Wah2Desc

} // namespace wah2
} // namespace pi
} // namespace mfx
