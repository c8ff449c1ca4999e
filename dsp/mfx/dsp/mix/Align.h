#pragma once

#include "mfx/dsp/mix/Fpu.h"
#include "mfx/dsp/mix/KernelList.h"

namespace mfx
{
namespace dsp
{
namespace mix
{

// Dispatch table of the block kernels: the scalar kernels, with the SIMD
// ones in their place when the processor has SSE. Buffers passed to a SIMD
// entry must start on a 16-byte boundary. Entries are null until setup ().
class Align
{
public:
   // Once per process; later calls return at once.
   static void setup ();
   static void setup_unaligned ();

   // Test switch: true puts the scalar kernels in every entry, false
   // restores the choice made from the processor.
   static void force_fpu (bool flag);

#define mfx_dsp_mix_Align_ENTRY(name) static decltype (&Fpu::name) name;
   mfx_dsp_mix_KERNEL_LIST (mfx_dsp_mix_Align_ENTRY)
#undef mfx_dsp_mix_Align_ENTRY

private:
   class Instance
   {
   public:
      Instance ();
      bool _simd_flag = false;
   };

   static Instance & use_instance ();
   static void setup_simd ();
};

} // namespace mix
} // namespace dsp
} // namespace mfx
