#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_Engine_Commands.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using velq_test::add_child;
using velq_test::add_generator;
using velq_test::Commands_Stand_In;
using velq_test::flat_shape;
using velq_test::make_root;
using velq_test::shape_levels;

namespace
{

using Codes = std::vector <int>;
using Levels = std::vector <float>;

// A new shape given with a record lies at this level.
constexpr float NEW = 0.9f;

// A processor over a root with g (0, 0, 0, 0), FLW, holding n shapes at the
// levels 0.1, 0.2, ... and the given Morph value.
struct Shapes
{
   std::unique_ptr <Commands_Stand_In> p;
   // Points into the tree that p owns, so it must not be deleted here or used after p is gone.
   SG *g = nullptr;

   explicit Shapes (int n, float morph = 0.f)
   :  p (std::make_unique <Commands_Stand_In> (make_root ()))
   {
      g = add_generator (p->root (), 0, 0, SG_MODE_FLW);
      // Starts from an empty list so that the shape count is exactly n, whatever a new generator
      // brings along.
      g->clear_SG_LFO_SHAPE ();
      for (int k = 0; k < n; ++k)
      {
         g->SG_LFO_SHAPE.push_back (flat_shape (float (k + 1) / 10.f));
      }
      // The shapes are pushed straight into the vector, so the morph lists have to be brought in
      // line with them before a command relies on them. The Morph value is written afterwards as
      // plain data, with no command and no post.
      g->Update_Morph ();
      g->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = morph;
   }

