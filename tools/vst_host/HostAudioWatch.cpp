/*
 * Counts heap calls and page faults and measures time on the audio thread, and gathers the figures
 * in a Host_Audio_Watch. The replaced malloc family adds to two process-wide counters, but only on
 * a thread that has called enter_audio_thread. A scope reads the counters when it is built and
 * adds the differences to its watch when it is destroyed, so both ends must run on that same
 * marked thread.
 */
#include "HostAudioWatch.h"

#include <cerrno>
#include <cstddef>
#include <ctime>

#include <sys/resource.h>

namespace
{

std::atomic<long long> audio_allocations { 0 };
std::atomic<long long> audio_frees { 0 };
thread_local bool audio_thread_here = false;

long long thread_cpu_ns ()
{
   timespec t {};
   clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
   return (long long) t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long thread_page_faults ()
{
   rusage u {};
   getrusage (RUSAGE_THREAD, &u);
   return (long long) u.ru_minflt + (long long) u.ru_majflt;
}

// A failed exchange loads the current value into w, so the loop ends as soon as another thread has
// stored something as large. With worst at 500 and value 800 it stores 800; if 900 gets in first,
// w becomes 900 and stays.
void raise_to (std::atomic<long long> &worst, long long value)
{
   long long w = worst.load ();
   while (value > w && ! worst.compare_exchange_weak (w, value))
   {
   }
}

inline void note_allocation ()
{
   if (audio_thread_here)
      audio_allocations.fetch_add (1, std::memory_order_relaxed);
}

// Freeing null releases nothing, so it is not counted.
inline void note_free (void *p)
{
   if (audio_thread_here && p != nullptr)
      audio_frees.fetch_add (1, std::memory_order_relaxed);
}

} // namespace

#if VELQ_HOST_COUNT_ALLOCATIONS
// The C library's allocator under its own names. Defined here, these
// replace the malloc family for the whole process, the plug-in included,
// as the dynamic linker looks in the program first.
extern "C"
{
void *__libc_malloc (size_t size);
void *__libc_calloc (size_t count, size_t size);
void *__libc_realloc (void *p, size_t size);
void *__libc_memalign (size_t alignment, size_t size);
void __libc_free (void *p);

void *malloc (size_t size)
{
   note_allocation ();
   return __libc_malloc (size);
}

void *calloc (size_t count, size_t size)
{
   note_allocation ();
   return __libc_calloc (count, size);
}

// Counts as one allocation, and as one free too when p is not null, even where the block is
// resized in place or the call fails.
void *realloc (void *p, size_t size)
{
   note_allocation ();
   note_free (p);
   return __libc_realloc (p, size);
}

void free (void *p)
{
   note_free (p);
   __libc_free (p);
}

void *memalign (size_t alignment, size_t size)
{
   note_allocation ();
   return __libc_memalign (alignment, size);
}

void *aligned_alloc (size_t alignment, size_t size)
{
   note_allocation ();
   return __libc_memalign (alignment, size);
}

int posix_memalign (void **out, size_t alignment, size_t size)
{
   // The mask test lets only powers of two through: 16 & 15 is 0, while 24 & 23 is 16 and is
   // refused. A refused call is not counted and leaves *out untouched.
   if (alignment < sizeof (void *) || (alignment & (alignment - 1)) != 0)
      return EINVAL;
   note_allocation ();
   void *p = __libc_memalign (alignment, size);
   if (p == nullptr)
      return ENOMEM;
   *out = p;
   return 0;
}
}
#endif

bool Host_Audio_Watch::counts_allocations ()
{
   return VELQ_HOST_COUNT_ALLOCATIONS != 0;
}

void Host_Audio_Watch::enter_audio_thread ()
{
   audio_thread_here = true;
}

bool Host_Audio_Watch::on_audio_thread ()
{
   return audio_thread_here;
}

long long Host_Audio_Watch::audio_thread_allocations ()
{
   return audio_allocations.load (std::memory_order_relaxed);
}

long long Host_Audio_Watch::audio_thread_frees ()
{
   return audio_frees.load (std::memory_order_relaxed);
}

// Leaves blocks_ever alone. A scope still open across a reset adds its whole difference to the
// fresh totals when it ends.
void Host_Audio_Watch::reset ()
{
   blocks.store (0);
   worst_ns.store (0);
   worst_cpu_ns.store (0);
   allocations.store (0);
   frees.store (0);
   page_faults.store (0);
   worst_block_page_faults.store (0);
}

Host_Audio_Watch::Scope::Scope (Host_Audio_Watch &w)
:  watch (w),
   start (std::chrono::steady_clock::now ()),
   cpu_start (thread_cpu_ns ()),
   allocations_before (audio_thread_allocations ()),
   frees_before (audio_thread_frees ()),
   page_faults_before (thread_page_faults ())
{
}

Host_Audio_Watch::Scope::~Scope ()
{
   raise_to (watch.worst_ns,
             std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now () - start).count ());
   raise_to (watch.worst_cpu_ns, thread_cpu_ns () - cpu_start);
   watch.allocations.fetch_add (audio_thread_allocations () - allocations_before);
   watch.frees.fetch_add (audio_thread_frees () - frees_before);
   // Taken once, so that the total and the worst block are given the same figure.
   const long long faults = thread_page_faults () - page_faults_before;
   watch.page_faults.fetch_add (faults);
   raise_to (watch.worst_block_page_faults, faults);
   watch.blocks.fetch_add (1);
   watch.blocks_ever.fetch_add (1);
}

Host_Audio_Watch::Allocation_Scope::Allocation_Scope (Host_Audio_Watch &w)
:  watch (w),
   allocations_before (audio_thread_allocations ()),
   frees_before (audio_thread_frees ())
{
}

// Leaves the worst times and page-fault figures as they were, but counts the block as Scope does.
Host_Audio_Watch::Allocation_Scope::~Allocation_Scope ()
{
   watch.allocations.fetch_add (audio_thread_allocations () - allocations_before);
   watch.frees.fetch_add (audio_thread_frees () - frees_before);
   watch.blocks.fetch_add (1);
   watch.blocks_ever.fetch_add (1);
}
