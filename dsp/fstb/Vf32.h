#pragma once

#include <cstdint>
#include <cstring>

namespace fstb
{

// Four single-precision lanes, one SSE register on x86-64. Arithmetic is
// lane by lane with the compiler's vector operators, in the order written.
typedef float   Vf32 __attribute__ ((vector_size (16)));
// Lane masks for Vf32: all bits set or all clear
typedef int32_t Vs32 __attribute__ ((vector_size (16)));
// Bit patterns of Vf32 lanes
typedef uint32_t Vu32 __attribute__ ((vector_size (16)));

// Lanes of a where the mask is set, of b elsewhere
inline Vf32 select (Vs32 mask, Vf32 a, Vf32 b)
{
   return Vf32 ((mask & Vs32 (a)) | (~mask & Vs32 (b)));
}

// Four floats from or to an address of any alignment
inline Vf32 load_vf32 (const float *ptr)
{
   Vf32 v;
   std::memcpy (&v, ptr, sizeof (v));
   return v;
}

inline void store_vf32 (float *ptr, Vf32 v)
{
   std::memcpy (ptr, &v, sizeof (v));
}

} // namespace fstb
