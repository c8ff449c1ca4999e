/*
 * Feeds numbered command records into a TAVO_GUI_MAIN root and checks what its panels show
 * afterwards. A test posts records through the engine object, lets the root walk them in posting
 * order, and then reads the panels' fields directly. Two marks on a record tell its fate: a
 * cleared pending flag means that it was handled, and a null payload means that its object was
 * taken from it. Records that address one control do so by index into the control list held by the
 * surface, so tests that use them send a CMD_GUI_SCENE record first. Later tests add mouse input,
 * scripted dialog answers and a hand-driven clock.
 */
#include "gui/shell/TAVO_GUI_MAIN.h"

#include "core/COMMAND_POST.h"
#include "core/FFX_Element.h"
#include "core/FFX_SG_STATE.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/files/VELQ_PATHS.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "core/POST_COMMAND.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS_LABEL.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_KNOB_SHOW.h"
#include "gui/widgets/TAVO_SG_KNOB.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/TAVO_SHAPE.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "support/TempUserFolder.h"
#include "support/engine/Host_Call_Log.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
      // The root is built from the fakes' platform, and its timer is stopped so that no tick of
      // its own comes between a test's steps. The width of 1300 enters later checks, such as the
      // surface height of 1300 / 4.
      root = std::make_unique <TAVO_GUI_MAIN> (fakes.platform ());
      root->stopTimer ();
      root->setBounds (0, 0, 1300, 260);
   }

   ~Dispatch_Fixture () override
   {
      // The destructor body runs before the members are destroyed, so the root is still alive
      // while its own POST_list is emptied here.
      COMMAND_POST_delete_list (records);
      COMMAND_POST_delete_list (root->POST_list);
   }

   COMMAND_POST &post (int code, float f1 = 0.f, float f2 = 0.f, int i1 = 0, int i2 = 0, void *payload = nullptr,
                       const char *text = nullptr)
   {
      // The third float and the third int go in as zero. A test that needs f3, i3 or the extra
      // state sets them on the returned record before it dispatches.
      COMMAND_POST *r = engine.___POST (false, code, false, -1, -1, -1, -1, f1, f2, 0.f, i1, i2, 0, payload,
                                        text != nullptr ? COMMAND_new_Text (text, COMMAND_POST::TEXT_SIZE) : nullptr);
      // The pointers move to records and the engine's list is emptied, so each record has a single
      // list that deletes it. The returned reference names the record and not a slot of the
      // vector, so it stays valid when records grows.
      records.insert (records.end (), engine.POST_list.begin (), engine.POST_list.end ());
      engine.POST_list.clear ();
      return *r;
   }

   // Records stay in the list after they are handled, so a later dispatch walks them again. Tests
   // that dispatch twice rely on a handled record having no second effect.
   void dispatch () { root->COMMAND_execute_GUI_POST (&records); }

   static std::vector <FFX_Element *> *element_list (size_t count, const char *name)
   {
      // The list and its elements are made with new because they travel as a record's payload: the
      // surface takes them over, or the record keeps them when they are refused.
      auto *list = new std::vector <FFX_Element *> ();
      for (size_t i = 0; i < count; ++i)
      {
         list->push_back (new FFX_Element ());
         std::strncpy (list->back ()->FFX_NAME, name, FFX_Element::TEXT_SIZE - 1);
      }
      return list;
   }

   // Members are destroyed in reverse order, so the root goes before the fakes it was built on and
   // before the temporary user folder. Moving root above them would reverse that.
   velq_test::TempUserFolder user_folder;
   velq_test::Fake_Platform fakes;
   std::unique_ptr <TAVO_GUI_MAIN> root;
   POST_COMMAND engine;
   std::vector <COMMAND_POST *> records;
};

// 63 and 64 lie on either side of the size limit. A refused list still counts as handled, so
// pending clears in both cases and only the payload tells them apart. The names First and Second
// show which list the surface holds.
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
   // The meter records carry left and right levels in f1 and f2, limited to 0 .. 1: 1.5 arrives as
   // 1 and the -1 of the next record as 0. Both records set i1, but only the input meter turns it
   // into no_audio.
   post (507, 1.5f, 0.25f, 1);
   post (508, -1.f, 0.75f, 1);
   // The list must come before the label record in the same walk, because 512 finds its control by
   // i1, here index 1 of two.
   post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (2, "+Gain"));
   post (512, 0.f, 0.f, 1, 0, nullptr, "-3.0 dB");
   dispatch ();
   for (const COMMAND_POST *r : records)
      EXPECT_FALSE (r->pending) << r->code;
   EXPECT_FLOAT_EQ (root->surface_ratio, 4.f);
   EXPECT_FLOAT_EQ (root->fade_level, 1.05f);
   // The surface height follows from width and ratio: 1300 / 4 = 325.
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

