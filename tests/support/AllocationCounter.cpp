/*
 * Replaces the global operators new and delete with ones that pass through two helpers, which
 * raise per-thread tallies while counting is on. A counter object notes the tallies when it is
 * made and reports the difference later, so the tallies need no reset. It also saves the switch
 * and gate it found and puts them back at its end: counters may nest, but must end in reverse
 * order and on the thread that made them.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{

thread_local size_t t_alloc_count = 0;
thread_local size_t t_free_count = 0;
thread_local bool t_counting = false;
thread_local bool (*t_gate) (const void *) = nullptr;
thread_local const void *t_gate_context = nullptr;

// The gate runs inside operator new and delete, so a gate that used them would call itself without
// end.
bool counted ()
{
   return t_counting && (t_gate == nullptr || t_gate (t_gate_context));
}

void *counted_alloc (size_t size, size_t align)
{
   // Counted before the memory is asked for, so a failed allocation counts as well.
   if (counted ())
      ++t_alloc_count;
   // malloc (0) may return null, which would be taken for a failure below, while new must give a
   // real pointer even for no bytes.
   if (size == 0)
      size = 1;
   void *p = nullptr;
   // The plain operators pass 0 and so go to malloc. Memory from either branch may go to
   // std::free, so counted_free needs no alignment.
   if (align > alignof (std::max_align_t))
   {
      if (posix_memalign (&p, align, size) != 0)
         p = nullptr;
   }
   else
      p = std::malloc (size);
   if (p == nullptr)
      throw std::bad_alloc ();
   return p;
}

void counted_free (void *p) noexcept
{
   if (p != nullptr && counted ())
      ++t_free_count;
   std::free (p);
}

} // namespace

void *operator new (size_t size) { return counted_alloc (size, 0); }
void *operator new[] (size_t size) { return counted_alloc (size, 0); }
void *operator new (size_t size, std::align_val_t a) { return counted_alloc (size, size_t (a)); }
void *operator new[] (size_t size, std::align_val_t a) { return counted_alloc (size, size_t (a)); }
void *operator new (size_t size, const std::nothrow_t &) noexcept
{
   try { return counted_alloc (size, 0); } catch (...) { return nullptr; }
}
void *operator new[] (size_t size, const std::nothrow_t &) noexcept
{
   try { return counted_alloc (size, 0); } catch (...) { return nullptr; }
}
void operator delete (void *p) noexcept { counted_free (p); }
void operator delete[] (void *p) noexcept { counted_free (p); }
void operator delete (void *p, size_t) noexcept { counted_free (p); }
void operator delete[] (void *p, size_t) noexcept { counted_free (p); }
void operator delete (void *p, std::align_val_t) noexcept { counted_free (p); }
void operator delete[] (void *p, std::align_val_t) noexcept { counted_free (p); }
void operator delete (void *p, size_t, std::align_val_t) noexcept { counted_free (p); }
void operator delete[] (void *p, size_t, std::align_val_t) noexcept { counted_free (p); }

namespace velq_test
{

AllocationCounter::AllocationCounter ()
:  AllocationCounter (nullptr, nullptr)
{
}

AllocationCounter::AllocationCounter (bool (*gate) (const void *), const void *context)
:  _start (t_alloc_count)
,  _start_frees (t_free_count)
,  _was_counting (t_counting)
,  _was_gate (t_gate)
,  _was_context (t_gate_context)
{
   // An inner counter's gate replaces the outer one. What it lets through also shows in the outer
   // count, as both read the same tally.
   t_gate = gate;
   t_gate_context = context;
   t_counting = true;
}

AllocationCounter::~AllocationCounter ()
{
   t_counting = _was_counting;
   t_gate = _was_gate;
   t_gate_context = _was_context;
}

size_t AllocationCounter::count () const
{
   return t_alloc_count - _start;
}

size_t AllocationCounter::frees () const
{
   return t_free_count - _start_frees;
}

} // namespace velq_test
