/*
 * Pins down how segments and shapes hold their values when built, turned, cut, copied and
 * converted between the editable, stored and drawing forms. Tests build shapes with the shared
 * helpers, run one operation and compare the resulting segments by value, or by pointer where
 * identity or separate ownership matters. The control pair CX, CY is a fraction of the segment's
 * own box, not a position, and many expected numbers depend on that. The settings LI, ST and SP
 * travel beside the segment list, and whether they survive differs from one conversion to another.
 */
#include "ShapeTestHelpers.h"

#include "modulation/TAVO_SHAPE_Short.h"

#include <gtest/gtest.h>

#include <limits>

using shape_test::Seg;
using shape_test::expect_seg;
using shape_test::make_polyline;
using shape_test::make_shape;
using shape_test::make_store;
using shape_test::seg_of;

// Ordering swaps the two x values alone. In the first case 0.8 and 0.3 change places, while Y1
// stays 0.2 and Y2 stays 0.9, so the slope's direction is not that of the input points.
TEST (TAVO_SHAPE_SEGMENT, SixValueConstructorClampsAndOrders)
{
   struct Case
   {
      Seg in;
      Seg out;
      bool has_handle;
   };
   // A handle needs enough extent both ways. The second case clamps Y1 from 2 to 1 and ends up
   // with no height, the third is 0.004 wide, and neither has a handle; 0.005 by 0.005 is just
   // enough.
   const Case cases [] = {
      { { 0.8f, 0.2f, 0.3f, 0.6f, 0.3f, 0.9f }, { 0.3f, 0.2f, 0.3f, 0.6f, 0.8f, 0.9f }, true },
      { { -0.5f, 2.f, 0.5f, 0.5f, 1.5f, 1.f }, { 0.f, 1.f, 0.5f, 0.5f, 1.f, 1.f }, false },
      { { 0.f, 0.f, 0.5f, 0.5f, 0.004f, 1.f }, { 0.f, 0.f, 0.5f, 0.5f, 0.004f, 1.f }, false },
      { { 0.f, 0.f, 0.5f, 0.5f, 0.005f, 0.005f }, { 0.f, 0.f, 0.5f, 0.5f, 0.005f, 0.005f }, true },
   };
   for (const Case &c : cases)
   {
      TAVO_SHAPE_SEGMENT seg (c.in.X1, c.in.Y1, c.in.CX, c.in.CY, c.in.X2, c.in.Y2);
      expect_seg (seg_of (&seg), c.out);
      EXPECT_FLOAT_EQ (seg.dX, c.out.X2 - c.out.X1);
      EXPECT_FLOAT_EQ (seg.dY, c.out.Y2 - c.out.Y1);
      EXPECT_EQ (seg.has_handle, c.has_handle) << c.in.X1;
      EXPECT_EQ (seg.link_next, -1);
      EXPECT_EQ (seg.limit_end [1], 1.f);
   }
}

TEST (TAVO_SHAPE_SEGMENT, QuarterTurn)
{
   TAVO_SHAPE_SEGMENT a (0.f, 0.f, 0.2f, 0.8f, 1.f, 1.f);
   a.sel_end = true;
   a.display_start = 0.7f;
   const TAVO_SHAPE_SEGMENT ta (&a, true, false);
   // Mirroring takes x to 1 - x and then exchanges the ends to keep x rising. The control
   // fractions are counted from the new start, so 0.2, 0.8 become 0.8, 0.2.
   expect_seg (seg_of (&ta), { 0.f, 1.f, 0.8f, 0.2f, 1.f, 0.f });
   // Selection is dropped on a turned copy, but the display value stays on the same side although
   // the ends have changed places.
   EXPECT_FALSE (ta.sel_end);
   EXPECT_EQ (ta.display_start, 0.7f);

   const TAVO_SHAPE_SEGMENT b (0.2f, 0.9f, 0.5f, 0.5f, 0.6f, 0.1f);
   const TAVO_SHAPE_SEGMENT tb (&b, true, true);
   // With both flags set a point (x, y) lands on (1 - y, 1 - x): (0.2, 0.9) gives (0.1, 0.8) and
   // (0.6, 0.1) gives (0.9, 0.4).
   expect_seg (seg_of (&tb), { 0.1f, 0.8f, 0.5f, 0.5f, 0.9f, 0.4f });
   EXPECT_FLOAT_EQ (tb.dX, 0.8f);
   EXPECT_FLOAT_EQ (tb.dY, -0.4f);
}

