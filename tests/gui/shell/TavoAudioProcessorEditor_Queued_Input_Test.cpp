#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Framework_Display.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Last: X11's macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{

// The editor on the display with its surface showing the engine's controls,
// at rest: nothing it does on its own sends it display events. The test
// reads display events into the connection's queue itself, in place of a
// render thread, whose own traffic would wake the message loop at random:
// the surface draws without OpenGL, the meters stand still, no control
// animates and the opening's fades have run their course.
class Editor_At_Rest : public ::testing::Test
{
protected:
   Editor_At_Rest ()
   {
      side.processor_shell.prepareToPlay (48000.0, 64);
      editor = std::make_unique <TavoAudioProcessorEditor> (side, fakes.platform ());
      editor->stopTimer ();
      side.processor_shell.engine.editor = true;
      for (int i = 0; i < 4; ++i)
      {
         editor->timerCallback ();
         side.block ();
      }
      editor->timerCallback ();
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
      display = velq_test::framework_display ();
      if (input != nullptr)
      {
         ::Window root = 0, child = 0;
         int x = 0, y = 0;
         unsigned int mask = 0;
         XQueryPointer (input, DefaultRootWindow (input), &root, &child, &pointer_before.x, &pointer_before.y, &x, &y, &mask);
      }
   }

   ~Editor_At_Rest () override
   {
      // The next tests find the pointer as this one did.
      if (input != nullptr)
      {
         if (pressed)
            button (false);
         XTestFakeMotionEvent (input, -1, pointer_before.x, pointer_before.y, CurrentTime);
         XCloseDisplay (input);
      }
      editor.reset ();
      side.processor_shell.engine.editor = false;
   }

   TAVO_OPENGL_FINAL_FX &surface () { return *editor->gui_main->final_fx; }

   // Runs the editor's fades out and lets its repaints reach the display.
   void settle ()
   {
      for (int i = 0; i < 600; ++i)
      {
         fakes.clock.advance (10);
         velq_test::pump_messages (1);
      }
   }

   // The first knob that drives host parameter 0, in the editor's pixels.
   juce::Point <int> knob_of_parameter_0 ()
   {
      for (const FFX_Element *e : *surface ().FFX_ALL_ELEMENTS)
         if (e != nullptr && e->FFX_TYPE == FFX_TYPE_KNOB && e->FFX_HOST_PARAM == 0)
         {
            const float w = float (surface ().getWidth ());
            const float h = float (surface ().getHeight ());
            const juce::Point <int> centre (int ((e->FFX_X + e->FFX_W * 0.5f) * w), int ((e->FFX_Y + e->FFX_H * 0.5f) * h));
            return editor->getLocalPoint (&surface (), centre);
         }
      ADD_FAILURE () << "no knob drives parameter 0";
      return {};
   }

   // The pointer moved or its left button pressed or released, at a point
   // of the editor, as a person does it: through the display's test
   // extension, on a connection of the test's own.
   void move (juce::Point <int> at)
   {
      const juce::Point <int> screen = editor->localPointToGlobal (at);
      XTestFakeMotionEvent (input, -1, screen.x, screen.y, CurrentTime);
      XSync (input, False);
   }
   void button (bool down)
   {
      XTestFakeButtonEvent (input, 1, down ? True : False, CurrentTime);
      XSync (input, False);
      pressed = down;
   }

   velq_test::TempUserFolder user_folder;
   velq_test::Fake_Platform fakes;
   velq_test::Stand_In_Engine_Side side;
   std::unique_ptr <TavoAudioProcessorEditor> editor;
   ::Display *display = nullptr;
   ::Display *input = XOpenDisplay (nullptr);
   juce::Point <int> pointer_before;
   bool pressed = false;
};

} // namespace

// An OpenGL render thread that waits for a reply from the display reads the
// events that arrive meanwhile into the connection's queue, and the message
// loop only wakes for new data. The release of a knob drag with Mouse Hide,
// read that way with nothing arriving after it, still ends the host's
// gesture and brings the hidden pointer back to the press.
TEST_F (Editor_At_Rest, AReleaseAnotherThreadReadFromTheDisplayEndsTheKnobDrag)
{
   ASSERT_NE (input, nullptr);
   ASSERT_NE (surface ().FFX_ALL_ELEMENTS, nullptr);
   ASSERT_NE (surface ().HOST_PARAMS, nullptr);
   ASSERT_NE ((*surface ().HOST_PARAMS) [0]->param_float, nullptr);
   surface ().mouse_hide = true;
   // What the host hears of it, through the engine.
   const juce::AudioProcessorParameter &param = *(*surface ().HOST_PARAMS) [0]->param_float;
   const velq_test::Host_Call_Log &heard = side.processor_shell.engine.host_calls;
   const auto heard_of = [&] (Host_Notice_Queue::Kind kind) { return heard.count (param, kind); };
   const juce::Point <int> knob = knob_of_parameter_0 ();
   const juce::Point <int> raised = knob - juce::Point <int> (0, 20);

   move (knob);
   ASSERT_TRUE (velq_test::pump_messages_until ([&] { return surface ().hover_index >= 0; }))
      << "the pointer never reached the surface";
   button (true);
   ASSERT_TRUE (velq_test::pump_messages_until ([&] { return heard_of (Host_Notice_Queue::BEGIN) == 1; }))
      << "the press never reached the surface";
   move (raised);
   ASSERT_TRUE (velq_test::pump_messages_until ([&] { return heard_of (Host_Notice_Queue::VALUE) > 1; }))
      << "the drag never reached the surface";
   settle ();

   button (false);
   // A round trip reads the release into the queue, as a render thread's do.
   XSync (display, False);
   ASSERT_GT (XEventsQueued (display, QueuedAlready), 0);

   EXPECT_TRUE (velq_test::pump_messages_until ([&] { return heard_of (Host_Notice_Queue::END) == 1; }))
      << "the host's gesture never ended";
   EXPECT_EQ (heard_of (Host_Notice_Queue::BEGIN), 1u);
   EXPECT_TRUE (velq_test::pump_messages_until ([&] { return ! fakes.keys.warps.empty (); }))
      << "the hidden pointer never came back";
   if (! fakes.keys.warps.empty ())
   {
      EXPECT_EQ (fakes.keys.warps.back (), editor->localPointToGlobal (knob));
   }
   EXPECT_EQ (fakes.keys.unbounded, (std::vector <bool> { true, false }));
   EXPECT_EQ (fakes.keys.cursor_of (surface ()), juce::MouseCursor::NormalCursor);
}