   float morph () const { return g->data->SGC_GUI_CURRENT_IN [SGC_MORPH]; }
};

// Uses the same division as the fixture, so the floats match exactly under EXPECT_EQ. The table
// literals match too, since 3 / 10 rounds to the same float as 0.3f.
Levels first_levels (int n)
{
   Levels out;
   for (int k = 0; k < n; ++k)
   {
      out.push_back (float (k + 1) / 10.f);
   }
   return out;
}

// Builds the raw array a reorder command carries. The array does not know its length, so the count
// travels separately in i1. The element past the end is left unset and must not be read. Callers
// release () the pointer into the record, which then owns it.
std::unique_ptr <int32_t []> order_of (const std::vector <int> &o)
{
   std::unique_ptr <int32_t []> out (new int32_t [o.size () + 1]);
   for (size_t k = 0; k < o.size (); ++k)
   {
      out [k] = o [k];
   }
   return out;
}

// Runs one command per row against a closed shape editor. The current shape follows from Morph
// times (count - 1), rounded: 0.5 with three shapes is index 1 (B), and with five shapes index 2
// (C). Going back, an index is divided by the new count - 1. Duplicating B leaves four shapes with
// the copy's source at index 1, hence 1/3.
TEST (TAVO_Engine_Commands_Shapes, ShapeListCommands)
{
   // Marks rows that leave the last post's i1 unchecked. It lies outside the shape indexes, so it
   // can't be mistaken for a real expectation.
   constexpr int ANY = -99;
   // The first columns set up the list and the command's arguments, the rest hold what must be
   // found afterwards. An empty list of posts is an expectation too: it means the command must
   // stay silent.
   struct Case
   {
      const char *what;
      int n;
      float morph;
      int code;
      int i1;
      int i2;
      float f1;
      // Whether a payload is sent at all. Rows with false show how a command copes with a null
      // payload: an insert changes nothing, while a replace-all empties the list.
      bool payload;
      Levels levels;
      float morph_after;
      Codes posted;
      // Shape index carried by the last post, such as 3 after an append to three shapes.
      int last_i1;
   };
   const Levels abc { 0.1f, 0.2f, 0.3f };
   // Deleting keeps the current index rather than the current shape, clamped to the shorter list.
   // With B current (index 1 of three), deleting A leaves index 1 of two, so Morph becomes 1.0.
   // Index 2 of three is clamped to 1, also 1.0. Index 2 of five stays 2 of four, giving 2/3.
   // Replacing the current shape A puts the new one in its place and moves the old A to the end,
   // where Morph follows it to 1.0. Selecting index 7 of three is clamped to the last shape.
   const Case cases [] =
   {
      { "1012 on ten shapes", 10, 0.f, CMD_ENGINE_INSERT_SHAPE, 0, 0, 0.f, true, first_levels (10), 0.f, {}, ANY },
      { "1012 after -1", 3, 0.f, CMD_ENGINE_INSERT_SHAPE, -1, 0, 0.f, true, { 0.1f, NEW, 0.2f, 0.3f }, 0.f, {}, ANY },
      { "1012 after 5", 3, 0.f, CMD_ENGINE_INSERT_SHAPE, 5, 0, 0.f, true, { 0.1f, 0.2f, 0.3f, NEW }, 0.f, {}, ANY },
      // At Morph 1.0 the shape just appended counts as current and stays so.
      { "1012 with the last shape current", 3, 1.f, CMD_ENGINE_INSERT_SHAPE, 0, 0, 0.f, true, { 0.1f, NEW, 0.2f, 0.3f },
        1.f / 3.f, {}, ANY },
      { "1012 without a shape", 3, 0.f, CMD_ENGINE_INSERT_SHAPE, 0, 0, 0.f, false, abc, 0.f, {}, ANY },
      { "1013 replaces all", 3, 0.5f, CMD_ENGINE_REPLACE_ALL_SHAPES, 0, 0, 0.f, true, { NEW }, 0.5f, {}, ANY },
      { "1013 without a shape", 3, 0.5f, CMD_ENGINE_REPLACE_ALL_SHAPES, 0, 0, 0.f, false, {}, 0.5f, {}, ANY },
      { "1023 overwrites", 3, 0.f, CMD_ENGINE_OVERWRITE_SHAPE, 1, 0, 0.f, true, { 0.1f, NEW, 0.3f }, 0.f,
        { CMD_GUI_SHAPE_PREVIEW, CMD_GUI_EDITOR_SHAPE }, 1 },
      { "1024 outside", 3, 0.f, CMD_ENGINE_OVERWRITE_SHAPE_2, 3, 0, 0.f, true, abc, 0.f, {}, ANY },
      { "1025 takes the shape", 3, 0.f, CMD_ENGINE_CHOP_SHAPE, 2, 0, 0.f, true, { 0.1f, 0.2f, NEW }, 0.f,
        { CMD_GUI_SELECT_SHAPE_PREVIEW, CMD_GUI_EDITOR_GENERATOR, CMD_GUI_REFRESH_MORPH_SLOTS }, ANY },
      { "1025 outside", 3, 0.f, CMD_ENGINE_CHOP_SHAPE, -1, 4, 0.f, true, abc, 0.f, {}, ANY },
      { "1027 resends", 2, 0.f, CMD_ENGINE_RESEND_SHAPES, 0, 0, 0.f, false, { 0.1f, 0.2f }, 0.f,
        { CMD_GUI_CLEAR_SHAPE_PREVIEWS, CMD_GUI_SHAPE_PREVIEW, CMD_GUI_EDITOR_SHAPE, CMD_GUI_SHAPE_PREVIEW,
          CMD_GUI_EDITOR_SHAPE }, 1 },
      { "1028 duplicates B", 3, 0.5f, CMD_ENGINE_DUPLICATE_SHAPE, 0, 0, 0.f, false, { 0.1f, 0.2f, 0.2f, 0.3f }, 1.f / 3.f,
        { CMD_GUI_EDITOR_GENERATOR, CMD_GUI_MORPH_POSITION, CMD_GUI_SELECT_SHAPE_PREVIEW }, 1 },
      { "1028 on ten shapes", 10, 0.f, CMD_ENGINE_DUPLICATE_SHAPE, 0, 0, 0.f, false, first_levels (10), 0.f, {}, ANY },
      { "1029 replaces A", 3, 0.f, CMD_ENGINE_REPLACE_SHAPE, 2, 0, 0.f, true, { NEW, 0.2f, 0.3f, 0.1f }, 1.f,
        { CMD_GUI_EDITOR_GENERATOR, CMD_GUI_MORPH_POSITION, CMD_GUI_EDITOR_GENERATOR, CMD_GUI_SELECT_SHAPE_PREVIEW }, 3 },
      { "1029 on ten shapes", 10, 0.f, CMD_ENGINE_REPLACE_SHAPE, 2, 0, 0.f, true, first_levels (10), 0.f, {}, ANY },
      { "1030 appends", 3, 0.f, CMD_ENGINE_APPEND_SHAPE, 0, 0, 0.f, true, { 0.1f, 0.2f, 0.3f, NEW }, 1.f,
        { CMD_GUI_EDITOR_GENERATOR, CMD_GUI_SELECT_SHAPE_PREVIEW }, 3 },
      { "1030 on ten shapes", 10, 0.f, CMD_ENGINE_APPEND_SHAPE, 0, 0, 0.f, true, first_levels (10), 0.f, {}, ANY },
      { "1031 deletes A, C current", 3, 1.f, CMD_ENGINE_DELETE_SHAPE, 0, 0, 0.f, false, { 0.2f, 0.3f }, 1.f,
        { CMD_GUI_EDITOR_GENERATOR }, ANY },
      { "1031 deletes A, B current", 3, 0.5f, CMD_ENGINE_DELETE_SHAPE, 0, 0, 0.f, false, { 0.2f, 0.3f }, 1.f,
        { CMD_GUI_EDITOR_GENERATOR }, ANY },
      { "1031 deletes C, A current", 4, 0.f, CMD_ENGINE_DELETE_SHAPE, 2, 0, 0.f, false, { 0.1f, 0.2f, 0.4f }, 0.f,
        { CMD_GUI_EDITOR_GENERATOR }, ANY },
      { "1031 deletes D, C current", 5, 0.5f, CMD_ENGINE_DELETE_SHAPE, 3, 0, 0.f, false, { 0.1f, 0.2f, 0.3f, 0.5f },
        2.f / 3.f, { CMD_GUI_EDITOR_GENERATOR }, ANY },
      { "1031 keeps the last shape", 1, 0.f, CMD_ENGINE_DELETE_SHAPE, 0, 0, 0.f, false, { 0.1f }, 0.f, {}, ANY },
      { "1031 outside", 3, 0.f, CMD_ENGINE_DELETE_SHAPE, 3, 0, 0.f, false, abc, 0.f, {}, ANY },
      { "1032 reorders 2, 0, 1, B current", 3, 0.5f, CMD_ENGINE_REORDER_SHAPES, 3, 0, 0.f, true, { 0.3f, 0.1f, 0.2f },
        1.f, {}, ANY },
      { "1033 selects C", 3, 0.f, CMD_ENGINE_SELECT_SHAPE, 2, 0, 0.f, false, abc, 1.f, { CMD_GUI_MORPH_POSITION }, ANY },
      { "1033 beyond the list", 3, 0.f, CMD_ENGINE_SELECT_SHAPE, 7, 0, 0.f, false, abc, 1.f, { CMD_GUI_MORPH_POSITION },
        ANY },
      { "1034 morph mode 1", 3, 0.4f, CMD_ENGINE_MORPH_MODE, 1, 0, 0.f, false, abc, 0.5f, { CMD_GUI_MORPH_POSITION }, ANY },
      { "1034 morph mode 0", 3, 0.4f, CMD_ENGINE_MORPH_MODE, 0, 0, 0.f, false, abc, 0.4f, {}, ANY },
      { "1043 speed", 3, 0.f, CMD_ENGINE_SHAPE_SPEED, 1, 0, 2.f, false, abc, 0.f, { CMD_GUI_SHAPE_SPEED }, 1 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      // A fresh fixture for each row keeps posts and list changes of one command from reaching the
      // next.
      Shapes t (c.n, c.morph);
      Commands_Stand_In &p = *t.p;
      void *payload = nullptr;
      if (c.payload)
      {
         // A reorder reads its payload as an int32_t array, the other commands as a shape, so the
         // type has to match the code. The order is 2, 0, 1: old B lands at index 2 of three,
         // which makes the expected Morph 1.0.
         payload = (c.code == CMD_ENGINE_REORDER_SHAPES) ? static_cast <void *> (order_of ({ 2, 0, 1 }).release ())
                                                         : flat_shape (NEW);
      }
      const COMMAND_POST &r = p.run (c.code, 0, 0, 0, 0, c.i1, c.i2, c.f1, payload);
      EXPECT_FALSE (r.pending);
      // Once the target generator is found, the record no longer holds the payload. That also goes
      // for refused commands, such as an insert into a list of ten or an overwrite outside the
      // list.
      EXPECT_EQ (r.payload, nullptr);
      EXPECT_EQ (shape_levels (*t.g), c.levels);
      EXPECT_FLOAT_EQ (t.morph (), c.morph_after);
      EXPECT_EQ (p.own_codes (), c.posted);
      if (c.last_i1 != ANY && ! p.POST_list.empty ())
      {
         EXPECT_EQ (p.POST_list.back ()->i1, c.last_i1);
      }
      // The morph lists follow every change of the list.
      if (! c.levels.empty ())
      {
         // A list of n shapes has n - 1 transitions between neighbours. An empty list is kept out
         // because size () - 1 is unsigned and would wrap to a huge number.
         EXPECT_EQ (t.g->SG_LFO_MORPH_START.size (), c.levels.size () - 1);
      }
   }
}

// Setting a speed has three effects: the value lands in the shape, the root is asked to reset its
// modulation, and a post carries the index in i1 and the speed in f1.
TEST (TAVO_Engine_Commands_Shapes, SpeedOfAShape)
{
   Shapes t (3);
   Commands_Stand_In &p = *t.p;
   // Cleared first, so that finding it true afterwards proves this command set it.
   p.root ().modulation_reset = false;
   p.run (CMD_ENGINE_SHAPE_SPEED, 0, 0, 0, 0, 1, 0, 2.f);
   EXPECT_EQ (t.g->SG_LFO_SHAPE [1]->SP, 2.f);
   EXPECT_TRUE (p.root ().modulation_reset);
   ASSERT_EQ (p.own_codes (), (Codes { CMD_GUI_SHAPE_SPEED }));
   EXPECT_EQ (p.POST_list [0]->f1, 2.f);
   EXPECT_EQ (p.POST_list [0]->i1, 1);

   // Outside the list: no shape changes, the reset and the record still come.
   p.root ().modulation_reset = false;
   // Index 3 is the first one past a list of three. The speed 4 differs from the 2 set before, so
   // a write to a wrong shape would show.
   p.run (CMD_ENGINE_SHAPE_SPEED, 0, 0, 0, 0, 3, 0, 4.f);
   for (const TAVO_SHAPE_Store *s : t.g->SG_LFO_SHAPE)
   {
      EXPECT_NE (s->SP, 4.f);
   }
   EXPECT_TRUE (p.root ().modulation_reset);
   // Two in total: one from the first command, one from this one.
   EXPECT_EQ (p.own_codes ().size (), 2u);
}

// The speed field sends 1..1000; a record from elsewhere may not.
TEST (TAVO_Engine_Commands_Shapes, SpeedHeldToItsRange)
{
   struct Case
   {
      float sent;
      float speed;
   };
   // NaN compares false with everything, so a plain pair of limit checks could let it through;
   // here it must end at the lower limit 1. Infinities go to the nearer limit, 1500 is cut to
   // 1000, and 2.5 passes unchanged, so fractions are kept.
   const Case cases [] = {
      { std::nanf (""), 1.f }, { INFINITY, 1000.f }, { -INFINITY, 1.f }, { 0.f, 1.f }, { 1500.f, 1000.f }, { 2.5f, 2.5f }
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.sent);
      Shapes t (2);
      // A start value that no row expects, so each result shows that the command really wrote the
      // speed.
      t.g->SG_LFO_SHAPE [1]->SP = 5.f;
      t.p->run (CMD_ENGINE_SHAPE_SPEED, 0, 0, 0, 0, 1, 0, c.sent);
      EXPECT_EQ (t.g->SG_LFO_SHAPE [1]->SP, c.speed);
      ASSERT_EQ (t.p->own_codes (), (Codes { CMD_GUI_SHAPE_SPEED }));
      // The post reports the speed after limiting, not the one sent, so the display agrees with
      // the shape.
      EXPECT_EQ (t.p->POST_list [0]->f1, c.speed);
   }
}

// Copies the shape list of one generator to another. The source has twelve shapes at 0.00, 0.05,
// up to 0.55, two more than a list may hold.
TEST (TAVO_Engine_Commands_Shapes, ShapesOfAnotherGenerator)
{
   Shapes t (3);
   // Handed over as the record's payload, so the test does not delete it.
   auto *source = new SG ();
   source->clear_SG_LFO_SHAPE ();
   for (int k = 0; k < 12; ++k)
   {
      source->SG_LFO_SHAPE.push_back (flat_shape (0.05f * float (k)));
   }
   t.p->run (CMD_ENGINE_SHAPES_FROM, 0, 0, 0, 0, 0, 0, 0.f, source);
   // At most ten shapes are kept.
   ASSERT_EQ (t.g->SG_LFO_SHAPE.size (), 10u);
   // The list is cut at the end, not thinned out: index 9 holds the tenth source shape, 9 * 0.05 =
   // 0.45.
   EXPECT_FLOAT_EQ (shape_levels (*t.g) [9], 0.45f);
   const Codes posted = t.p->own_codes ();
   // Two leading posts and ten further ones, the last of them for shape index 9.
   ASSERT_EQ (posted.size (), 12u);
   EXPECT_EQ (posted [0], CMD_GUI_EDITOR_GENERATOR);
   EXPECT_EQ (posted [1], CMD_GUI_REFRESH_MORPH_SLOTS);
   EXPECT_EQ (t.p->POST_list.back ()->i1, 9);
}

// i1 names the shape to fill and i2 the number of grid steps. With 4 steps the segments must start
// on multiples of 1/4.
TEST (TAVO_Engine_Commands_Shapes, ChopTakesTheGrid)
{
   Shapes t (2);
   auto *ramp = new TAVO_SHAPE_Store;   // 0 to 1
   t.p->run (CMD_ENGINE_CHOP_SHAPE, 0, 0, 0, 0, 1, 4, 0.f, ramp);
   // Four steps of a ramp break at the quarters.
   TAVO_SHAPE_Store &s = *t.g->SG_LFO_SHAPE [1];
   // A lower bound, because a chopped shape may hold more segments than steps.
   ASSERT_GE (s.segments.size (), 4u);
   EXPECT_FLOAT_EQ (s.segments.back ()->X2, 1.f);
   EXPECT_FLOAT_EQ (s.get_value_at_X_Position (1.f, velq_test::core_bezier ()), 1.f);
   for (const TAVO_SHAPE_SEGMENT_Store *seg : s.segments)
   {
      // X1 * 4 has to be a whole number: 0.25 gives 1 and passes, while 0.3 gives 1.2 and fails
      // against its rounded value.
      EXPECT_FLOAT_EQ (seg->X1 * 4.f, std::round (seg->X1 * 4.f));
   }
}

// A reorder is applied whole or not at all. Starting from B current (0.5), each bad order must
// leave both the list and Morph alone: a repeated index, an index of 3 or -1, and a count of 2 or
// 4 for a list of three. Accepting a repeated index would put one shape in two places and lose
// another.
TEST (TAVO_Engine_Commands_Shapes, ReorderTakesOnlyAPermutationOfTheWholeList)
{
   struct Case
   {
      std::vector <int> order;
      int count;
      Levels levels;
      float morph;
   };
   const Levels abc { 0.1f, 0.2f, 0.3f };
   const Case cases [] =
   {
      { { 2, 0, 1 }, 3, { 0.3f, 0.1f, 0.2f }, 1.f },   // B stays current
      { { 0, 2, 1 }, 3, { 0.1f, 0.3f, 0.2f }, 1.f },
      { { 0, 0, 1 }, 3, abc, 0.5f },
      { { 0, 1, 3 }, 3, abc, 0.5f },
      { { -1, 0, 1 }, 3, abc, 0.5f },
      { { 1, 0 }, 2, abc, 0.5f },
      { { 2, 0, 1, 3 }, 4, abc, 0.5f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (::testing::PrintToString (c.order));
      Shapes t (3, 0.5f);
      t.p->run (CMD_ENGINE_REORDER_SHAPES, 0, 0, 0, 0, c.count, 0, 0.f, order_of (c.order).release ());
      EXPECT_EQ (shape_levels (*t.g), c.levels);
      EXPECT_FLOAT_EQ (t.morph (), c.morph);
      EXPECT_TRUE (t.p->own_codes ().empty ());
   }
}

// With the editor open a reorder also has to redraw it: a clear, then a preview and an editor post
// for each of the three shapes, then the Morph position.
TEST (TAVO_Engine_Commands_Shapes, ReorderWithTheShapeEditorOpenSendsTheNewList)
{
   Shapes t (3, 0.5f);
   Commands_Stand_In &p = *t.p;
   p.run (CMD_ENGINE_OPEN_EDITOR, 0, 0, 0, 0);
   // Opening the editor posts records of its own, which would shift the indexes used below.
   p.drop_posts ();
   p.run (CMD_ENGINE_REORDER_SHAPES, 0, 0, 0, 0, 3, 0, 0.f, order_of ({ 2, 0, 1 }).release ());
   EXPECT_EQ (p.own_codes (), (Codes { CMD_GUI_CLEAR_SHAPE_PREVIEWS, CMD_GUI_SHAPE_PREVIEW, CMD_GUI_EDITOR_SHAPE,
                                       CMD_GUI_SHAPE_PREVIEW, CMD_GUI_EDITOR_SHAPE, CMD_GUI_SHAPE_PREVIEW,
                                       CMD_GUI_EDITOR_SHAPE, CMD_GUI_MORPH_POSITION }));
   // Index 1 is the first preview after the clear. Its level 0.3 shows that the list is sent after
   // the reorder, since the old first shape lay at 0.1.
   const auto *first = static_cast <const TAVO_SHAPE_Store *> (p.POST_list [1]->payload);
   EXPECT_FLOAT_EQ (first->segments.front ()->Y1, 0.3f);
   EXPECT_EQ (p.POST_list.back ()->f1, 1.f);
}

// Rows start from pencil 0, a 16 by 16 grid and snap 0. While the link is on, setting one grid
// axis sets both: X to 8 gives 8 by 8, but with the link off 8 by 16. Switching the link off
// leaves the sizes as they are. These settings are stored without any post.
TEST (TAVO_Engine_Commands_Shapes, EditingSettings)
{
   struct Case
   {
      int code;
      int link;
      int value;
      int pencil, grid_x, grid_y, new_link, snap;
   };
   const Case cases [] =
   {
      { CMD_ENGINE_PENCIL_MODE, 1, 3, 3, 16, 16, 1, 0 },
      { CMD_ENGINE_GRID_X, 1, 8, 0, 8, 8, 1, 0 },
      { CMD_ENGINE_GRID_X, 0, 8, 0, 8, 16, 0, 0 },
      { CMD_ENGINE_GRID_Y, 1, 5, 0, 5, 5, 1, 0 },
      { CMD_ENGINE_GRID_Y, 0, 5, 0, 16, 5, 0, 0 },
      { CMD_ENGINE_GRID_LINK, 1, 0, 0, 16, 16, 0, 0 },
      { CMD_ENGINE_GRID_SNAP, 1, 1, 0, 16, 16, 1, 1 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.code);
      Shapes t (1);
      SG_DATA &d = *t.g->data;
      d.SG_GRID_XY_LINK = c.link;
      t.p->run (c.code, 0, 0, 0, 0, c.value);
      EXPECT_EQ (d.SG_PENCIL_MODE, c.pencil);
      EXPECT_EQ (d.SG_GRID_X, c.grid_x);
      EXPECT_EQ (d.SG_GRID_Y, c.grid_y);
      EXPECT_EQ (d.SG_GRID_XY_LINK, c.new_link);
      EXPECT_EQ (d.SG_GRID_SNAP, c.snap);
      EXPECT_TRUE (t.p->own_codes ().empty ());
   }
}

// The payload stays with its handled record, to be freed with it by the
// exchange on the message thread, never by the audio thread.
TEST (TAVO_Engine_Commands_Shapes, MissingTargetLeavesThePayloadWithItsRecord)
{
   Shapes t (3);
   for (const int code : { CMD_ENGINE_INSERT_SHAPE, CMD_ENGINE_REPLACE_ALL_SHAPES, CMD_ENGINE_OVERWRITE_SHAPE,
                           CMD_ENGINE_CHOP_SHAPE, CMD_ENGINE_REPLACE_SHAPE, CMD_ENGINE_APPEND_SHAPE })
   {
      TAVO_SHAPE_Store *shape = flat_shape (NEW);
      // The tree holds just generator (0, 0, 0, 0), so fourth number 1 finds no target.
      const COMMAND_POST &r = t.p->run (code, 0, 0, 0, 1, 0, 0, 0.f, shape);
      EXPECT_FALSE (r.pending);
      EXPECT_EQ (r.payload, shape);
   }
   // These two miss the target by the second and the third number, so each part of the address has
   // to match.
   t.p->run (CMD_ENGINE_SHAPES_FROM, 0, 1, 0, 0, 0, 0, 0.f, new SG ());
   t.p->run (CMD_ENGINE_REORDER_SHAPES, 0, 0, 1, 0, 3, 0, 0.f, order_of ({ 2, 1, 0 }).release ());
   EXPECT_EQ (shape_levels (*t.g), (Levels { 0.1f, 0.2f, 0.3f }));
   EXPECT_TRUE (t.p->own_codes ().empty ());
   EXPECT_TRUE (t.p->root_codes ().empty ());
}

// g (0, 0, 0, 0), FLW, with the shape editor open on it.
struct Controls : Shapes
{
   Controls () : Shapes (3)
   {
      p->run (CMD_ENGINE_OPEN_EDITOR, 0, 0, 0, 0);
      p->drop_posts ();
      // Cleared after opening the editor, so that a later true comes from the control move itself.
      p->root ().resync_request = false;
   }
   SG_Processor &pool (int control) { return *(*p->root ().pool) [size_t (control)]; }
};

// A Sync move turns the continuous position into a step: 0.5 gives step 5 and 1.0 gives step 9.
// The editor's control value snaps to step / 9, while the stored GUI value and the processor's
// input keep the raw 0.5.
TEST (TAVO_Engine_Commands_Shapes, SyncControlMove)
{
   Controls t;
   Engine_FX_Chain &root = t.p->root ();
   t.p->run (CMD_ENGINE_CONTROL_MOVED, 0, 0, 0, 0, SGC_SYNC, 0, 0.5f);
   EXPECT_EQ (t.g->data->SG_SYNC, 5);
   EXPECT_TRUE (root.resync_request);
   EXPECT_FLOAT_EQ (root.SG_EDITOR_SGC.control_values [SGC_SYNC], 5.f / 9.f);
   EXPECT_EQ (t.g->data->SGC_GUI_CURRENT_IN [SGC_SYNC], 0.5f);
   EXPECT_EQ (t.pool (SGC_SYNC).value_in, 0.5f);

   // The same move again asks for nothing.
   root.resync_request = false;
   // A deliberately wrong value: if the repeated move wrote the control again, it would not stay
   // 0.
   root.SG_EDITOR_SGC.control_values [SGC_SYNC] = 0.f;
   t.p->run (CMD_ENGINE_CONTROL_MOVED, 0, 0, 0, 0, SGC_SYNC, 0, 0.5f);
   EXPECT_FALSE (root.resync_request);
   EXPECT_EQ (root.SG_EDITOR_SGC.control_values [SGC_SYNC], 0.f);

   t.p->run (CMD_ENGINE_CONTROL_MOVED, 0, 0, 0, 0, SGC_SYNC, 0, 1.f);
   EXPECT_EQ (t.g->data->SG_SYNC, 9);
   EXPECT_EQ (root.SG_EDITOR_SGC.control_values [SGC_SYNC], 1.f);

   // Three labels for three moves, so the label is posted even when the step has not changed.
   ASSERT_EQ (t.p->root_codes (), (Codes { CMD_GUI_CONTROL_LABEL, CMD_GUI_CONTROL_LABEL, CMD_GUI_CONTROL_LABEL }));
   EXPECT_STREQ (t.p->root ().POST_list [0]->text, "Sync : Futur1");
}

// Generator 1 is wired up as the Morph modulator of generator 0, so moving Morph has to land in
// the modulator's position.
TEST (TAVO_Engine_Commands_Shapes, MorphMoveStartsOneGesture)
{
   Controls t;
   SG *m = add_generator (t.p->root (), 0, 1, SG_MODE_FLW);
   t.g->data->SGC_P [SGC_MORPH] = 1;
   t.p->run (CMD_ENGINE_CONTROL_MOVED, 0, 0, 0, 0, SGC_MORPH, 0, 0.3f);
   t.p->run (CMD_ENGINE_CONTROL_MOVED, 0, 0, 0, 0, SGC_MORPH, 0, 0.4f);
   EXPECT_TRUE (t.p->root ().morph_gesture);
   EXPECT_EQ (m->data->SG_GUI_POS_CURRENT_IN, 0.4f);
   // Two moves but a single gesture post, ahead of the labels; the flag on the root keeps the
   // second move from starting another.
   EXPECT_EQ (t.p->root_codes (), (Codes { CMD_GUI_MORPH_GESTURE, CMD_GUI_CONTROL_LABEL, CMD_GUI_CONTROL_LABEL }));

   // The release snaps to shape 1 of three and ends the gesture.
   t.p->run (CMD_ENGINE_CONTROL_RELEASED, 0, 0, 0, 0, SGC_MORPH, 0, 0.4f);
   EXPECT_FALSE (t.p->root ().morph_gesture);
   // 0.4 * 2 = 0.8 rounds to index 1, and 1 / 2 gives 0.5.
   EXPECT_EQ (m->data->SG_GUI_POS_CURRENT_IN, 0.5f);
   EXPECT_EQ (t.p->root_codes ().back (), CMD_GUI_CONTROL_RELEASED);
}

TEST (TAVO_Engine_Commands_Shapes, ControlLabels)
{
   struct Case
   {
      int control;
      int sync;
      float value;
      const char *text;
   };
   // The Rate text depends on the sync setting: a percentage at 0, Hz at 3 and milliseconds at 12.
   // Mixer is centred, so position 0.5 reads 0.0 %.
   const Case cases [] =
   {
      { SGC_IN, 0, 0.5f, "In : 50.0 %" },
      { SGC_UP, 0, 0.f, "Slide Up : " },
      { SGC_RATE, 0, 0.5f, "Rate : 50.0 %" },
      { SGC_RATE, 3, 0.5f, "Rate : 62.62 Hz" },
      { SGC_RATE, 12, 0.5f, "Rate : 500 ms" },
      { SGC_MIXER, 0, 0.5f, "Mixer: 0.0 %" },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.text);
      // Also for a generator the shape editor is not open on.
      Shapes t (1);
      t.g->data->SG_SYNC = c.sync;
      const float before = t.g->data->SGC_GUI_CURRENT_IN [c.control];
      t.p->run (CMD_ENGINE_CONTROL_MOVED, 0, 0, 0, 0, c.control, 0, c.value);
      ASSERT_EQ (t.p->root_codes (), (Codes { CMD_GUI_CONTROL_LABEL }));
      const COMMAND_POST &r = *t.p->root ().POST_list [0];
      // Searching backwards from position 0 can match at the start alone, so this tests a prefix
      // and leaves the rest of the label open.
      EXPECT_EQ (std::string (r.text).rfind (c.text, 0), 0u) << r.text;
      EXPECT_EQ (r.d, 0);
      // Nothing else moves while the editor is elsewhere.
      EXPECT_EQ (t.g->data->SG_GUI_POS_CURRENT_IN, 0.f);
      EXPECT_EQ (t.g->data->SGC_GUI_CURRENT_IN [c.control], before);
   }
}

TEST (TAVO_Engine_Commands_Shapes, ControlOutsideTheEighteenChangesNothing)
{
   // The two values just outside the valid range, one on each side.
   for (const int control : { -1, int (SGC_COUNT) })
   {
      SCOPED_TRACE (control);
      Controls t;
      const SG before (t.g);
      const size_t generators = t.p->root ().SG_CHAIN.size ();
      for (const int code : { CMD_ENGINE_CONTROL_MOVED, CMD_ENGINE_CONTROL_MODULATOR, CMD_ENGINE_CONTROL_RELEASED })
      {
         const COMMAND_POST &r = t.p->run (code, 0, 0, 0, 0, control, 1, 0.75f);
         EXPECT_FALSE (r.pending);
      }
      // Comparing the whole block of data also catches a stray array write that lands in a
      // neighbouring field.
      EXPECT_EQ (std::memcmp (before.data, t.g->data, sizeof (SG_DATA)), 0);
      EXPECT_EQ (t.p->root ().SG_CHAIN.size (), generators);
      EXPECT_TRUE (t.p->own_codes ().empty ());
      EXPECT_TRUE (t.p->root_codes ().empty ());
   }
}

// Levels 0 to 3, each driving the next, level 3 holding three generators
// that drive the three first parameters of a "Volume" slot.
struct Levels_Tree
{
   std::unique_ptr <Commands_Stand_In> p;
   SG *g = nullptr;