// Neither NaN nor 0 can serve as a divisor for the height, so the ratio stays at 6.5, which gives
// 1300 / 6.5 = 200. The fade level is still raised to 1.05, as it is for a valid ratio.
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
   // Code 514 appears twice on purpose: equal failures are not merged, and each gets its own box.
   const Case cases [] = {
      { 514, "Could not load Preset...(error 1)" }, { 514, "Could not load Preset...(error 1)" },
      { 515, "Could not load Preset...(error 2)" }, { 516, "Could not load Preset...(error 3)" },
      { 517, "Could not load Preset...(error 4)" }, { 518, "Could not load Preset...(error 5)" },
      { 519, "There was an error loading this file, it could be a permission problem, please check your permissions.(error 6)" } };
   // Each post adds exactly one record, so records [i] belongs to cases [i], and the two codes
   // posted after the loop follow directly behind them.
   for (const Case &c : cases)
      post (c.code);
   post (521);
   post (522);
   dispatch ();
   // The walk only queues the boxes. Nothing reaches the dialogs until show_pending_boxes is
   // called.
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
   // A second call adds no dialog, which shows that the first one emptied the queue.
   root->show_pending_boxes ();
   EXPECT_EQ (fakes.dialogs.calls.size (), std::size (cases));
}

TEST_F (Dispatch_Fixture, RestartNoticeOnceForEitherStateAndOtherPreferencesMirrored)
{
   // i1 selects the preference and i2 carries its state. Preference 8 raises one notice per
   // record, whether switched on or off, so these two records make the two dialogs expected below.
   // Preferences 6 and 7 raise none and are copied to the surface.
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
   // The editor is shown directly, without a generator record, so the test covers closing alone.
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
   // The surface keeps a pointer to this local vector, while the root outlives the test body. The
   // pointer therefore has to be reset before the test returns.
   root->final_fx->HOST_PARAMS = &params;
   post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (2, "Drive"));
   dispatch ();
   for (FFX_Element *e : *root->final_fx->FFX_ALL_ELEMENTS)
   {
      // Both elements drive parameter 0, so the parameter cannot tell them apart. Only drag_index
      // marks the first one as held, which makes the second a control case for the same record
      // values.
      e->FFX_HOST_PARAM = 0;
      e->FFX_POS_CURRENT_IN = 0.2f;
      e->FFX_POS_CURRENT_OUT = 0.2f;
      e->FFX_POS_FOLLOW_OUT = 0.2f;
   }
   root->final_fx->drag_index = 0;
   for (int i : { 0, 1 })
   {
      // f1, f2 and f3 carry the in, out and follow positions, i1 the control index, and i2 and i3
      // the grid, here 4 by 5. FFX_RUN_D travels in the extra state, which is gone from the record
      // after the walk.
      COMMAND_POST &r = post (510, 0.7f, 0.8f, i, 4);
      r.f3 = 0.9f;
      r.i3 = 5;
      r.shape_count = 3;
      r.state_extra ().FFX_RUN_D = 11;
   }
   // The editor is opened so that the check below can show that these control records close it.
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
   // The number at the end of the marked name picks the band, so band3 fills WTSAL_values [3]. The
   // second element is renamed Plain and receives the same values, yet must not write to any band.
   auto *list = element_list (2, "Band:band3");
   std::strncpy ((*list) [1]->FFX_NAME, "Plain", FFX_Element::TEXT_SIZE - 1);
   for (FFX_Element *e : *list)
   {
      e->FFX_TYPE = FFX_TYPE_CURVE;
      // Each element needs a curve of its own, since the test later reads the new speed from
      // FFX_CURVE as well as from the surface's copy in FFX_CURVES.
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
   // There is no control 64 in a list of two. The record must still end as handled with its
   // payload taken, like the valid ones.
   post (511, 0.f, 0.f, 64, 0, new TAVO_SHAPE_Store ());
   dispatch ();
   EXPECT_FLOAT_EQ (root->final_fx->WTSAL_values [3] [0], 0.1f);
   EXPECT_FLOAT_EQ (root->final_fx->WTSAL_values [3] [2], 0.3f);
   // These are the bands 0 to 7 without 3. Since Plain got the same non-zero values, a write to a
   // wrong band would show here.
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
   // f1 is the split ratio, and a to d are the ids that the editor stores in SG_id, with d at
   // index 3.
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
   // This pointer serves only for comparison. The next generator record replaces the object, so it
   // must not be read after that dispatch.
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
   // Adding a shape guarantees that index 0 exists, whatever the generator started with.
   sg->SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store ());
   auto *content = new TAVO_SHAPE_Store ();
   content->add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
   content->ST = 0.25f;
   post (527, 0.f, 0.f, 0, 0, content);
   post (527, 0.f, 0.f, 5, 0, new TAVO_SHAPE_Store ());
   // The speed comes after the shape record for the same index, so the 4 is applied on top of the
   // new content. Index 5 before it and index -1 after it fall outside the list: both records are
   // used up without changing shape 0.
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

