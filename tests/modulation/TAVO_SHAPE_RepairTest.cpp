/*
 * Exercises the operations that edit a shape's segment list in place: repair, merging, point
 * removal, splitting and insertion of another shape. One test feeds seeded random damage through
 * the repair and then evaluates the stored form; the others use small shapes whose results can be
 * worked out by hand. Because edits change the list directly, a test that needs the earlier state
 * copies it first, and segment indices refer to the list as the previous call left it. Merges and
 * splits must also convert control points, which are held as fractions of a segment's box.
 */
#include "ShapeTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using shape_test::Seg;
using shape_test::expect_seg;
using shape_test::make_polyline;
using shape_test::make_shape;
using shape_test::seg_of;
using shape_test::table;
using shape_test::well_formed;

namespace
{

// The standard does not fix the numbers a distribution draws from a generator, so a failing round
// can be reproduced only with the same standard library.
float rnd (std::mt19937 &gen, float lo, float hi)
{
   return std::uniform_real_distribution <float> (lo, hi) (gen);
}

// What editing leaves behind: segments in the order of their left ends, but
// overlapping, with gaps, reversed, out of range, zero-length, doubled, and
// runs of jumps at one x.
std::unique_ptr <TAVO_SHAPE> damaged_shape (std::mt19937 &gen)
{
   std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE);
   const int n = std::uniform_int_distribution <int> (1, 12) (gen);
   // The first start may be negative, and later ones can pass 1, which gives the repair points
   // beyond both ends.
   float left = rnd (gen, -0.3f, 0.4f);
   for (int i = 0; i < n; ++i)
   {
      const int kind = std::uniform_int_distribution <int> (0, 9) (gen);
      float right = left + rnd (gen, -0.05f, 0.5f);
      // A negative draw collapses to zero width here, so reversal comes from kind 1 alone.
      if (right < left || kind == 0)
         right = left;
      const bool reversed = (kind == 1);
      // The ends and control are written after construction because the constructor would clamp
      // and order them, undoing the damage. dX and dY therefore still describe the 0..1 box and
      // are stale when the repair starts.
      auto *seg = new TAVO_SHAPE_SEGMENT (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
      seg->X1 = reversed ? right : left;
      seg->X2 = reversed ? left : right;
      seg->Y1 = rnd (gen, -0.3f, 1.3f);
      seg->Y2 = (kind == 0) ? seg->Y1 : rnd (gen, -0.3f, 1.3f);
      seg->CX = rnd (gen, -0.5f, 1.5f);
      seg->CY = rnd (gen, -0.5f, 1.5f);
      shape->segments.push_back (seg);
      if (kind == 2)
         shape->segments.push_back (new TAVO_SHAPE_SEGMENT (seg, false, false));
      if (kind == 3)
      {
         // Three jumps stacked at the right end. Their heights do not connect, neither to one
         // another nor to the segment before.
         for (int k = 0; k < 3; ++k)
            shape->segments.push_back (new TAVO_SHAPE_SEGMENT (right, rnd (gen, 0.f, 1.f), 0.5f, 0.5f, right, rnd (gen, 0.f, 1.f)));
      }
      if (kind == 3)
         left = right;
      // A step of up to 0.3 against widths of up to 0.5 produces both overlaps and gaps. Kind 4
      // skips the step, so two segments begin at the same x. left never decreases, which keeps the
      // list in order of left ends.
      if (kind != 4)
         left += rnd (gen, 0.f, 0.3f);
   }
   return shape;
}

} // namespace

TEST (TAVO_SHAPE_Repair, RandomDamageAlwaysEndsWellFormed)
{
   std::mt19937 gen (1234);
   for (int round = 0; round < 3000; ++round)
   {
      for (bool deep : { false, true })
      {
         // Both repair modes work on a copy of the generator in the same state, so they receive
         // identical damage.
         std::mt19937 copy_gen = gen;
         auto shape = damaged_shape (copy_gen);
         shape->Repare_in_case_lot_of_point_mess (deep);
         ASSERT_TRUE (well_formed (*shape)) << "round " << round << " deep " << deep;

         // Its stored form evaluates inside 0..1 everywhere.
         TAVO_SHAPE_Store store (shape.get ());
         // Both ends are included, since a shape that failed to reach 0 or 1 would show up there.
         for (int k = 0; k <= 100; ++k)
         {
            const float v = store.get_value_at_X_Position (float (k) / 100.f, &table ());
            ASSERT_TRUE (v >= 0.f && v <= 1.f) << "round " << round << " x " << k;
         }
      }
      // Builds the same shape once more and discards it, just to advance gen by the draws the
      // copies used. Without this, all rounds would test the same shape.
      damaged_shape (gen);
   }
}

