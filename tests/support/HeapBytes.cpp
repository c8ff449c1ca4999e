#include "support/HeapBytes.h"

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
// From the sanitizer's run-time library (its header is not always there).
extern "C" size_t __sanitizer_get_current_allocated_bytes ();
#else
#include <malloc.h>
#endif

namespace velq_test
{

size_t heap_bytes_in_use ()
{
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
   return __sanitizer_get_current_allocated_bytes ();
#else
   // Small blocks from the arenas, large ones mapped on their own.
   const struct mallinfo2 info = ::mallinfo2 ();
   return info.uordblks + info.hblkhd;
#endif
}

} // namespace velq_test
