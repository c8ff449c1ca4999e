#include "gui/shell/TAVO_GUI_MAIN.h"

#include "core/COMMAND_POST.h"
#include "core/FFX_Element.h"
#include "core/FFX_SG_STATE.h"
#include "core/TAVO_HOST_PARAM.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "core/POST_COMMAND.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

// The root with its panels, and records posted as the engine would.
struct Dispatch_Fixture : public ::testing::Test
{
   Dispatch_Fixture ()
   {
      root = std::make_unique <TAVO_GUI_MAIN> (fakes.platform ());
      root->stopTimer ();
      root->setBounds (0, 0, 1300, 260);
   }

   ~Dispatch_Fixture () override
   {
      COMMAND_POST_delete_list (records);
      COMMAND_POST_delete_list (root->POST_list);
   }

   COMMAND_POST &post (int code, float f1 = 0.f, float f2 = 0.f, int i1 = 0, int i2 = 0, void *payload = nullptr,
                       const char *text = nullptr)
   {
      COMMAND_POST *r = engine.___POST (false, code, false, -1, -1, -1, -1, f1, f2, 0.f, i1, i2, 0, payload,
                                        text != nullptr ? COMMAND_new_Text (text, COMMAND_POST::TEXT_SIZE) : nullptr);
      records.insert (records.end (), engine.POST_list.begin (), engine.POST_list.end ());
      engine.POST_list.clear ();
      return *r;
   }

   void dispatch () { root->COMMAND_execute_GUI_POST (&records); }

   static std::vector <FFX_Element *> *element_list (size_t count, const char *name)
   {
      auto *list = new std::vector <FFX_Element *> ();
      for (size_t i = 0; i < count; ++i)
      {
         list->push_back (new FFX_Element ());
         std::strncpy (list->back ()->FFX_NAME, name, FFX_Element::TEXT_SIZE - 1);
      }
      return list;
   }

   velq_test::TempUserFolder user_folder;
   velq_test::Fake_Platform fakes;
   std::unique_ptr <TAVO_GUI_MAIN> root;
   POST_COMMAND engine;
   std::vector <COMMAND_POST *> records;
};

TEST_F (Dispatch_Fixture, ControlListUpTo63IsTakenFrom64OnRefusedAndLeftToTheRecord)
{
   COMMAND_POST &taken = post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (63, "First"));
   dispatch ();
   EXPECT_FALSE (taken.pending);
   EXPECT_EQ (taken.payload, nullptr);
   ASSERT_NE (root->final_fx->FFX_ALL_ELEMENTS, nullptr);
   ASSERT_EQ (root->final_fx->FFX_ALL_ELEMENTS->size (), 63u);
   EXPECT_STREQ ((*root->final_fx->FFX_ALL_ELEMENTS) [0]->FFX_NAME, "First");

   COMMAND_POST &refused = post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (64, "Second"));
   dispatch ();
   EXPECT_FALSE (refused.pending);
   // The record keeps the list, so that its deletion frees it.
   EXPECT_NE (refused.payload, nullptr);
   ASSERT_EQ (root->final_fx->FFX_ALL_ELEMENTS->size (), 63u);
   EXPECT_STREQ ((*root->final_fx->FFX_ALL_ELEMENTS) [0]->FFX_NAME, "First");
}

