/*
 * Stores the plug-in id, which reads -1 until one is set.
 */
#include "mfx/PluginPoolHostMini.h"

namespace mfx
{

void PluginPoolHostMini::do_set_plugin_id (int id)
{
   _plugin_id = id;
}

int PluginPoolHostMini::do_get_plugin_id () const
{
   return _plugin_id;
}

} // namespace mfx