namespace
{

// A flat shape at level y, to tell shapes apart.
TAVO_SHAPE_Store *flat_shape (float y)
{
   auto *shape = new TAVO_SHAPE_Store ();
   // A new shape may already hold segments. Clearing first leaves exactly one, which the morph mix
   // test counts and whose Y1 identifies the shape.
   shape->clear_segments ();
   shape->add_segment (0.f, y, 0.5f, 0.5f, 1.f, y);
   return shape;
}

TEST_F (Dispatch_Fixture, AGeneratorRecordClearsTheCurveViewsGestureAndTakesItsNoteOffset)
{
   TAVO_SG_EDITOR_CURVE_GL &view = *root->shape_editor->curve_view;
   // Each value set here differs from its rest value, so a field that the record failed to reset
   // would show. pencil_y is the odd one, resting at 1 instead of 0.
   const auto dirty = [&]
   {
      view.hover_point = true;
      view.hover_point_fade = 0.7f;
      view.select_zone = true;
      view.pencil_y = 0.3f;
      view.pencil_col [0] = 0.4f;
      view.axis_lock = 2;
      view.block_l = 0.25f;
      view.block_r = 0.75f;
      view.start_drag = true;
      view.block_flash = 1.f;
   };
   dirty ();
   // block_mode is set outside the lambda because it is a mode and not part of the gesture: it has
   // to survive the generator record that clears the rest.
   view.block_mode = true;
   // i2 is the note offset, here 7. The 524 record further down carries 3 in the same place, and
   // there it is ignored.
   post (523, 0.75f, 0.f, 0, 7, new SG ());
   dispatch ();
   EXPECT_EQ (view.note_offset, 7);
   EXPECT_FALSE (view.hover_point);
   EXPECT_FLOAT_EQ (view.hover_point_fade, 0.f);
   EXPECT_FALSE (view.select_zone);
   EXPECT_FLOAT_EQ (view.pencil_y, 1.f);
   EXPECT_FLOAT_EQ (view.pencil_col [0], 0.f);
   EXPECT_EQ (view.axis_lock, 0);
   EXPECT_FLOAT_EQ (view.block_l, 0.f);
   EXPECT_FLOAT_EQ (view.block_r, 0.f);
   EXPECT_FALSE (view.start_drag);
   EXPECT_FLOAT_EQ (view.block_flash, 0.f);
   EXPECT_TRUE (view.block_mode);
   // Without this check the loop below would pass on an empty shape without testing a single
   // segment.
   ASSERT_FALSE (view.edited_shape->segments.empty ());
   for (const TAVO_SHAPE_SEGMENT *seg : view.edited_shape->segments)
      EXPECT_FALSE (seg->sel_start || seg->sel_handle || seg->sel_end);
   ASSERT_NE (view.capture_shape, nullptr);
   EXPECT_EQ (view.capture_shape->segments.size (), view.edited_shape->segments.size ());

   // Without layout values the gesture and the offset stay.
   dirty ();
   view.edited_shape->segments [0]->sel_start = true;
   post (524, 0.f, 0.f, 0, 3, new SG ());
   dispatch ();
   EXPECT_EQ (view.note_offset, 7);
   EXPECT_TRUE (view.hover_point);
   EXPECT_FLOAT_EQ (view.pencil_y, 0.3f);
}

TEST_F (Dispatch_Fixture, EngineShapeRecordsShowAndHideTheMorphMix)
{
   TAVO_SG_EDITOR_CURVE_GL &view = *root->shape_editor->curve_view;
   // The mix belongs to the record once posted and is taken during the walk, so the checks read
   // the view's preview_shape and not this pointer.
   TAVO_SHAPE_Store *mix = flat_shape (0.25f);
   mix->SP = 2.f;
   post (529, 0.f, 0.f, 0, 0, mix);
   dispatch ();
   EXPECT_TRUE (view.show_preview);
   ASSERT_EQ (view.preview_shape->segments.size (), 1u);
   EXPECT_FLOAT_EQ (view.preview_shape->segments [0]->Y1, 0.25f);
   EXPECT_FLOAT_EQ (view.preview_shape->SP, 2.f);

   // Each record that ends it hides the mix; a mix record without shape too.
   for (int code : { 528, 529, 530 })
   {
      // The preview is switched back on in each turn, so that each code has to hide it by itself.
      view.show_preview = true;
      post (code);
      dispatch ();
      EXPECT_FALSE (view.show_preview) << code;
   }
   for (const COMMAND_POST *r : records)
   {
      EXPECT_FALSE (r->pending);
      EXPECT_EQ (r->payload, nullptr);
   }
}

TEST_F (Dispatch_Fixture, AMorphPositionSelectsTheNearestShapeInTheCurveViewAndTheKnob)
{
   SG &sg = *root->sg_current;
   sg.clear_SG_LFO_SHAPE ();
   for (float y : { 0.1f, 0.2f, 0.3f, 0.4f })
      sg.SG_LFO_SHAPE.push_back (flat_shape (y));
   TAVO_SG_EDITOR_CURVE_GL &view = *root->shape_editor->curve_view;
   // The shape list was changed directly, so the view has to be given the generator again. It
   // starts at index 0, which means that index 2 further down can only come from the record.
   view.update_SG_Current (&sg);
   ASSERT_EQ (view.shape_index, 0);

   // With four shapes the position spans three steps: 2/3 * 3 = 2, which selects the third shape,
   // the one at level 0.3.
   post (532, 2.f / 3.f);
   dispatch ();
   EXPECT_FLOAT_EQ (sg.data->SGC_GUI_CURRENT_IN [SGC_MORPH], 2.f / 3.f);
   EXPECT_EQ (view.shape_index, 2);
   EXPECT_EQ (root->shape_editor->shape_index, 2);
   EXPECT_FLOAT_EQ (view.edited_shape->segments [0]->Y1, 0.3f);
   EXPECT_FLOAT_EQ (root->shape_editor->props_panel->knobs [TAVO_SG_EDITOR_PROPS::MORPH_KNOB]->inValue, 2.f / 3.f);
   EXPECT_FALSE (records.back ()->pending);
}

TEST_F (Dispatch_Fixture, AFlashLightsEveryPointOfTheEditedShape)
{
   TAVO_SG_EDITOR_CURVE_GL &view = *root->shape_editor->curve_view;
   ASSERT_FALSE (view.edited_shape->segments.empty ());
   // The flag is cleared first, so that finding it set afterwards proves that the flash record
   // started the fades.
   view.seg_fades_running = false;
   post (538);
   dispatch ();
   EXPECT_TRUE (view.seg_fades_running);
   for (const TAVO_SHAPE_SEGMENT *seg : view.edited_shape->segments)
   {
      EXPECT_FLOAT_EQ (seg->display_start, 1.f);
      EXPECT_FLOAT_EQ (seg->display_end, 1.f);
   }
   EXPECT_FALSE (records.back ()->pending);
}

TEST_F (Dispatch_Fixture, LiveValuesReachTheCurveViewByModeAndTheKnobsUnlessHeld)
{
   TAVO_SG_EDITOR_CURVE_GL &view = *root->shape_editor->curve_view;
   TAVO_SG_EDITOR_PROPS &panel = *root->shape_editor->props_panel;
   SG_DATA &d = *root->sg_current->data;
   const auto live = [&] (float p1, float p2, float p3, bool playing)
   {
      auto *values = new SG_EDITOR_SGC_FOR_GUI_UPDATE ();
      values->generator_values [0] = p1;
      values->generator_values [1] = p2;
      values->generator_values [2] = p3;
      values->playing = playing;
      for (int i = 0; i < TAVO_SG_EDITOR_PROPS::NBR_KNOBS; ++i)
      {
         // The values grow with the index, so a knob that read its neighbour's entry would show a
         // different number. Knob 4 gets 0.01 * 5 = 0.05 as input and 0.02 * 5 = 0.10 as output,
         // knob 17 gets 0.18 as input.
         values->control_values [i] = 0.01f * float (i + 1);
         values->connected_values [i] = 0.02f * float (i + 1);
      }
      post (539, 0.f, 0.f, 0, 0, values);
      dispatch ();
   };
   struct Case
   {
      int mode;
      float st, sp;
      float play_pos, out_value, follow_pos, follow_in;
      bool playing;
   };
   // -1 stands for a field that the mode must leave alone. With live values 0.5, 0.7 and 0.9, LFO
   // and SEQ take the first as play position and the third as output. FLW also takes the third as
   // output, but the second as its input, and derives its position from the first. ENV and mode 4
   // take nothing.
   const Case cases [] = {
      { SG_MODE_LFO, 0.f, 1.f, 0.5f, 0.9f, -1.f, -1.f, true },
      { SG_MODE_SEQ, 0.f, 1.f, 0.5f, 0.9f, -1.f, -1.f, true },
      // x = ST + 2 + SP * p1 = 0.25 + 2 + 2 * 0.5: its fraction 0.25.
      { SG_MODE_FLW, 0.25f, 2.f, -1.f, 0.9f, 0.25f, 0.7f, false },
      { SG_MODE_FLW, 0.f, 1.f, -1.f, 0.9f, 0.5f, 0.7f, false },
      { SG_MODE_ENV, 0.f, 1.f, -1.f, -1.f, -1.f, -1.f, false },
      { 4, 0.f, 1.f, -1.f, -1.f, -1.f, -1.f, false },
   };
   for (const Case &c : cases)
   {
      d.SG_MODE = c.mode;
      view.edited_shape->ST = c.st;
      view.edited_shape->SP = c.sp;
      // The fields are set back before each case. Otherwise a value left by an earlier mode could
      // pass for one written by this one.
      view.play_pos = -1.f;
      view.out_value = -1.f;
      view.follow_pos = -1.f;
      view.follow_in = -1.f;
      view.playing = false;
      live (0.5f, 0.7f, 0.9f, true);
      EXPECT_FLOAT_EQ (view.play_pos, c.play_pos) << c.mode;
      EXPECT_FLOAT_EQ (view.out_value, c.out_value) << c.mode;
      EXPECT_FLOAT_EQ (view.follow_pos, c.follow_pos) << c.mode;
      EXPECT_FLOAT_EQ (view.follow_in, c.follow_in) << c.mode;
      EXPECT_EQ (bool (view.playing), c.playing) << c.mode;
   }
   EXPECT_FLOAT_EQ (panel.knobs [4]->inValue, 0.05f);
   EXPECT_FLOAT_EQ (panel.knobs [4]->outValue, 0.10f);
   EXPECT_FLOAT_EQ (panel.knobs [17]->inValue, 0.18f);

   // A held knob keeps the set value the user drags, and still shows the output.
   panel.knobs [4]->knob->pressed = true;
   panel.knobs [4]->inValue = 0.5f;
   // The output is cleared by hand, so the 0.10 expected below must come from the second live
   // record.
   panel.knobs [4]->outValue = 0.f;
   live (0.f, 0.f, 0.f, false);
   EXPECT_FLOAT_EQ (panel.knobs [4]->inValue, 0.5f);
   EXPECT_FLOAT_EQ (panel.knobs [4]->outValue, 0.10f);
   panel.knobs [4]->knob->pressed = false;
   for (const COMMAND_POST *r : records)
   {
      EXPECT_FALSE (r->pending);
      EXPECT_EQ (r->payload, nullptr);
   }
}

} // namespace

