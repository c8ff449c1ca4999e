/*
 * Fills a table of function pointers, first with the entries of Generic, then with aligned SIMD
 * kernels where they exist and the processor supports them.
 */
#include "mfx/dsp/mix/Align.h"

#include "fstb/CpuId.h"
#include "fstb/DataAlign.h"
#include "fstb/def.h"
#include "mfx/dsp/mix/Generic.h"
#include "mfx/dsp/mix/Simd.h"

namespace mfx
{
namespace dsp
{
namespace mix
{

#define mfx_dsp_mix_Align_DEF(name) decltype (&Fpu::name) Align::name = nullptr;
mfx_dsp_mix_KERNEL_LIST (mfx_dsp_mix_Align_DEF)
#undef mfx_dsp_mix_Align_DEF

void Align::setup ()
{
   use_instance ();
}

void Align::setup_unaligned ()
{
   Generic::setup ();
// Copies every entry, so kernels without a SIMD counterpart keep a valid pointer after setup_simd.
#define mfx_dsp_mix_Align_COPY(name) name = Generic::name;
   mfx_dsp_mix_KERNEL_LIST (mfx_dsp_mix_Align_COPY)
#undef mfx_dsp_mix_Align_COPY
}

void Align::force_fpu (bool flag)
{
   // The instance is built before the entries change. Otherwise a first setup () coming later
   // would run the constructor and undo the forced choice.
   const Instance &instance = use_instance ();
   setup_unaligned ();
   if (! flag && instance._simd_flag)
   {
      setup_simd ();
   }
}

void Align::setup_simd ()
{
#if fstb_ARCH_X86
   typedef Simd <fstb::DataAlign <true>, fstb::DataAlign <true> > SimdA;
#define mfx_dsp_mix_Align_SIMD(name) name = &SimdA::name;
   mfx_dsp_mix_KERNEL_LIST_SIMD (mfx_dsp_mix_Align_SIMD)
#undef mfx_dsp_mix_Align_SIMD
#endif
}

// The language's thread-safe local static makes the first set-up run once.
Align::Instance::Instance ()
{
   setup_unaligned ();
#if fstb_ARCH_X86
   const fstb::CpuId cpu;
   // On other architectures the flag keeps its false default.
   _simd_flag = cpu._sse_flag;
#endif
   if (_simd_flag)
   {
      setup_simd ();
   }
}

Align::Instance & Align::use_instance ()
{
   static Instance instance;
   return instance;
}

} // namespace mix
} // namespace dsp
} // namespace mfx
