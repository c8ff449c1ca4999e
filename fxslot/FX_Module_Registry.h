#pragma once

namespace mfx
{
namespace piapi
{
class HostInterface;
class PluginDescInterface;
class PluginInterface;
}
}

// How the slots of one effect-module type (60 .. 87) build their module, on
// a host object that outlives it, and the module's parameter description.
struct FX_Module_Builders
{
   mfx::piapi::PluginInterface *(*module) (mfx::piapi::HostInterface &host) = nullptr;
   mfx::piapi::PluginDescInterface *(*desc) () = nullptr;
};

// The type's builders; both null for a number outside 60 .. 87 and for a
// type whose module is not registered (its slots pass audio through).
FX_Module_Builders FX_get_Module_Builders (int type);

// Replaces the type's builders and returns the previous ones, so that tests
// can run a stand-in module; slots built before keep what they were built
// with. Nothing changes for a number outside 60 .. 87. Not thread-safe.
FX_Module_Builders FX_set_Module_Builders (int type, const FX_Module_Builders &builders);
