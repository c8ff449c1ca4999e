#pragma once

namespace mfx
{
namespace piapi
{

// Payload of an EventType_RESET event.
class EventReset
{
public:
   bool snap_params;   // Parameters jump to their targets
   bool clear_state;   // The module clears its signal state
};

} // namespace piapi
} // namespace mfx
