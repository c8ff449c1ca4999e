#pragma once

#include "fstb/def.h"

#if fstb_ARCH_X86
   #include <emmintrin.h>
#endif

namespace fstb
{

// Tags the alignment of a SIMD kernel's buffers: A true means every buffer
// starts on a 16-byte boundary.
template <bool A>
class DataAlign
{
public:
#if fstb_ARCH_X86
   static fstb_FORCEINLINE __m128 load_f32 (const void *ptr)
   {
      return A ? _mm_load_ps (static_cast <const float *> (ptr))
               : _mm_loadu_ps (static_cast <const float *> (ptr));
   }

   static fstb_FORCEINLINE void store_f32 (void *ptr, __m128 val)
   {
      if (A)
      {
         _mm_store_ps (static_cast <float *> (ptr), val);
      }
      else
      {
         _mm_storeu_ps (static_cast <float *> (ptr), val);
      }
   }
#endif
};

} // namespace fstb