   Levels_Tree ()
   {
      auto root = make_root ();
      add_child (*root, 6);
      for (int lv = 0; lv < 3; ++lv)
      {
         SG *s = add_generator (*root, lv, 0, SG_MODE_FLW);
         // Level 0 gets -1 in both parent fields, which means no parent; levels 1 and 2 hang on
         // generator 0 of the level above.
         s->data->CONNECTED_TO_PARENT_LV = lv - 1;
         s->data->CONNECTED_TO_PARENT_SG = (lv > 0) ? 0 : -1;
      }
      for (int k = 0; k < 3; ++k)
      {
         SG *s = add_generator (*root, 3, k, SG_MODE_FLW);
         s->data->CONNECTED_TO_PARENT_LV = 2;
         s->data->CONNECTED_TO_PARENT_SG = 0;
         s->data->SG_GUI_X = 0.3f + 0.1f * float (k);
         s->data->SG_GUI_W = 0.1f;
         s->data->SG_GUI_H = 0.8f;
         std::strcpy (s->data->SG_NAME, ("Level " + std::to_string (k)).c_str ());
         SG_DATA &param = *root->FX_CHAIN [0]->FX->get_SG_List () [size_t (k)]->data;
         param.CONNECTED_TO_PARENT_LV = 3;
         param.CONNECTED_TO_PARENT_SG = k;
      }
      // Fixes the ratio used for new modulators on level 3, so that a height of 0.8 goes with an
      // expected width of 0.8 / 8 = 0.1.
      root->WH_P [3] = 8.f;
      root->Rebuild_FX_and_send_to_GUI (false);
      p = std::make_unique <Commands_Stand_In> (std::move (root));
      p->drop_posts ();
      // Looked up by its numbers once the tree is finished: level 3, generator 1.
      g = p->root ().find_SG (0, 3, 0, 1);
   }

