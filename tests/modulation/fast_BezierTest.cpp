#include "ShapeTestHelpers.h"

#include "modulation/TAVO_SHAPE_SEGMENT.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using shape_test::make_store;
using shape_test::table;

namespace
{

// y of the normalised curve with control (cx, cy) at x, solved exactly.
double exact_curve (double cx, double cy, double x)
{
   double lo = 0.0;
   double hi = 1.0;
   for (int i = 0; i < 100; ++i)
   {
      const double t = (lo + hi) / 2.0;
      const double xt = 3.0 * cx * (1.0 - t) * t + t * t * t;
      (xt < x ? lo : hi) = t;
   }
   const double t = (lo + hi) / 2.0;
   return 3.0 * cy * (1.0 - t) * t + t * t * t;
}

} // namespace

TEST (fast_Bezier, EveryRowRunsFromZeroToExactlyOne)
{
   const fast_Bezier &t = table ();
   for (int i = 0; i < fast_Bezier::NBR_CTRL; ++i)
   {
      for (int j = 0; j < fast_Bezier::NBR_CTRL; ++j)
      {
         EXPECT_EQ (t.DATA [i] [j] [0], 0.f);
         EXPECT_EQ (t.DATA [i] [j] [1000], 1.f);
         for (int m = 1; m <= 1000; ++m)
            ASSERT_GE (t.DATA [i] [j] [m], t.DATA [i] [j] [m - 1] - 1e-6f) << i << " " << j << " " << m;
      }
   }
}

TEST (fast_Bezier, DiagonalRowIsTheStraightLine)
{
   for (int m = 0; m <= 1000; ++m)
      EXPECT_LT (std::fabs (table ().DATA [5] [5] [m] - m / 1000.0), 0.0002) << m;
}

TEST (fast_Bezier, RowsFollowTheExactCurve)
{
   for (int i : { 0, 3, 10 })
   {
      for (int j : { 0, 8, 10 })
      {
         for (int m = 1; m < 1000; m += 37)
            EXPECT_NEAR (table ().DATA [i] [j] [m], exact_curve (i / 10.0, j / 10.0, m / 1000.0), 3e-3) << i << " " << j << " " << m;
      }
   }
}

TEST (fast_Bezier, CopyHasSameTableAndFreshCache)
{
   fast_Bezier &original = table ();
   original.get_Y_01_from_X_01_DATA (0.4f, 0.f, 1.f, 0.f, 1.f, 0.2f, 0.7f, 1.f, 1.f);
   std::unique_ptr <fast_Bezier> copy (new fast_Bezier (original));
   EXPECT_EQ (copy->last_CX, -1.f);
   EXPECT_EQ (copy->last_CY, -1.f);
   for (float x : { 0.f, 0.13f, 0.5f, 0.77f, 1.f })
   {
      for (float cx : { 0.f, 0.25f, 1.f })
      {
         EXPECT_EQ (copy->get_Y_01_from_X_01_DATA (x, 0.f, 1.f, 0.2f, 0.9f, cx, 0.85f, 1.f, 0.7f),
                    original.get_Y_01_from_X_01_DATA (x, 0.f, 1.f, 0.2f, 0.9f, cx, 0.85f, 1.f, 0.7f));
      }
   }
}