namespace
{

// A control list arriving while the user holds a control: the surface
// (1300 x 200 below the bar) with two host parameters; the first list's
// control drives parameter 0, the same place in the next list drives 1.
struct Replaced_List : public Dispatch_Fixture
{
   Replaced_List ()
   {
      for (int p = 0; p < 2; ++p)
      {
         // The parameters are held by unique_ptr, so the raw pointers taken here stay valid when
         // the vector grows.
         params.push_back (std::make_unique <juce::AudioParameterFloat> (juce::String (p), "P", juce::NormalisableRange <float> (0.f, 1.f), 0.f));
         host_records [p].param_float = params.back ().get ();
         host_params.push_back (&host_records [p]);
      }
      root->final_fx->HOST_PARAMS = &host_params;
      root->final_fx->HOST_TELLER = &heard;
      root->final_fx->setBounds (0, 60, 1300, 200);
   }

   ~Replaced_List () override
   {
      // This part of the fixture is destroyed before the base that owns the root. The surface must
      // let go of the parameter list and the call log here, or it would point to destroyed members
      // while the root is taken down.
      root->final_fx->HOST_PARAMS = nullptr;
      root->final_fx->HOST_TELLER = nullptr;
      COMMAND_POST_delete_list (root->final_fx->POST_list);
   }

