/*
 * Checks how a generator's list of shapes becomes the one shape it plays. Two setters feed most
 * tests: set_shapes fills SG_LFO_SHAPE and calls Update_Morph, which derives start and end
 * versions of neighbouring shapes with equal segment counts, and set_position then writes the
 * morph control and the mode. The result is read either as a fresh shape from
 * get_Current_Morph_Mix, which the test owns, or as the cached one from
 * Update_SG_LFO_SHAPE_MORPHED, whose flag tells whether it was built anew. A segment is written as
 * six numbers: start x and y, control x and y, end x and y.
 */
#include "ShapeTestHelpers.h"

#include "modulation/SG.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using shape_test::Seg;
using shape_test::expect_seg;
using shape_test::seg_of;
using shape_test::table;

namespace
{

// Gives up the smart pointer's ownership because SG_LFO_SHAPE holds raw pointers; the receiver has
// to put the store into a list or delete it.
TAVO_SHAPE_Store *store_of (std::initializer_list <Seg> segs)
{
   return shape_test::make_store (segs).release ();
}

// A straight shape through the given break points.
TAVO_SHAPE_Store *poly (std::initializer_list <std::pair <float, float>> pts)
{
   auto *s = new TAVO_SHAPE_Store;
   // Cleared first so that the store holds the added segments alone, whatever a new one starts
   // with.
   s->clear_segments ();
   const std::vector <std::pair <float, float>> p (pts);
   // n points make n - 1 segments, each starting where the one before ended. Testing i + 1 < size
   // instead of i < size - 1 keeps an empty list from wrapping the unsigned size; no point or a
   // single one leaves a store without segments.
   for (size_t i = 0; i + 1 < p.size (); ++i)
      s->add_segment (p [i].first, p [i].second, 0.5f, 0.5f, p [i + 1].first, p [i + 1].second);
   return s;
}

// Replaces the whole list, including the ramp that a new generator starts with.
void set_shapes (SG &g, std::initializer_list <TAVO_SHAPE_Store *> shapes)
{
   g.clear_SG_LFO_SHAPE ();
   for (TAVO_SHAPE_Store *s : shapes)
      g.SG_LFO_SHAPE.push_back (s);
   // Has to follow the last push, since the start and end lists are derived from the shapes
   // present at this call.
   g.Update_Morph ();
}

// Writes two inputs and builds nothing; the next request for a mix reads them. Shapes sit evenly
// over 0 to 1: two of them at 0 and 1, three at 0, 0.5 and 1.
void set_position (SG &g, float p, int mode)
{
   g.data->SGC_GUI_FOLLOW_OUT [SGC_MORPH] = p;
   g.data->SG_SHAPE_MORPH_MODE = mode;
}

// Height of a level mix between level shapes at 0 and 1: the fraction used.
float mixed_level (SG &g)
{
   // The mix is a new shape that the caller has to delete, hence the unique_ptr.
   const std::unique_ptr <TAVO_SHAPE_Store> m (g.get_Current_Morph_Mix ());
   return m->segments [0]->Y1;
}

} // namespace