   // Lists the numbers in chain order, so comparing with 0, 1, 2 checks for gaps and for order as
   // well as for the count.
   std::vector <int> level (int lv) const
   {
      std::vector <int> out;
      for (const SG *s : p->root ().SG_CHAIN)
      {
         if (s->data->ID_LV == lv)
         {
            out.push_back (s->data->ID_SG);
         }
      }
      return out;
   }
};

TEST (TAVO_Engine_Commands_Shapes, AddingAndRemovingTheMorphModulator)
{
   Levels_Tree t;
   ASSERT_NE (t.g, nullptr);
   ASSERT_EQ (t.level (3), (std::vector <int> { 0, 1, 2 }));
   const float x = t.g->data->SG_GUI_X;

   // i1 names the control, and i2 is 1 to add a modulator or 0 to remove it.
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 1, SGC_MORPH, 1);

   EXPECT_EQ (t.level (3), (std::vector <int> { 0, 1, 2, 3 }));
   SG *m = t.p->root ().find_SG (0, 3, 0, 3);
   ASSERT_NE (m, nullptr);
   const SG_DATA &d = *m->data;
   // The control stores its modulator's number within the same level, and -1 when it has none.
   EXPECT_EQ (t.g->data->SGC_P [SGC_MORPH], 3);
   EXPECT_FLOAT_EQ (d.SG_GUI_W, 0.8f / 8.f);
   // The Morph modulator is placed one width to the left of its generator: 0.4 - 0.1 = 0.3.
   EXPECT_FLOAT_EQ (d.SG_GUI_X, x - 0.1f);
   EXPECT_FLOAT_EQ (d.SG_GUI_H, 0.8f);
   EXPECT_EQ (d.SG_GUI_SHOWS_AS, 0);
   EXPECT_EQ (d.SG_UNIT, 7);
   EXPECT_EQ (d.SG_MODE, SG_MODE_FLW);
   EXPECT_STREQ (d.SG_NAME, "Morph:Level 1");
   EXPECT_EQ (t.p->root_codes ().back (), CMD_GUI_TREE_REBUILT);

