#pragma once

#include <atomic>
#include <chrono>

// What the host's audio thread costs between two points of a script: the
// worst time of one processing call, on the clock and in processor time of
// that thread (which a busy machine's preemption leaves out), and the heap
// allocations and frees made on that thread. They are counted by the host's
// own malloc family and free, which forward to the C library's; a sanitizer
// build keeps its own allocator and counts none. Page faults taken on that
// thread are counted too: a first touch of fresh memory costs processor time
// in the kernel that no allocation counter shows.
struct Host_Audio_Watch
{
   std::atomic<long long> blocks { 0 };
   // Every processing call since the start; never reset.
   std::atomic<long long> blocks_ever { 0 };
   std::atomic<long long> worst_ns { 0 };
   std::atomic<long long> worst_cpu_ns { 0 };
   std::atomic<long long> allocations { 0 };
   std::atomic<long long> frees { 0 };
   std::atomic<long long> page_faults { 0 };
   std::atomic<long long> worst_block_page_faults { 0 };

   // Whether this build can count allocations.
   static bool counts_allocations ();
   // Marks the calling thread as the audio thread.
   static void enter_audio_thread ();
   // Whether the calling thread is the audio thread.
   static bool on_audio_thread ();
   // The allocations made on the audio thread since the program started.
   static long long audio_thread_allocations ();
   // The frees made on the audio thread since the program started.
   static long long audio_thread_frees ();

   void reset ();
   // Around one processing call, on the audio thread.
   struct Scope
   {
      explicit Scope (Host_Audio_Watch &w);
      ~Scope ();
      Host_Audio_Watch &watch;
      std::chrono::steady_clock::time_point start;
      long long cpu_start;
      long long allocations_before;
      long long frees_before;
      long long page_faults_before;
   };
   // Around one processing call where its allocations alone are asked
   // for: no clock or page-fault count is read, which take system calls.
   struct Allocation_Scope
   {
      explicit Allocation_Scope (Host_Audio_Watch &w);
      ~Allocation_Scope ();
      Host_Audio_Watch &watch;
      long long allocations_before;
      long long frees_before;
   };
};
