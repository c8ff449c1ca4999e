#pragma once

namespace mfx
{
namespace piapi
{

// The host as a module sees it. Modules only keep a reference to it.
class HostInterface
{
public:
   virtual ~HostInterface () = default;
};

} // namespace piapi
} // namespace mfx
