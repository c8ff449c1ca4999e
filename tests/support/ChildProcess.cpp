#include "support/ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velq_test
{

Child_Result run_in_child (const std::function <void ()> &work, int max_seconds, int max_megabytes)
{
   const pid_t pid = ::fork ();
   if (pid < 0)
      return Child_Result::failed;
   if (pid == 0)
   {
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
      // An exception (a refused allocation) must not unwind into the test
      // program's copy, which would run the remaining tests in the child.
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
   ::kill (pid, SIGKILL);
   int status = 0;
   ::waitpid (pid, &status, 0);
   return Child_Result::hung;
}

} // namespace velq_test