   t.p->drop_posts ();
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 1, SGC_MORPH, 0);
   EXPECT_EQ (t.level (3), (std::vector <int> { 0, 1, 2 }));
   EXPECT_EQ (t.p->root ().find_SG (0, 3, 0, 1)->data->SGC_P [SGC_MORPH], -1);
   EXPECT_STREQ (t.p->root ().find_SG (0, 3, 0, 2)->data->SG_NAME, "Level 2");
   EXPECT_EQ (t.p->root_codes ().back (), CMD_GUI_TREE_REBUILT);
}

TEST (TAVO_Engine_Commands_Shapes, AddedModulatorByControl)
{
   struct Case
   {
      int control;
      float x;          // of a generator at 0.05 wide 0.1
      int kind;
      int unit;
      float def;
      const char *name;
   };
   const float w = 0.1f;
   // The generator spans 0.05 to 0.15. Morph, Sync and Rate would go to its left, at 0.05 - 0.1,
   // and are held at 0. The others start at its right edge 0.15, moved on by 0, 1 or 5 widths.
   const Case cases [] =
   {
      { SGC_MORPH, 0.f, 0, 7, 0.f, "Morph:Level 0" },   // not below 0
      { SGC_SYNC, 0.f, 0, 5, 0.f, "Sync:Level 0" },
      { SGC_REC, 0.15f, 0, 47, 0.5f, "LFO Rec:Level 0" },
      { SGC_RETRIG, 0.15f + w, 2, 11, 0.f, "LFO Retrig:Level 0" },
      { SGC_MIXER, 0.15f + 5.f * w, 0, 8, 0.5f, "Mixer:Level 0" },
      { SGC_RATE, 0.f, 0, 7, 0.81f, "LFO Rate:Level 0" },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      Levels_Tree t;
      SG *g = t.p->root ().find_SG (0, 3, 0, 0);
      g->data->SG_GUI_X = 0.05f;
      g->data->SGC_GUI_CURRENT_IN [c.control] = 0.25f;
      t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 0, c.control, 1);
      SG *m = t.p->root ().find_SG (0, 3, 0, 3);
      ASSERT_NE (m, nullptr);
      const SG_DATA &d = *m->data;
      EXPECT_FLOAT_EQ (d.SG_GUI_X, c.x);
      EXPECT_EQ (d.SG_GUI_SHOWS_IS, c.kind);
      EXPECT_EQ (d.SG_UNIT, c.unit);
      EXPECT_EQ (d.SG_GUI_POS_DEFAULT, c.def);
      // The modulator takes over the control's present value, so adding it causes no jump.
      EXPECT_EQ (d.SG_GUI_POS_CURRENT_IN, 0.25f);
      EXPECT_STREQ (d.SG_NAME, c.name);
   }
}

