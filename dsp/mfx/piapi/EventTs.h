#pragma once

#include "mfx/piapi/EventParam.h"
#include "mfx/piapi/EventReset.h"
#include "mfx/piapi/EventType.h"

#include <cstdint>

namespace mfx
{
namespace piapi
{

// One time-stamped event. The payload that counts depends on the type.
class EventTs
{
public:
   union Payload
   {
      EventParam param;
      EventReset reset;
   };

   int32_t timestamp = 0;   // Sample offset in the block
   EventType type = EventType_PARAM;
   Payload evt {};
};

} // namespace piapi
} // namespace mfx
