/*
 * Adds a plug-in id, set and read through the host object, to the general host interface.
 */
#pragma once

#include "mfx/piapi/HostInterface.h"

namespace mfx
{

class PluginPoolHostInterface : public piapi::HostInterface
{
public:
   void set_plugin_id (int id);
   int get_plugin_id () const;

protected:
   virtual void do_set_plugin_id (int id) = 0;
   virtual int do_get_plugin_id () const = 0;
};

} // namespace mfx