TEST (fast_Bezier, SegmentEvaluationRules)
{
   fast_Bezier &t = table ();
   // Vertical segment: its end value everywhere.
   EXPECT_EQ (t.get_Y_01_from_X_01_DATA (0.3f, 0.5f, 0.5f, 0.2f, 0.8f, 0.1f, 0.9f, 0.f, 0.6f), 0.8f);
   // Outside the segment.
   EXPECT_EQ (t.get_Y_01_from_X_01_DATA (0.1f, 0.2f, 0.6f, 0.2f, 0.8f, 0.1f, 0.9f, 0.4f, 0.6f), 0.5f);
   EXPECT_EQ (t.get_Y_01_from_X_01_DATA (0.7f, 0.2f, 0.6f, 0.2f, 0.8f, 0.1f, 0.9f, 0.4f, 0.6f), 0.5f);
   // Ends of a curved segment.
   EXPECT_FLOAT_EQ (t.get_Y_01_from_X_01_DATA (0.2f, 0.2f, 0.6f, 0.2f, 0.8f, 0.1f, 0.9f, 0.4f, 0.6f), 0.2f);
   EXPECT_FLOAT_EQ (t.get_Y_01_from_X_01_DATA (0.6f, 0.2f, 0.6f, 0.2f, 0.8f, 0.1f, 0.9f, 0.4f, 0.6f), 0.8f);
   // Inside, on a grid control: the curve scaled into the segment's box.
   const float x = 0.35f;
   const double expected = 0.1 + 0.6 * exact_curve (0.3, 0.8, (x - 0.2) / 0.4);
   EXPECT_NEAR (t.get_Y_01_from_X_01_DATA (x, 0.2f, 0.6f, 0.1f, 0.7f, 0.3f, 0.8f, 0.4f, 0.6f), expected, 2e-3);
   // Falling segment.
   EXPECT_NEAR (t.get_Y_01_from_X_01_DATA (x, 0.2f, 0.6f, 0.7f, 0.1f, 0.3f, 0.8f, 0.4f, -0.6f),
                0.7 - 0.6 * exact_curve (0.3, 0.8, (x - 0.2) / 0.4), 2e-3);
}

TEST (fast_Bezier, MouseProbeGivesTheFractionOfTheBox)
{
   fast_Bezier &t = table ();
   const TAVO_SHAPE_SEGMENT straight (0.2f, 0.3f, 0.5f, 0.5f, 0.6f, 0.9f);
   struct Case
   {
      float x;
      float fraction;
   };
   // Half-open: the end belongs to the next segment.
   const Case cases [] = { { 0.1f, -1.f }, { 0.6f, -1.f }, { 0.7f, -1.f }, { 0.2f, 0.f }, { 0.3f, 0.25f }, { 0.5f, 0.75f } };
   for (const Case &c : cases)
      EXPECT_NEAR (t.get_Y_01_from_X_01_for_testing_mouse (&straight, c.x), c.fraction, 1e-6f) << c.x;
   EXPECT_EQ (t.get_Y_01_from_X_01_for_testing_mouse (&straight, std::nanf ("")), -1.f);

   const TAVO_SHAPE_SEGMENT vertical (0.4f, 0.1f, 0.5f, 0.5f, 0.4f, 0.9f);
   EXPECT_EQ (t.get_Y_01_from_X_01_for_testing_mouse (&vertical, 0.4f), -1.f);

   // A curved falling segment: the fraction of its box, not its height.
   const TAVO_SHAPE_SEGMENT curved (0.2f, 0.7f, 0.3f, 0.8f, 0.6f, 0.1f);
   EXPECT_NEAR (t.get_Y_01_from_X_01_for_testing_mouse (&curved, 0.35f), exact_curve (0.3, 0.8, 0.375), 2e-3);
   // A segment too narrow for the straight rule goes through the table.
   const TAVO_SHAPE_SEGMENT narrow (0.5f, 0.f, 0.5f, 0.5f, 0.50005f, 1.f);
   EXPECT_NEAR (t.get_Y_01_from_X_01_for_testing_mouse (&narrow, 0.500025f), 0.5f, 2e-3);
}

TEST (fast_Bezier, StraightSegmentsSkipTheTable)
{
   std::unique_ptr <fast_Bezier> t (new fast_Bezier (table ()));
   // Wide and on the diagonal: linear, and the cache is left alone.
   EXPECT_FLOAT_EQ (t->get_Y_01_from_X_01_DATA (0.5f, 0.f, 1.f, 0.2f, 0.6f, 0.5f, 0.5f, 1.f, 0.4f), 0.4f);
   EXPECT_EQ (t->last_CX, -1.f);
   // Narrower than 0.0001: through the table, even on the diagonal.
   t->get_Y_01_from_X_01_DATA (0.50004f, 0.5f, 0.50008f, 0.2f, 0.6f, 0.5f, 0.5f, 0.00008f, 0.4f);
   EXPECT_EQ (t->last_CX, 0.5f);
   EXPECT_EQ (t->last_CY, 0.5f);
}

