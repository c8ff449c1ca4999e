/*
 * Keeps one process-wide record of temporary files, from which a dedicated thread cleans up when a
 * stop signal comes. A file enters the record with add and leaves it with placed or remove, all
 * under a Host_Stop_Lock. That lock and the thread share one mutex, so the thread sees no step
 * half done. As it gets the signal from sigwait and not in a handler, it may lock, allocate and
 * build strings.
 */
#include "HostStopSignals.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace
{

struct Pending
{
   std::string path;
   std::string target;
};

// Made once and never destroyed: a signal may come while the program ends.
struct Stop_State
{
   // Guards pending and written; progress_open is atomic because it is set without the lock.
   std::mutex           mutex;
   std::vector<Pending> pending;
   std::vector<std::string> written;   // targets put in place, as named
   std::atomic<bool>    progress_open { false };
   sigset_t             started_with {};   // the signal mask before the host blocked any
};

Stop_State &state ()
{
   static Stop_State *s = new Stop_State;
   return *s;
}

const char *signal_name (int sig)
{
   switch (sig)
   {
   case SIGINT:  return "SIGINT";
   case SIGTERM: return "SIGTERM";
   default:      return "SIGHUP";
   }
}

void write_all (const std::string &text)
{
   const char *p = text.data ();
   size_t left = text.size ();
   // write may take only part of the text, so the loop goes on from there; an error ends it, as
   // there is nowhere left to report to.
   while (left > 0)
   {
      const ssize_t n = ::write (STDERR_FILENO, p, left);
      if (n <= 0)
         return;
      p += n;
      left -= size_t (n);
   }
}

[[noreturn]] void take_stop (sigset_t set)
{
   int sig = 0;
   while (sigwait (&set, &sig) != 0)
   {
   }
   Stop_State &s = state ();
   // Held to the end: no temporary file is made or renamed after this.
   s.mutex.lock ();
   // With out.wav pending and nothing placed, SIGTERM gives "error: stopped by SIGTERM; out.wav
   // was not written, nothing was changed".
   std::string message = s.progress_open.load () ? "\n" : "";
   message += std::string ("error: stopped by ") + signal_name (sig);
   for (const auto &target : s.written)
      message += "; " + target + " was written";
   for (const auto &p : s.pending)
   {
      ::unlink (p.path.c_str ());
      message += "; " + p.target + " was not written";
   }
   if (! s.pending.empty ())
      message += s.written.empty () ? ", nothing was changed" : ", nothing else was changed";
   write_all (message + "\n");
   // Ended by the signal itself, as if it had not been caught.
   std::signal (sig, SIG_DFL);
   // The signal is still blocked in this thread, where raise would only leave it pending. Once
   // unblocked, its default action ends the process inside raise; _exit is the fallback, with 130
   // for SIGINT (2).
   sigset_t one;
   sigemptyset (&one);
   sigaddset (&one, sig);
   pthread_sigmask (SIG_UNBLOCK, &one, nullptr);
   raise (sig);
   _exit (128 + sig);
}

} // namespace

void host_catch_stop_signals ()
{
   pthread_sigmask (SIG_SETMASK, nullptr, &state ().started_with);
   sigset_t set;
   sigemptyset (&set);
   for (const int sig : { SIGINT, SIGTERM, SIGHUP })
   {
      struct sigaction now {};
      if (sigaction (sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
         sigaddset (&set, sig);
   }
   if (sigisemptyset (&set))
      return;
   // Blocked before the thread starts, since it inherits this mask and sigwait needs its signals
   // blocked.
   pthread_sigmask (SIG_BLOCK, &set, nullptr);
   std::thread (take_stop, set).detach ();
}

void host_child_signals (posix_spawnattr_t &attributes)
{
   sigset_t defaults;
   sigemptyset (&defaults);
   // An ignored signal stays ignored across exec unless it is reset here.
   sigaddset (&defaults, SIGXFSZ);
   posix_spawnattr_setsigmask (&attributes, &state ().started_with);
   posix_spawnattr_setsigdefault (&attributes, &defaults);
   // The mask and the defaults take effect only with these flags, which replace any set on the
   // attributes before.
   posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// The mutex is not recursive: a thread holding one of these must not make a second.
Host_Stop_Lock::Host_Stop_Lock ()
{
   state ().mutex.lock ();
}

Host_Stop_Lock::~Host_Stop_Lock ()
{
   state ().mutex.unlock ();
}

void Host_Stop_Lock::add (const std::string &path, const std::string &target) const
{
   state ().pending.push_back ({ path, target });
}

void Host_Stop_Lock::remove (const std::string &path) const
{
   auto &pending = state ().pending;
   pending.erase (std::remove_if (pending.begin (), pending.end (), [&] (const Pending &p) { return p.path == path; }),
                  pending.end ());
}

void Host_Stop_Lock::placed (const std::string &path) const
{
   auto &pending = state ().pending;
   const auto found = std::find_if (pending.begin (), pending.end (), [&] (const Pending &p) { return p.path == path; });
   if (found == pending.end ())
      return;
   // Copied first, because the erase invalidates found.
   state ().written.push_back (found->target);
   pending.erase (found);
}

void host_progress_line_open (bool open)
{
   state ().progress_open.store (open);
}