TEST (TAVO_SHAPE_Repair, StretchesAndJoins)
{
   auto one = make_shape ({ { 0.3f, 0.2f, 0.5f, 0.5f, 0.6f, 0.9f } });
   one->Repare_in_case_lot_of_point_mess (false);
   ASSERT_EQ (one->segments.size (), 1u);
   // The outer ends move to 0 and 1 with their heights unchanged, and dX and dY must be
   // recomputed: 1 - 0 and 0.9 - 0.2.
   expect_seg (seg_of (one->segments [0]), { 0.f, 0.2f, 0.5f, 0.5f, 1.f, 0.9f });
   EXPECT_FLOAT_EQ (one->segments [0]->dX, 1.f);
   EXPECT_FLOAT_EQ (one->segments [0]->dY, 0.7f);

   auto two = make_polyline ({ { 0.1f, 0.f }, { 0.4f, 0.5f } });
   two->segments.push_back (new TAVO_SHAPE_SEGMENT (0.6f, 0.5f, 0.5f, 0.5f, 0.9f, 1.f));
   two->Repare_in_case_lot_of_point_mess (false);
   ASSERT_EQ (two->segments.size (), 2u);
   // The gap from 0.4 to 0.6 is closed by moving the left segment's end, not the right segment's
   // start.
   expect_seg (seg_of (two->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 0.6f, 0.5f });
   expect_seg (seg_of (two->segments [1]), { 0.6f, 0.5f, 0.5f, 0.5f, 1.f, 1.f });
}

TEST (TAVO_SHAPE_Repair, DeepRemovesEmptyDoubledAndStackedJumps)
{
   auto shape = make_polyline ({ { 0.f, 0.2f }, { 0.5f, 0.2f }, { 0.5f, 0.5f }, { 0.5f, 0.8f }, { 1.f, 0.8f } });
   // A zero-length segment and a doubled one.
   shape->insert_segment (new TAVO_SHAPE_SEGMENT (0.5f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f), 1);
   // The first insertion has shifted the list, so index 4 is now the level segment from 0.5 to 1.
   // Its twin goes in front of it, which makes six segments.
   shape->insert_segment (new TAVO_SHAPE_SEGMENT (shape->segments [4], false, false), 4);

   // Copied before the deep repair below changes the original. The shallow mode keeps all six, as
   // they already cover 0..1 without gaps.
   auto shallow = std::unique_ptr <TAVO_SHAPE> (new TAVO_SHAPE (shape.get ()));
   shallow->Repare_in_case_lot_of_point_mess (false);
   EXPECT_EQ (shallow->segments.size (), 6u);

   shape->Repare_in_case_lot_of_point_mess (true);
   // The zero-length segment and the twin go, and the jumps 0.2 to 0.5 and 0.5 to 0.8 become one,
   // leaving three.
   ASSERT_EQ (shape->segments.size (), 3u);
   expect_seg (seg_of (shape->segments [0]), { 0.f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f });
   expect_seg (seg_of (shape->segments [1]), { 0.5f, 0.2f, 0.5f, 0.5f, 0.5f, 0.8f });
   expect_seg (seg_of (shape->segments [2]), { 0.5f, 0.8f, 0.5f, 0.5f, 1.f, 0.8f });
}

