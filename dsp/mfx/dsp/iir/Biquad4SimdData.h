#pragma once

#include "fstb/Vf32.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace iir
{

// Four biquads, lane i belonging to biquad i. The identity filter with
// empty histories at construction; a0 is not read.
class alignas (16) Biquad4SimdData
{
public:
   // Empties the histories
   void clear_buffers ()
   {
      const fstb::Vf32 zero = { 0, 0, 0, 0 };
      _mem_x [0] = zero;
      _mem_x [1] = zero;
      _mem_y [0] = zero;
      _mem_y [1] = zero;
      _mem_pos   = 0;
   }

   fstb::Vf32 _z_eq_b [3] = { { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } };
   fstb::Vf32 _z_eq_a [3] = { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } };
   fstb::Vf32 _mem_x [2] = { { 0, 0, 0, 0 }, { 0, 0, 0, 0 } };
   fstb::Vf32 _mem_y [2] = { { 0, 0, 0, 0 }, { 0, 0, 0, 0 } };
   // Index of the most recent sample in both histories
   int32_t _mem_pos = 0;
};

} // namespace iir
} // namespace dsp
} // namespace mfx
