#pragma once

#include "mfx/dsp/mix/Fpu.h"
#include "mfx/dsp/mix/KernelList.h"

namespace mfx
{
namespace dsp
{
namespace mix
{

// Dispatch table that always holds the scalar kernels. Entries are null
// until setup () has run.
class Generic
{
public:
   // Once per process; later calls return at once.
   static void setup ();
   static void setup_fpu ();

#define mfx_dsp_mix_Generic_ENTRY(name) static decltype (&Fpu::name) name;
   mfx_dsp_mix_KERNEL_LIST (mfx_dsp_mix_Generic_ENTRY)
#undef mfx_dsp_mix_Generic_ENTRY

private:
   class Instance
   {
   public:
      Instance ();
   };

   static Instance & use_instance ();
};

} // namespace mix
} // namespace dsp
} // namespace mfx
