#pragma once

#include "fstb/Vf32.h"
#include "fstb/def.h"

#include <array>
#include <cmath>

#if fstb_ARCH_X86
   #include <xmmintrin.h>
#endif

namespace fstb
{

class ToolsSimd
{
public:
   // Entry i is 4 / i for 1 <= i <= 1024, entry 0 is 4, three zeros follow.
   // SIMD ramps read it instead of dividing by the block length.
   static const std::array<float, 1024 + 4> _inv_table_4;

   // The processor's fast reciprocal and reciprocal-square-root estimates
   // (relative error at most 1.5 * 2^-12), the one place that calls them.
   // They differ between processor vendors: compare results with
   // tolerances, never bit patterns. Without the instructions the exact
   // values are returned.
   static inline float rcp_approx (float x);
   // The estimate refined by one Newton step: e * (2 - x * e)
   static inline float rcp_approx2 (float x);
   static inline float rsqrt_approx (float x);

   static inline Vf32 rcp_approx (Vf32 x);
   static inline Vf32 rcp_approx2 (Vf32 x);
   static inline Vf32 rsqrt_approx (Vf32 x);
};

float ToolsSimd::rcp_approx (float x)
{
#if fstb_ARCH_X86
   return _mm_cvtss_f32 (_mm_rcp_ss (_mm_set_ss (x)));
#else
   return 1.f / x;
#endif
}

float ToolsSimd::rcp_approx2 (float x)
{
   const float e = rcp_approx (x);
   return e * (2.f - x * e);
}

float ToolsSimd::rsqrt_approx (float x)
{
#if fstb_ARCH_X86
   return _mm_cvtss_f32 (_mm_rsqrt_ss (_mm_set_ss (x)));
#else
   return 1.f / std::sqrt (x);
#endif
}

Vf32 ToolsSimd::rcp_approx (Vf32 x)
{
#if fstb_ARCH_X86
   return Vf32 (_mm_rcp_ps (__m128 (x)));
#else
   return 1.f / x;
#endif
}

Vf32 ToolsSimd::rcp_approx2 (Vf32 x)
{
   const Vf32 e = rcp_approx (x);
   return e * (2.f - x * e);
}

Vf32 ToolsSimd::rsqrt_approx (Vf32 x)
{
#if fstb_ARCH_X86
   return Vf32 (_mm_rsqrt_ps (__m128 (x)));
#else
   const Vf32 r = { std::sqrt (x [0]), std::sqrt (x [1]), std::sqrt (x [2]), std::sqrt (x [3]) };
   return 1.f / r;
#endif
}

} // namespace fstb
