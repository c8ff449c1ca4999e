#pragma once

#include <cstdint>

namespace mfx
{
namespace piapi
{

// Modules ignore every other value.
enum EventType : int32_t
{
   EventType_PARAM = 2,
   EventType_RESET = 4
};

} // namespace piapi
} // namespace mfx
