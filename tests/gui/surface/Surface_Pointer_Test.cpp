/*
 * Drives the surface with made-up mouse and key events and checks what reaches the host
 * parameters, the parent component and the list of posted commands. Each added element gets a
 * parameter and a record at its own index, so one number serves for the element, its value and its
 * logged gestures. Press, drag and release take pixels on a surface of 1000 x 100, where an
 * element at x = 0.1 covers 100 to 200. Most interactions are checked for balance: as many gesture
 * ends as begins. Menus are answered by a fake, which lets the morph test step through each
 * choice.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "core/COMMAND_POST.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "support/TempUserFolder.h"
#include "support/engine/Host_Call_Log.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Parent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

constexpr float TOLERANCE = 1e-4f;

// A surface of 1000 x 100 pixels in a recording parent; each element added
// drives a host parameter of its own.
class Surface_Pointer : public ::testing::Test
{
protected:
   Surface_Pointer ()
   {
      parent.setSize (1000, 100);
      parent.addAndMakeVisible (*surface);
      surface->setBounds (0, 0, 1000, 100);
      surface->HOST_PARAMS = &host_params;
      surface->HOST_TELLER = &heard;
   }

   // The list holds raw pointers to posts that no test consumes, so they are freed here. The
   // surface leaves its parent while both still exist.
   ~Surface_Pointer () override
   {
      COMMAND_POST_delete_list (surface->POST_list);
      parent.removeChildComponent (surface.get ());
   }

   // An element at x (0 .. 1) across the whole height, 0.1 wide.
   FFX_Element &add (int type, float x, const char *name, float value = 0.f)
   {
      const int index = int (params.size ());
      // Parameters and records live on the heap behind unique_ptr, so the raw pointers handed to
      // the records and the surface stay valid when these vectors grow.
      params.push_back (std::make_unique <juce::AudioParameterFloat> (juce::String (index), "P", juce::NormalisableRange <float> (0.f, 1.f), value));
      records.push_back (std::make_unique <TAVO_HOST_PARAM> ());
      records.back ()->param_float = params.back ().get ();
      host_params.push_back (records.back ().get ());
      auto *e = new FFX_Element ();
      e->FFX_TYPE = type;
      e->FFX_HOST_PARAM = index;
      e->FFX_X = x;
      e->FFX_Y = 0.f;
      e->FFX_W = 0.1f;
      e->FFX_H = 1.f;
      // The element starts where its parameter stands; drags and double clicks work from the
      // position, so a mismatch would make the value jump.
      e->FFX_POS_CURRENT_IN = value;
      std::strncpy (e->FFX_NAME, name, FFX_Element::TEXT_SIZE - 1);
      surface->FFX_ALL_ELEMENTS->push_back (e);
      return *e;
   }

   float value (int i) const { return params [size_t (i)]->get (); }
   // The gestures the host heard begin and end on parameter i.
   size_t begins (int i) const { return heard.count (*params [size_t (i)], Host_Notice_Queue::BEGIN); }
   size_t ends (int i) const { return heard.count (*params [size_t (i)], Host_Notice_Queue::END); }

   void press (float x, float y, juce::ModifierKeys mods = {})
   {
      surface->mouseDown (velq_test::mouse_event (*surface, { x, y }, mods));
   }
   void drag_to (float x, float y, juce::ModifierKeys mods = {})
   {
      surface->mouseDrag (velq_test::mouse_event (*surface, { x, y }, mods));
   }
   void release (float x, float y, juce::ModifierKeys mods = {})
   {
      surface->mouseUp (velq_test::mouse_event (*surface, { x, y }, mods));
   }

   velq_test::Recording_Parent parent;
   velq_test::Fake_Platform fake;
   std::unique_ptr <TAVO_OPENGL_FINAL_FX> surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
   std::vector <std::unique_ptr <juce::AudioParameterFloat>> params;
   velq_test::Host_Call_Log heard;
   std::vector <std::unique_ptr <TAVO_HOST_PARAM>> records;
   std::vector <TAVO_HOST_PARAM *> host_params;
};

const juce::ModifierKeys SHIFT (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ALT (juce::ModifierKeys::altModifier);

} // namespace

TEST_F (Surface_Pointer, KnobDragsByTheirSensitivity)
{
   struct Case { const char *what; float start; float steps; juce::ModifierKeys mods; float dy; float expected; };
   // A coarse drag moves 0.0058 per pixel, so 100 px up takes 0.2 to 0.78; with shift it is
   // 0.0001, giving 0.21. A stepped knob uses another scale: 13 px is enough for the next stop at
   // 0.25, 7 px is not, and shift makes no difference. Downwards, 0.2 - 0.58 stops at 0.
   const Case cases [] = {
      { "coarse 100 px up", 0.2f, 0.f, {}, -100.f, 0.78f },
      { "fine 100 px up", 0.2f, 0.f, SHIFT, -100.f, 0.21f },
      { "5 steps, 15 px", 0.f, 0.05f, {}, -15.f, 0.25f },
      { "5 steps, 13 px", 0.f, 0.05f, {}, -13.f, 0.25f },
      { "5 steps, 7 px", 0.f, 0.05f, {}, -7.f, 0.f },
      { "5 steps, shift is coarse", 0.f, 0.05f, SHIFT, -15.f, 0.25f },
      { "down clamps", 0.2f, 0.f, {}, 100.f, 0.f },
   };
   for (const Case &c : cases)
   {
      FFX_Element &knob = add (FFX_TYPE_KNOB, 0.1f, "Gain", c.start);
      knob.FFX_PARAM [FFX_PARAM_STEPS] = c.steps;
      const int i = int (params.size ()) - 1;
      // Only the newest knob is hit: move the older ones away.
      for (int j = 0; j < i; ++j)
         (*surface->FFX_ALL_ELEMENTS) [size_t (j)]->FFX_X = 0.8f;
      press (150.f, 50.f, c.mods);
      drag_to (150.f, 50.f + c.dy, c.mods);
      EXPECT_NEAR (value (i), c.expected, TOLERANCE) << c.what;
      release (150.f, 50.f + c.dy, c.mods);
      EXPECT_EQ (begins (i), 1u) << c.what;
      EXPECT_EQ (ends (i), 1u) << c.what;
      EXPECT_FALSE (records [size_t (i)]->editor_gesture.load ()) << c.what;
   }
   EXPECT_FALSE (surface->knob_drag_active);
   EXPECT_EQ (int (surface->drag_index), -1);
}

TEST_F (Surface_Pointer, DragPastTheTopRespondsAtOnceOnTheWayBack)
{
   add (FFX_TYPE_KNOB, 0.1f, "Gain", 0.9f);
   press (150.f, 50.f);
   // Unclamped, 0.9 + 0.58 would be 1.48. That excess must not be kept, or the user would have to
   // drag back through it before the knob moved; instead one pixel back gives 0.9942 at once.
   drag_to (150.f, -50.f);
   EXPECT_NEAR (value (0), 1.f, TOLERANCE);
   drag_to (150.f, -49.f);
   EXPECT_NEAR (value (0), 1.f - 0.0058f, TOLERANCE);
   release (150.f, -49.f);
   const std::vector <int> ids = parent.take_ids ();
   // The parent hears of one change for the whole gesture, however many moves it had.
   EXPECT_EQ (std::count (ids.begin (), ids.end (), int (TAVO_GUI_MAIN::CMD_CONTROL_CHANGED)), 1);
}

TEST_F (Surface_Pointer, DoubleClickStepsNotesOrRestoresTheDefault)
{
   struct Case { int note; float x; float expected; };
   // The knob spans 100 to 200, so x = 140 is in its left half and steps down an octave, 160 in
   // its right half and steps up: 60 becomes 48, 5 - 12 stops at 0, and 120 + 12 stops at 1.
   const Case cases [] = { { 60, 140.f, 48 * 0.007874016f }, { 5, 140.f, 0.f }, { 120, 160.f, 1.f } };
   FFX_Element &note = add (FFX_TYPE_KNOB, 0.1f, "Note:Root");
   for (const Case &c : cases)
   {
      // Only the position is set, not the parameter, so the expected 48 shows that the step starts
      // from the position.
      note.FFX_POS_CURRENT_IN = float (c.note) * 0.007874016f;
      surface->mouseDoubleClick (velq_test::mouse_event (*surface, { c.x, 50.f }));
      EXPECT_NEAR (value (0), c.expected, TOLERANCE) << c.note;
   }
   FFX_Element &other = add (FFX_TYPE_KNOB, 0.5f, "Gain");
   other.FFX_POS_DEFAULT = 0.35f;
   surface->mouseDoubleClick (velq_test::mouse_event (*surface, { 550.f, 50.f }));
   EXPECT_NEAR (value (1), 0.35f, TOLERANCE);
   EXPECT_NEAR (float (surface->wheel_value), 0.35f, TOLERANCE);
}

TEST_F (Surface_Pointer, ButtonsMakeBalancedGestures)
{
   add (FFX_TYPE_BUTTON, 0.f, "Momentary");
   FFX_Element &latch = add (FFX_TYPE_BUTTON, 0.2f, "Latch");
   latch.FFX_PARAM [FFX_PARAM_BUTTON_LATCH] = 0.75f;
   FFX_Element &half = add (FFX_TYPE_BUTTON, 0.4f, "Half");
   half.FFX_PARAM [FFX_PARAM_BUTTON_LATCH] = 0.5f;

   press (50.f, 50.f);
   EXPECT_NEAR (value (0), 1.f, TOLERANCE);
   release (50.f, 50.f);
   EXPECT_NEAR (value (0), 0.f, TOLERANCE);
   EXPECT_EQ (begins (0), 1u);
   EXPECT_EQ (ends (0), 1u);

   press (250.f, 50.f);
   // A latching button begins and ends its gesture within the press, so the release has nothing
   // left to close. The momentary one above keeps its gesture open until the release.
   EXPECT_NEAR (value (1), 1.f, TOLERANCE);
   EXPECT_EQ (begins (1), 1u);
   EXPECT_EQ (ends (1), 1u);
   release (250.f, 50.f);
   EXPECT_NEAR (value (1), 1.f, TOLERANCE);
   EXPECT_EQ (ends (1), 1u);

   press (450.f, 50.f);
   release (450.f, 50.f);
   // A latch value of exactly 0.5 is the borderline; whichever way it is taken, the gesture must
   // close once.
   EXPECT_EQ (begins (2), 1u);
   EXPECT_EQ (ends (2), 1u);
   EXPECT_FALSE (records [2]->editor_gesture.load ());
   EXPECT_FALSE (surface->button_down);
}

TEST_F (Surface_Pointer, AltClickOnALitSoloTurnsAllSolosOff)
{
   for (int modified = 0; modified < 2; ++modified)
   {
      for (float x : { 0.f, 0.2f, 0.4f })
      {
         FFX_Element &b = add (FFX_TYPE_BUTTON, x, x == 0.4f ? "Mute" : "solo:Band", 1.f);
         b.FFX_PARAM [FFX_PARAM_BUTTON_LATCH] = 1.f;
      }
      const int first = modified * 3;
      // The second round's buttons cover the first round's.
      for (int j = 0; j < first; ++j)
         (*surface->FFX_ALL_ELEMENTS) [size_t (j)]->FFX_Y = 2.f;
      // Without alt only the clicked solo goes out. With alt the second solo goes out too, while
      // the lit "Mute" stays on because its name is not a solo's.
      press (50.f, 50.f, modified ? ALT : juce::ModifierKeys ());
      release (50.f, 50.f);
      EXPECT_NEAR (value (first), 0.f, TOLERANCE);
      EXPECT_NEAR (value (first + 1), modified ? 0.f : 1.f, TOLERANCE);
      EXPECT_NEAR (value (first + 2), 1.f, TOLERANCE);
   }
}

TEST_F (Surface_Pointer, GridPartsSetTheirValues)
{
   FFX_Element &grid = add (FFX_TYPE_BUTTON, 0.f, "Grid");
   grid.FFX_W = 0.2f;   // 200 x 100 pixels, 2 x 2 parts of 100 x 50
   grid.FFX_PARAM [FFX_PARAM_GRID_COLUMNS] = 0.12f;
   grid.FFX_PARAM [FFX_PARAM_GRID_ROWS] = 0.12f;
   struct Case { float x; float y; float expected; };
   // Parts count from the bottom left and each sets its index over the last index: with four parts
   // 0, 1/3, 2/3 and 1.
   const Case cases [] = { { 50.f, 75.f, 0.f }, { 150.f, 75.f, 1.f / 3.f }, { 50.f, 25.f, 2.f / 3.f }, { 150.f, 25.f, 1.f } };
   int n = 0;
   for (const Case &c : cases)
   {
      press (c.x, c.y);
      EXPECT_NEAR (value (0), c.expected, TOLERANCE);
      EXPECT_TRUE (surface->button_multi);
      release (c.x, c.y);
      ++n;
      EXPECT_EQ (begins (0), size_t (n));
      EXPECT_EQ (ends (0), size_t (n));
   }
   EXPECT_FALSE (surface->button_multi);
}

TEST_F (Surface_Pointer, WheelHoverAndKeys)
{
   FFX_Element &knob = add (FFX_TYPE_KNOB, 0.1f, "Gain::Raises the gain", 0.5f);
   const juce::MouseWheelDetails up { 0.f, 0.1f, false, false, false };
   surface->mouseWheelMove (velq_test::mouse_event (*surface, { 150.f, 50.f }), up);
   EXPECT_NEAR (value (0), 0.5f, TOLERANCE);
   surface->use_mouse_wheel = true;
   surface->mouseWheelMove (velq_test::mouse_event (*surface, { 150.f, 50.f }), up);
   // A wheel movement of 0.1 adds 0.05 * 0.333 = 0.01665; the same movement did nothing while
   // use_mouse_wheel was off.
   EXPECT_NEAR (value (0), 0.5f + 0.05f * 0.333f, TOLERANCE);
   // A stepped knob adds small movements up until they cross a step.
   knob.FFX_PARAM [FFX_PARAM_STEPS] = 0.05f;
   knob.FFX_POS_CURRENT_IN = 0.5f;
   for (int k = 0; k < 3; ++k)
      surface->mouseWheelMove (velq_test::mouse_event (*surface, { 150.f, 50.f }), up);
   // Three movements add about 0.05, short of the midpoint 0.625 between the stops 0.5 and 0.75.
   // Five more bring the sum to 0.1332, and 0.633 snaps to 0.75. If each movement were snapped and
   // its rest dropped, the knob would never leave 0.5.
   EXPECT_NEAR (value (0), 0.5f, TOLERANCE);
   for (int k = 0; k < 5; ++k)
      surface->mouseWheelMove (velq_test::mouse_event (*surface, { 150.f, 50.f }), up);
   EXPECT_NEAR (value (0), 0.75f, TOLERANCE);

   surface->mouseMove (velq_test::mouse_event (*surface, { 150.f, 50.f }));
   EXPECT_EQ (surface->hover_text, "Raises the gain");
   surface->mouseMove (velq_test::mouse_event (*surface, { 900.f, 50.f }));
   EXPECT_EQ (surface->hover_index, -1);
   const std::vector <int> ids = parent.take_ids ();
   // One message for entering the knob and one for leaving it.
   EXPECT_EQ (std::count (ids.begin (), ids.end (), int (TAVO_GUI_MAIN::CMD_HOVER_HELP)), 2);

   // In JUCE, true marks the key as used, so it is not passed on to the parent.
   EXPECT_TRUE (surface->keyPressed (juce::KeyPress ('a')));
   EXPECT_TRUE (surface->keyStateChanged (true));
}

TEST (Surface_Morph, InsertionIndex)
{
   // The index ends at the count less 2: six shapes at position 1 give 4. A single shape gives 0,
   // not -1.
   EXPECT_EQ (TAVO_OPENGL_FINAL_FX::morph_insert_index (4, 0.5f), 1);
   EXPECT_EQ (TAVO_OPENGL_FINAL_FX::morph_insert_index (2, 0.5f), 0);
   EXPECT_EQ (TAVO_OPENGL_FINAL_FX::morph_insert_index (1, 0.9f), 0);
   EXPECT_EQ (TAVO_OPENGL_FINAL_FX::morph_insert_index (6, 1.f), 4);
   EXPECT_EQ (TAVO_OPENGL_FINAL_FX::morph_insert_index (6, 0.f), 0);
}

TEST_F (Surface_Pointer, MorphMenuOnlyWithAnInstalledUpdate)
{
   velq_test::TempUserFolder user;
   add (FFX_TYPE_KNOB, 0.1f, "MORPHMENUSRC1 Mix", 0.5f);
   FFX_Element &view = add (FFX_TYPE_CURVE_MORPH, 0.5f, "MorphMenuDst1");
   view.FFX_SHAPE_COUNT = 4;
   view.ID_LV = 3;
   view.ID_SG = 7;
   surface->FFX_CURVES [1] = new TAVO_SHAPE_Short ();
   auto morph_click = [&]
   {
      // The timer callback is run by hand after the click, so the test need not wait for a real
      // timer.
      press (150.f, 50.f, SHIFT);
      release (150.f, 50.f, SHIFT);
      surface->timerCallback ();
   };

   morph_click ();
   // The updates folder holds no file yet, so the same click that opens the menu further down asks
   // nothing.
   EXPECT_EQ (fake.dialogs.calls.size (), 0u);

   juce::String folder;
   _get_path_VELQ_CURRENT_PLUGIN_Updates (folder);
   ASSERT_TRUE (juce::File (folder).getChildFile ("x.txt").replaceWithText ("x"));

   // Insert: 1012 with the index.
   fake.dialogs.answers = { 1 };
   morph_click ();
   EXPECT_TRUE (surface->swallow_next_click);
   fake.dialogs.answer_all ();
   ASSERT_EQ (surface->POST_list.size (), 1u);
   const COMMAND_POST &insert = *surface->POST_list [0];
   EXPECT_EQ (insert.code, int (CMD_ENGINE_INSERT_SHAPE));
   // Four shapes with the knob at 0.5 give insertion index 1, as in the index test above. The 3
   // and 7 are the view's ID_LV and ID_SG, carried along so that the command names its target.
   EXPECT_EQ (insert.i1, 1);
   EXPECT_EQ (insert.b, 3);
   EXPECT_EQ (insert.d, 7);
   EXPECT_NE (insert.payload, nullptr);
   // The shape now travels as the post's payload; the surface must drop its own pointer, or two
   // owners would hold it.
   EXPECT_EQ (surface->morph_shape, nullptr);
   EXPECT_FALSE (surface->swallow_next_click);

   // The click that closes the menu reaches no control; no choice frees the shape.
   morph_click ();
   // Earlier clicks may have begun gestures on this knob, so the count is taken first and only
   // compared afterwards.
   const size_t begun = begins (0);
   press (150.f, 50.f);
   EXPECT_EQ (begins (0), begun);
   fake.dialogs.answer_all ();
   EXPECT_EQ (surface->morph_shape, nullptr);
   EXPECT_EQ (surface->POST_list.size (), 1u);

   // Start again: cancelled, then confirmed.
   fake.dialogs.answers = { 2, 0 };
   // The first answer picks the menu's second item, the next one goes to the question that
   // follows: 0 cancels, 1 confirms. Cancelling must add no post and leave no shape behind.
   morph_click ();
   fake.dialogs.answer_all ();
   EXPECT_EQ (surface->POST_list.size (), 1u);
   EXPECT_EQ (surface->morph_shape, nullptr);
   fake.dialogs.answers = { 2, 1 };
   morph_click ();
   fake.dialogs.answer_all ();
   ASSERT_EQ (surface->POST_list.size (), 2u);
   EXPECT_EQ (surface->POST_list [1]->code, int (CMD_ENGINE_REPLACE_ALL_SHAPES));
   const velq_test::Fake_Dialogs::Call &question = fake.dialogs.calls.back ();
   EXPECT_EQ (question.title, "Delete All Current Shapes ?");
   EXPECT_EQ (fake.dialogs.calls [0].items, juce::StringArray ({ "INSERT THIS MORPH", "START WITH THIS MORPH" }));
}

TEST_F (Surface_Pointer, OnlyAMomentaryButtonsPressIsHeldForTheEngine)
{
   const struct
   {
      const char *what;
      int type;
      float latch;
      bool held;
   } cases [] = {
      { "momentary button", FFX_TYPE_BUTTON, 0.f, true },
      { "latching button", FFX_TYPE_BUTTON, 1.f, false },
      { "knob", FFX_TYPE_KNOB, 0.f, false },
   };
   for (const auto &c : cases)
   {
      FFX_Element &e = add (c.type, 0.1f, "Control");
      e.FFX_PARAM [FFX_PARAM_BUTTON_LATCH] = c.latch;
      const size_t i = records.size () - 1;
      for (size_t j = 0; j < i; ++j)
         (*surface->FFX_ALL_ELEMENTS) [j]->FFX_X = 0.8f;
      // Press and release handed over together.
      press (150.f, 50.f);
      release (150.f, 50.f);
      // By now the momentary button's value is back at 0, so a reader that looks only at the value
      // would miss the press; the pending flag keeps it. A latching button still shows its new
      // value after the release, and a knob has no press to hold, so neither sets the flag.
      EXPECT_EQ (records [i]->press_pending.load (), c.held) << c.what;
   }
}