TEST_F (Dispatch_Fixture, WindowMetersAndLabelsReachTheirPanels)
{
   post (505, 4.f);
   post (507, 1.5f, 0.25f, 1);
   post (508, -1.f, 0.75f, 1);
   post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (2, "+Gain"));
   post (512, 0.f, 0.f, 1, 0, nullptr, "-3.0 dB");
   dispatch ();
   for (const COMMAND_POST *r : records)
      EXPECT_FALSE (r->pending) << r->code;
   EXPECT_FLOAT_EQ (root->surface_ratio, 4.f);
   EXPECT_FLOAT_EQ (root->fade_level, 1.05f);
   EXPECT_EQ (root->final_fx->getHeight (), 1300 / 4);
   const TAVO_VUMETER &in = *root->preset_bar->input_meter;
   const TAVO_VUMETER &out = *root->preset_bar->output_meter;
   EXPECT_FLOAT_EQ (in.level_l, 1.f);
   EXPECT_FLOAT_EQ (in.level_r, 0.25f);
   EXPECT_TRUE (in.no_audio);
   EXPECT_FLOAT_EQ (out.level_l, 0.f);
   EXPECT_FLOAT_EQ (out.level_r, 0.75f);
   EXPECT_FALSE (out.no_audio);
   EXPECT_STREQ ((*root->final_fx->FFX_ALL_ELEMENTS) [1]->FFX_LABEL_TEXT, "-3.0 dB");
}

TEST_F (Dispatch_Fixture, RatioThatDividesBadlyKeepsTheOldOneButStillVeils)
{
   post (505, std::numeric_limits <float>::quiet_NaN ());
   post (505, 0.f);
   dispatch ();
   EXPECT_FLOAT_EQ (root->surface_ratio, 6.5f);
   EXPECT_FLOAT_EQ (root->fade_level, 1.05f);
}

TEST_F (Dispatch_Fixture, PresetFailuresQueueBoxesInOrderAndShowThemOnlyAfterTheWalk)
{
   struct Case { int code; const char *text; };
   const Case cases [] = {
      { 514, "Could not load Preset...(error 1)" }, { 514, "Could not load Preset...(error 1)" },
      { 515, "Could not load Preset...(error 2)" }, { 516, "Could not load Preset...(error 3)" },
      { 517, "Could not load Preset...(error 4)" }, { 518, "Could not load Preset...(error 5)" },
      { 519, "There was an error loading this file, it could be a permission problem, please check your permissions.(error 6)" } };
   for (const Case &c : cases)
      post (c.code);
   post (521);
   post (522);
   dispatch ();
   EXPECT_TRUE (fakes.dialogs.calls.empty ());
   root->show_pending_boxes ();
   ASSERT_EQ (fakes.dialogs.calls.size (), std::size (cases));
   for (size_t i = 0; i < std::size (cases); ++i)
   {
      EXPECT_EQ (fakes.dialogs.calls [i].title, "Failed to Load...");
      EXPECT_EQ (fakes.dialogs.calls [i].text, cases [i].text);
      EXPECT_FALSE (records [i]->pending);
   }
   // Nobody handles a missing or short preset file.
   EXPECT_TRUE (records [std::size (cases)]->pending);
   EXPECT_TRUE (records [std::size (cases) + 1]->pending);
   root->show_pending_boxes ();
   EXPECT_EQ (fakes.dialogs.calls.size (), std::size (cases));
}

TEST_F (Dispatch_Fixture, RestartNoticeOnceForEitherStateAndOtherPreferencesMirrored)
{
   post (542, 0.f, 0.f, 8, 1);
   post (542, 0.f, 0.f, 8, 0);
   post (542, 0.f, 0.f, 6, 0);
   post (542, 0.f, 0.f, 7, 1);
   dispatch ();
   root->show_pending_boxes ();
   ASSERT_EQ (fakes.dialogs.calls.size (), 2u);
   EXPECT_EQ (fakes.dialogs.calls [0].title, "VELQ Variz Vostane need restart.");
   EXPECT_EQ (fakes.dialogs.calls [1].text,
              "Changing VELQ Variz Vostane latency compensation requires a restart.\n\nPlease save your project and reload it to activate changes.");
   EXPECT_FALSE (root->final_fx->show_flux);
   EXPECT_TRUE (root->final_fx->use_mouse_wheel);
}

