/*
 * Forwards the public queries on a module's description to the virtual methods that a concrete
 * module implements.
 */
#include "mfx/piapi/PluginDescInterface.h"

namespace mfx
{
namespace piapi
{

PluginInfo PluginDescInterface::get_info () const
{
   return do_get_info ();
}

void PluginDescInterface::get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const
{
   do_get_nbr_io (nbr_i, nbr_o, nbr_s);
}

int PluginDescInterface::get_nbr_param (ParamCateg categ) const
{
   return do_get_nbr_param (categ);
}

// Passes on the implementation's reference without a copy or an index check.
const ParamDescInterface & PluginDescInterface::get_param_info (ParamCateg categ, int index) const
{
   return do_get_param_info (categ, index);
}

} // namespace piapi
} // namespace mfx
