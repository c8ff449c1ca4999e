/*
 * Describes an effect to its host: the constructor fills an info record and a set of two
 * parameters, and the const queries then answer from these members or with constants, so nothing
 * is registered per call.
 */
#include "effects/wah2/Wah2Desc.h"

#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"

#include <memory>

namespace mfx
{
namespace pi
{
namespace wah2
{

Wah2Desc::Wah2Desc ()
:  _desc_set (Param_NBR_ELT, 0)
,  _info ()
{
   _info.unique_id = "wah2";
   _info.names     = "Wah-wah (CryBaby)";
   _info.tag_list  = { "eq:filter" };
   _info.chn_pref  = 0;

   auto           pos_sptr = std::make_shared <param::Simple> ("Position\nPos");
   pos_sptr->set_flags (1);
   _desc_set.add_glob (Param_POS, pos_sptr);

   // The texts stand in the order of the Type enum, from GCB-95 at 0 to Extreme at 5, so a change
   // to one needs the same change in the other.
   auto           type_sptr = std::make_shared <param::TplEnum> (
      "GCB-95\nV-847\nOriginal\nQuillet\nVocal\nExtreme",
      "Type",
      "",
      0,
      "%s"
   );
   _desc_set.add_glob (Param_TYPE, type_sptr);
}



ParamDescSet & Wah2Desc::use_desc_set ()
{
   return _desc_set;
}



piapi::PluginInfo Wah2Desc::do_get_info () const
{
   return _info;
}



void  Wah2Desc::do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   nbr_i = 1;
   nbr_o = 1;
   nbr_s = 0;
}



int   Wah2Desc::do_get_nbr_param (piapi::ParamCateg categ) const
{
   return _desc_set.get_nbr_param (categ);
}



const piapi::ParamDescInterface & Wah2Desc::do_get_param_info (piapi::ParamCateg categ, int index) const
{
   return _desc_set.use_param (categ, index);
}



} // namespace wah2
} // namespace pi
} // namespace mfx