TEST_F (Dispatch_Fixture, EngineClosingTheShapeEditorHidesItAndClearsEveryFlash)
{
   post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (3, "Knob"));
   dispatch ();
   for (FFX_Element *e : *root->final_fx->FFX_ALL_ELEMENTS)
      e->FFX_LABEL_FLASH = 2.f;
   root->shape_editor->setVisible (true);
   post (541);
   dispatch ();
   EXPECT_FALSE (root->shape_editor->isVisible ());
   EXPECT_TRUE (root->final_fx->isVisible ());
   for (FFX_Element *e : *root->final_fx->FFX_ALL_ELEMENTS)
      EXPECT_FLOAT_EQ (e->FFX_LABEL_FLASH, 0.f);
}

TEST_F (Dispatch_Fixture, DraggedFloatControlKeepsItsPositionsButTakesGridCountAndRuntime)
{
   TAVO_HOST_PARAM param;
   std::vector <TAVO_HOST_PARAM *> params { &param };
   root->final_fx->HOST_PARAMS = &params;
   post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (2, "Drive"));
   dispatch ();
   for (FFX_Element *e : *root->final_fx->FFX_ALL_ELEMENTS)
   {
      e->FFX_HOST_PARAM = 0;
      e->FFX_POS_CURRENT_IN = 0.2f;
      e->FFX_POS_CURRENT_OUT = 0.2f;
      e->FFX_POS_FOLLOW_OUT = 0.2f;
   }
   root->final_fx->drag_index = 0;
   for (int i : { 0, 1 })
   {
      COMMAND_POST &r = post (510, 0.7f, 0.8f, i, 4);
      r.f3 = 0.9f;
      r.i3 = 5;
      r.shape_count = 3;
      r.state_extra ().FFX_RUN_D = 11;
   }
   root->shape_editor->setVisible (true);
   dispatch ();
   const FFX_Element &dragged = *(*root->final_fx->FFX_ALL_ELEMENTS) [0];
   const FFX_Element &other = *(*root->final_fx->FFX_ALL_ELEMENTS) [1];
   EXPECT_FLOAT_EQ (dragged.FFX_POS_CURRENT_IN, 0.2f);
   EXPECT_FLOAT_EQ (dragged.FFX_POS_CURRENT_OUT, 0.2f);
   EXPECT_FLOAT_EQ (dragged.FFX_POS_FOLLOW_OUT, 0.2f);
   for (const FFX_Element *e : { &dragged, &other })
   {
      EXPECT_EQ (e->FFX_GRID_X, 4);
      EXPECT_EQ (e->FFX_GRID_Y, 5);
      EXPECT_EQ (e->FFX_SHAPE_COUNT, 3);
      EXPECT_EQ (e->FFX_RUN_D, 11);
   }
   EXPECT_FLOAT_EQ (other.FFX_POS_CURRENT_IN, 0.7f);
   EXPECT_FLOAT_EQ (other.FFX_POS_CURRENT_OUT, 0.8f);
   EXPECT_FLOAT_EQ (other.FFX_POS_FOLLOW_OUT, 0.9f);
   EXPECT_FALSE (root->shape_editor->isVisible ());
   for (const COMMAND_POST *r : records)
   {
      EXPECT_EQ (r->extra, nullptr);
      EXPECT_FALSE (r->pending);
   }
   root->final_fx->HOST_PARAMS = nullptr;
}

