#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "support/gui/Editor_On_Display.h"
#include "support/gui/Message_Pump.h"

#include <gtest/gtest.h>

#include <vector>

// Last: X11's macros clash with other headers.
#include <X11/Xlib.h>

namespace
{

class Editor_At_Rest : public ::testing::Test, protected velq_test::Editor_On_Display
{
protected:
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
