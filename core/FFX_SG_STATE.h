#pragma once

#include <cstdint>

// A master generator's display rings as the editor feed sends them with a
// 510 record: play positions (A), values (B), levels (C), the write index,
// the ring flag and the host's playing flag of the same block.
struct FFX_SG_STATE
{
   float FFX_RUN_A [8] = {};
   float FFX_RUN_B [8] = {};
   float FFX_RUN_C [8] = {};
   int32_t FFX_RUN_D = 0;
   bool FFX_ANIMATED = false;
   bool FFX_HOST_PLAYING = false;
};