// A lone shape has no neighbour to morph into, so both morph lists are empty, yet the cached shape
// exists before any request is made.
TEST (SG, NewGeneratorHoldsTheRamp)
{
   SG g;
   ASSERT_EQ (g.SG_LFO_SHAPE.size (), 1u);
   expect_seg (seg_of (g.SG_LFO_SHAPE [0]->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
   EXPECT_TRUE (g.SG_LFO_MORPH_START.empty ());
   EXPECT_TRUE (g.SG_LFO_MORPH_END.empty ());
   ASSERT_NE (g.SG_LFO_SHAPE_MORPHED, nullptr);
   ASSERT_EQ (g.SG_LFO_SHAPE_MORPHED->segments.size (), 1u);
   expect_seg (seg_of (g.SG_LFO_SHAPE_MORPHED->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
   EXPECT_EQ (g.working_values [63], 0.5f);
   EXPECT_EQ (g.morph_cached_count, 1);
}

TEST (SG, EqualisingBreakPoints)
{
   // 1 against 3 segments whose inner points match nothing.
   SG g;
   set_shapes (g, { store_of ({ { 0.f, 0.2f, 0.3f, 0.7f, 1.f, 0.8f } }),
                    poly ({ { 0.f, 0.f }, { 0.3f, 1.f }, { 0.6f, 0.f }, { 1.f, 1.f } }) });
   ASSERT_EQ (g.SG_LFO_MORPH_START.size (), 1u);
   const TAVO_SHAPE_Store *start = g.SG_LFO_MORPH_START [0];
   ASSERT_EQ (start->segments.size (), 3u);
   // The single segment has to become three. Two segments without length go in front, both
   // starting and ending on its first point (0, 0.2), and the original follows unchanged as the
   // last one, so the drawn line stays the same.
   expect_seg (seg_of (start->segments [0]), { 0.f, 0.2f, 0.5f, 0.5f, 0.f, 0.2f });
   expect_seg (seg_of (start->segments [1]), { 0.f, 0.2f, 0.5f, 0.5f, 0.f, 0.2f });
   expect_seg (seg_of (start->segments [2]), { 0.f, 0.2f, 0.3f, 0.7f, 1.f, 0.8f });
   ASSERT_EQ (g.SG_LFO_MORPH_END [0]->segments.size (), 3u);
   // The longer shape needs no filling and keeps its own segments.
   expect_seg (seg_of (g.SG_LFO_MORPH_END [0]->segments [1]), { 0.3f, 1.f, 0.5f, 0.5f, 0.6f, 0.f });

   // Matched break points stay matched; the extra one grows out of (0, 0).
   set_shapes (g, { poly ({ { 0.f, 0.f }, { 0.5f, 1.f }, { 1.f, 0.f } }),
                    poly ({ { 0.f, 0.f }, { 0.25f, 0.5f }, { 0.5f, 1.f }, { 1.f, 0.f } }) });
   const TAVO_SHAPE_Store *first = g.SG_LFO_MORPH_START [0];
   ASSERT_EQ (first->segments.size (), 3u);
   expect_seg (seg_of (first->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 0.f, 0.f });
   expect_seg (seg_of (first->segments [1]), { 0.f, 0.f, 0.5f, 0.5f, 0.5f, 1.f });
   expect_seg (seg_of (first->segments [2]), { 0.5f, 1.f, 0.5f, 0.5f, 1.f, 0.f });
   set_position (g, 0.5f, 2);
   const std::unique_ptr <TAVO_SHAPE_Store> half (g.get_Current_Morph_Mix ());
   // Halfway in mode 2 each coordinate is the mean of both sides. The added segment ends at (0, 0)
   // in the start version and at (0.25, 0.5) in the end version, which gives (0.125, 0.25); the
   // next segment begins at that same point, so the line has no gap.
   expect_seg (seg_of (half->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 0.125f, 0.25f });
   expect_seg (seg_of (half->segments [1]), { 0.125f, 0.25f, 0.5f, 0.5f, 0.5f, 1.f });

   // The shorter shape second: the end list is equalised.
   set_shapes (g, { poly ({ { 0.f, 0.f }, { 0.5f, 1.f }, { 1.f, 0.f } }), store_of ({ { 0.f, 1.f, 0.5f, 0.5f, 1.f, 1.f } }) });
   EXPECT_EQ (g.SG_LFO_MORPH_START [0]->segments.size (), 2u);
   EXPECT_EQ (g.SG_LFO_MORPH_END [0]->segments.size (), 2u);
}

TEST (SG, MorphPositionsPickShapesAndEasing)
{
   SG g;
   auto level = [] (float y) { return store_of ({ { 0.f, y, 0.5f, 0.5f, 1.f, y } }); };

   set_shapes (g, { level (0.f), level (0.5f), level (1.f) });
   struct Step
   {
      float p;
      float y;
   };
   // Mode 0 takes the nearest shape without mixing. With three shapes the switches lie at 0.25 and
   // 0.75: 0.24 * 2 = 0.48 rounds to shape 0, 0.52 to shape 1 and 1.52 to shape 2.
   for (const Step &s : { Step { 0.24f, 0.f }, Step { 0.26f, 0.5f }, Step { 0.76f, 1.f } })
   {
      set_position (g, s.p, 0);
      EXPECT_EQ (mixed_level (g), s.y) << s.p;
   }

   set_shapes (g, { level (0.f), level (1.f) });
   struct Mix
   {
      float p;
      int mode;
      float t;
   };
   // Mode 1 eases symmetrically around the middle: 0.10394 at a quarter and 0.89606 at three
   // quarters add up to 1, and 0.5 stays 0.5. Mode 2 uses the position as the fraction, and so
   // does 7, a number without a rule of its own here.
   const Mix mixes [] = {
      { 0.25f, 1, 0.10394f }, { 0.5f, 1, 0.5f }, { 0.75f, 1, 0.89606f },
      { 0.25f, 2, 0.25f }, { 0.6f, 7, 0.6f },
   };
   for (const Mix &m : mixes)
   {
      set_position (g, m.p, m.mode);
      EXPECT_NEAR (mixed_level (g), m.t, 2e-5f) << m.p << " mode " << m.mode;
   }

   // Exactly on a shape's position: a plain copy, also in mode 1.
   TAVO_SHAPE_Store *curved = store_of ({ { 0.f, 0.1f, 0.2f, 0.9f, 0.4f, 0.6f }, { 0.4f, 0.6f, 0.7f, 0.3f, 1.f, 0.2f } });
   curved->SP = 3.f;
   curved->ST = 0.375f;
   curved->LI = true;
   // Of three shapes the middle one sits exactly at 0.5. The generator's list holds the pointer
   // from here on, so curved can still be read for the comparison below.
   set_shapes (g, { level (0.f), curved, level (1.f) });
   set_position (g, 0.5f, 1);
   const std::unique_ptr <TAVO_SHAPE_Store> copy (g.get_Current_Morph_Mix ());
   ASSERT_EQ (copy->segments.size (), 2u);
   for (size_t k = 0; k < 2; ++k)
      expect_seg (seg_of (copy->segments [k]), seg_of (curved->segments [k]), 0.f);
   // The copy carries the settings beside the segments too; they are given unusual values above so
   // that defaults would show.
   EXPECT_EQ (copy->SP, 3.f);
   EXPECT_EQ (copy->ST, 0.375f);
   EXPECT_TRUE (copy->LI);
}

TEST (SG, MixedVerticalSegmentKeepsAbsoluteControl)
{
   SG g;
   set_shapes (g, { store_of ({ { 0.8f, 0.f, 0.3f, 0.4f, 0.8f, 1.f } }), store_of ({ { 0.8f, 0.f, 0.9f, 0.4f, 0.8f, 0.6f } }) });
   const std::unique_ptr <TAVO_SHAPE_Store> m (g.get_Morph_Mix (0, 1, 0.5f, 2));
   // Both controls lie at x 0.8, the jump's own x, which stays the control.
   EXPECT_FLOAT_EQ (m->segments [0]->CX, 0.8f);
   EXPECT_FLOAT_EQ (m->segments [0]->X1, 0.8f);
   EXPECT_FLOAT_EQ (m->segments [0]->Y2, 0.8f);
}

TEST (SG, MorphOutsideNormalUseStaysInsideTheLists)
{
   SG g;
   auto level = [] (float y) { return store_of ({ { 0.f, y, 0.5f, 0.5f, 1.f, y } }); };
   set_shapes (g, { level (0.f), level (0.5f), level (1.f) });
   struct Case
   {
      float p;
      float y;
   };
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   // Positions below 0 and NaN read as the first shape, those above 1 and infinity as the last. An
   // index computed from the raw number would leave the lists, so this is tried in the picking
   // mode and in both mixing modes.
   for (const Case &c : { Case { -0.3f, 0.f }, Case { 1.7f, 1.f }, Case { nan, 0.f },
                          Case { std::numeric_limits <float>::infinity (), 1.f } })
   {
      for (int mode : { 0, 1, 2 })
      {
         set_position (g, c.p, mode);
         EXPECT_EQ (mixed_level (g), c.y) << c.p << " mode " << mode;
      }
   }

   // A NaN position does not rebuild the cached shape at every request.
   set_position (g, nan, 1);
   // NaN is unequal even to itself, so a plain comparison with the cached position would see a
   // change at each request. The first call may build; the flag is then cleared by hand, and the
   // second must leave it alone.
   bool rebuilt = false;
   g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
   rebuilt = false;
   g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
   EXPECT_FALSE (rebuilt);
}

TEST (SG, ShapesWithoutSegmentsMorphAsTheRamp)
{
   SG g;
   auto *empty = new TAVO_SHAPE_Store;
   empty->clear_segments ();
   empty->SP = 2.f;
   set_shapes (g, { empty, store_of ({ { 0.f, 1.f, 0.5f, 0.5f, 1.f, 1.f } }) });
   ASSERT_EQ (g.SG_LFO_MORPH_START [0]->segments.size (), 1u);
   // The segments are borrowed from the ramp for mixing, while the shape's own SP is kept.
   expect_seg (seg_of (g.SG_LFO_MORPH_START [0]->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
   EXPECT_EQ (g.SG_LFO_MORPH_START [0]->SP, 2.f);
   // Exactly on its position the shape is copied as it is.
   set_position (g, 0.f, 1);
   const std::unique_ptr <TAVO_SHAPE_Store> at_empty (g.get_Current_Morph_Mix ());
   EXPECT_TRUE (at_empty->segments.empty ());
   EXPECT_EQ (at_empty->SP, 2.f);
   set_position (g, 0.5f, 2);
   const std::unique_ptr <TAVO_SHAPE_Store> mid (g.get_Current_Morph_Mix ());
   // The borrowed ramp starts at 0 and the level shape at 1, so halfway the first point is at 0.5.
   EXPECT_FLOAT_EQ (mid->segments [0]->Y1, 0.5f);

   // No shape at all: the default ramp.
   g.clear_SG_LFO_SHAPE ();
   g.Update_Morph ();
   const std::unique_ptr <TAVO_SHAPE_Store> none (g.get_Current_Morph_Mix ());
   ASSERT_EQ (none->segments.size (), 1u);
   EXPECT_EQ (none->segments [0]->Y2, 1.f);
}

// Covers the positions where the empty shape itself is chosen, not mixed: alone at any position,
// second of two from the nearest-shape rule (0.6 picks it, 0.4 picks the ramp), or hit exactly at
// 1 in mode 1. Positions between the shapes in mode 1 would mix and are left out.
TEST (SG, AShapeWithoutSegmentsPlaysItsOwnLevel)
{
   struct Case
   {
      int shapes;     // 1: the empty shape alone; 2: after the ramp
      int mode;
      float position;
      bool flat;      // 0.5 everywhere, the empty shape's own reading
   };
   const Case cases [] = {
      { 1, 1, 0.f, true }, { 1, 1, 0.7f, true }, { 1, 0, 1.f, true },
      { 2, 0, 1.f, true }, { 2, 0, 0.6f, true }, { 2, 1, 1.f, true },
      { 2, 0, 0.4f, false }, { 2, 1, 0.f, false },
   };
   for (const Case &c : cases)
   {
      SG g;
      auto *empty = new TAVO_SHAPE_Store;
      empty->clear_segments ();
      empty->ST = 0.25f;
      empty->SP = 2.f;
      if (c.shapes == 1)
         set_shapes (g, { empty });
      else
         set_shapes (g, { store_of ({ { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f } }), empty });
      set_position (g, c.position, c.mode);
      bool rebuilt = false;
      TAVO_SHAPE_Store *played = g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
      EXPECT_EQ (played->segments.empty (), c.flat) << c.shapes << " " << c.mode << " " << c.position;
      if (c.flat)
      {
         EXPECT_EQ (played->ST, 0.25f);
         EXPECT_EQ (played->SP, 2.f);
      }
      // An empty shape reads 0.5 at every x, while the ramp returns x itself, within the tolerance
      // of the table lookup.
      for (float x : { 0.f, 0.3f, 0.75f, 1.f })
      {
         const float v = played->get_value_at_X_Position (x, &table ());
         if (c.flat)
            EXPECT_EQ (v, 0.5f);
         else
            EXPECT_NEAR (v, x, 1e-3f);
      }
   }
}

// The fixed seed makes a failing round repeatable; the round number is printed for that reason.
TEST (SG, RandomShapesMorphWithinBounds)
{
   std::mt19937 gen (99);
   std::uniform_real_distribution <float> u (0.f, 1.f);
   for (int round = 0; round < 300; ++round)
   {
      SG g;
      g.clear_SG_LFO_SHAPE ();
      const int n = std::uniform_int_distribution <int> (1, 5) (gen);
      for (int s = 0; s < n; ++s)
      {
         auto *shape = new TAVO_SHAPE_Store;
         shape->clear_segments ();
         const int count = std::uniform_int_distribution <int> (0, 12) (gen);
         std::vector <float> xs;
         // count segments need count + 1 points: count - 1 inner ones plus the ends 0 and 1. For a
         // count of 0 the signed bound is -1, the loop is skipped and the shape stays empty. Inner
         // points fall on eighths, so equal x values, and with them vertical segments, turn up
         // often.
         for (int k = 0; k < count - 1; ++k)
            xs.push_back (float (std::uniform_int_distribution <int> (0, 8) (gen)) / 8.f);
         xs.push_back (0.f);
         xs.push_back (1.f);
         std::sort (xs.begin (), xs.end ());
         float y = float (std::uniform_int_distribution <int> (0, 4) (gen)) / 4.f;
         for (int k = 0; k < count; ++k)
         {
            const float y2 = float (std::uniform_int_distribution <int> (0, 4) (gen)) / 4.f;
            shape->add_segment (xs [k], y, u (gen), u (gen), xs [k + 1], y2);
            y = y2;
         }
         g.SG_LFO_SHAPE.push_back (shape);
      }
      g.Update_Morph ();
      // Mixing pairs the segments by index, so both versions of a pair must be equally long.
      for (size_t i = 0; i < g.SG_LFO_MORPH_START.size (); ++i)
         ASSERT_EQ (g.SG_LFO_MORPH_START [i]->segments.size (), g.SG_LFO_MORPH_END [i]->segments.size ()) << round;
      for (int mode : { 0, 1, 2 })
      {
         for (float p : { 0.f, 0.13f, 0.5f, 0.77f, 1.f })
         {
            set_position (g, p, mode);
            const std::unique_ptr <TAVO_SHAPE_Store> m (g.get_Current_Morph_Mix ());
            // Only a copy of a shape without segments is empty; a mix never is.
            if (m->segments.empty ())
            {
               ASSERT_TRUE (std::any_of (g.SG_LFO_SHAPE.begin (), g.SG_LFO_SHAPE.end (),
                                         [] (const TAVO_SHAPE_Store *s) { return s->segments.empty (); })) << round;
            }
            for (const TAVO_SHAPE_SEGMENT_Store *s : m->segments)
            {
               // Written as two comparisons that must hold, so a NaN fails as well.
               for (float v : { s->X1, s->Y1, s->CX, s->CY, s->X2, s->Y2 })
                  ASSERT_TRUE (v >= 0.f && v <= 1.f) << round << " " << p;
            }
            const float v = m->get_value_at_X_Position (u (gen), &table ());
            ASSERT_TRUE (v >= 0.f && v <= 1.f);
         }
      }
   }
}

// The original is given state of each kind first: settings, a second shape, child lists, a mark
// and a changed working value. The copy keeps settings, shapes and mark, but starts with empty
// child lists and fresh working values.
TEST (SG, CopySharesNothingAndHasNoChildren)
{
   SG g;
   g.data->ID_SG = 7;
   g.data->SGC_GUI_FOLLOW_OUT [SGC_MORPH] = 1.f;
   g.SG_LFO_SHAPE.push_back (store_of ({ { 0.f, 1.f, 0.5f, 0.5f, 1.f, 0.f } }));
   g.Update_Morph ();
   g.add_child (-1, 2, 3, SGC_RATE, 0.4f, true);
   g.SG_BOTTOM_CHILDS.push_back (&g);
   g.delete_mark = true;
   g.working_values [0] = 0.9f;
   ASSERT_EQ (g.SG_CHILDS.size (), 1u);
   EXPECT_EQ (g.SG_CHILDS [0]->control, SGC_RATE);
   EXPECT_EQ (g.SG_CHILDS [0]->x, 0.4f);

   const SG copy (&g);
   EXPECT_EQ (copy.data->ID_SG, 7);
   EXPECT_NE (copy.data, g.data);
   EXPECT_TRUE (copy.delete_mark);
   EXPECT_TRUE (copy.SG_CHILDS.empty ());
   EXPECT_TRUE (copy.SG_BOTTOM_CHILDS.empty ());
   EXPECT_EQ (copy.working_values [0], 0.5f);
   ASSERT_EQ (copy.SG_LFO_SHAPE.size (), 2u);
   // Different addresses show that the shapes were duplicated, so each generator can drop its own.
   EXPECT_NE (copy.SG_LFO_SHAPE [1], g.SG_LFO_SHAPE [1]);
   EXPECT_EQ (copy.SG_LFO_MORPH_START.size (), 1u);
   EXPECT_TRUE (copy.morph_cache_dirty);

   // The first request builds the morphed shape from the copy's shapes.
   SG &c = const_cast <SG &> (copy);
   bool rebuilt = false;
   const TAVO_SHAPE_Store *m = c.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
   EXPECT_TRUE (rebuilt);
   // The copied morph position 1 selects the second shape, which starts at 1; the ramp would start
   // at 0.
   EXPECT_EQ (m->segments [0]->Y1, 1.f);
}

TEST (SG, CachedMorphedShapeAllocatesOnce)
{
   SG g;
   set_shapes (g, { store_of ({ { 0.f, 0.f, 0.5f, 0.5f, 1.f, 0.f } }), store_of ({ { 0.f, 1.f, 0.5f, 0.5f, 1.f, 1.f } }) });
   set_position (g, 0.3f, 1);
   bool rebuilt = false;
   const TAVO_SHAPE_Store *first = g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
   EXPECT_TRUE (rebuilt);

   rebuilt = false;
   {
      // The counter lives in its own block so that it sees the repeated request and not the set-up
      // before it.
      velq_test::AllocationCounter counter;
      const TAVO_SHAPE_Store *again = g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
      EXPECT_EQ (counter.count (), 0u);
      EXPECT_EQ (again, first);
   }
   EXPECT_FALSE (rebuilt);

   set_position (g, 0.4f, 1);
   g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
   EXPECT_TRUE (rebuilt);
   rebuilt = false;
   // Pushed without Update_Morph: the cache has to notice the grown list by itself.
   g.SG_LFO_SHAPE.push_back (store_of ({ { 0.f, 0.5f, 0.5f, 0.5f, 1.f, 0.5f } }));
   g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
   EXPECT_TRUE (rebuilt);
}