   // One control of type at x 0.1 .. 0.2, driving host parameter host.
   void send_list (int type, int host, const char *name, float latch = 0.f, float grid_columns = 0.f)
   {
      std::vector <FFX_Element *> *list = element_list (1, name);
      FFX_Element &e = *list->front ();
      e.FFX_TYPE = type;
      e.FFX_HOST_PARAM = host;
      // On the 1300 wide surface the control covers x 130 to 260 and the full height of 200, so
      // the presses at 195, 100 in the tests hit its centre.
      e.FFX_X = 0.1f;
      e.FFX_W = 0.1f;
      e.FFX_H = 1.f;
      e.FFX_PARAM [FFX_PARAM_BUTTON_LATCH] = latch;
      e.FFX_PARAM [FFX_PARAM_GRID_COLUMNS] = grid_columns;
      // The list is posted and dispatched in one go, so elements of the previous list must not be
      // used after this call.
      post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, list);
      dispatch ();
   }

   juce::MouseEvent at (float x, float y, juce::ModifierKeys mods = {})
   {
      return velq_test::mouse_event (*root->final_fx, x, y, mods);
   }

   std::vector <std::unique_ptr <juce::AudioParameterFloat>> params;
   velq_test::Host_Call_Log heard;
   TAVO_HOST_PARAM host_records [2];
   std::vector <TAVO_HOST_PARAM *> host_params;
};

} // namespace

