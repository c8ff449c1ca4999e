#pragma once

// Basic definitions shared by the whole DSP library.

#if defined (__x86_64__) || defined (_M_X64) || defined (__i386__) || defined (_M_IX86)
   #define fstb_ARCH_X86 1
#else
   #define fstb_ARCH_X86 0
#endif

#if defined (__GNUC__) || defined (__clang__)
   #define fstb_FORCEINLINE inline __attribute__ ((always_inline))
#else
   #define fstb_FORCEINLINE inline
#endif

namespace fstb
{

constexpr double PI    = 3.1415926535897932384626433832795;
constexpr double LN2   = 0.69314718055994530941723212145818;

} // namespace fstb
