#pragma once

#include <string>

#include <spawn.h>

// SIGINT, SIGTERM and SIGHUP end the host without leaving a file half
// written: a thread of its own takes them, removes the temporary files being
// written, says so on stderr and ends the host by the same signal, so that a
// shell (and a loop in it) sees that it was stopped. A signal ignored when
// the host starts (as nohup leaves SIGHUP) stays ignored.
// Called first in main, before any other thread starts: every thread made
// afterwards inherits the signals blocked, so that only that one takes them.
void host_catch_stop_signals ();

// A child the host starts (posix_spawn) gets the signal mask that the host
// was started with, not its threads' own, in which the stop signals are
// blocked: they could not stop the child. The file-size signal, which the
// host ignores for itself, is the default again too.
void host_child_signals (posix_spawnattr_t &attributes);

// Held while a temporary file is made, renamed or removed, so that a stop
// sees every temporary file there is; a stop holds it until the host ends,
// so that none is made or renamed after it.
class Host_Stop_Lock
{
public:
   Host_Stop_Lock ();
   ~Host_Stop_Lock ();
   Host_Stop_Lock (const Host_Stop_Lock &) = delete;
   Host_Stop_Lock &operator = (const Host_Stop_Lock &) = delete;

   // The temporary file at path, written for target (as the user named it),
   // is removed when the host stops.
   void add (const std::string &path, const std::string &target) const;
   void remove (const std::string &path) const;
   // The temporary file at path now stands as its target: a stop says that
   // the target was written.
   void placed (const std::string &path) const;
};

// Whether a progress line stands unfinished on stderr: a stop ends it before
// its own line.
void host_progress_line_open (bool open);