// Numbers on a level stay without gaps, so a removal shifts the later generators down and the
// stored references to them must follow, or a control would point at the wrong modulator.
TEST (TAVO_Engine_Commands_Shapes, RemovingAModulatorRenumbersTheLevel)
{
   Levels_Tree t;
   // Modulators for controls of generator 0 of level 3: In, then Up.
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 0, SGC_IN, 1);
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 0, SGC_UP, 1);
   // The Up modulator gets its own modulator.
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 4, SGC_MORPH, 1);
   ASSERT_EQ (t.level (3), (std::vector <int> { 0, 1, 2, 3, 4, 5 }));
   SG *g = t.p->root ().find_SG (0, 3, 0, 0);
   ASSERT_EQ (g->data->SGC_P [SGC_IN], 3);
   ASSERT_EQ (g->data->SGC_P [SGC_UP], 4);

   // Removing the In modulator (3) moves the Up modulator to 3 and its own
   // to 4.
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 0, SGC_IN, 0);
   EXPECT_EQ (t.level (3), (std::vector <int> { 0, 1, 2, 3, 4 }));
   // Found afresh by its numbers instead of reusing the pointer from before the removal.
   g = t.p->root ().find_SG (0, 3, 0, 0);
   EXPECT_EQ (g->data->SGC_P [SGC_IN], -1);
   EXPECT_EQ (g->data->SGC_P [SGC_UP], 3);
   EXPECT_EQ (t.p->root ().find_SG (0, 3, 0, 3)->data->SGC_P [SGC_MORPH], 4);

   // Removing the Up modulator takes its own modulator along.
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 0, SGC_UP, 0);
   EXPECT_EQ (t.level (3), (std::vector <int> { 0, 1, 2 }));
   // The slot parameters still hang on level 3.
   for (int k = 0; k < 3; ++k)
   {
      const SG_DATA &param = *t.p->root ().FX_CHAIN [0]->FX->get_SG_List () [size_t (k)]->data;
      EXPECT_EQ (param.CONNECTED_TO_PARENT_LV, 3);
      EXPECT_EQ (param.CONNECTED_TO_PARENT_SG, k);
   }
}

