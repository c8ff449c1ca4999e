/*
 * Forwards the plug-in id accessors to the protected virtual functions.
 */
#include "mfx/PluginPoolHostInterface.h"

namespace mfx
{

void PluginPoolHostInterface::set_plugin_id (int id)
{
   do_set_plugin_id (id);
}

int PluginPoolHostInterface::get_plugin_id () const
{
   return do_get_plugin_id ();
}

} // namespace mfx
