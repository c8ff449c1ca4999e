#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace dist2
{

class Disto2xDesc final
:  public piapi::PluginDescInterface
{
public:
   // Parameters of one distortion stage, from the stage's first index
   enum ParamStage
   {
      ParamStage_HPF_PRE = 0,
      ParamStage_BIAS,
      ParamStage_TYPE,
      ParamStage_GAIN,
      ParamStage_LPF_POST,

      ParamStage_NBR_ELT
   };

   static constexpr int _nbr_stages = 2;

   enum Param
   {
      Param_XOVER_FREQ = 0,
      Param_PRE_LPF,
      Param_ATK_GAIN,
      Param_SUS_GAIN,
      Param_S1_BASE,
      Param_S2_BASE    = Param_S1_BASE + ParamStage_NBR_ELT,
      Param_S12_MIX    = Param_S2_BASE + ParamStage_NBR_ELT,
      Param_LB_MIX,
      Param_DENSITY,
      Param_THRESHOLD,

      Param_NBR_ELT
   };

   // The 30 stage types, in the order of DistoStage::Type
   static const char * const
                  _type_list_0;

                  Disto2xDesc ();
                  ~Disto2xDesc () override = default;

   ParamDescSet & use_desc_set ();

   // Index of a parameter of stage 0 or 1
   static int     get_stage_param (int stage, ParamStage param);

protected:
   // piapi::PluginDescInterface
   piapi::PluginInfo
                  do_get_info () const override;
   void           do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const override;
   int            do_get_nbr_param (piapi::ParamCateg categ) const override;
   const piapi::ParamDescInterface &
                  do_get_param_info (piapi::ParamCateg categ, int index) const override;

private:
   // Stage number as shown (1 or 2) and the index of its first parameter
   void           register_stage (int stage_nbr, int base_index);

   ParamDescSet   _desc_set;
   piapi::PluginInfo
                  _info;

}; // class Disto2xDesc

} // namespace dist2
} // namespace pi
} // namespace mfx
