/*
 * Checks how the surface turns an element's value into host parameter changes, copies label texts
 * and splits a button into grid parts. The fixture hangs two records, a float at index 0 and a
 * three-way choice at index 1, on the surface's raw pointers and logs what the host hears. Tests
 * add elements, address them by their place in the list, then read the parameter, the log and the
 * positions. The grid tests need no surface, only static functions.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "core/TAVO_HOST_PARAM.h"
#include "support/engine/Host_Call_Log.h"
#include "support/gui/Fake_Platform.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{

constexpr float TOLERANCE = 1e-5f;

class Surface_Parameters : public ::testing::Test
{
protected:
   Surface_Parameters ()
   {
      record.param_float = &param;
      choice_record.is_choice = true;
      choice_record.param_choice = &choice;
      host_params = { &record, &choice_record };
      surface->HOST_PARAMS = &host_params;
      surface->HOST_TELLER = &heard;
   }

   FFX_Element &add_element (int host = 0, const char *name = "Knob")
   {
      auto *element = new FFX_Element ();
      element->FFX_HOST_PARAM = host;
      std::strncpy (element->FFX_NAME, name, FFX_Element::TEXT_SIZE - 1);
      surface->FFX_ALL_ELEMENTS->push_back (element);
      return *element;
   }

   // The surface must stay the last member: it is built from the fake platform and is destroyed
   // before the parameters, records and log it points to.
   juce::AudioParameterFloat param { "p", "P", juce::NormalisableRange <float> (0.f, 1.f), 0.f };
   juce::AudioParameterChoice choice { "c", "C", { "a", "b", "c" }, 0 };
   TAVO_HOST_PARAM record;
   TAVO_HOST_PARAM choice_record;
   std::vector <TAVO_HOST_PARAM *> host_params;
   velq_test::Host_Call_Log heard;
   velq_test::Fake_Platform fake;
   std::unique_ptr <TAVO_OPENGL_FINAL_FX> surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
};

} // namespace

TEST_F (Surface_Parameters, ClampsAndSnapsToSteps)
{
   // Steps of 0.05 put stops 0.25 apart: 0.3 falls to 0.25, while 0.38 is past the midpoint 0.375
   // and rises to 0.5. Steps of 0.02 and 1 do not snap. NAN must become 0, never reach the host.
   struct Case { float steps; float value; float expected; };
   const Case cases [] = {
      { 0.05f, 0.3f, 0.25f }, { 0.05f, 0.38f, 0.5f }, { 0.05f, 0.99f, 1.f },
      { 0.02f, 0.3f, 0.3f }, { 1.f, 0.3f, 0.3f }, { 0.f, 0.3f, 0.3f },
      { 0.f, -0.2f, 0.f }, { 0.f, 1.7f, 1.f }, { 0.05f, NAN, 0.f },
   };
   FFX_Element &knob = add_element ();
   for (const Case &c : cases)
   {
      knob.FFX_PARAM [FFX_PARAM_STEPS] = c.steps;
      surface->Set_Parameter_from_GUI (0, 0, c.value);
      EXPECT_NEAR (param.get (), c.expected, TOLERANCE) << c.steps << " " << c.value;
   }
}

TEST_F (Surface_Parameters, ModesDriveGesturesAndPositions)
{
   FFX_Element &knob = add_element ();
   // Mode 3 without an active gesture: one complete change, positions stay.
   surface->Set_Parameter_from_GUI (0, 3, 0.4f);
   EXPECT_NEAR (param.get (), 0.4f, TOLERANCE);
   EXPECT_EQ (heard.events (param), "bve");
   EXPECT_EQ (heard.values (param), std::vector <float> { 0.4f });
   EXPECT_FALSE (record.editor_gesture.load ());
   EXPECT_EQ (float (knob.FFX_POS_CURRENT_IN), 0.f);

   // A drag: begin, moves, end; positions follow while it lasts.
   surface->Set_Parameter_from_GUI (0, 1, 0.5f);
   EXPECT_TRUE (record.editor_gesture.load ());
   surface->Set_Parameter_from_GUI (0, 0, 0.6f);
   EXPECT_NEAR (float (knob.FFX_POS_CURRENT_IN), 0.6f, TOLERANCE);
   EXPECT_NEAR (float (knob.FFX_POS_CURRENT_OUT), 0.6f, TOLERANCE);
   EXPECT_NEAR (float (knob.FFX_POS_FOLLOW_OUT), 0.6f, TOLERANCE);
   // Mode 2 closes the gesture and ignores its value: the parameter stays at 0.6, not 0.9.
   surface->Set_Parameter_from_GUI (0, 2, 0.9f);
   EXPECT_NEAR (param.get (), 0.6f, TOLERANCE);
   EXPECT_FALSE (record.editor_gesture.load ());
   // The end tells no value.
   EXPECT_EQ (heard.events (param), "bvebvve");

   // A follower keeps its outputs from the engine.
   record.has_follow = true;
   surface->Set_Parameter_from_GUI (0, 1, 0.2f);
   EXPECT_NEAR (float (knob.FFX_POS_CURRENT_IN), 0.2f, TOLERANCE);
   EXPECT_NEAR (float (knob.FFX_POS_CURRENT_OUT), 0.6f, TOLERANCE);
   surface->Set_Parameter_from_GUI (0, 2, 0.f);
}

TEST_F (Surface_Parameters, ChoiceLeavesPositionsAndMissingObjectsDoNothing)
{
   FFX_Element &knob = add_element (1);
   surface->Set_Parameter_from_GUI (0, 1, 1.f);
   // Of three choices, value 1 selects the last index, 2. A float's position would follow during
   // this open gesture; a choice's stays 0.
   EXPECT_EQ (choice.getIndex (), 2);
   EXPECT_EQ (float (knob.FFX_POS_CURRENT_IN), 0.f);
   surface->Set_Parameter_from_GUI (0, 2, 0.f);
   EXPECT_FALSE (choice_record.editor_gesture.load ());

   add_element (-1, "+Flash");
   add_element (7, "*Star");
   // True means the element exists, not that a value was written: hosts -1 and 7 match no record,
   // yet elements 1 and 2 give true. Index 3 is still past the end.
   EXPECT_TRUE (surface->Set_Parameter_from_GUI (1, 0, 0.5f));
   EXPECT_TRUE (surface->Set_Parameter_from_GUI (2, 0, 0.5f));
   EXPECT_FALSE (surface->Set_Parameter_from_GUI (3, 0, 0.5f));
   EXPECT_FALSE (surface->Set_Parameter_from_GUI (-1, 0, 0.5f));
   record.param_float = nullptr;
   add_element (0, "+Missing");
   // Element 3 exists now, but its record has no parameter, so the call must return true without
   // using the null pointer.
   EXPECT_TRUE (surface->Set_Parameter_from_GUI (3, 1, 0.5f));
   surface->HOST_PARAMS = nullptr;
   EXPECT_FALSE (surface->Set_Parameter_from_GUI (3, 0, 0.5f));
}

TEST_F (Surface_Parameters, LabelsCopyAndFlash)
{
   FFX_Element &plain = add_element (0, "Gain");
   FFX_Element &button = add_element (0, "+Go");
   button.FFX_TYPE = FFX_TYPE_BUTTON;
   FFX_Element &knob = add_element (0, "+Mix");
   knob.FFX_TYPE = FFX_TYPE_KNOB;

   surface->set_FFX_Label_Value (0, "3 dB", false);
   EXPECT_STREQ (plain.FFX_LABEL_TEXT, "3 dB");
   EXPECT_STREQ (plain.FFX_LABEL_HELD, "3 dB");
   // An equal text copies nothing.
   std::strcpy (plain.FFX_LABEL_HELD, "kept");
   // The marker survives because the new text is compared with FFX_LABEL_TEXT; a comparison with
   // the held text would find a difference and overwrite it.
   surface->set_FFX_Label_Value (0, "3 dB", false);
   EXPECT_STREQ (plain.FFX_LABEL_HELD, "kept");
   // A release on a name without "+" changes nothing.
   surface->set_FFX_Label_Value (0, nullptr, true);
   EXPECT_STREQ (plain.FFX_LABEL_TEXT, "3 dB");
   EXPECT_EQ (float (plain.FFX_LABEL_FLASH), 0.f);

   // On release, a "+" name leaves the shown text empty and puts the new one in the held buffer.
   // The flash starts at 3 for a button and at 1 for a knob.
   surface->set_FFX_Label_Value (1, "On", true);
   EXPECT_STREQ (button.FFX_LABEL_TEXT, "");
   EXPECT_STREQ (button.FFX_LABEL_HELD, "On");
   EXPECT_EQ (float (button.FFX_LABEL_FLASH), 3.f);
   surface->set_FFX_Label_Value (2, nullptr, true);
   EXPECT_EQ (float (knob.FFX_LABEL_FLASH), 1.f);
   surface->set_FFX_Label_Value (9, "x", true);

   // 200 bytes of two-byte characters: cut on a character boundary.
   std::string long_text;
   for (int i = 0; i < 100; ++i)
      long_text += "\xC3\xA9";
   surface->set_FFX_Label_Value (0, long_text.c_str (), false);
   const size_t length = std::strlen (plain.FFX_LABEL_TEXT);
   // The limit of 127 bytes is odd, so a cut by bytes alone would split a two-byte character;
   // whole characters give an even length of at most 126.
   EXPECT_LE (length, 127u);
   EXPECT_EQ (length % 2, 0u);
   EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (plain.FFX_LABEL_TEXT, int (length)));
}

TEST (Surface_Button_Grid, PartsAndTheirOrder)
{
   FFX_Element grid;
   grid.FFX_X = 0.1f;
   grid.FFX_Y = 0.2f;
   grid.FFX_W = 0.6f;
   grid.FFX_H = 0.3f;
   using S = TAVO_OPENGL_FINAL_FX;

   // 2 x 2: bottom left, bottom right, top left, top right.
   std::vector <FFX_Element *> *parts = S::get_Button_Sub_Element (&grid, 2, 2, 0, 0.f, 0.f);
   ASSERT_NE (parts, nullptr);
   ASSERT_EQ (parts->size (), 4u);
   // Y grows downwards: rows are 0.3 / 2 = 0.15 high, so the bottom row starts at 0.2 + 0.15 =
   // 0.35.
   const float expected_2x2 [4] [2] = { { 0.1f, 0.35f }, { 0.4f, 0.35f }, { 0.1f, 0.2f }, { 0.4f, 0.2f } };
   for (size_t j = 0; j < 4; ++j)
   {
      EXPECT_NEAR ((*parts) [j]->FFX_X, expected_2x2 [j] [0], TOLERANCE) << j;
      EXPECT_NEAR ((*parts) [j]->FFX_Y, expected_2x2 [j] [1], TOLERANCE) << j;
      EXPECT_NEAR ((*parts) [j]->FFX_W, 0.3f, TOLERANCE);
   }
   S::delete_Button_Sub_Element (parts);

   // 3 x 2 and one extra part, centred in the row below, with insets.
   parts = S::get_Button_Sub_Element (&grid, 3, 2, 1, 1.f, 0.f);
   ASSERT_NE (parts, nullptr);
   ASSERT_EQ (parts->size (), 7u);
   // The extra part adds a third row, so rows are 0.1 high and the lowest starts at 0.4. Cells are
   // 0.2 wide; the extra part sits one cell in, less an inset of 0.07 on both sides. It comes
   // first in the list, which puts the top right part at index 6.
   EXPECT_NEAR ((*parts) [0]->FFX_X, 0.1f + 0.2f + 0.07f, TOLERANCE);
   EXPECT_NEAR ((*parts) [0]->FFX_Y, 0.2f + 0.2f, TOLERANCE);
   EXPECT_NEAR ((*parts) [0]->FFX_W, 0.2f - 0.14f, TOLERANCE);
   EXPECT_NEAR ((*parts) [6]->FFX_X, 0.1f + 0.4f + 0.07f, TOLERANCE);
   EXPECT_NEAR ((*parts) [6]->FFX_Y, 0.2f, TOLERANCE);
   S::delete_Button_Sub_Element (parts);

   EXPECT_EQ (S::get_Button_Sub_Element (&grid, 0, 2, 1, 0.f, 0.f), nullptr);
   EXPECT_EQ (S::get_Button_Sub_Element (&grid, 2, 0, 0, 0.f, 0.f), nullptr);
   EXPECT_EQ (S::get_Button_Sub_Element (nullptr, 2, 2, 0, 0.f, 0.f), nullptr);
}

TEST (Surface_Button_Grid, CountsFromDesignValuesAreBounded)
{
   FFX_Element grid;
   grid.FFX_PARAM [FFX_PARAM_GRID_COLUMNS] = 0.12f;
   grid.FFX_PARAM [FFX_PARAM_GRID_ROWS] = 1e9f;
   grid.FFX_PARAM [FFX_PARAM_GRID_EXTRA_ROW] = NAN;
   TAVO_OPENGL_FINAL_FX::Grid_Counts counts = TAVO_OPENGL_FINAL_FX::get_Button_Grid_Counts (grid);
   // The counts fit 1 plus a step of 0 to 9: 0.12 gives step 1, so 2; the huge value stops at step
   // 9, so 10. NAN means no extra part.
   EXPECT_EQ (counts.columns, 2);
   EXPECT_EQ (counts.rows, 10);
   EXPECT_EQ (counts.extra, 0);
   grid.FFX_PARAM [FFX_PARAM_GRID_TIMES_10] = 1.f;
   counts = TAVO_OPENGL_FINAL_FX::get_Button_Grid_Counts (grid);
   // With this flag the step counts tenfold before the 1 is added: 1 + 10 = 11 and 1 + 90 = 91.
   EXPECT_EQ (counts.columns, 11);
   EXPECT_EQ (counts.rows, 91);
}
