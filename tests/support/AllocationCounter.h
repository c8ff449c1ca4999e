#pragma once

#include <cstddef>

namespace velq_test
{

// Counts heap allocations made by the current thread while an instance is
// alive, through a replaced global operator new. Audio-thread code is run
// inside one and expected to leave the count at zero.
class AllocationCounter
{
public:
   AllocationCounter ();
   ~AllocationCounter ();
   AllocationCounter (const AllocationCounter &) = delete;
   AllocationCounter &operator = (const AllocationCounter &) = delete;

   size_t count () const;

private:
   size_t _start;
   bool _was_counting;
};

} // namespace velq_test
