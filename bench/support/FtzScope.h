#pragma once

#include <xmmintrin.h>

namespace velq_bench
{

// Sets or clears flush-to-zero and denormals-are-zero for its lifetime,
// as a host's audio block may; the previous control word comes back at
// the end.
class FtzScope
{
public:
   explicit FtzScope (bool flag)
   :  _csr (_mm_getcsr ())
   {
      const unsigned int ftz_daz = 0x8040;
      _mm_setcsr (flag ? (_csr | ftz_daz) : (_csr & ~ftz_daz));
   }
   ~FtzScope () { _mm_setcsr (_csr); }
   FtzScope (const FtzScope &other) = delete;
   FtzScope & operator = (const FtzScope &other) = delete;

private:
   unsigned int _csr;
};

} // namespace velq_bench
