#pragma once

#include <cstddef>

namespace velq_test
{

// Counts heap allocations and frees made by the current thread while an
// instance is alive, through replaced global operators new and delete.
// Audio-thread code is run inside one and expected to leave both at zero.
class AllocationCounter
{
public:
   AllocationCounter ();
   // Counts only what is made while gate (context) holds; the gate must not
   // allocate.
   AllocationCounter (bool (*gate) (const void *context), const void *context);
   ~AllocationCounter ();
   AllocationCounter (const AllocationCounter &) = delete;
   AllocationCounter &operator = (const AllocationCounter &) = delete;

   size_t count () const;
   size_t frees () const;

private:
   size_t _start;
   size_t _start_frees;
   bool _was_counting;
   bool (*_was_gate) (const void *);
   const void *_was_context;
};

} // namespace velq_test
