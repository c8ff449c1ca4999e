/*
 * Sends made-up pointer and key events to an X display through XTEST, and reads back the pointer,
 * the cursor image and screen pixels. One connection serves all of it: open makes it, the
 * destructor closes it, and the methods between use it unchecked, so open must have succeeded
 * first. Key input goes from a name or character to a key symbol, then to a key code of the
 * current keyboard, and a final flush sends the queued events.
 */
#include "HostXInput.h"

#include <vector>

// Last: X11's macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

struct Host_X_Input::Display_Link
{
   Display *display = nullptr;
};

Host_X_Input::Host_X_Input ()
:  link (std::make_unique<Display_Link> ())
{
}

Host_X_Input::~Host_X_Input ()
{
   // Null when open was not called or found no display. A connection left by a failed XTEST query
   // is closed here too.
   if (link->display != nullptr)
      XCloseDisplay (link->display);
}

bool Host_X_Input::open (juce::String &error)
{
   link->display = XOpenDisplay (nullptr);
   if (link->display == nullptr)
   {
      error = "cannot open the display";
      return false;
   }
   int event_base = 0, error_base = 0, major = 0, minor = 0;
   if (! XTestQueryExtension (link->display, &event_base, &error_base, &major, &minor))
   {
      error = "the display has no XTEST extension";
      return false;
   }
   return true;
}

void Host_X_Input::move (int x, int y)
{
   // Screen -1 means the one the pointer is on. Xlib only queues the event; without the flush it
   // could wait in the client's buffer.
   XTestFakeMotionEvent (link->display, -1, x, y, CurrentTime);
   XFlush (link->display);
}

void Host_X_Input::button (int number, bool down)
{
   XTestFakeButtonEvent (link->display, unsigned (number), down ? True : False, CurrentTime);
   XFlush (link->display);
}

namespace
{

KeySym modifier_keysym (const juce::String &name)
{
   const auto n = name.toLowerCase ();
   if (n == "ctrl" || n == "control")
      return XK_Control_L;
   if (n == "shift")
      return XK_Shift_L;
   if (n == "alt")
      return XK_Alt_L;
   if (n == "super" || n == "meta")
      return XK_Super_L;
   return NoSymbol;
}

// Releases in reverse order, so modifiers enclose the key: ctrl+c gives Ctrl down, C down, C up,
// Ctrl up.
void press_keys (Display *display, const std::vector<KeyCode> &codes)
{
   for (const auto code : codes)
      XTestFakeKeyEvent (display, code, True, CurrentTime);
   for (auto it = codes.rbegin (); it != codes.rend (); ++it)
      XTestFakeKeyEvent (display, *it, False, CurrentTime);
}

} // namespace

bool Host_X_Input::key (const juce::String &combination)
{
   const auto parts = juce::StringArray::fromTokens (combination, "+", "");
   if (parts.isEmpty ())
      return false;
   std::vector<KeyCode> codes;
   // All names are turned into codes before any event is sent, so an unknown one leaves no
   // modifier pressed. In "ctrl+shift+Tab" the first two parts must be modifiers in any letter
   // case; the last is an X name, whose case counts.
   for (int i = 0; i < parts.size (); ++i)
   {
      const bool last = (i + 1 == parts.size ());
      const KeySym sym = last ? XStringToKeysym (parts [i].toRawUTF8 ()) : modifier_keysym (parts [i]);
      const KeyCode code = (sym != NoSymbol) ? XKeysymToKeycode (link->display, sym) : 0;
      if (code == 0)
         return false;
      codes.push_back (code);
   }
   press_keys (link->display, codes);
   XFlush (link->display);
   return true;
}

bool Host_X_Input::hold (const juce::String &name, bool down)
{
   // Modifier names go first, as "shift" is no X key name. The key stays down until a second call
   // with down false.
   KeySym sym = modifier_keysym (name);
   if (sym == NoSymbol)
      sym = XStringToKeysym (name.toRawUTF8 ());
   const KeyCode code = (sym != NoSymbol) ? XKeysymToKeycode (link->display, sym) : 0;
   if (code == 0)
      return false;
   XTestFakeKeyEvent (link->display, code, down ? True : False, CurrentTime);
   XFlush (link->display);
   return true;
}

Host_X_Input::Pointer Host_X_Input::pointer ()
{
   Pointer p;
   Window root = None, child = None;
   int wx = 0, wy = 0;
   unsigned int mask = 0;
   XQueryPointer (link->display, DefaultRootWindow (link->display), &root, &child, &p.x, &p.y, &wx, &wy, &mask);
   int event_base = 0, error_base = 0;
   // Without XFixes the position is still valid and visible_pixels keeps its -1.
   if (! XFixesQueryExtension (link->display, &event_base, &error_base))
      return p;
   if (XFixesCursorImage *image = XFixesGetCursorImage (link->display))
   {
      p.visible_pixels = 0;
      // Each pixel is ARGB with alpha in bits 24 to 31, so a hidden, fully transparent cursor
      // counts 0.
      for (int i = 0; i < int (image->width) * int (image->height); ++i)
         if ((image->pixels [i] >> 24) != 0)
            ++p.visible_pixels;
      XFree (image);
   }
   return p;
}

std::vector<uint32_t> Host_X_Input::pixels (juce::Rectangle<int> area)
{
   Display *d = link->display;
   const int screen = DefaultScreen (d);
   // XGetImage raises an X error for an area reaching off the root window, and the default handler
   // ends the process.
   area = area.getIntersection ({ 0, 0, DisplayWidth (d, screen), DisplayHeight (d, screen) });
   std::vector<uint32_t> out;
   if (area.isEmpty ())
      return out;
   XImage *image = XGetImage (d, DefaultRootWindow (d), area.getX (), area.getY (), unsigned (area.getWidth ()),
                              unsigned (area.getHeight ()), AllPlanes, ZPixmap);
   if (image == nullptr)
      return out;
   // Other pixel layouts give an empty result instead of wrongly ordered colours.
   if (image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff)
   {
      out.reserve (size_t (area.getWidth ()) * size_t (area.getHeight ()));
      for (int y = 0; y < area.getHeight (); ++y)
         for (int x = 0; x < area.getWidth (); ++x)
            out.push_back (uint32_t (XGetPixel (image, x, y)) & 0xffffffu);
   }
   XDestroyImage (image);
   return out;
}

bool Host_X_Input::type (const juce::String &text)
{
   const KeyCode shift = XKeysymToKeycode (link->display, XK_Shift_L);
   for (const auto c : text)
   {
      // Latin-1 characters are their own key symbols.
      if (c < 0x20 || c > 0xFF)
         return false;
      const KeySym sym = KeySym (c);
      const KeyCode code = XKeysymToKeycode (link->display, sym);
      if (code == 0)
         return false;
      // For "A" the key's first column holds "a", which differs, so shift goes down before the
      // key; "a" itself needs none.
      std::vector<KeyCode> codes;
      // The keyboard map's second column is the shifted one.
      if (XkbKeycodeToKeysym (link->display, code, 0, 0) != sym)
         codes.push_back (shift);
      codes.push_back (code);
      press_keys (link->display, codes);
   }
   XFlush (link->display);
   return true;
}
