#pragma once

#include "fstb/def.h"

#include <algorithm>
#include <array>

#if fstb_ARCH_X86
   #include <xmmintrin.h>
#endif

namespace fstb
{

template <typename T>
class RcpUintTable
{
public:
   static constexpr int _len = 256;

   static constexpr std::array<T, _len> make ()
   {
      std::array<T, _len> t {};
      for (int i = 1; i < _len; ++ i)
      {
         t [i] = T (1) / T (i);
      }
      return t;
   }

   // Entry 0 is 0
   static constexpr std::array<T, _len> _table = make ();
};

// 1 / x from a constant table for 0 <= x < 256 (0 for x = 0), a division
// elsewhere. Being constant, the table needs no first-use initialisation.
template <typename T>
inline T rcp_uint (int x)
{
   if (x >= 0 && x < RcpUintTable<T>::_len)
   {
      return RcpUintTable<T>::_table [x];
   }
   return T (1) / T (x);
}

// x^n for n >= 0 by square-and-multiply over the bits of n, lowest first:
// the rounding of envelope steps depends on this order.
template <typename T>
inline T pow_uint (T x, int n)
{
   T r = 1;
   while (n > 0)
   {
      if ((n & 1) != 0)
      {
         r *= x;
      }
      x *= x;
      n >>= 1;
   }
   return r;
}

// Smallest multiple of 4 at or above x >= 0: room for whole SIMD vectors
constexpr int round_up_4 (int x)
{
   return (x + 3) & ~3;
}

// Copies len floats between buffers that do not overlap without a library
// call, which costs more than the copy itself for blocks of a few samples.
inline void copy_short (float dst_ptr [], const float src_ptr [], int len)
{
   int            pos = 0;
#if fstb_ARCH_X86
   for ( ; pos + 4 <= len; pos += 4)
   {
      _mm_storeu_ps (dst_ptr + pos, _mm_loadu_ps (src_ptr + pos));
   }
#endif
   for ( ; pos < len; ++pos)
   {
      dst_ptr [pos] = src_ptr [pos];
   }
}

// x kept within [lo, hi] by the processor's min and max instructions. In
// a recurrence the compiler may otherwise turn chained clamps into jumps,
// which mispredict on audio. Equals std::clamp for numbers.
inline float limit_nb (float x, float lo, float hi)
{
#if fstb_ARCH_X86
   return _mm_cvtss_f32 (_mm_max_ss (
      _mm_min_ss (_mm_set_ss (x), _mm_set_ss (hi)), _mm_set_ss (lo)
   ));
#else
   return std::max (std::min (x, hi), lo);
#endif
}

} // namespace fstb