TEST (TAVO_SHAPE, MirrorAndRotate)
{
   auto ramp = make_shape ({ { 0.f, 0.f, 0.2f, 0.8f, 1.f, 1.f } });
   const TAVO_SHAPE mirrored (ramp.get (), false);
   ASSERT_EQ (mirrored.segments.size (), 1u);
   expect_seg (seg_of (mirrored.segments [0]), { 0.f, 1.f, 0.8f, 0.2f, 1.f, 0.f });
   const TAVO_SHAPE rotated (ramp.get (), true);
   // The ramp's ends look untouched after the rotation; the exchanged control fractions are what
   // show that it took place.
   expect_seg (seg_of (rotated.segments [0]), { 0.f, 0.f, 0.8f, 0.2f, 1.f, 1.f });

   // Several segments come out in x order again.
   auto poly = make_polyline ({ { 0.f, 0.1f }, { 0.3f, 0.9f }, { 1.f, 0.4f } });
   const TAVO_SHAPE m (poly.get (), false);
   ASSERT_EQ (m.segments.size (), 2u);
   // The old last segment comes first: its end at 1 moves to 0, and the shared point at 0.3 moves
   // to 0.7.
   expect_seg (seg_of (m.segments [0]), { 0.f, 0.4f, 0.5f, 0.5f, 0.7f, 0.9f });
   expect_seg (seg_of (m.segments [1]), { 0.7f, 0.9f, 0.5f, 0.5f, 1.f, 0.1f });
}

TEST (TAVO_SHAPE, PartOfAShape)
{
   auto poly = make_polyline ({ { 0.f, 0.f }, { 0.25f, 1.f }, { 0.5f, 0.2f }, { 0.75f, 0.6f }, { 1.f, 0.3f } });
   poly->ST = 0.25f;
   bool ok = false;
   // The cut range is stretched to 0..1, so the point at 0.5 becomes (0.5 - 0.25) / 0.5 = 0.5 and
   // 0.75 becomes 1. Heights stay as they are, and so does ST, even though it equals the cut
   // position here.
   const TAVO_SHAPE part (poly.get (), 0.25f, 0.75f, &ok);
   EXPECT_TRUE (ok);
   ASSERT_EQ (part.segments.size (), 2u);
   expect_seg (seg_of (part.segments [0]), { 0.f, 1.f, 0.5f, 0.5f, 0.5f, 0.2f });
   expect_seg (seg_of (part.segments [1]), { 0.5f, 0.2f, 0.5f, 0.5f, 1.f, 0.6f });
   EXPECT_EQ (part.ST, 0.25f);

   // A reversed range reports failure yet still yields a copy of the whole shape, so a false flag
   // does not imply an empty result.
   const TAVO_SHAPE whole (poly.get (), 0.6f, 0.4f, &ok);
   EXPECT_FALSE (ok);
   EXPECT_EQ (whole.segments.size (), 4u);

   // Leading and trailing jumps are dropped.
   auto jumps = make_polyline ({ { 0.f, 0.f }, { 0.f, 1.f }, { 1.f, 0.f }, { 1.f, 0.5f } });
   const TAVO_SHAPE inner (jumps.get (), 0.f, 1.f, &ok);
   ASSERT_EQ (inner.segments.size (), 1u);
   expect_seg (seg_of (inner.segments [0]), { 0.f, 1.f, 0.5f, 0.5f, 1.f, 0.f });

   // The range 0.3..0.4 lies inside the segment from 0.25 to 0.5. No segment is split to fill it,
   // so the result is empty and the flag false.
   const TAVO_SHAPE nothing (poly.get (), 0.3f, 0.4f, &ok);
   EXPECT_FALSE (ok);
   EXPECT_TRUE (nothing.segments.empty ());
}

