#pragma once

#include "gui/shell/TavoAudioProcessorEditor.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <memory>

struct _XDisplay;
class TAVO_OPENGL_FINAL_FX;

namespace velq_test
{

// The editor on the display with its surface showing the engine's controls,
// at rest: nothing it does on its own sends it display events. A test reads
// display events into the connection's queue itself, in place of a render
// thread, whose own traffic would wake the message loop at random: the
// surface draws without OpenGL, the meters stand still, no control animates
// and the opening's fades have run their course. The pointer and the keys
// come as a person's do: through the display's test extension, on a
// connection of the test's own.
class Editor_On_Display
{
public:
   // The fakes' seams, with dialogs in place of the fake ones when given.
   explicit Editor_On_Display (Dialogs *dialogs = nullptr);
   ~Editor_On_Display ();
   Editor_On_Display (const Editor_On_Display &) = delete;
   Editor_On_Display &operator = (const Editor_On_Display &) = delete;

   TAVO_OPENGL_FINAL_FX &surface ();
   // Runs the editor's fades out and lets its repaints reach the display.
   void settle ();

   // The pointer moved, or its left button pressed or released, at a point
   // of the editor.
   void move (juce::Point <int> at);
   void button (bool down);
   // A key pressed and released, by its X name ("Return", "x").
   void key (const char *name);

   TempUserFolder user_folder;
   Fake_Platform fakes;
   Stand_In_Engine_Side side;
   std::unique_ptr <TavoAudioProcessorEditor> editor;
   // The framework's connection, and the test's own; null without a display.
   _XDisplay *display = nullptr;
   _XDisplay *input = nullptr;

private:
   juce::Point <int> _pointer_before;
   bool _pressed = false;
};

} // namespace velq_test
