/*
 * Runs a program as a child process and collects its output, exit status and peak memory. The
 * argument and environment arrays are built before the fork, because the child may not allocate
 * between fork and exec. The parent then reads both output streams in one poll loop until they end
 * or the time is up, and reaps the child last. The memory limit is a data-size limit, or options
 * for the address sanitizer where that is built in.
 */
#include "support/ProgramRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace velq_test
{

namespace
{

// The environment the child gets: this one, with the sanitizer's allocator
// limit where the sanitizer is built in. A data-size limit would refuse the
// terabytes of address space that it reserves.
std::vector<std::string> child_environment (long max_megabytes)
{
   std::vector<std::string> env;
   bool have_options = false;
   for (char **e = environ; *e != nullptr; ++e)
   {
      std::string entry (*e);
#if defined(__SANITIZE_ADDRESS__)
      if (max_megabytes > 0 && entry.rfind ("ASAN_OPTIONS=", 0) == 0)
      {
         // Added at the end, since the sanitizer lets a later option override an earlier one. With
         // a limit of 512, "ASAN_OPTIONS=x=1" becomes
         // "ASAN_OPTIONS=x=1:max_allocation_size_mb=512:malloc_limit_mb=512".
         entry += ":max_allocation_size_mb=" + std::to_string (max_megabytes)
                  + ":malloc_limit_mb=" + std::to_string (max_megabytes);
         have_options = true;
      }
#endif
      env.push_back (entry);
   }
#if defined(__SANITIZE_ADDRESS__)
   if (max_megabytes > 0 && ! have_options)
      env.push_back ("ASAN_OPTIONS=max_allocation_size_mb=" + std::to_string (max_megabytes)
                     + ":malloc_limit_mb=" + std::to_string (max_megabytes));
#else
   (void) have_options;
   (void) max_megabytes;
#endif
   return env;
}

// In the child, between fork and exec: only calls safe there.
[[noreturn]] void exec_child (const char *program, char *const *argv, char *const *envp, const char *folder,
                              int out_fd, int err_fd, long max_megabytes)
{
   ::dup2 (out_fd, STDOUT_FILENO);
   ::dup2 (err_fd, STDERR_FILENO);
   // A program that reads its standard input meets the end at once instead of waiting on a
   // terminal.
   const int null_in = ::open ("/dev/null", O_RDONLY);
   if (null_in >= 0)
      ::dup2 (null_in, STDIN_FILENO);
   // The caller sees 126 when the folder cannot be entered and 127 when execve fails, both as
   // ordinary exit codes.
   if (::chdir (folder) != 0)
      ::_exit (126);
   // As from a shell: a file-size limit signals the program unless it says
   // otherwise, and a stop signal reaches it, whatever this program blocks
   // or ignores.
   ::signal (SIGXFSZ, SIG_DFL);
   for (const int sig : { SIGINT, SIGTERM, SIGHUP })
      ::signal (sig, SIG_DFL);
   // Blocked signals stay blocked across execve, so the mask is emptied too.
   sigset_t none;
   sigemptyset (&none);
   ::sigprocmask (SIG_SETMASK, &none, nullptr);
#if !defined(__SANITIZE_ADDRESS__)
   if (max_megabytes > 0)
   {
      // The shift turns megabytes into bytes: 256 becomes 268435456.
      const rlimit limit { rlim_t (max_megabytes) << 20, rlim_t (max_megabytes) << 20 };
      ::setrlimit (RLIMIT_DATA, &limit);
   }
#else
   (void) max_megabytes;
#endif
   ::execve (program, argv, envp);
   ::_exit (127);
}

} // namespace

Program_Result run_program (const std::string &program, const std::vector<std::string> &args,
                            const std::string &folder, int max_seconds, long max_megabytes)
{
   Program_Options options;
   options.max_seconds = max_seconds;
   options.max_megabytes = max_megabytes;
   return run_program (program, args, folder, options);
}

Program_Result run_program (const std::string &program, const std::vector<std::string> &args,
                            const std::string &folder, const Program_Options &options)
{
   const int max_seconds = options.max_seconds;
   const long max_megabytes = options.max_megabytes;
   Program_Result result;
   int out_pipe [2];
   int err_pipe [2];
   // Close-on-exec shuts these descriptors in the started program; the copies dup2 makes do not
   // inherit the flag and stay open.
   if (::pipe2 (out_pipe, O_CLOEXEC) != 0)
      return result;
   // openpty puts the side to read from in [0] and the program's side in [1], as a pipe does, so
   // the code below treats both alike. It takes no close-on-exec flag, hence the fcntl calls.
   const int made = options.error_on_terminal ? ::openpty (&err_pipe [0], &err_pipe [1], nullptr, nullptr, nullptr)
                                              : ::pipe2 (err_pipe, O_CLOEXEC);
   if (made != 0)
   {
      ::close (out_pipe [0]);
      ::close (out_pipe [1]);
      return result;
   }
   if (options.error_on_terminal)
   {
      ::fcntl (err_pipe [0], F_SETFD, FD_CLOEXEC);
      ::fcntl (err_pipe [1], F_SETFD, FD_CLOEXEC);
   }
   // argv and envp only point into program, args and env, which must stay unchanged until the
   // fork.
   std::vector<char *> argv;
   argv.push_back (const_cast<char *> (program.c_str ()));
   for (const auto &a : args)
      argv.push_back (const_cast<char *> (a.c_str ()));
   argv.push_back (nullptr);
   const std::vector<std::string> env = child_environment (max_megabytes);
   std::vector<char *> envp;
   for (const auto &e : env)
      envp.push_back (const_cast<char *> (e.c_str ()));
   envp.push_back (nullptr);

   const pid_t pid = ::fork ();
   // exec_child does not return, so what follows is the parent's. It must close its write ends, or
   // the streams would never end and the loop would run to its deadline.
   if (pid == 0)
      exec_child (program.c_str (), argv.data (), envp.data (), folder.c_str (), out_pipe [1], err_pipe [1], max_megabytes);
   ::close (out_pipe [1]);
   ::close (err_pipe [1]);
   // Called before the deadline is set, so its time does not count against max_seconds. Nothing is
   // read meanwhile: a program that fills the pipe blocks until this returns.
   if (pid > 0 && options.while_running)
      options.while_running (int (pid));

   const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (max_seconds);
   pollfd fds [2] = { { out_pipe [0], POLLIN, 0 }, { err_pipe [0], POLLIN, 0 } };
   std::string *into [2] = { &result.out, &result.err };
   int open_streams = 2;
   // Ends when both streams are closed, not when the child exits: a descendant that still holds
   // one keeps the loop going until the deadline.
   while (pid > 0 && open_streams > 0)
   {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now ());
      if (left.count () <= 0)
      {
         ::kill (pid, SIGKILL);
         result.killed = true;
         break;
      }
      if (::poll (fds, 2, int (left.count ())) < 0 && errno != EINTR)
         break;
      for (int i = 0; i < 2; ++i)
      {
         // poll skips negative descriptors, so a finished stream keeps its slot as -1. Hang-ups
         // and errors are reported unasked, so whatever poll reports leads to a read, which tells
         // data from the end.
         if (fds [i].fd < 0 || fds [i].revents == 0)
            continue;
         char buffer [4096];
         const ssize_t n = ::read (fds [i].fd, buffer, sizeof buffer);
         if (n > 0)
            into [i]->append (buffer, size_t (n));
         // A terminal whose other side was closed reports an error, not
         // the end.
         else if (n == 0 || errno != EINTR)
         {
            ::close (fds [i].fd);
            fds [i].fd = -1;
            --open_streams;
         }
      }
   }
   // Streams still open after the deadline or a poll error are closed here.
   for (auto &f : fds)
      if (f.fd >= 0)
         ::close (f.fd);
   if (pid <= 0)
      return result;

   int status = 0;
   rusage usage {};
   // wait4 gives the usage of this child, where getrusage would mix in children reaped earlier.
   // Linux reports ru_maxrss in kilobytes.
   while (::wait4 (pid, &status, 0, &usage) < 0 && errno == EINTR)
   {
   }
   result.peak_rss_kb = usage.ru_maxrss;
   result.exited = WIFEXITED (status);
   // A child ended by the SIGKILL above has exited false, exit_code -1 and signal 9.
   result.exit_code = result.exited ? WEXITSTATUS (status) : -1;
   result.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
   return result;
}

} // namespace velq_test