TEST (fast_Bezier, ControlsAtTheCornersStayInsideTheTable)
{
   std::unique_ptr <fast_Bezier> t (new fast_Bezier (table ()));
   // Segments narrower than 0.0001 go through the table even on the diagonal.
   const float w = 0.00005f;
   EXPECT_NEAR (t->get_Y_01_from_X_01_DATA (0.5f + w / 2.f, 0.5f, 0.5f + w, 0.f, 1.f, 1.f, 1.f, w, 1.f), 0.5f, 0.01f);
   EXPECT_EQ (t->last_rows [0], t->DATA [9] [9]);
   EXPECT_EQ (t->last_rows [3], t->DATA [10] [10]);
   EXPECT_EQ (t->last_fx, std::nextafter (10.f, 0.f) - 9.f);
   EXPECT_EQ (t->last_fy, std::nextafter (10.f, 0.f) - 9.f);

   t->get_Y_01_from_X_01_DATA (0.5f + w / 2.f, 0.5f, 0.5f + w, 0.f, 1.f, 0.f, 0.f, w, 1.f);
   EXPECT_EQ (t->last_rows [0], t->DATA [0] [0]);
   EXPECT_EQ (t->last_rows [3], t->DATA [1] [1]);
   EXPECT_EQ (t->last_fx, 0.f);
   EXPECT_EQ (t->last_fy, 0.f);

   // Controls that no record should hold still read inside the table.
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   for (float c : { -3.f, 7.f, nan, std::numeric_limits <float>::infinity () })
   {
      const float v = t->get_Y_01_from_X_01_DATA (0.5f, 0.f, 1.f, 0.f, 1.f, c, 0.3f, 1.f, 1.f);
      EXPECT_TRUE (v >= 0.f && v <= 1.f) << c;
   }
}

TEST (fast_Bezier, ShapeEvaluation)
{
   fast_Bezier *t = &table ();

   std::unique_ptr <TAVO_SHAPE_Store> empty (new TAVO_SHAPE_Store);
   empty->clear_segments ();
   EXPECT_EQ (empty->get_value_at_X_Position (0.3f, t), 0.5f);

   // A single short segment is stretched to the edges first.
   auto one = make_store ({ { 0.2f, 0.1f, 0.5f, 0.5f, 0.7f, 0.9f } });
   EXPECT_FLOAT_EQ (one->get_value_at_X_Position (0.5f, t), 0.5f);
   EXPECT_EQ (one->segments [0]->X1, 0.f);
   EXPECT_EQ (one->segments [0]->X2, 1.f);

   // A gap; ends read without looking at x; positions outside 0..1 clamp.
   auto gap = make_store ({ { 0.1f, 0.2f, 0.5f, 0.5f, 0.4f, 0.3f }, { 0.6f, 0.7f, 0.5f, 0.5f, 0.9f, 0.8f } });
   EXPECT_EQ (gap->get_value_at_X_Position (0.f, t), 0.2f);
   EXPECT_EQ (gap->get_value_at_X_Position (1.f, t), 0.8f);
   EXPECT_EQ (gap->get_value_at_X_Position (-4.f, t), 0.2f);
   EXPECT_EQ (gap->get_value_at_X_Position (3.f, t), 0.8f);
   EXPECT_EQ (gap->get_value_at_X_Position (0.5f, t), 0.5f);
   EXPECT_EQ (gap->get_value_at_X_Position (std::numeric_limits <float>::quiet_NaN (), t), 0.5f);

   // At a shared break point the later segment counts: a jump reads its top.
   auto square = make_store ({ { 0.f, 0.f, 0.5f, 0.5f, 0.5f, 0.f }, { 0.5f, 1.f, 0.5f, 0.5f, 1.f, 1.f } });
   EXPECT_EQ (square->get_value_at_X_Position (0.5f, t), 1.f);
   EXPECT_EQ (square->get_value_at_X_Position (0.4999f, t), 0.f);
}

TEST (fast_Bezier, EvaluationAllocatesNothing)
{
   auto shape = make_store ({ { 0.f, 0.f, 0.2f, 0.9f, 0.5f, 1.f }, { 0.5f, 1.f, 0.7f, 0.1f, 1.f, 0.f } });
   fast_Bezier *t = &table ();
   float sum = 0.f;
   velq_test::AllocationCounter counter;
   for (int i = 0; i <= 640; ++i)
      sum += shape->get_value_at_X_Position (float (i) / 640.f, t);
   EXPECT_EQ (counter.count (), 0u);
   EXPECT_GT (sum, 0.f);
}