TEST (TAVO_SHAPE, InsertSegmentPositions)
{
   auto shape = make_polyline ({ { 0.f, 0.f }, { 0.3f, 0.3f }, { 0.6f, 0.6f }, { 1.f, 1.f } });
   auto *first = new TAVO_SHAPE_SEGMENT (0.f, 0.5f, 0.5f, 0.5f, 0.f, 0.5f);
   auto *last = new TAVO_SHAPE_SEGMENT (1.f, 0.5f, 0.5f, 0.5f, 1.f, 0.5f);
   auto *middle = new TAVO_SHAPE_SEGMENT (0.3f, 0.5f, 0.5f, 0.5f, 0.3f, 0.5f);
   // Out-of-range positions go to the nearest end of the list. Positions count the list as it is
   // at each call: after the front insertion, index 2 falls behind the segment that ends at 0.3.
   // The list keeps the very pointers passed in.
   shape->insert_segment (first, -3);
   shape->insert_segment (last, 99);
   shape->insert_segment (middle, 2);
   ASSERT_EQ (shape->segments.size (), 6u);
   EXPECT_EQ (shape->segments [0], first);
   EXPECT_EQ (shape->segments [2], middle);
   EXPECT_EQ (shape->segments [5], last);
}

TEST (TAVO_SHAPE, CopiesShareNothing)
{
   auto shape = make_polyline ({ { 0.f, 0.f }, { 0.5f, 1.f }, { 1.f, 0.f } });
   shape->segments [1]->sel_start = true;
   shape->drag_index = 3;
   shape->LI = true;
   shape->SP = 2.f;
   // Segment selection is part of the copy, whereas the drag state is not: drag_index starts again
   // at 0.
   const TAVO_SHAPE copy (shape.get ());
   ASSERT_EQ (copy.segments.size (), 2u);
   EXPECT_NE (copy.segments [0], shape->segments [0]);
   EXPECT_TRUE (copy.segments [1]->sel_start);
   EXPECT_EQ (copy.drag_index, 0);
   EXPECT_TRUE (copy.LI);
   EXPECT_EQ (copy.SP, 2.f);
}