TEST (TAVO_Engine_Commands_Shapes, RemovingOnLevel0RenumbersTheSlotParents)
{
   // Level 0 holds a, b and c, which drive parameters 0, 1 and 2; b is
   // also the Morph modulator of a.
   auto root = make_root ();
   add_child (*root, 6);
   for (int k = 0; k < 3; ++k)
   {
      add_generator (*root, 0, k, SG_MODE_FLW);
      SG_DATA &param = *root->FX_CHAIN [0]->FX->get_SG_List () [size_t (k)]->data;
      param.CONNECTED_TO_PARENT_LV = 0;
      param.CONNECTED_TO_PARENT_SG = k;
   }
   root->SG_CHAIN [0]->data->SGC_P [SGC_MORPH] = 1;
   Commands_Stand_In p (std::move (root));
   p.run (CMD_ENGINE_CONTROL_MODULATOR, 0, 0, 0, 0, SGC_MORPH, 0);

   const std::vector <SG *> &params = p.root ().FX_CHAIN [0]->FX->get_SG_List ();
   EXPECT_EQ (params [0]->data->CONNECTED_TO_PARENT_SG, 0);
   // Parameter 1 was driven by the removed b and is disconnected; parameter 2 follows c from
   // number 2 to 1.
   EXPECT_EQ (params [1]->data->CONNECTED_TO_PARENT_SG, -1);
   EXPECT_EQ (params [2]->data->CONNECTED_TO_PARENT_SG, 1);
   ASSERT_EQ (p.root ().SG_CHAIN.size (), 2u);
   EXPECT_EQ (p.root ().SG_CHAIN [1]->data->ID_SG, 1);
}

