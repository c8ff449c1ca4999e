/*
 * Declares the phaser's parameter indices and the object that describes them to the host. The enum
 * values serve both as positions in _desc_set and as the indices passed to do_get_param_info, so
 * the constructor and the processing code must agree on them.
 */
#pragma once

#include "effects/common/LfoParamBlock.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace phase2
{

class Phaser2Desc final
:  public piapi::PluginDescInterface
{
public:
   // The LFO block must stay last: its parameters run on from Param_LFO_BASE, and an entry placed
   // after it would collide with them.
   enum Param
   {
      Param_SPEED = 0,
      Param_MIX,
      Param_FDBK_LVL,
      Param_NBR_STAGES,    // Pairs of stages
      Param_FREQ_MIN,
      Param_FREQ_MAX,
      Param_FDBK_SRC,      // Stage number, from 1
      Param_LFO_BASE,

      // Size given to _desc_set; it follows by itself when the LFO block gains a parameter.
      Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
   };

   // LFO speed (0.01 to 100 Hz), phase mix and feedback level, shared with
   // the Zavuv-Uvaz modulation
   static std::shared_ptr <piapi::ParamDescInterface>
                  create_speed_desc ();
   static std::shared_ptr <piapi::ParamDescInterface>
                  create_mix_desc ();
   static std::shared_ptr <piapi::ParamDescInterface>
                  create_fdbk_desc ();

                  Phaser2Desc ();
                  ~Phaser2Desc () override = default;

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

}; // class Phaser2Desc

} // namespace phase2
} // namespace pi
} // namespace mfx