TEST (TAVO_SHAPE_Store, DefaultIsTheRamp)
{
   const TAVO_SHAPE_Store shape;
   ASSERT_EQ (shape.segments.size (), 1u);
   expect_seg (seg_of (shape.segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
   EXPECT_FALSE (shape.LI);
   EXPECT_EQ (shape.ST, 0.f);
   EXPECT_EQ (shape.SP, 1.f);
}

TEST (TAVO_SHAPE_Store, ConversionsKeepTheSixValues)
{
   auto store = make_store ({ { 0.f, 0.1f, 0.2f, 0.9f, 0.4f, 0.7f }, { 0.4f, 0.7f, 0.5f, 0.5f, 1.f, 0.3f } });
   store->LI = true;
   store->ST = 0.5f;
   store->SP = 3.f;

   TAVO_SHAPE editable;
   store->update_to_SHAPE (&editable);
   // A null target is accepted and ignored.
   store->update_to_SHAPE (nullptr);
   const TAVO_SHAPE_Store back (&editable);
   ASSERT_EQ (back.segments.size (), 2u);
   // The trip through the editable form must not round, hence the zero tolerance.
   for (size_t i = 0; i < 2; ++i)
      expect_seg (seg_of (back.segments [i]), seg_of (store->segments [i]), 0.f);
   EXPECT_TRUE (back.LI);
   EXPECT_EQ (back.ST, 0.5f);
   EXPECT_EQ (back.SP, 3.f);

   // Values the editable form cannot hold come back clamped and ordered.
   auto bad = make_store ({ { 0.9f, 1.5f, 0.5f, -1.f, 0.2f, 0.3f } });
   // The target still holds two segments from the earlier conversion; they are replaced, not
   // appended to. The x values swap to 0.2 and 0.9, Y1 drops from 1.5 to 1, and CY rises from -1
   // to 0.
   bad->update_to_SHAPE (&editable);
   ASSERT_EQ (editable.segments.size (), 1u);
   expect_seg (seg_of (editable.segments [0]), { 0.2f, 1.f, 0.5f, 0.f, 0.9f, 0.3f });

   TAVO_SHAPE_Store copy;
   copy.copy_from_store (store.get ());
   ASSERT_EQ (copy.segments.size (), 2u);
   EXPECT_NE (copy.segments [0], store->segments [0]);
   expect_seg (seg_of (copy.segments [1]), seg_of (store->segments [1]), 0.f);
   EXPECT_EQ (copy.SP, 3.f);
   // Copying a shorter shape over it leaves exactly that shape.
   copy.copy_from_store (bad.get ());
   ASSERT_EQ (copy.segments.size (), 1u);
   expect_seg (seg_of (copy.segments [0]), seg_of (bad->segments [0]), 0.f);
}

TEST (TAVO_SHAPE_Short, DrawingCopies)
{
   auto store = make_store ({ { 0.f, 0.2f, 0.25f, 0.75f, 0.4f, 0.6f }, { 0.4f, 0.6f, 0.5f, 0.5f, 1.f, 0.f } });
   store->LI = true;
   store->SP = 2.f;
   TAVO_SHAPE_Short drawing;
   // The direct copy from the store leaves LI false although the store has it set, and leaves the
   // handle position at 0. Both are filled by update from the editable form below.
   store->copy_to_short (&drawing);
   ASSERT_EQ (drawing.segments.size (), 2u);
   EXPECT_FALSE (drawing.LI);
   EXPECT_EQ (drawing.SP, 2.f);
   EXPECT_EQ (drawing.segments [0]->CX, 0.25f);
   EXPECT_EQ (drawing.segments [0]->handle_x, 0.f);

   TAVO_SHAPE editable;
   store->update_to_SHAPE (&editable);
   editable.segments [0]->sel_handle = true;
   editable.segments [1]->display_end = 1.f;
   drawing.update (&editable);
   ASSERT_EQ (drawing.segments.size (), 2u);
   EXPECT_TRUE (drawing.LI);
   EXPECT_TRUE (drawing.segments [0]->sel_handle);
   EXPECT_TRUE (drawing.segments [0]->has_handle);
   // The handle is an absolute position worked out from the fractions: 0 + 0.25 * 0.4 = 0.1 and
   // 0.2 + 0.75 * 0.4 = 0.5.
   EXPECT_FLOAT_EQ (drawing.segments [0]->handle_x, 0.1f);
   EXPECT_FLOAT_EQ (drawing.segments [0]->handle_y, 0.5f);
   EXPECT_EQ (drawing.segments [1]->display_end, 1.f);
   EXPECT_FALSE (drawing.segments [0]->is_last);
   EXPECT_TRUE (drawing.segments [1]->is_last);
   editable.segments [1]->highlight_start = 0.25f;
   editable.segments [1]->highlight_handle = 0.5f;
   editable.segments [1]->highlight_end = 0.75f;
   // A second update with an unchanged segment count must still carry over the new highlight
   // values.
   drawing.update (&editable);
   EXPECT_EQ (drawing.segments [1]->highlight_start, 0.25f);
   EXPECT_EQ (drawing.segments [1]->highlight_handle, 0.5f);
   EXPECT_EQ (drawing.segments [1]->highlight_end, 0.75f);

   const TAVO_SHAPE_Short copy (&drawing);
   ASSERT_EQ (copy.segments.size (), 2u);
   EXPECT_NE (copy.segments [0], drawing.segments [0]);
   EXPECT_FLOAT_EQ (copy.segments [0]->handle_y, 0.5f);
   EXPECT_TRUE (copy.LI);

   // Updating from a shape without segments empties the drawing, so nothing of the previous shape
   // stays on display.
   TAVO_SHAPE empty;
   drawing.update (&empty);
   EXPECT_TRUE (drawing.segments.empty ());
}
