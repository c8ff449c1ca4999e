/*
 * Declares the parameter indices, the values of the mode and variant selectors, and the class that
 * owns the matching descriptions.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace moog1
{

class MoogLpfDesc final
:  public piapi::PluginDescInterface
{
public:
   // Indices of the global parameters. Param_NBR_ELT sizes the descriptor set, so it stays last
   // and the values run from 0 without gaps.
   enum Param
   {
      Param_MODE = 0,
      Param_VARIANT,
      Param_CUTOFF,
      Param_RESO,
      Param_GCOMP,
      Param_SC_FM,
      Param_SC_FM_AMP,
      Param_SELF_FM,
      Param_SELF_FM_AMP,
      Param_SELF_FM_FREQ,

      Param_NBR_ELT
   };

   // Also the rank in MoogLpf::_weight_table, which has Mode_NBR_ELT entries.
   enum Mode
   {
      Mode_LP4 = 0,
      Mode_LP2,
      Mode_BP4,
      Mode_BP2,
      Mode_HP4,
      Mode_HP2,
      Mode_N4,
      Mode_N2,
      Mode_N2X,
      Mode_PK,

      Mode_NBR_ELT
   };

   // Also the index of the ladder in the tuple of each channel: a new variant needs its ladder
   // type at the same rank.
   enum Variant
   {
      Variant_STANDARD = 0,
      Variant_QUANTIZE,
      Variant_FLIP,

      Variant_NBR_ELT
   };

                  MoogLpfDesc ();
                  ~MoogLpfDesc () override = default;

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

}; // class MoogLpfDesc

} // namespace moog1
} // namespace pi
} // namespace mfx
