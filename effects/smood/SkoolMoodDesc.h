/*
 * Declares the parameter numbering and the descriptor object through which the host learns the
 * parameters, the port counts and the identity of the effect. The object owns both the descriptor
 * set and the information it serves.
 */
#pragma once

#include "effects/common/LfoParamBlock.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace smood
{

class SkoolMoodDesc final
:  public piapi::PluginDescInterface
{
public:
   enum Param
   {
      Param_SPEED = 0,
      Param_WIDTH,
      Param_DEPTH,
      Param_MIX,
      Param_FDBK,
      Param_STEREO_DIFF,   // LFO periods
      Param_XMIX,
      Param_PAN,
      Param_LFO_BASE,

      // The eight parameters above give Param_LFO_BASE the value 8. The LFO parameters are a block
      // at the end, so a new parameter inserted before it shifts them all.
      Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
   };

                  SkoolMoodDesc ();
                  ~SkoolMoodDesc () override = default;

   // Returns the owned set by reference, so the result is valid only as long as this object.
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

}; // class SkoolMoodDesc

} // namespace smood
} // namespace pi
} // namespace mfx
