#pragma once

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

// Last: its macros clash with other headers.
#include <X11/Xlib.h>

// What a program that opens windows on a bare display (a test program, the
// headless host) needs around the framework. Header-only, so that programs
// which do not link the editor library can use it too.
namespace x_display_session
{

// A bare display reports harmless errors (a missing atom); Xlib's own
// handler would end the program on the first one.
inline int log_x_error (Display *, XErrorEvent *event)
{
   std::fprintf (stderr, "X error %d ignored\n", int (event->error_code));
   return 0;
}

// Before the framework opens the display: the OpenGL render thread talks to
// it too.
inline void begin ()
{
   XInitThreads ();
   XSetErrorHandler (&log_x_error);
}

// The OpenGL driver keeps records until the process ends; were it unloaded
// (with a plug-in, or at exit) they would read as leaks. Whatever driver was
// loaded stays loaded.
inline void keep_gl_driver_loaded ()
{
   dl_iterate_phdr ([] (dl_phdr_info *info, size_t, void *) -> int
                    {
                       if (info->dlpi_name != nullptr && std::strstr (info->dlpi_name, "_dri.so") != nullptr)
                          dlopen (info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                       return 0;
                    },
                    nullptr);
}

} // namespace x_display_session
