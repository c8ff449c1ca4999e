#pragma once

#include "mfx/piapi/EventTs.h"

#include <cstdint>

namespace mfx
{
namespace piapi
{

// Everything a module needs to process one block. Filled by the host.
class ProcInfo
{
public:
   // Output channels, pin 0 first, then the next pin
   float * const * dst_arr = nullptr;
   void *reserved_ptr_0 = nullptr;
   // Input channels, pin 0 first (then the side-chain pin, if any)
   const float * const * src_arr = nullptr;
   void *reserved_ptr_1 = nullptr;
   int32_t nbr_chn_in = 0;    // Channels per input pin
   int32_t reserved_int_0 = -1;
   int32_t nbr_chn_out = 0;   // Channels per output pin
   int32_t reserved_int_1 = -1;
   int32_t reserved_int_2 = 0;
   int32_t nbr_spl = 0;       // 1 to the maximum block length of the last reset
   // Sorted by ascending timestamp
   const EventTs * const * evt_arr = nullptr;
   int32_t nbr_evt = 0;
};

} // namespace piapi
} // namespace mfx
