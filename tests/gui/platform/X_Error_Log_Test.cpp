#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Last: X11's macros clash with other headers.
#include "gui/platform/X_Display_Session.h"

namespace
{

x_display_session::X_Error_Log *test_log = nullptr;

int to_test_log (Display *display, XErrorEvent *event)
{
   test_log->take (display, *event);
   return 0;
}

std::vector <std::string> lines_of (std::FILE *file)
{
   std::vector <std::string> lines;
   std::rewind (file);
   char line [512];
   while (std::fgets (line, sizeof (line), file) != nullptr)
      lines.emplace_back (line);
   return lines;
}

} // namespace

// The test program installs the handler as the headless host does; a log of
// the test's own, fed by real errors from a connection of the test's own,
// shows what it writes.
TEST (X_Error_Log, EachKindOfErrorIsToldOnceWithItsNames)
{
   std::FILE *out = std::tmpfile ();
   ASSERT_NE (out, nullptr);
   x_display_session::X_Error_Log log (out);
   test_log = &log;
   Display *display = XOpenDisplay (nullptr);
   ASSERT_NE (display, nullptr);
   const XErrorHandler installed = XSetErrorHandler (&to_test_log);

   // A second of a bare display's answers to a window's regular requests,
   // and a few of another kind.
   for (int i = 0; i < 40; ++i)
   {
      EXPECT_EQ (XGetAtomName (display, None), nullptr);
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char *data = nullptr;
      EXPECT_NE (XGetWindowProperty (display, DefaultRootWindow (display), None, 0, 1, False, AnyPropertyType, &type,
                                     &format, &count, &after, &data),
                 Success);
   }
   for (int i = 0; i < 3; ++i)
   {
      XWindowAttributes attributes;
      EXPECT_EQ (XGetWindowAttributes (display, None, &attributes), 0);
   }
   XSync (display, False);
   XSetErrorHandler (installed);
   XCloseDisplay (display);
   test_log = nullptr;

   EXPECT_EQ (installed, &x_display_session::log_x_error);
   const std::vector <std::string> lines = lines_of (out);
   std::fclose (out);
   ASSERT_EQ (lines.size (), 3u);
   const char *const expected [][2] = {
      { "X error 5 (BadAtom", "request 17 (X_GetAtomName)" },
      { "X error 5 (BadAtom", "request 20 (X_GetProperty)" },
      { "X error 3 (BadWindow", "request 3 (X_GetWindowAttributes)" },
   };
   for (size_t i = 0; i < lines.size (); ++i)
   {
      EXPECT_EQ (lines [i].rfind (expected [i][0], 0), 0u) << lines [i];
      EXPECT_NE (lines [i].find (expected [i][1]), std::string::npos) << lines [i];
   }
}
