/*
 * Declares the two parameter indices of the pitch shifter and the object that describes them to
 * the host.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace psh1
{

class PitchShift1Desc final
:  public piapi::PluginDescInterface
{
public:
   // PitchShift1's constructor loops from 0 to Param_NBR_ELT to observe each parameter, so a new
   // entry placed before Param_NBR_ELT is picked up there without further change.
   enum Param
   {
      Param_PITCH = 0,  // Octaves
      Param_WIN_DUR,    // s

      Param_NBR_ELT
   };

                  PitchShift1Desc ();
                  ~PitchShift1Desc () override = default;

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

}; // class PitchShift1Desc

} // namespace psh1
} // namespace pi
} // namespace mfx
