#pragma once

#include "mfx/piapi/ParamCateg.h"

#include <cstdint>

namespace mfx
{
namespace piapi
{

// Payload of an EventType_PARAM event.
class EventParam
{
public:
   ParamCateg categ;
   int32_t note_id;   // Not read by the modules
   int32_t index;     // In the module's parameter list
   float val;         // Normalised, 0 to 1
};

} // namespace piapi
} // namespace mfx
