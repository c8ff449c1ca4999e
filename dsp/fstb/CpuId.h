#pragma once

namespace fstb
{

// Processor features, read with the CPUID instruction at construction.
// Every flag is false on other architectures.
class CpuId
{
public:
   CpuId ();

   bool _mmx_flag   = false;
   bool _sse_flag   = false;
   bool _sse2_flag  = false;
   bool _sse3_flag  = false;
   bool _ssse3_flag = false;
   bool _sse41_flag = false;
   bool _sse42_flag = false;
   bool _avx_flag   = false;
   bool _avx2_flag  = false;
};

} // namespace fstb
