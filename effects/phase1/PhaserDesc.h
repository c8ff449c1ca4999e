/*
 * Declares the descriptor that gives the phaser its parameter indices and stereo modes. The
 * descriptor set is filled at construction and read by both the plug-in interface and Phaser. The
 * enumerations are shared with the processing code, so their order is part of the contract between
 * the two.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace phase1
{

class PhaserDesc final
:  public piapi::PluginDescInterface
{
public:
   // The tables of defaults and groups in Phaser.cpp are laid out in this order; a new entry needs
   // a place in both.
   enum Param
   {
      Param_SPEED = 0,
      Param_DEPTH,
      Param_FDBK_LEVEL,
      Param_FDBK_COLOR,
      Param_MIX,
      Param_PHASE_OFFSET,
      Param_PHASE_SET,
      Param_HOLD,
      Param_BPF_FREQ,
      Param_BPF_Q,
      Param_DIRECTION,
      Param_MONO_MIX,
      Param_STEREO_MIX,
      Param_AP_DELAY,
      Param_AP_COEF,

      Param_NBR_ELT
   };

   // Phaser limits the choice it reads to Stereo_NBR_ELT - 1, here 2.
   enum Stereo
   {
      Stereo_SPAT_MIX = 0,
      Stereo_SPAT_SEP,
      Stereo_BI_MONO,

      Stereo_NBR_ELT
   };

                  PhaserDesc ();
                  ~PhaserDesc () override = default;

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

}; // class PhaserDesc

} // namespace phase1
} // namespace pi
} // namespace mfx
