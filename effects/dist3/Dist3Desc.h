/*
 * Declares what the effect reports about itself through the piapi::PluginDescInterface overrides,
 * namely its information, its connections and its parameter descriptions, together with the
 * numbering of its parameters and of the choices some of them offer.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace dist3
{

class Dist3Desc final
:  public piapi::PluginDescInterface
{
public:
   // Values run from 0 without gaps, so Param_NBR_ELT, kept last, equals the 14 parameters before
   // it. A parameter inserted in the middle renumbers those after it, so code must use the names,
   // not the numbers.
   enum Param
   {
      Param_HPF_PRE = 0,
      Param_GAIN,
      Param_SRL_PRE,
      Param_CLASS,
      Param_BIAS_S,
      Param_BIAS_D,
      Param_BIAS_LPF,
      Param_BIAS_SRC,
      Param_TYPE,
      Param_SRL_POST,
      Param_PSU_OVRL,
      Param_PSU_LOAD,
      Param_PSU_FREQ,
      Param_LPF_POST,

      Param_NBR_ELT
   };

   enum Class
   {
      Class_A = 0,
      Class_B,

      Class_NBR_ELT
   };

   enum BiasSrc
   {
      BiasSrc_DIRECT = 0,
      BiasSrc_FDBK,

      BiasSrc_NBR_ELT
   };

   // The 29 shaper types, in the order of Shaper::Type
   static const char * const
                  _type_list_0;

                  Dist3Desc ();
                  ~Dist3Desc () override = default;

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

}; // class Dist3Desc

} // namespace dist3
} // namespace pi
} // namespace mfx