TEST_F (Replaced_List, AHeldControlsGestureEndsOnceAndTheRestOfThePressChangesNothing)
{
   const struct
   {
      const char *what;
      int type;
      float grid_columns;
   } cases [] = {
      { "knob drag", FFX_TYPE_KNOB, 0.f },
      { "momentary button", FFX_TYPE_BUTTON, 0.f },
      { "button grid", FFX_TYPE_BUTTON, 0.15f },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.what);
      // The cases share one fixture, so the log of host calls and the pointer history start empty
      // for each. Otherwise the counts of BEGIN and END would add up.
      heard.clear ();
      fakes.keys.unbounded.clear ();
      root->final_fx->mouse_hide = true;
      send_list (c.type, 0, "Held", 0.f, c.grid_columns);
      TAVO_OPENGL_FINAL_FX &s = *root->final_fx;
      s.mouseDown (at (195.f, 100.f));
      s.mouseDrag (at (195.f, 80.f));
      ASSERT_EQ (heard.count (*params [0], Host_Notice_Queue::BEGIN), 1u);
      // The value is read after the first drag and before the list is replaced, so any later
      // change would come from the rest of the press.
      const float held_value = params [0]->get ();

      // The new control lies in the same place but drives parameter 1. Replacing the list must
      // close the open gesture on parameter 0, since the control that began it is gone.
      send_list (c.type, 1, "Loaded", 0.f, c.grid_columns);
      EXPECT_EQ (heard.count (*params [0], Host_Notice_Queue::END), 1u);
      EXPECT_FALSE (host_records [0].editor_gesture.load ());

      // The button is still held as the pointer moves on over the new control. Neither parameter
      // may react: no second END for 0, and no event at all for 1.
      s.mouseDrag (at (195.f, 40.f));
      s.mouseUp (at (195.f, 40.f));
      EXPECT_EQ (heard.count (*params [0], Host_Notice_Queue::END), 1u);
      EXPECT_EQ (params [0]->get (), held_value);
      EXPECT_EQ (heard.events (*params [1]), "");
      EXPECT_FALSE (s.knob_drag_active || s.button_down);
      if (c.type == FFX_TYPE_KNOB)
      {
         // The hidden pointer is freed and comes back at the next tick.
         EXPECT_EQ (fakes.keys.unbounded, (std::vector <bool> { true, false }));
         EXPECT_TRUE (s.cursor_restore_pending);
      }
   }
}