TEST (TAVO_SHAPE_Repair, CleanSegment)
{
   // A start 0.0005 from the next start: the segment goes, the next one
   // starts where the one before ends.
   auto close = make_polyline ({ { 0.f, 0.f }, { 0.3f, 0.3f }, { 0.3005f, 0.3004f }, { 1.f, 1.f } });
   // Marks the short segment that will go: the surviving neighbour must show its own 0.5, not this
   // 0.2.
   close->segments [1]->CX = 0.2f;
   close->Clean_Segment (false, false);
   ASSERT_EQ (close->segments.size (), 2u);
   expect_seg (seg_of (close->segments [1]), { 0.3f, 0.3f, 0.5f, 0.5f, 1.f, 1.f });

   // Straight collinear segments merge; level ones never do.
   auto line = make_polyline ({ { 0.f, 0.f }, { 0.25f, 0.25f }, { 0.5f, 0.5f }, { 0.75f, 0.5f }, { 1.f, 0.5f } });
   line->Clean_Segment (true, false);
   // Four segments become three: the two rising ones join into 0..0.5, while the two level ones at
   // height 0.5 stay apart.
   ASSERT_EQ (line->segments.size (), 3u);
   expect_seg (seg_of (line->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 0.5f, 0.5f });

   // Two starts at the same x but different heights: only with any_height.
   auto jump = make_polyline ({ { 0.f, 0.f }, { 0.5f, 0.f }, { 0.5f, 1.f }, { 1.f, 1.f } });
   auto jump_any = std::unique_ptr <TAVO_SHAPE> (new TAVO_SHAPE (jump.get ()));
   jump->Clean_Segment (false, false);
   EXPECT_EQ (jump->segments.size (), 3u);
   jump_any->Clean_Segment (false, true);
   ASSERT_EQ (jump_any->segments.size (), 2u);
   // Ignoring height removes the vertical step itself, so the level half that followed it turns
   // into a ramp from 0 to 1.
   expect_seg (seg_of (jump_any->segments [1]), { 0.5f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
}

TEST (TAVO_SHAPE_Repair, RemovePointMergesNeighbours)
{
   auto shape = make_shape ({ { 0.f, 0.f, 0.5f, 0.5f, 0.2f, 0.2f }, { 0.2f, 0.2f, 0.1f, 0.9f, 1.f, 0.6f } });
   shape->segments [1]->sel_start = true;
   // Index i means the start of segment i, which is joined with segment i - 1. Index 0 has no left
   // neighbour and 2 is past the end, so both are refused and the list stays as it was.
   EXPECT_FALSE (shape->remove_point_X1 (0));
   EXPECT_FALSE (shape->remove_point_X1 (2));
   EXPECT_EQ (shape->segments.size (), 2u);

   EXPECT_TRUE (shape->remove_point_X1 (1));
   ASSERT_EQ (shape->segments.size (), 1u);
   // The longer segment's control point (0.28, 0.56), seen from the new box.
   expect_seg (seg_of (shape->segments [0]), { 0.f, 0.f, 0.28f, 0.56f / 0.6f, 1.f, 0.6f }, 1e-5f);
}

TEST (TAVO_SHAPE_Repair, FlatPoints)
{
   auto level = make_polyline ({ { 0.f, 0.5f }, { 0.4f, 0.5f }, { 1.f, 0.5f } });
   level->remove_all_flat_point ();
   ASSERT_EQ (level->segments.size (), 1u);
   // The longer half's control point (0.7, 0.5) becomes the control.
   expect_seg (seg_of (level->segments [0]), { 0.f, 0.5f, 0.7f, 0.5f, 1.f, 0.5f });

   auto notch = make_polyline ({ { 0.f, 0.f }, { 0.4f, 0.f }, { 0.4005f, 0.f }, { 1.f, 1.f } });
   notch->remove_all_flat_point ();
   ASSERT_EQ (notch->segments.size (), 2u);
   // The point at 0.4 goes and the one at 0.4005 stays, because the shape rises from there.
   EXPECT_FLOAT_EQ (notch->segments [0]->X2, 0.4005f);

   auto first = make_polyline ({ { 0.f, 0.f }, { 0.0005f, 0.f }, { 1.f, 1.f } });
   first->remove_all_flat_point ();
   // A very narrow level segment at the start is kept, since the point at 0.0005 is level on its
   // left side but not on its right.
   EXPECT_EQ (first->segments.size (), 2u);
}

TEST (TAVO_SHAPE_Repair, SplitFollowsTheCurve)
{
   auto straight = make_polyline ({ { 0.f, 0.f }, { 1.f, 1.f } });
   straight->insert_point_in_segment (0, 0.5f, 0.5f, true);
   ASSERT_EQ (straight->segments.size (), 2u);
   expect_seg (seg_of (straight->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 0.5f, 0.5f });
   expect_seg (seg_of (straight->segments [1]), { 0.5f, 0.5f, 0.5f, 0.5f, 1.f, 1.f });
   // The last argument marks the new point through display_start of the right half; the left
   // half's own start is not marked.
   EXPECT_EQ (straight->segments [1]->display_start, 1.f);
   EXPECT_EQ (straight->segments [0]->display_start, 0.f);

   // Both calls must do nothing: segment 0 now ends at 0.5, so 0.7 lies outside it, and index 5
   // does not exist.
   straight->insert_point_in_segment (0, 0.7f, 0.5f, false);
   straight->insert_point_in_segment (5, 0.7f, 0.5f, false);
   EXPECT_EQ (straight->segments.size (), 2u);

   // Split at the start: the first half has no width; both halves straight.
   auto curved = make_shape ({ { 0.f, 0.f, 0.1f, 0.9f, 1.f, 1.f } });
   curved->insert_point_in_segment (0, 0.f, 0.f, false);
   ASSERT_EQ (curved->segments.size (), 2u);
   EXPECT_EQ (curved->segments [0]->dX, 0.f);
   EXPECT_EQ (curved->segments [1]->CX, 0.5f);
   EXPECT_EQ (curved->segments [1]->CY, 0.5f);

   // Split on the curve: the halves follow the old curve closely.
   auto bow = make_shape ({ { 0.f, 0.1f, 0.2f, 0.8f, 1.f, 0.9f } });
   // Taken before the split, because bow itself is changed. The split height is read from it, so
   // the new point lies on the old curve.
   TAVO_SHAPE_Store before (bow.get ());
   const float x = 0.4f;
   const float y = before.get_value_at_X_Position (x, &table ());
   bow->insert_point_in_segment (0, x, y, false);
   ASSERT_EQ (bow->segments.size (), 2u);
   // The split position must be stored exactly, whereas the halves need only stay within 0.03 of
   // the old curve.
   EXPECT_EQ (bow->segments [0]->X2, x);
   TAVO_SHAPE_Store after (bow.get ());
   for (int k = 1; k < 20; ++k)
   {
      const float px = float (k) / 20.f;
      EXPECT_NEAR (after.get_value_at_X_Position (px, &table ()), before.get_value_at_X_Position (px, &table ()), 0.03f) << px;
   }
}

TEST (TAVO_SHAPE_Repair, InsertShapeIntoRange)
{
   // The same piece is used for all the insertions below, so the expected values hold only if
   // inserting leaves it unchanged.
   auto piece = make_polyline ({ { 0.f, 1.f }, { 1.f, 0.f } });
   auto ramp = make_polyline ({ { 0.f, 0.f }, { 0.25f, 0.25f }, { 0.5f, 0.5f }, { 0.75f, 0.75f }, { 1.f, 1.f } });

   auto same = std::unique_ptr <TAVO_SHAPE> (new TAVO_SHAPE (ramp.get ()));
   same->insert_shape_STEP_no_repare (piece.get (), 0.3f, 0.3f, true);
   // A range of no width leaves the shape as it was.
   EXPECT_EQ (same->segments.size (), 4u);

   auto shape = std::unique_ptr <TAVO_SHAPE> (new TAVO_SHAPE (ramp.get ()));
   shape->insert_shape_STEP_no_repare (piece.get (), 0.25f, 0.75f, true);
   // The two segments between 0.25 and 0.75 give way to the piece and two vertical joins, 0.25 to
   // 1 and 0 to 0.75. With the two outer segments that makes five.
   ASSERT_EQ (shape->segments.size (), 5u);
   expect_seg (seg_of (shape->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 0.25f, 0.25f });
   // Joining segments bridge to and from the piece.
   expect_seg (seg_of (shape->segments [1]), { 0.25f, 0.25f, 0.5f, 0.5f, 0.25f, 1.f });
   expect_seg (seg_of (shape->segments [2]), { 0.25f, 1.f, 0.5f, 0.5f, 0.75f, 0.f });
   expect_seg (seg_of (shape->segments [3]), { 0.75f, 0.f, 0.5f, 0.5f, 0.75f, 0.75f });
   expect_seg (seg_of (shape->segments [4]), { 0.75f, 0.75f, 0.5f, 0.5f, 1.f, 1.f });
   // The marks sit at the outer points of the inserted part: the start of the first join and the
   // end of the piece.
   EXPECT_EQ (shape->segments [1]->display_start, 1.f);
   EXPECT_EQ (shape->segments [2]->display_end, 1.f);
   EXPECT_EQ (shape->segments [0]->display_end, 0.f);

   // Reversed range: the piece lies mirrored; without mark no display values.
   auto mirrored = std::unique_ptr <TAVO_SHAPE> (new TAVO_SHAPE (ramp.get ()));
   // The bounds are put in order and the piece is turned round in x, so its fall from 1 to 0
   // becomes a rise from 0 to 1 over 0.25..0.75.
   mirrored->insert_shape_STEP_no_repare (piece.get (), 0.75f, 0.25f, false);
   ASSERT_EQ (mirrored->segments.size (), 5u);
   expect_seg (seg_of (mirrored->segments [2]), { 0.25f, 0.f, 0.5f, 0.5f, 0.75f, 1.f });
   for (const TAVO_SHAPE_SEGMENT *seg : mirrored->segments)
      EXPECT_EQ (seg->display_start, 0.f);
}
