#include "HostQuietStderr.h"

// The C library's stderr is a variable that may be set, as its manual
// shows for stdout.
Host_Quiet_Stderr::Host_Quiet_Stderr ()
{
   _nowhere = std::fopen ("/dev/null", "we");
   if (_nowhere == nullptr)
      return;
   _saved = stderr;
   stderr = _nowhere;
}

Host_Quiet_Stderr::~Host_Quiet_Stderr ()
{
   if (_nowhere == nullptr)
      return;
   stderr = _saved;
   std::fclose (_nowhere);
}