TEST (TAVO_Engine_Commands_Shapes, AFullLevelTakesNoModulator)
{
   auto root = make_root ();
   for (int k = 0; k < TAVO_Engine_Commands::MAX_LEVEL_GENERATORS; ++k)
   {
      add_generator (*root, 0, k, SG_MODE_FLW);
   }
   Commands_Stand_In p (std::move (root));
   // The target exists, so the refusal comes from the full level alone. The control must keep -1
   // and no rebuild may be posted.
   p.run (CMD_ENGINE_CONTROL_MODULATOR, 0, 0, 0, 7, SGC_MORPH, 1);
   EXPECT_EQ (p.root ().SG_CHAIN.size (), size_t (TAVO_Engine_Commands::MAX_LEVEL_GENERATORS));
   EXPECT_EQ (p.root ().SG_CHAIN [7]->data->SGC_P [SGC_MORPH], -1);
   EXPECT_TRUE (p.root_codes ().empty ());
}

// While a modulator drives a control, the editor may show the modulated value. After the removal
// both displayed values must fall back to the generator's own 0.2 instead of staying at 0.9.
TEST (TAVO_Engine_Commands_Shapes, RemovalWithTheEditorOpenShowsTheOwnValue)
{
   Levels_Tree t;
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 1, SGC_INERTIA, 1);
   t.p->run (CMD_ENGINE_OPEN_EDITOR, 0, 3, 0, 1);
   Engine_FX_Chain &root = t.p->root ();
   root.SG_EDITOR_SGC.control_values [SGC_INERTIA] = 0.9f;
   root.SG_EDITOR_SGC.connected_values [SGC_INERTIA] = 0.9f;
   root.find_SG (0, 3, 0, 1)->data->SGC_GUI_CURRENT_IN [SGC_INERTIA] = 0.2f;
   t.p->run (CMD_ENGINE_CONTROL_MODULATOR, 0, 3, 0, 1, SGC_INERTIA, 0);
   EXPECT_EQ (root.SG_EDITOR_SGC.control_values [SGC_INERTIA], 0.2f);
   EXPECT_EQ (root.SG_EDITOR_SGC.connected_values [SGC_INERTIA], 0.2f);
   EXPECT_EQ (t.level (3), (std::vector <int> { 0, 1, 2 }));
}

} // namespace
