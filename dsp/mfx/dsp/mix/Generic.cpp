#include "mfx/dsp/mix/Generic.h"

namespace mfx
{
namespace dsp
{
namespace mix
{

#define mfx_dsp_mix_Generic_DEF(name) decltype (&Fpu::name) Generic::name = nullptr;
mfx_dsp_mix_KERNEL_LIST (mfx_dsp_mix_Generic_DEF)
#undef mfx_dsp_mix_Generic_DEF

void Generic::setup ()
{
   use_instance ();
}

void Generic::setup_fpu ()
{
#define mfx_dsp_mix_Generic_SET(name) name = &Fpu::name;
   mfx_dsp_mix_KERNEL_LIST (mfx_dsp_mix_Generic_SET)
#undef mfx_dsp_mix_Generic_SET
}

// The language's thread-safe local static makes the first set-up run once.
Generic::Instance::Instance ()
{
   setup_fpu ();
}

Generic::Instance & Generic::use_instance ()
{
   static Instance instance;
   return instance;
}

} // namespace mix
} // namespace dsp
} // namespace mfx