TEST_F (Replaced_List, AMorphMenuOpenWhenTheListIsReplacedPostsNothing)
{
   juce::String updates;
   _get_path_VELQ_CURRENT_PLUGIN_Updates (updates);
   ASSERT_TRUE (juce::File (updates).getChildFile ("x.txt").replaceWithText ("x"));
   const struct
   {
      const char *what;
      // These are the scripted dialog replies in order. In the menu 1 chooses insert and 2 chooses
      // start, which asks a further question that 1 confirms.
      std::vector <int> answers;
      int answered_before;   // dialogs answered before the new list
   } cases [] = {
      { "insert chosen after", { 1 }, 0 },
      { "start chosen after, then OK", { 2, 1 }, 0 },
      { "question open, then OK", { 2, 1 }, 1 },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.what);
      // The knob's MORPHMENUSRC1 and the curve display's MorphMenuDst1 share the number 1 and
      // differ in letter case. The menu still has to open for this pair.
      auto *list = element_list (2, "MORPHMENUSRC1 Mix");
      FFX_Element &knob = *(*list) [0];
      knob.FFX_TYPE = FFX_TYPE_KNOB;
      knob.FFX_HOST_PARAM = 0;
      knob.FFX_X = 0.1f;
      knob.FFX_W = 0.1f;
      knob.FFX_H = 1.f;
      FFX_Element &view = *(*list) [1];
      std::strncpy (view.FFX_NAME, "MorphMenuDst1", FFX_Element::TEXT_SIZE - 1);
      view.FFX_TYPE = FFX_TYPE_CURVE_MORPH;
      view.FFX_X = 0.5f;
      view.FFX_W = 0.1f;
      view.FFX_H = 1.f;
      view.ID_LV = 3;
      view.ID_SG = 7;
      view.FFX_CURVE = new TAVO_SHAPE_Store ();
      view.FFX_CURVE->add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
      post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, list);
      dispatch ();

      TAVO_OPENGL_FINAL_FX &s = *root->final_fx;
      const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
      s.mouseDown (at (195.f, 100.f, shift));
      s.mouseUp (at (195.f, 100.f, shift));
      // The shift click alone is not enough here: the surface's timer is ticked by hand before the
      // menu is expected to be open.
      s.timerCallback ();
      ASSERT_EQ (fakes.dialogs.open_count (), 1);
      fakes.dialogs.answers.assign (c.answers.begin (), c.answers.end ());
      // In the third case the menu itself is answered before the new list arrives, which leaves
      // the follow-up question open at the moment of replacement.
      for (int i = 0; i < c.answered_before; ++i)
         fakes.dialogs.answer_oldest ();

      // The knob and view references above end with this call. The answers that follow reach
      // callbacks whose knob and curve are gone, so nothing may be posted and both morph pointers
      // must be null.
      send_list (FFX_TYPE_KNOB, 1, "Loaded");
      fakes.dialogs.answer_all ();
      EXPECT_TRUE (s.POST_list.empty ());
      EXPECT_EQ (s.morph_shape, nullptr);
      EXPECT_EQ (s.morph_target, nullptr);
      EXPECT_FALSE (s.swallow_next_click);
   }
}

