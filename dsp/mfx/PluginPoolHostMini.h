#pragma once

#include "mfx/PluginPoolHostInterface.h"

#include <cstdint>

namespace mfx
{

// The host object a module is built on. It must outlive the module.
class PluginPoolHostMini : public PluginPoolHostInterface
{
protected:
   void do_set_plugin_id (int id) override;
   int do_get_plugin_id () const override;

private:
   int32_t _plugin_id = -1;
};

} // namespace mfx