TEST_F (Dispatch_Fixture, BandDisplayFillsItsBandOnlyForAMarkedName)
{
   auto *list = element_list (2, "Band:band3");
   std::strncpy ((*list) [1]->FFX_NAME, "Plain", FFX_Element::TEXT_SIZE - 1);
   for (FFX_Element *e : *list)
   {
      e->FFX_TYPE = FFX_TYPE_CURVE;
      e->FFX_CURVE = new TAVO_SHAPE_Store ();
   }
   post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, list);
   dispatch ();
   for (int i : { 0, 1 })
   {
      auto *shape = new TAVO_SHAPE_Store ();
      shape->SP = 2.f;
      shape->values [0] = 0.1f;
      shape->values [1] = 0.2f;
      shape->values [2] = 0.3f;
      post (511, 0.f, 0.f, i, 0, shape);
   }
   post (511, 0.f, 0.f, 64, 0, new TAVO_SHAPE_Store ());
   dispatch ();
   EXPECT_FLOAT_EQ (root->final_fx->WTSAL_values [3] [0], 0.1f);
   EXPECT_FLOAT_EQ (root->final_fx->WTSAL_values [3] [2], 0.3f);
   for (int b : { 0, 1, 2, 4, 5, 6, 7 })
      EXPECT_FLOAT_EQ (root->final_fx->WTSAL_values [b] [0], 0.f) << b;
   for (int i : { 0, 1 })
   {
      ASSERT_NE (root->final_fx->FFX_CURVES [i], nullptr);
      EXPECT_FLOAT_EQ (root->final_fx->FFX_CURVES [i]->SP, 2.f);
      // The curve copy existed before, so the new speed reaches the curve.
      EXPECT_FLOAT_EQ ((*root->final_fx->FFX_ALL_ELEMENTS) [size_t (i)]->FFX_CURVE->SP, 2.f);
   }
   for (const COMMAND_POST *r : records)
   {
      EXPECT_EQ (r->payload, nullptr);
      EXPECT_FALSE (r->pending);
   }
}

} // namespace

namespace
{

TEST_F (Dispatch_Fixture, GeneratorRecordsOpenTheShapeEditorOnceAndReplaceItsGenerator)
{
   COMMAND_POST &first = post (523, 0.6f, 0.f, 0, 12, new SG ());
   first.a = 0;
   first.b = 1;
   first.c = 2;
   first.d = 3;
   dispatch ();
   EXPECT_FALSE (first.pending);
   EXPECT_EQ (first.payload, nullptr);
   EXPECT_TRUE (root->shape_editor->isVisible ());
   EXPECT_FALSE (root->final_fx->isVisible ());
   EXPECT_FALSE (root->preset_bar->isVisible ());
   EXPECT_EQ (root->shape_editor->SG_id [3], 3);
   EXPECT_FLOAT_EQ (root->shape_editor->split_ratio, 0.6f);
   SG *const kept = root->sg_current;
   COMMAND_POST &again = post (524, 0.f, 0.f, 0, 0, new SG ());
   dispatch ();
   EXPECT_FALSE (again.pending);
   EXPECT_NE (root->sg_current, kept);
   EXPECT_EQ (root->shape_editor->SG_current, root->sg_current);
   EXPECT_TRUE (root->shape_editor->isVisible ());
   post (541);
   dispatch ();
   EXPECT_FALSE (root->shape_editor->isVisible ());
   EXPECT_TRUE (root->final_fx->isVisible ());
}

} // namespace

namespace
{

TEST_F (Dispatch_Fixture, ShapeAndSpeedRecordsReachTheEditedGeneratorAtValidIndexesOnly)
{
   SG *sg = root->sg_current;
   sg->SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store ());
   auto *content = new TAVO_SHAPE_Store ();
   content->add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
   content->ST = 0.25f;
   post (527, 0.f, 0.f, 0, 0, content);
   post (527, 0.f, 0.f, 5, 0, new TAVO_SHAPE_Store ());
   post (537, 4.f, 0.f, 0);
   post (537, 9.f, 0.f, -1);
   dispatch ();
   EXPECT_FLOAT_EQ (sg->SG_LFO_SHAPE [0]->ST, 0.25f);
   EXPECT_FLOAT_EQ (sg->SG_LFO_SHAPE [0]->SP, 4.f);
   for (const COMMAND_POST *r : records)
   {
      EXPECT_FALSE (r->pending);
      EXPECT_EQ (r->payload, nullptr);
   }
}

} // namespace