TEST_F (Dispatch_Fixture, EveryHintGoesToTheHintLabelOverTheHelpBoxWhichHoldsItAndThenFadesItOut)
{
   TAVO_SG_EDITOR_PROPS &panel = *root->shape_editor->props_panel;
   // The panel needs a size for its layout; the check on the help box's bounds would fail if they
   // were empty.
   panel.setSize (600, 600);
   TAVO_SG_EDITOR_PROPS_LABEL &label = *panel.hint_label;
   TAVO_HELP &help = *panel.help;
   help.stopTimer ();
   ASSERT_FALSE (help.getBounds ().isEmpty ());
   EXPECT_EQ (label.getBounds (), help.getBounds ());
   // A click there still reaches the help box, which switches its help.
   EXPECT_EQ (panel.getComponentAt (help.getBounds ().getCentre ()), &help);
   const juce::String knob_help = TAVO_SG_EDITOR_PROPS::help_text (TAVO_SG_EDITOR_PROPS::HELP_MORPH_KNOB);
   panel.show_help (TAVO_SG_EDITOR_PROPS::HELP_MORPH_KNOB, knob_help);

   // The alpha of the one line the label draws (the fake fonts name no
   // installed family, so its glyphs are not read).
   const auto drawn_alpha = [&label] {
      const auto painted = velq_test::record_paint (label);
      return painted->texts.empty () ? 0 : painted->texts.back ().colour.getAlpha ();
   };
   // MORPH 75 comes twice in a row because an unchanged text must restart the display level as
   // well.
   const char *const hints [] = { "MORPH 25", "MORPH 75", "MORPH 75", "MORPH 100" };
   for (const char *hint : hints)
   {
      post (CMD_GUI_CONTROL_LABEL, 0.f, 0.f, 0, 0, nullptr, hint);
      dispatch ();
      EXPECT_EQ (label.text, hint);
      EXPECT_EQ (label.display_level, 4.f) << hint;
      EXPECT_TRUE (label.isTimerRunning ()) << hint;
      fakes.clock.advance (300);
      label.timerCallback ();
      // The level falls by 2 per second: 4 - 0.3 * 2 = 3.4. The text stays fully opaque as long as
      // the level is at least 1.
      EXPECT_NEAR (label.display_level, 3.4f, 1e-5f) << hint;
      EXPECT_EQ (drawn_alpha (), 255) << hint;
   }
   const auto tick_for = [&] (int ms) {
      for (int t = 0; t < ms; t += 10)
      {
         fakes.clock.advance (10);
         label.timerCallback ();
      }
   };
   // Held while the level falls to 1 (1.5 s after the hint), then faded
   // out in about another half second.
   tick_for (1200);
   // 300 ms passed after the last hint and 1200 ms here, so the level is 4 - 1.5 * 2 = 1, the
   // point where fading begins.
   EXPECT_NEAR (label.display_level, 1.f, 1e-4f);
   EXPECT_EQ (drawn_alpha (), 255);
   tick_for (250);
   // Another 250 ms bring the level to 0.5, and half of 255 is about 128. The tolerance of 2
   // allows for rounding.
   EXPECT_NEAR (drawn_alpha (), 128, 2);
   tick_for (300);
   // The last 300 ms would take the level to -0.1. It stops at 0 instead, after which the label
   // draws no text and its timer ends.
   EXPECT_EQ (label.display_level, 0.f);
   EXPECT_TRUE (velq_test::record_paint (label)->texts.empty ());
   EXPECT_FALSE (label.isTimerRunning ());
   // The help box kept its own text all along.
   EXPECT_EQ (help.text, knob_help);
   EXPECT_EQ (help.shown_index, TAVO_SG_EDITOR_PROPS::HELP_MORPH_KNOB);
}

TEST_F (Dispatch_Fixture, ADraggedFollowerTakesTheEnginesOutputsByItsParametersOwnFlag)
{
   const struct
   {
      const char *name;
      bool has_follow;   // the parameter's label carries ":HASFOL:", case ignored
   } cases [] = {
      { "Drive:HASFOL:", true }, { "Drive:hasfol:", true }, { "Drive", true },
      { "Drive:HASFOL:", false }, { "Drive", false },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (juce::String (c.name) + (c.has_follow ? " follower" : ""));
      TAVO_HOST_PARAM param;
      juce::AudioParameterFloat object ("p", "P", juce::NormalisableRange <float> (0.f, 1.f), 0.f);
      param.param_float = &object;
      param.has_follow = c.has_follow;
      std::vector <TAVO_HOST_PARAM *> params { &param };
      root->final_fx->HOST_PARAMS = &params;
      post (CMD_GUI_SCENE, 0.f, 0.f, 0, 0, element_list (1, c.name));
      dispatch ();
      FFX_Element &e = *root->final_fx->FFX_ALL_ELEMENTS->front ();
      e.FFX_HOST_PARAM = 0;
      e.FFX_POS_CURRENT_IN = e.FFX_POS_CURRENT_OUT = e.FFX_POS_FOLLOW_OUT = 0.2f;
      root->final_fx->drag_index = 0;
      // The in position stays at the dragged 0.2 in all cases. With the flag set, out becomes 0.8
      // and follow 0.9; without it both keep 0.2.
      post (510, 0.7f, 0.8f, 0).f3 = 0.9f;
      dispatch ();
      EXPECT_FLOAT_EQ (e.FFX_POS_CURRENT_IN, 0.2f);
      EXPECT_FLOAT_EQ (e.FFX_POS_CURRENT_OUT, c.has_follow ? 0.8f : 0.2f);
      EXPECT_FLOAT_EQ (e.FFX_POS_FOLLOW_OUT, c.has_follow ? 0.9f : 0.2f);
      // The parameter and its vector end with this turn of the loop, so the drag and the surface's
      // pointer to them are cleared first.
      root->final_fx->drag_index = -1;
      root->final_fx->HOST_PARAMS = nullptr;
   }
}
