/*
 * Shows a real editor on the X display and works it with synthetic pointer and key events. The
 * constructor feeds the editor from the engine by hand, quiets whatever moves on its own, then
 * shows the window and lets it settle. Input goes out on a second connection, and the framework
 * receives it as its own events once messages are pumped.
 */
#include "support/gui/Editor_On_Display.h"

#include "core/FFX_Element.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "support/gui/Framework_Display.h"
#include "support/gui/Message_Pump.h"

// Last: X11's macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace velq_test
{

Editor_On_Display::Editor_On_Display (Dialogs *dialogs)
{
   side.processor_shell.prepareToPlay (48000.0, 64);
   Editor_Platform platform = fakes.platform ();
   editor = std::make_unique <TavoAudioProcessorEditor> (
      side, Editor_Platform { dialogs != nullptr ? *dialogs : platform.dialogs, platform.clock, platform.display,
                              platform.keys, platform.fonts });
   // From here the editor ticks only where the code calls its timer callback.
   editor->stopTimer ();
   side.processor_shell.engine.editor = true;
   // Ticks and engine blocks alternate so that each side can take what the other sent; the tick
   // after the loop picks up what the fourth block left.
   for (int i = 0; i < 4; ++i)
   {
      editor->timerCallback ();
      side.block ();
   }
   editor->timerCallback ();
   // Detached before the window reaches the desktop, so the surface is drawn without OpenGL from
   // the start.
   surface ().openGLContext.detach ();
   editor->setTopLeftPosition (0, 0);
   editor->addToDesktop (0);
   editor->setVisible (true);
   editor->gui_main->preset_bar->input_meter->stopTimer ();
   editor->gui_main->preset_bar->output_meter->stopTimer ();
   if (surface ().FFX_ALL_ELEMENTS != nullptr)
      for (FFX_Element *e : *surface ().FFX_ALL_ELEMENTS)
         if (e != nullptr)
            e->FFX_ANIMATED = false;
   settle ();
   display = framework_display ();
   // Null when no display can be reached. The destructor allows for that, but move, button and key
   // need a connection.
   input = XOpenDisplay (nullptr);
   if (input != nullptr)
   {
      ::Window root = 0, child = 0;
      int x = 0, y = 0;
      unsigned int mask = 0;
      XQueryPointer (input, DefaultRootWindow (input), &root, &child, &_pointer_before.x, &_pointer_before.y, &x, &y,
                     &mask);
   }
}

Editor_On_Display::~Editor_On_Display ()
{
   // The next tests find the pointer as this one did.
   if (input != nullptr)
   {
      // A button left down would stay pressed on the display after this connection closes.
      if (_pressed)
         button (false);
      XTestFakeMotionEvent (input, -1, _pointer_before.x, _pointer_before.y, CurrentTime);
      XCloseDisplay (input);
   }
   // Reset by hand so that the engine is told the editor is gone only after it is.
   editor.reset ();
   side.processor_shell.engine.editor = false;
}

TAVO_OPENGL_FINAL_FX &Editor_On_Display::surface ()
{
   return *editor->gui_main->final_fx;
}

void Editor_On_Display::settle ()
{
   // Moves the fake clock on by 600 x 10 ms, six seconds, with messages pumped at each step so
   // that fades see time pass gradually.
   for (int i = 0; i < 600; ++i)
   {
      fakes.clock.advance (10);
      pump_messages (1);
   }
}

void Editor_On_Display::move (juce::Point <int> at)
{
   const juce::Point <int> screen = editor->localPointToGlobal (at);
   XTestFakeMotionEvent (input, -1, screen.x, screen.y, CurrentTime);
   XSync (input, False);
}

void Editor_On_Display::button (bool down)
{
   // Carries no position: the press lands where the last move left the pointer.
   XTestFakeButtonEvent (input, 1, down ? True : False, CurrentTime);
   XSync (input, False);
   _pressed = down;
}

void Editor_On_Display::key (const char *name)
{
   // A keycode stands for a key, not a character, and no Shift is sent, so "X" types the same as
   // "x".
   const KeyCode code = XKeysymToKeycode (input, XStringToKeysym (name));
   XTestFakeKeyEvent (input, code, True, CurrentTime);
   XTestFakeKeyEvent (input, code, False, CurrentTime);
   XSync (input, False);
}

} // namespace velq_test
