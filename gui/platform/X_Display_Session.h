#pragma once

#include <atomic>
#include <cstdint>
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

// Tells each kind of X error (its code and the request that met it) once:
// a display without a window manager answers some of the framework's
// regular requests with an error every time, and hosts keep what a plug-in
// writes to stderr in their logs. Several display connections may report
// at once.
class X_Error_Log
{
public:
   explicit X_Error_Log (std::FILE *out_) : out (out_) {}

   // Writes the error when it is the first of its kind; true then.
   bool take (Display *display, const XErrorEvent &event)
   {
      const unsigned kind = (unsigned (event.error_code) << 8) | unsigned (event.request_code);
      const uint64_t bit = uint64_t (1) << (kind % 64);
      if ((seen [kind / 64].fetch_or (bit) & bit) != 0)
         return false;
      // Xlib names both from local tables: no request may be sent from here.
      char error_name [80] = "";
      XGetErrorText (display, event.error_code, error_name, sizeof (error_name));
      // Core requests by name; an extension's by its major and minor code.
      char request [96];
      std::snprintf (request, sizeof (request), "%d.%d", int (event.request_code), int (event.minor_code));
      if (event.request_code < 128)
      {
         char number [8];
         std::snprintf (number, sizeof (number), "%d", int (event.request_code));
         char name [80] = "";
         XGetErrorDatabaseText (display, "XRequest", number, "", name, sizeof (name));
         std::snprintf (request, sizeof (request), "%d (%s)", int (event.request_code), name);
      }
      std::fprintf (out, "X error %d (%s) on request %s ignored; later ones of this kind are not reported\n",
                    int (event.error_code), error_name, request);
      std::fflush (out);
      return true;
   }

private:
   std::FILE *out;
   std::atomic <uint64_t> seen [256 * 256 / 64] {};
};

// A bare display reports harmless errors (a missing atom); Xlib's own
// handler would end the program on the first one.
inline int log_x_error (Display *display, XErrorEvent *event)
{
   static X_Error_Log log (stderr);
   log.take (display, *event);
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
