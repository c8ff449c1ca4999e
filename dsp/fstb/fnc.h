#pragma once

#include <array>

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

} // namespace fstb
