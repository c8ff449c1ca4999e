/*
 * Checks the operations that rewrite a shape in place: smoothing, merging of nearly collinear
 * runs, normalising of heights and resampling on an even grid. Each case builds a small shape,
 * calls one operation and reads the segment list back. The six numbers of a segment are X1, Y1,
 * CX, CY, X2, Y2, where the control CX, CY is a fraction of the segment's box and not a position.
 * Where an operation can change the number of segments, the count is asserted before any segment
 * is indexed.
 */
#include "ShapeTestHelpers.h"

#include <gtest/gtest.h>

using shape_test::Seg;
using shape_test::expect_seg;
using shape_test::make_polyline;
using shape_test::make_shape;
using shape_test::make_store;
using shape_test::seg_of;
using shape_test::table;

// A single segment has no inner break point, so its geometry must come back as it was while the
// flags set here are dropped.
TEST (TAVO_SHAPE_Transform, SmoothOneSegmentOnlyClearsSelection)
{
   auto shape = make_shape ({ { 0.f, 0.2f, 0.3f, 0.9f, 1.f, 0.7f } });
   shape->segments [0]->sel_start = true;
   shape->segments [0]->sel_handle = true;
   shape->function_SMOOTH ();
   ASSERT_EQ (shape->segments.size (), 1u);
   expect_seg (seg_of (shape->segments [0]), { 0.f, 0.2f, 0.3f, 0.9f, 1.f, 0.7f });
   EXPECT_FALSE (shape->segments [0]->sel_start);
   EXPECT_FALSE (shape->segments [0]->sel_handle);
}

TEST (TAVO_SHAPE_Transform, SmoothMovesCornersAndStaysWellFormed)
{
   auto zigzag = make_polyline ({ { 0.f, 0.f }, { 0.2f, 1.f }, { 0.4f, 0.f }, { 0.6f, 1.f }, { 0.8f, 0.f }, { 1.f, 1.f } });
   zigzag->function_SMOOTH ();
   const auto &s = zigzag->segments;
   ASSERT_FALSE (s.empty ());
   EXPECT_LE (s.size (), 5u);
   EXPECT_EQ (s.front ()->X1, 0.f);
   EXPECT_EQ (s.back ()->X2, 1.f);
   // Neighbours must meet without any tolerance, since a tiny difference would already be a gap or
   // a jump.
   for (size_t i = 0; i + 1 < s.size (); ++i)
   {
      EXPECT_EQ (s [i]->X2, s [i + 1]->X1);
      EXPECT_EQ (s [i]->Y2, s [i + 1]->Y1);
   }
}

TEST (TAVO_SHAPE_Transform, SimplifyMergesCollinearRuns)
{
   auto diagonal = make_polyline ({ { 0.f, 0.f }, { 0.25f, 0.25f }, { 0.5f, 0.5f }, { 0.75f, 0.75f }, { 1.f, 1.f } });
   diagonal->function_REMOVE_TANGEANTE (0.02f);
   ASSERT_EQ (diagonal->segments.size (), 2u);
   // 0.25 and 0.5 are merged away, but 0.75 stays although it is collinear too, because it starts
   // the last segment. CX is 1/3 of a width of 0.75, which puts the control at 0.25, the first
   // point removed.
   expect_seg (seg_of (diagonal->segments [0]), { 0.f, 0.f, 1.f / 3.f, 1.f / 3.f, 0.75f, 0.75f });
   expect_seg (seg_of (diagonal->segments [1]), { 0.75f, 0.75f, 0.5f, 0.5f, 1.f, 1.f });
}

TEST (TAVO_SHAPE_Transform, SimplifyKeepsPeaksAndTroughs)
{
   // Shallow bends (below eps) stay at a peak and a trough; the straight
   // run after the trough becomes one segment.
   auto wave = make_polyline ({ { 0.f, 0.49f }, { 0.2f, 0.5f }, { 0.4f, 0.495f }, { 0.6f, 0.5f }, { 0.8f, 0.505f }, { 1.f, 0.51f } });
   // Each bend is far below this eps, so only the change of direction keeps 0.2 and 0.4. 0.6 goes,
   // and 0.8 stays as the start of the last segment.
   wave->function_REMOVE_TANGEANTE (0.5f);
   ASSERT_EQ (wave->segments.size (), 4u);
   EXPECT_EQ (wave->segments [1]->X1, 0.2f);
   EXPECT_EQ (wave->segments [2]->X1, 0.4f);
   EXPECT_EQ (wave->segments [2]->X2, 0.8f);

   // eps 0 keeps every break point but one between two level segments at
   // one height, unless it starts the last segment.
   auto flat = make_polyline ({ { 0.f, 0.f }, { 0.2f, 0.5f }, { 0.4f, 0.5f }, { 0.6f, 0.5f }, { 0.8f, 0.5f }, { 1.f, 1.f } });
   flat->function_REMOVE_TANGEANTE (0.f);
   ASSERT_EQ (flat->segments.size (), 3u);
   expect_seg (seg_of (flat->segments [1]), { 0.2f, 0.5f, 1.f / 3.f, 0.5f, 0.8f, 0.5f });

   auto flat_end = make_polyline ({ { 0.f, 0.f }, { 0.4f, 0.5f }, { 0.7f, 0.5f }, { 1.f, 0.5f } });
   flat_end->function_REMOVE_TANGEANTE (0.f);
   EXPECT_EQ (flat_end->segments.size (), 3u);
}

