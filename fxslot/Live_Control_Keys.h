#pragma once

#include <atomic>

// Whether Page Up and Page Down are held in the editor window. The editor
// writes the flags on its own thread; the Live Control engines read them
// once per slice on the audio thread. Two independent flags need no lock
// and no ordering between them.
class Live_Control_Keys
{
public:
   static_assert (std::atomic <bool>::is_always_lock_free, "the audio thread must never wait for a key flag");

   // The keyboard is one for the whole process, whichever editor window has
   // the focus.
   static Live_Control_Keys &shared ();

   void set_Page_Up (bool held) { _page_up.store (held, std::memory_order_relaxed); }
   void set_Page_Down (bool held) { _page_down.store (held, std::memory_order_relaxed); }

   bool is_Page_Up_Held () const { return _page_up.load (std::memory_order_relaxed); }
   bool is_Page_Down_Held () const { return _page_down.load (std::memory_order_relaxed); }

private:
   std::atomic <bool> _page_up { false };
   std::atomic <bool> _page_down { false };
};
