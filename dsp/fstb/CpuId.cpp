/*
 * Fills the feature flags from CPUID leaves 1 and 7, each read only when leaf 0 reports it as
 * available; flags that are not reached keep their false defaults.
 */
#include "fstb/CpuId.h"

#include "fstb/def.h"

#if fstb_ARCH_X86
   #include <cpuid.h>
#endif

namespace fstb
{

CpuId::CpuId ()
{
#if fstb_ARCH_X86
   unsigned int eax = 0;
   unsigned int ebx = 0;
   unsigned int ecx = 0;
   unsigned int edx = 0;

   __cpuid (0, eax, ebx, ecx, edx);
   const unsigned int max_std = eax;

   if (max_std >= 1)
   {
      __cpuid (1, eax, ebx, ecx, edx);
      _mmx_flag   = ((edx >> 23) & 1) != 0;
      _sse_flag   = ((edx >> 25) & 1) != 0;
      _sse2_flag  = ((edx >> 26) & 1) != 0;
      _sse3_flag  = ((ecx >>  0) & 1) != 0;
      _ssse3_flag = ((ecx >>  9) & 1) != 0;
      _sse41_flag = ((ecx >> 19) & 1) != 0;
      _sse42_flag = ((ecx >> 20) & 1) != 0;
      _avx_flag   = ((ecx >> 28) & 1) != 0;
   }

   if (max_std >= 7)
   {
      // Leaf 7 is divided into subleaves selected by ecx, so subleaf 0 is requested explicitly.
      __cpuid_count (7, 0, eax, ebx, ecx, edx);
      _avx2_flag  = ((ebx >>  5) & 1) != 0;
   }
#endif
}

} // namespace fstb