TEST (TAVO_SHAPE_Transform, Normalize)
{
   auto part = make_polyline ({ { 0.f, 0.2f }, { 0.5f, 0.6f }, { 1.f, 0.4f } });
   part->function_Normalize (0.f, 1.f);
   EXPECT_FLOAT_EQ (part->segments [0]->Y1, 0.f);
   EXPECT_FLOAT_EQ (part->segments [0]->Y2, 1.f);
   EXPECT_FLOAT_EQ (part->segments [1]->Y1, 1.f);
   // Heights ran from 0.2 to 0.6, so 0.4 becomes (0.4 - 0.2) / 0.4 = 0.5. The stored dY has to
   // follow: 0.5 - 1 = -0.5.
   EXPECT_FLOAT_EQ (part->segments [1]->Y2, 0.5f);
   EXPECT_FLOAT_EQ (part->segments [1]->dY, -0.5f);

   auto full = make_polyline ({ { 0.f, 0.f }, { 0.5f, 0.3f }, { 1.f, 1.f } });
   full->function_Normalize (0.2f, 0.8f);
   EXPECT_EQ (full->segments [0]->Y1, 0.f);
   EXPECT_EQ (full->segments [1]->Y2, 1.f);

   // A level shape has a height range of zero, which cannot be divided by, so its value stays.
   auto level = make_polyline ({ { 0.f, 0.4f }, { 1.f, 0.4f } });
   level->function_Normalize (0.f, 1.f);
   EXPECT_EQ (level->segments [0]->Y1, 0.4f);
}

TEST (TAVO_SHAPE_Transform, ChopOnGrid)
{
   auto ramp = make_store ({ { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f } });
   ramp->SP = 2.f;
   ramp->chop_on_grid (4, &table ());
   ASSERT_EQ (ramp->segments.size (), 4u);
   for (int k = 0; k < 4; ++k)
      expect_seg (seg_of (ramp->segments [k]), { k / 4.f, k / 4.f, 0.5f, 0.5f, (k + 1) / 4.f, (k + 1) / 4.f });
   EXPECT_EQ (ramp->SP, 2.f);

   // A jump on a grid line stays vertical.
   auto square = make_store ({ { 0.f, 0.f, 0.5f, 0.5f, 0.5f, 0.f }, { 0.5f, 1.f, 0.5f, 0.5f, 1.f, 1.f } });
   square->chop_on_grid (4, &table ());
   ASSERT_EQ (square->segments.size (), 5u);
   // The jump adds a fifth segment of no width between the cells that end and start at 0.5.
   EXPECT_EQ (square->segments [2]->X1, 0.5f);
   EXPECT_EQ (square->segments [2]->X2, 0.5f);
   EXPECT_EQ (square->segments [2]->Y1, 0.f);
   EXPECT_EQ (square->segments [2]->Y2, 1.f);

   // Off the grid it becomes the slope of its cell.
   auto late = make_store ({ { 0.f, 0.f, 0.5f, 0.5f, 0.6f, 0.f }, { 0.6f, 1.f, 0.5f, 0.5f, 1.f, 1.f } });
   late->chop_on_grid (4, &table ());
   ASSERT_EQ (late->segments.size (), 4u);
   // The cell's middle, 0.625, lies past the jump at 0.6, where the shape already reads 1, in line
   // with a CY of 1.
   expect_seg (seg_of (late->segments [2]), { 0.5f, 0.f, 0.5f, 1.f, 0.75f, 1.f });

   auto none = make_store ({ { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f } });
   none->chop_on_grid (0, &table ());
   EXPECT_TRUE (none->segments.empty ());
   // The old ramp would read 0.3 here; a shape without segments gives 0.5.
   EXPECT_EQ (none->get_value_at_X_Position (0.3f, &table ()), 0.5f);
}
