/*
 * Works a tool panel by sending it command ids, setting fake keys and calling its timer by hand,
 * then checks the records it queues for the engine, the ids it posts to its parent and the state
 * of its buttons. User actions travel outwards as records and ids. Generator data travels inwards
 * through update_SG_Current, which relights the buttons without queueing records. take_records and
 * take_ids empty what they read, so an expectation covers just what has happened since the
 * previous take, and an id left untaken shows up in the next comparison.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"

#include "core/COMMAND_POST.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_KNOB_SHOW.h"
#include "gui/widgets/TAVO_SG_EDITOR_BUTTON.h"
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"
#include "gui/widgets/TAVO_SG_KNOB.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

using Ids = std::vector <int>;
using B = TAVO_SG_EDITOR_BUTTON;

// What a test reads of a record.
struct Rec
{
   int code;
   int i1;
   float f1;
   // f1 is compared exactly. That works because the panel passes on values such as 0.75 and 250,
   // which a float holds without rounding.
   bool operator == (const Rec &o) const { return code == o.code && i1 == o.i1 && f1 == o.f1; }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Rec. Without it the failure would print raw bytes.
std::ostream &operator << (std::ostream &os, const Rec &r)
{
   return os << "{" << r.code << ", " << r.i1 << ", " << r.f1 << "}";
}

// A panel on a recording parent, pointed at a generator with n shapes.
class Tool_Panel : public ::testing::Test
{
protected:
   Tool_Panel ()
   {
      sg.data->ID_LV = 2;
      sg.data->ID_FX = 5;
      sg.data->ID_SG = 7;
      panel = std::make_unique <TAVO_SG_EDITOR_PROPS> (fake.platform (), &sg, nullptr);
      parent.setBounds (0, 0, 600, 600);
      parent.addAndMakeVisible (*panel);
      panel->setBounds (0, 0, 248, 576);
   }

   // Ends the panel first and then runs the messages still waiting, so that none is left over for
   // the next test.
   ~Tool_Panel () override
   {
      panel.reset ();
      velq_test::Recording_Parent::deliver ();
   }

   // Shape i is one flat segment at height 0.1 * i. With n shapes, morph * (n - 1) is the position
   // among them, so 0.5 with three shapes stands on slot 1.
   void set_shapes (int n, float morph = 0.f)
   {
      sg.clear_SG_LFO_SHAPE ();
      for (int i = 0; i < n; ++i)
      {
         auto *s = new TAVO_SHAPE_Store ();
         s->clear_segments ();
         s->add_segment (0.f, 0.1f * float (i), 0.5f, 0.5f, 1.f, 0.1f * float (i));
         sg.SG_LFO_SHAPE.push_back (s);
      }
      // Set before the update, because the panel takes its morph knob value from here.
      sg.data->SGC_GUI_CURRENT_IN [SGC_MORPH] = morph;
      panel->update_SG_Current (&sg);
      // Throws away the ids that the update posted, so a test starts with an empty list.
      parent.take_ids ();
   }

   // Takes the queued records (identity checked) and frees them.
   std::vector <Rec> take_records ()
   {
      // Copies the fields that tests compare before the records are freed. A payload pointer read
      // earlier is dead after this call.
      std::vector <Rec> out;
      for (COMMAND_POST *r : panel->POST_list)
      {
         EXPECT_EQ (r->a, 0);
         EXPECT_EQ (r->b, 2);
         EXPECT_EQ (r->c, 5);
         EXPECT_EQ (r->d, 7);
         out.push_back ({ r->code, r->i1, r->f1 });
      }
      // The list has to be empty afterwards, since tests call this repeatedly and expect newer
      // records only.
      COMMAND_POST_delete_list (panel->POST_list);
      return out;
   }

   // Calls the timer directly, with no waiting; held keys are polled here, so a key change has no
   // effect until the next tick.
   void tick ()
   {
      panel->timerCallback ();
   }

   int state (int kind) const { return panel->buttons [kind]->state; }

   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent parent;
   SG sg;
   std::unique_ptr <TAVO_SG_EDITOR_PROPS> panel;
};

TEST (Tool_Panel_Grid, ladder_steps_and_wraps)
{
   struct Case
   {
      int from;
      bool shift;
      int coarser;
      int finer;
   };
   // Without Shift the value goes to the next rung: 16 to 12 or 24, and 5, which is no rung, to
   // its neighbours 4 and 6. With Shift it moves by one. Both ways wrap between 2 and 64.
   const Case cases [] = {
      { 2, false, 64, 3 },  { 64, false, 48, 2 }, { 16, false, 12, 24 }, { 3, false, 2, 4 },  { 5, false, 4, 6 },
      { 48, false, 32, 64 }, { 2, true, 64, 3 },  { 64, true, 63, 2 },  { 16, true, 15, 17 }, { 7, true, 6, 8 },
   };
   for (const Case &c : cases)
   {
      EXPECT_EQ (TAVO_SG_EDITOR_PROPS::grid_coarser (c.from, c.shift), c.coarser) << c.from << " shift " << c.shift;
      EXPECT_EQ (TAVO_SG_EDITOR_PROPS::grid_finer (c.from, c.shift), c.finer) << c.from << " shift " << c.shift;
   }
}

TEST_F (Tool_Panel, linked_grid_change_sends_both_and_shift_from_the_timer_steps_by_one)
{
   // The rest of the test relies on the link being on from the start.
   ASSERT_EQ (sg.data->SG_GRID_XY_LINK, 1);
   panel->handleCommandMessage (5013);
   // The grid starts at 16, so one coarser step gives 12. The axis that was clicked is sent first
   // and the linked one second; the 5016 below, on the other axis, reverses the order.
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1036, 12, 0.f }, { 1037, 12, 0.f } }));
   EXPECT_EQ (panel->buttons [B::SNAP_GRID_X]->value, 12);
   EXPECT_EQ (panel->buttons [B::SNAP_GRID_Y]->value, 12);
   EXPECT_EQ (sg.data->SG_GRID_Y, 12);
   EXPECT_EQ (parent.take_ids (), Ids { 5021 });

   // Shift as the timer saw it, not the click's.
   fake.keys.modifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
   tick ();
   // Holding Shift also turns snapping on for as long as it is held: 5011 on the press, 5012 on
   // the release.
   EXPECT_EQ (parent.take_ids (), Ids { 5011 });
   EXPECT_EQ (state (B::SNAP_TO_GRID), 1);
   panel->handleCommandMessage (5016);
   // One step from 12 to 13, where the ladder would have gone on to 16.
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1037, 13, 0.f }, { 1036, 13, 0.f } }));
   fake.keys.modifiers = {};
   tick ();
   // 5021 is still waiting from the grid change above; 5012 comes from this tick.
   EXPECT_EQ (parent.take_ids (), (Ids { 5021, 5012 }));
   // Snapping through a held key is shown and posted to the parent but never recorded for the
   // engine.
   EXPECT_TRUE (take_records ().empty ());
}

TEST_F (Tool_Panel, link_on_copies_x_into_y_and_link_off_changes_one)
{
   panel->handleCommandMessage (5018);
   EXPECT_EQ (sg.data->SG_GRID_XY_LINK, 0);
   panel->handleCommandMessage (5014);
   // With the link off, X goes from 16 to 24 alone and Y keeps 16.
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1038, 0, 0.f }, { 1036, 24, 0.f } }));
   EXPECT_EQ (panel->buttons [B::SNAP_GRID_Y]->value, 16);

   panel->handleCommandMessage (5017);
   // Turning the link on sends the new link state first, then Y with the value of X, so that both
   // axes agree again.
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1038, 1, 0.f }, { 1037, 24, 0.f } }));
   EXPECT_EQ (panel->buttons [B::SNAP_GRID_Y]->value, 24);
   EXPECT_EQ (sg.data->SG_GRID_XY_LINK, 1);
   EXPECT_EQ (sg.data->SG_GRID_Y, 24);
   // One 5021 for each of the three messages, link changes included.
   EXPECT_EQ (parent.take_ids (), (Ids { 5021, 5021, 5021 }));

   // Left queued: the panel frees it (the sanitizer build checks).
   panel->handleCommandMessage (5018);
}

TEST_F (Tool_Panel, held_keys_light_pencils_without_records_and_release_restores)
{
   panel->clicked_tool = B::STEP_PENCIL;
   fake.keys.modifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
   tick ();
   tick ();
   // Two ticks with the key held give one id: the panel posts when the keys change and not while
   // they stay down.
   EXPECT_EQ (parent.take_ids (), Ids { 5007 });
   EXPECT_EQ (state (B::STEP_PENCIL), 1);
   EXPECT_EQ (state (B::POINT_EDITOR), 0);

   fake.keys.modifiers = {};
   tick ();
   EXPECT_EQ (parent.take_ids (), Ids { 5005 });
   // A pencil is not returned to, even if it was the clicked tool. Releasing the key falls back to
   // the point editor.
   EXPECT_EQ (panel->clicked_tool, B::POINT_EDITOR);
   EXPECT_EQ (state (B::POINT_EDITOR), 1);
   EXPECT_EQ (state (B::STEP_PENCIL), 0);

   // Command lights LINE PENCIL; the block editor chosen by click returns.
   panel->clicked_tool = B::SELECT_BLOCK_EDITOR;
   fake.keys.modifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
   tick ();
   EXPECT_EQ (state (B::LINE_PENCIL), 1);
   fake.keys.modifiers = {};
   tick ();
   // 5006 on the press and 5009 on the release: unlike a pencil, the block editor survives the
   // held key.
   EXPECT_EQ (parent.take_ids (), (Ids { 5006, 5009 }));
   EXPECT_EQ (state (B::SELECT_BLOCK_EDITOR), 1);
   EXPECT_TRUE (take_records ().empty ());
}

TEST_F (Tool_Panel, escape_closes_once_per_press_and_only_when_allowed)
{
   fake.keys.keys_down.add (juce::KeyPress::escapeKey);
   tick ();
   EXPECT_TRUE (parent.take_ids ().empty ());

   // Escape is still down from the tick above. A press that was not allowed to close is not used
   // up, so the first tick after the permission posts 5000 and the next three post nothing.
   panel->escape_closes = true;
   for (int i = 0; i < 4; ++i)
      tick ();
   EXPECT_EQ (parent.take_ids (), Ids { 5000 });
   fake.keys.keys_down.clear ();
   // The panel has to see the key up in a tick before another press counts as new.
   tick ();
   fake.keys.keys_down.add (juce::KeyPress::escapeKey);
   tick ();
   EXPECT_EQ (parent.take_ids (), Ids { 5000 });

   // A hidden panel polls nothing.
   fake.keys.keys_down.clear ();
   // The release is seen while the panel is still visible, so the next press would count as new;
   // being hidden is then the one reason for the silence.
   tick ();
   panel->setVisible (false);
   fake.keys.keys_down.add (juce::KeyPress::escapeKey);
   tick ();
   EXPECT_TRUE (parent.take_ids ().empty ());
}

// The Escape that answers a box is the box's: pressed while it waits, and
// still held once it has its answer, it closes nothing; the next press does.
TEST_F (Tool_Panel, escape_answering_a_box_closes_nothing)
{
   panel->escape_closes = true;
   fake.dialogs.message_box ("Couldn't Copy", "The clipboard could not be written.", {});
   fake.keys.keys_down.add (juce::KeyPress::escapeKey);
   // The press is seen while the box waits, which marks it as belonging to the box.
   tick ();
   ASSERT_EQ (fake.dialogs.answer_all (), 1);
   // The box is answered but the key is still the same press, so nothing may close yet.
   tick ();
   EXPECT_TRUE (parent.take_ids ().empty ());
   fake.keys.keys_down.clear ();
   tick ();
   fake.keys.keys_down.add (juce::KeyPress::escapeKey);
   tick ();
   EXPECT_EQ (parent.take_ids (), Ids { 5000 });
}

TEST_F (Tool_Panel, tool_choice_sends_pencil_code_and_a_generator_relights_it)
{
   const struct
   {
      int id;
      int kind;
      int code;
   } cases [] = { { 5005, B::POINT_EDITOR, 0 }, { 5006, B::LINE_PENCIL, 1 }, { 5007, B::STEP_PENCIL, 3 },
                  { 5009, B::SELECT_BLOCK_EDITOR, 4 } };
   for (const auto &c : cases)
   {
      panel->handleCommandMessage (c.id);
      EXPECT_EQ (take_records (), (std::vector <Rec> { { 1035, c.code, 0.f } }));
      EXPECT_EQ (parent.take_ids (), Ids { c.id });
      EXPECT_EQ (panel->clicked_tool, c.kind);
      // Choosing one tool must put out the others.
      for (int k : { 0, 1, 2, 5 })
         EXPECT_EQ (state (k), (k == c.kind) ? 1 : 0) << c.id;
   }

   // Different from the state the loop left behind, so that each expectation below shows a value
   // taken from the generator.
   sg.data->SG_PENCIL_MODE = 3;
   sg.data->SG_GRID_SNAP = 1;
   sg.data->SG_GRID_X = 8;
   sg.data->SG_GRID_Y = 32;
   sg.data->SG_SHAPE_MORPH_MODE = 2;
   panel->update_SG_Current (&sg);
   EXPECT_EQ (parent.take_ids (), Ids { 5007 });
   EXPECT_EQ (state (B::STEP_PENCIL), 1);
   EXPECT_EQ (state (B::SELECT_BLOCK_EDITOR), 0);
   // The step pencil is lit, but the clicked tool is the point editor, the one to which a released
   // key returns.
   EXPECT_EQ (panel->clicked_tool, B::POINT_EDITOR);
   EXPECT_EQ (state (B::SNAP_TO_GRID), 1);
   EXPECT_EQ (state (B::MORPH_MODE), 2);
   EXPECT_EQ (panel->buttons [B::SNAP_GRID_X]->value, 8);
   EXPECT_EQ (panel->buttons [B::SNAP_GRID_Y]->value, 32);
   // Taking over generator data sends nothing back; otherwise the engine would get its own values
   // returned as edits.
   EXPECT_TRUE (take_records ().empty ());
}

TEST_F (Tool_Panel, hover_sets_tool_index_and_help_follows_the_box_rule)
{
   panel->buttons [B::SMOOTH]->hovered = true;
   panel->handleCommandMessage (5025);
   EXPECT_EQ (panel->hovered_tool, 15);
   EXPECT_EQ (parent.take_ids (), Ids { 5051 });
   EXPECT_EQ (panel->help->text, "SMOOTH\n");

   panel->buttons [B::SMOOTH]->hovered = false;
   panel->buttons [B::POINT_EDITOR]->hovered = true;
   panel->handleCommandMessage (5025);
   // Not every button has a tool index: this one gives -1. The index has changed from 15, so 5051
   // is posted again.
   EXPECT_EQ (panel->hovered_tool, -1);
   EXPECT_EQ (parent.take_ids (), Ids { 5051 });
   EXPECT_EQ (panel->help->text, "POINT EDITOR\n(RIGHTCLICK on curve)");
   EXPECT_EQ (panel->help->previous_text, "SMOOTH\n");

   // The curve view's hint 0 leaves the tool text and only sets the last id.
   panel->help->change_level = 0.25f;
   panel->show_help (0, "a hint");
   EXPECT_EQ (panel->help->text, "POINT EDITOR\n(RIGHTCLICK on curve)");
   // The planted 0.25 is still there, which shows that no change of text was started.
   EXPECT_EQ (panel->help->change_level, 0.25f);
   EXPECT_EQ (panel->help->requested_index, 0);

   // Pointer over no tool: the text stays, the index is unchanged.
   panel->buttons [B::POINT_EDITOR]->hovered = false;
   panel->handleCommandMessage (5025);
   // An id goes out when the index changes, and it was -1 before.
   EXPECT_TRUE (parent.take_ids ().empty ());

   panel->handleCommandMessage (5029);
   EXPECT_EQ (panel->help->text, "CLOSE\n(Keyboard ESC if in pref)");
   EXPECT_EQ (panel->help->shown_index, 40);
   panel->handleCommandMessage (5026);
   // No knob is hovered, so 5026 leaves the text of the close button in place.
   EXPECT_EQ (panel->help->shown_index, 40);
   panel->knobs [TAVO_SG_EDITOR_PROPS::MORPH_KNOB]->hovered = true;
   panel->handleCommandMessage (5026);
   EXPECT_EQ (panel->help->text, "SHAPE SELECT\nSelect / morph shapes");
   EXPECT_TRUE (take_records ().empty ());
}

TEST_F (Tool_Panel, add_button_adds_the_current_shape_until_ten)
{
   set_shapes (4, 2.f / 3.f);
   ASSERT_EQ (panel->thumbnail_list->entries.size (), 4u);
   panel->handleCommandMessage (5181);
   // A morph of 2/3 over four shapes is 2/3 * 3 = 2, so slot 2 is the current one and is named in
   // i1.
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1028, 2, 0.f } }));
   EXPECT_EQ (parent.take_ids (), Ids { 5091 });

   // At ten shapes the button has no effect at all, neither a record nor an id to the parent.
   set_shapes (10, 1.f);
   panel->handleCommandMessage (5181);
   EXPECT_TRUE (take_records ().empty ());
   EXPECT_TRUE (parent.take_ids ().empty ());
}

TEST_F (Tool_Panel, slot_close_deletes_the_flagged_shape_when_two_or_more)
{
   set_shapes (1);
   // A single shape stays, even with its flag set.
   panel->thumbnails [0]->deleteRequested = true;
   panel->handleCommandMessage (5184);
   EXPECT_TRUE (take_records ().empty ());

   set_shapes (3);
   panel->thumbnails [1]->deleteRequested = true;
   panel->handleCommandMessage (5184);
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1031, 1, 0.f } }));
   EXPECT_FALSE (panel->thumbnails [1]->deleteRequested);
   // The flag was cleared by the first message, so repeating the id cannot delete another shape.
   panel->handleCommandMessage (5184);
   EXPECT_TRUE (take_records ().empty ());
}

TEST_F (Tool_Panel, reorder_select_and_speed_records)
{
   set_shapes (3);
   panel->thumbnail_list->last_order [0] = 2;
   panel->thumbnail_list->last_order [1] = 0;
   panel->thumbnail_list->last_order [2] = 1;
   panel->handleCommandMessage (5190);
   ASSERT_EQ (panel->POST_list.size (), 1u);
   const COMMAND_POST &r = *panel->POST_list [0];
   EXPECT_EQ (r.code, 1032);
   EXPECT_EQ (r.i1, 3);
   ASSERT_NE (r.payload, nullptr);
   // The order points into the record, so it has to be read before take_records frees it.
   const int32_t *order = static_cast <const int32_t *> (r.payload);
   EXPECT_EQ (std::vector <int32_t> (order, order + 3), (std::vector <int32_t> { 2, 0, 1 }));
   take_records ();

   // Three slots have indices 0 to 2, so -1 and 3 send nothing. Index 1 sends one record for 5192
   // and one for 5191.
   for (int pressed : { -1, 1, 3 })
   {
      panel->thumbnail_list->target_index = pressed;
      panel->handleCommandMessage (5192);
      panel->handleCommandMessage (5191);
   }
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1033, 1, 0.f }, { 1033, 1, 0.f } }));

   panel->thumbnails [2]->rateChanged = true;
   panel->thumbnails [2]->speed = 250.f;
   panel->thumbnails [0]->rateChanged = true;
   panel->thumbnails [0]->speed = 3.f;
   panel->handleCommandMessage (5199);
   ASSERT_EQ (panel->POST_list.size (), 2u);
   EXPECT_FALSE (panel->POST_list [0]->sender);
   // Slot 2 was marked before slot 0, but the records come in slot order.
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1043, 0, 3.f }, { 1043, 2, 250.f } }));
   EXPECT_FALSE (panel->thumbnails [0]->rateChanged);
   EXPECT_FALSE (panel->thumbnails [2]->rateChanged);
}

TEST_F (Tool_Panel, morph_mode_knob_and_flashes)
{
   set_shapes (3, 0.5f);
   for (int id : { 5055, 5056, 5057 })
      panel->handleCommandMessage (id);
   TAVO_KNOB_SHOW &morph = *panel->knobs [TAVO_SG_EDITOR_PROPS::MORPH_KNOB];
   EXPECT_FLOAT_EQ (morph.inValue, 0.5f);
   morph.inValue = 0.75f;
   panel->handleCommandMessage (5128);
   panel->handleCommandMessage (5166);
   // Both knob messages carry the value the knob holds at that moment, 0.75, under the same index.
   EXPECT_EQ (take_records (), (std::vector <Rec> { { 1034, 0, 0.f }, { 1034, 1, 0.f }, { 1034, 2, 0.f },
                                                    { 1040, 4, 0.75f }, { 1042, 4, 0.75f } }));
   EXPECT_TRUE (parent.take_ids ().empty ());

   panel->handleCommandMessage (5030);
   EXPECT_EQ (parent.take_ids (), Ids { 5030 });
   // A morph of 0.5 over three shapes stands on slot 1, so 5030 flashes that slot alone; 5054
   // flashes the whole row.
   EXPECT_EQ (panel->thumbnails [0]->flash, 0.f);
   EXPECT_EQ (panel->thumbnails [1]->flash, 1.f);
   panel->handleCommandMessage (5054);
   EXPECT_EQ (panel->thumbnails [0]->flash, 1.f);
   EXPECT_EQ (panel->thumbnails [2]->flash, 1.f);

   // A new morph position from the engine moves the knob.
   sg.data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 1.f;
   panel->reset_SG_SHAPE_SELECT ();
   EXPECT_FLOAT_EQ (morph.inValue, 1.f);
   // The position has to reach the inner knob's data as well as the outer value, or the two would
   // disagree.
   EXPECT_FLOAT_EQ (morph.knob->data->value, 1.f);
}

TEST_F (Tool_Panel, engine_rebuilds_the_morph_row_slot_by_slot)
{
   set_shapes (3);
   panel->clear_morph_row ();
   EXPECT_TRUE (panel->thumbnail_list->entries.empty ());
   // The slot pointers must be null after the clear, because the row has removed its entries.
   for (TAVO_SHAPE_PREVIEW_CONTAINER *t : panel->thumbnails)
      EXPECT_EQ (t, nullptr);

   panel->block_mode = true;
   TAVO_SHAPE_Store shape;
   shape.SP = 40.f;
   // Slots are numbered 0 to 9, so 10 and -1 are ignored and two entries remain.
   for (int i : { 0, 1, 10, -1 })
      panel->morph_slot_from_engine (i, 0, 2, 5, 7, &shape);
   ASSERT_EQ (panel->thumbnail_list->entries.size (), 2u);
   ASSERT_NE (panel->thumbnails [1], nullptr);
   // The row entry and the slot array refer to the same component, so both have to change
   // together.
   EXPECT_EQ (panel->thumbnail_list->entries [1]->comp, panel->thumbnails [1]);
   EXPECT_EQ (panel->thumbnails [1]->index, 1);
   EXPECT_EQ (panel->thumbnails [1]->ID_SG, 7);
   EXPECT_FLOAT_EQ (panel->thumbnails [1]->speed, 40.f);
   EXPECT_TRUE (panel->thumbnails [1]->showRateField);

   panel->flash_slot (1);
   // Slot 4 holds no thumbnail; the call must pass over the null pointer.
   panel->flash_slot (4);
   EXPECT_EQ (panel->thumbnails [1]->flash, 1.f);
   EXPECT_EQ (panel->thumbnails [0]->flash, 0.f);
}

TEST_F (Tool_Panel, morph_knob_shown_only_below_env_and_other_knobs_never)
{
   const struct
   {
      int mode;
      bool shown;
   } cases [] = { { SG_MODE_FLW, true }, { SG_MODE_LFO, true }, { SG_MODE_SEQ, true }, { SG_MODE_ENV, false },
                  { SG_MODE_WAV, false } };
   for (const auto &c : cases)
   {
      sg.data->SG_MODE = c.mode;
      // Reads the mode from the generator on each call, so it has to run again after the mode
      // changes.
      panel->update_visible_elements ();
      for (int i = 0; i < TAVO_SG_EDITOR_PROPS::NBR_KNOBS; ++i)
      {
         const bool expected = c.shown && i == TAVO_SG_EDITOR_PROPS::MORPH_KNOB;
         EXPECT_EQ (panel->knobs [i]->isVisible (), expected) << c.mode << " " << i;
         // Visibility and enabling go together, so that a hidden knob is not left enabled.
         EXPECT_EQ (panel->knobs [i]->isEnabled (), expected) << c.mode << " " << i;
      }
   }
   EXPECT_FALSE (panel->buttons [3]->isVisible ());
   EXPECT_FALSE (panel->buttons [4]->isVisible ());
   EXPECT_TRUE (panel->buttons [B::MORPH_MODE]->isVisible ());
}

TEST_F (Tool_Panel, title_and_layout)
{
   // Four bytes with the terminating zero. The painted title ends before the colon.
   std::strcpy (sg.data->SG_NAME, "A:B");
   auto r = velq_test::record_paint (*panel);
   EXPECT_NE (r->find_text ("A"), nullptr);
   EXPECT_EQ (r->find_text ("A:B"), nullptr);
   const auto *title = r->find_text ("A");
   ASSERT_NE (title, nullptr);
   EXPECT_EQ (title->family, "Arial");

   panel->width_readout_shown = true;
   panel->width_readout = 2.5f;
   r = velq_test::record_paint (*panel);
   // The readout is drawn with two decimals, so 2.5 appears as 2.50.
   EXPECT_NE (r->find_text ("2.50"), nullptr);

   // At 248 x 576: t = 40, colW = trunc(53 * 1.5) = 79.
   EXPECT_EQ (panel->close_button->getBounds (), juce::Rectangle <int> (212, 4, 31, 31));
   // The column touches the right and bottom edges: 169 + 79 = 248 and 40 + 536 = 576.
   EXPECT_EQ (panel->thumbnail_list->getBounds (), juce::Rectangle <int> (169, 40, 79, 536));
   // x is 248 - 79 - 59 - 26 = 84, so the button ends at 163, six pixels left of the column.
   EXPECT_EQ (panel->add_button->getBounds (), juce::Rectangle <int> (248 - 79 - 59 - 26, 40, 79, 52));
}

} // namespace
