/*
 * Declares the parameter layout of the harmonic tremolo and the object that describes it to the
 * host. The enumerators are indices into the descriptor set, so the processor and the descriptor
 * have to use the same ones. The LFO parameters form a contiguous block after the tremolo's own,
 * and the total follows from the size of that block.
 */
#pragma once

#include "effects/common/LfoParamBlock.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace tremh
{

class HarmTremDesc final
:  public piapi::PluginDescInterface
{
public:
   enum Param
   {
      Param_SPEED = 0,
      Param_AMOUNT,
      Param_BASS,
      Param_TREBLE,
      Param_CUTOFF,
      Param_GSAT,
      Param_BIAS,
      Param_TONE,
      Param_STEREO,
      // First index of the LFO block. It has to stay after the tremolo's own parameters, because
      // the total below is counted from here.
      Param_LFO_BASE,

      Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
   };

   typedef param::TplMapped <param::MapPiecewiseLinLog> TplPll;

   // Speed (0.5 to 50 Hz) and amount (0 to 10) of a tremolo, also used by
   // the plain tremolo
   static std::shared_ptr <TplPll>
                  create_speed_desc ();
   static std::shared_ptr <TplPll>
                  create_amount_desc ();

                  HarmTremDesc ();
                  ~HarmTremDesc () override = default;

   // Gives access to the set itself, not a copy, so the reference is valid as long as this object
   // lives.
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

}; // class HarmTremDesc

} // namespace tremh
} // namespace pi
} // namespace mfx
