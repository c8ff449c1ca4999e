#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velq_test
{

namespace
{

// Every thread of the process: its name and scheduler state, then its stack
// as gdb reads it. Where gdb is missing or may not attach, the list alone.
void print_threads (pid_t pid)
{
   std::fprintf (stderr, "threads of process %d:\n", int (pid));
   const std::filesystem::path tasks = "/proc/" + std::to_string (pid) + "/task";
   std::error_code error;
   for (const auto &task : std::filesystem::directory_iterator (tasks, error))
   {
      std::string name;
      std::string state;
      std::getline (std::ifstream (task.path () / "comm"), name);
      std::ifstream status (task.path () / "status");
      for (std::string line; std::getline (status, line);)
      {
         if (line.rfind ("State:", 0) == 0)
            state = line.substr (6);
      }
      std::fprintf (stderr, "  %s %s %s\n", task.path ().filename ().c_str (), name.c_str (), state.c_str ());
   }
   std::fflush (stderr);
   const std::string gdb = "timeout 60 gdb -batch -nx -q -p " + std::to_string (pid)
                         + " -ex 'set pagination off' -ex 'thread apply all bt' 1>&2 2>/dev/null";
   if (std::system (gdb.c_str ()) != 0)
      std::fprintf (stderr, "(no stacks: gdb is missing or may not attach)\n");
}

} // namespace

Child_Result run_in_child (const std::function <void ()> &work, int max_seconds, int max_megabytes)
{
   const pid_t pid = ::fork ();
   if (pid < 0)
      return Child_Result::failed;
   if (pid == 0)
   {
      // The watcher's debugger is no ancestor of this process.
      ::prctl (PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
      // The sanitizers reserve far more address space than they use.
#if ! defined (__SANITIZE_ADDRESS__)
      // On top of what the program already maps.
      rlim_t mapped = 0;
      if (std::FILE *statm = std::fopen ("/proc/self/statm", "r"))
      {
         unsigned long pages = 0;
         if (std::fscanf (statm, "%lu", &pages) == 1)
            mapped = rlim_t (pages) * rlim_t (::sysconf (_SC_PAGESIZE));
         std::fclose (statm);
      }
      const rlim_t bytes = mapped + rlim_t (max_megabytes) * 1024 * 1024;
      const rlimit limit { bytes, bytes };
      ::setrlimit (RLIMIT_AS, &limit);
#else
      (void) max_megabytes;
#endif
      // An exception must not unwind into the test program's own frames:
      // the child would go on with the rest of the test, and clean up the
      // parent's folders.
      try
      {
         work ();
      }
      catch (...)
      {
         ::_exit (1);
      }
      ::_exit (0);
   }
   // Polled in steps: the limit only ends a hang, it measures nothing.
   for (int step = 0; step < max_seconds * 20; ++step)
   {
      int status = 0;
      if (::waitpid (pid, &status, WNOHANG) == pid)
         return (WIFEXITED (status) && WEXITSTATUS (status) == 0) ? Child_Result::returned : Child_Result::failed;
      ::poll (nullptr, 0, 50);
   }
   std::fprintf (stderr, "HUNG: still running after %d s\n", max_seconds);
   print_threads (pid);
   ::kill (pid, SIGKILL);
   int status = 0;
   ::waitpid (pid, &status, 0);
   return Child_Result::hung;
}

Child_Result run_watched (const std::function <int (std::atomic <uint64_t> &progress)> &work, int stall_seconds,
                          int max_seconds)
{
   void *shared = ::mmap (nullptr, sizeof (std::atomic <uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                          -1, 0);
   if (shared == MAP_FAILED)
      return Child_Result::failed;
   auto *progress = new (shared) std::atomic <uint64_t> (0);
   std::fflush (stdout);
   std::fflush (stderr);
   const pid_t pid = ::fork ();
   if (pid < 0)
   {
      ::munmap (shared, sizeof (*progress));
      return Child_Result::failed;
   }
   if (pid == 0)
   {
      // The watcher's debugger is no ancestor of this process.
      ::prctl (PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
      // Lines in the order they were made, also when the child is killed.
      std::setvbuf (stdout, nullptr, _IOLBF, 0);
      int code = 1;
      try
      {
         code = work (*progress);
      }
      catch (...)
      {
      }
      std::fflush (stdout);
      std::fflush (stderr);
      ::_exit (code);
   }
   using Clock = std::chrono::steady_clock;
   const Clock::time_point start = Clock::now ();
   Clock::time_point moved = start;
   uint64_t seen = 0;
   Child_Result result = Child_Result::hung;
   for (;;)
   {
      int status = 0;
      if (::waitpid (pid, &status, WNOHANG) == pid)
      {
         result = (WIFEXITED (status) && WEXITSTATUS (status) == 0) ? Child_Result::returned : Child_Result::failed;
         break;
      }
      const Clock::time_point now = Clock::now ();
      if (const uint64_t steps = progress->load (); steps != seen)
      {
         seen = steps;
         moved = now;
      }
      const bool stalled = now - moved > std::chrono::seconds (stall_seconds);
      if (stalled || now - start > std::chrono::seconds (max_seconds))
      {
         std::fprintf (stderr, stalled ? "HUNG: no progress for %d s after %llu steps\n"
                                       : "HUNG: still running after %d s (%llu steps)\n",
                       stalled ? stall_seconds : max_seconds, static_cast <unsigned long long> (seen));
         print_threads (pid);
         ::kill (pid, SIGKILL);
         ::waitpid (pid, &status, 0);
         break;
      }
      ::poll (nullptr, 0, 50);
   }
   ::munmap (shared, sizeof (*progress));
   return result;
}

} // namespace velq_test
