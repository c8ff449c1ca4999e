/*
 * Checks the operations that rework a whole curve or a selected part of it: the numbered
 * functions, the randomizers and two static lookup functions. Tests fill view.edited_shape with
 * known segments, keep a copy, run an operation and compare values read at chosen x positions. The
 * copy has to come first, because the operations write to the curve they are given. Comparing by
 * value leaves an operation free to split or join segments; well_formed then checks the segment
 * list itself.
 */
#include "gui/shape_editor/Curve_View_Fixture.h"

#include "modulation/SG_DATA.h"

#include <random>

namespace
{

using View = TAVO_SG_EDITOR_CURVE_GL;

class Shape_Functions : public Curve_View
{
protected:
   float value_at (const TAVO_SHAPE &shape, float x) const
   {
      return const_cast <TAVO_SHAPE &> (shape).get_value_at_X_Position (x, view.bezier);
   }
   float value_at (float x) const { return value_at (*view.edited_shape, x); }

   void apply (int op) { view.Global_Functions (view.edited_shape, op); }

   // Break points at x k / n with values from a fixed series.
   void use_steps (int n, float lo = 0.1f, float hi = 0.9f)
   {
      // The generator is seeded anew on each call, so the same arguments give the same curve
      // again. FlipsAndDouble relies on this when it compares a second use_steps (10) with a copy
      // of the first.
      std::mt19937 gen (7);
      std::uniform_real_distribution <float> d (lo, hi);
      view.edited_shape->clear_segments ();
      float y = d (gen);
      for (int k = 0; k < n; ++k)
      {
         const float y2 = d (gen);
         view.edited_shape->segments.push_back (
            new TAVO_SHAPE_SEGMENT (float (k) / float (n), y, 0.5f, 0.5f, float (k + 1) / float (n), y2));
         y = y2;
      }
      // The drawn values lie between lo and hi, so pinning the two ends makes these the exact
      // minimum and maximum, which the smoothing test needs.
      view.edited_shape->segments [0]->Y1 = lo;
      view.edited_shape->segments.back ()->Y2 = hi;
   }

   std::vector <float> samples (const TAVO_SHAPE &shape) const
   {
      std::vector <float> out;
      for (int k = 0; k <= 200; ++k)
         out.push_back (value_at (shape, float (k) / 200.f));
      return out;
   }
};

TEST_F (Shape_Functions, FlipsAndDouble)
{
   use_steps (10);
   const TAVO_SHAPE before (view.edited_shape);
   // Segment 3 spans x 0.3 to 0.4, so after the mirror its bend lies at 0.6 to 0.7. Of the sampled
   // positions only 0.61 meets it, reading the old curve at 0.39; a mirror that forgot the control
   // would fail there.
   view.edited_shape->segments [3]->CX = 0.2f;
   view.edited_shape->segments [3]->CY = 0.9f;
   view.edited_shape->segments [3]->update_Derived ();
   const TAVO_SHAPE curved (view.edited_shape);

   apply (6);
   for (float x : { 0.05f, 0.33f, 0.5f, 0.61f, 0.97f })
      EXPECT_NEAR (value_at (x), value_at (curved, 1.f - x), 2e-3f) << x;
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));

   view.edited_shape->clear_segments ();
   for (const TAVO_SHAPE_SEGMENT *s : curved.segments)
      view.edited_shape->segments.push_back (new TAVO_SHAPE_SEGMENT (s, false, false));
   view.Global_Functions_ONLY_01 (view.edited_shape, 7);
   ASSERT_EQ (view.edited_shape->segments.size (), curved.segments.size ());
   for (size_t i = 0; i < curved.segments.size (); ++i)
   {
      const TAVO_SHAPE_SEGMENT *a = view.edited_shape->segments [i];
      const TAVO_SHAPE_SEGMENT *b = curved.segments [i];
      // The controls stay equal because they are fractions of the segment's span: ends 0.2 and 0.8
      // with CY 0.9 put the control at 0.74, and the flipped ends 0.8 and 0.2 put it at 0.26.
      EXPECT_FLOAT_EQ (a->Y1, 1.f - b->Y1);
      EXPECT_FLOAT_EQ (a->Y2, 1.f - b->Y2);
      EXPECT_EQ (a->CX, b->CX);
      EXPECT_EQ (a->CY, b->CY);
      EXPECT_EQ (a->display_start, 1.f);   // every point flashes
   }

   use_steps (10);
   apply (2);
   // Doubling squeezes the whole curve into the first half, so x 0.44 now shows what was at 0.88.
   for (float x : { 0.02f, 0.13f, 0.29f, 0.44f })
      EXPECT_NEAR (value_at (x), value_at (before, 2.f * x), 2e-3f) << x;
}

TEST_F (Shape_Functions, MirrorAndDoubleLeaveLongCurvesAlone)
{
   for (int op : { 2, 3, 5 })
   {
      SCOPED_TRACE (op);
      use_steps (129);
      const std::vector <float> before = samples (*view.edited_shape);
      view.Global_Functions_ONLY_01 (view.edited_shape, op);
      EXPECT_EQ (samples (*view.edited_shape), before);
   }
   use_steps (10);
   const TAVO_SHAPE before (view.edited_shape);
   view.Global_Functions_ONLY_01 (view.edited_shape, 5);
   // Operation 5 puts the curve at double speed into the left half and its mirror image into the
   // right: x 0.3 shows the old 0.6, and x 0.7 equals x 0.3.
   for (float x : { 0.1f, 0.3f, 0.45f })
   {
      EXPECT_NEAR (value_at (x), value_at (before, 2.f * x), 2e-3f) << x;
      EXPECT_NEAR (value_at (1.f - x), value_at (x), 2e-3f) << x;
   }
}

TEST_F (Shape_Functions, OneSelectedPointActsOnTheWholeCurve)
{
   use_zigzag ();
   view.edited_shape->segments [2]->sel_start = true;
   apply (7);
   for (float x : { 0.f, 0.1f, 0.25f, 0.6f, 0.9f })
   {
      // The zigzag climbs from 0.2 to 0.8 in a quarter and falls back in the next, a slope of 2.4.
      // At x 0.6 the remainder is 0.1, which gives 0.44, so the flipped curve must read 0.56.
      const float zig = (std::fmod (x, 0.5f) < 0.25f) ? 0.2f + 2.4f * std::fmod (x, 0.25f) : 0.8f - 2.4f * std::fmod (x, 0.25f);
      EXPECT_NEAR (value_at (x), 1.f - zig, 1e-4f) << x;
   }
   EXPECT_EQ (view.engine_update, 2);
}

TEST_F (Shape_Functions, WholeSmoothKeepsTheValueRange)
{
   for (const auto &range : { std::pair <float, float> { 0.2f, 0.7f }, std::pair <float, float> { 0.f, 1.f } })
   {
      SCOPED_TRACE (range.first);
      use_steps (16, range.first, range.second);
      view.repeat_count = 0;
      view.Global_Functions_ONLY_01 (view.edited_shape, 1);
      float lo = 2.f;
      float hi = -2.f;
      for (const TAVO_SHAPE_SEGMENT *s : view.edited_shape->segments)
      {
         lo = std::min ({ lo, s->Y1, s->Y2 });
         hi = std::max ({ hi, s->Y1, s->Y2 });
      }
      // Averaging neighbours would pull the peaks inwards, so the smoothed points must be shown to
      // span the original range again.
      EXPECT_NEAR (lo, range.first, 1e-5f);
      EXPECT_NEAR (hi, range.second, 1e-5f);
      EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
   }
}

TEST_F (Shape_Functions, PartialSmoothStaysContinuousAndLeavesTheRest)
{
   use_steps (16);
   const TAVO_SHAPE before (view.edited_shape);
   // Points 4 .. 12: x 0.25 .. 0.75.
   for (int i = 4; i <= 12; ++i)
      view.edited_shape->segments [size_t (i)]->sel_start = true;
   apply (1);
   // These are the seams of the selection. A jump between the smoothed part and its neighbours
   // would show within 0.0005 on either side.
   for (float x : { 0.25f, 0.75f })
   {
      EXPECT_NEAR (value_at (x - 0.0005f), value_at (x + 0.0005f), 0.01f) << x;
      EXPECT_NEAR (value_at (x - 0.0005f), value_at (before, x - 0.0005f), 0.01f) << x;
   }
   for (float x : { 0.05f, 0.2f, 0.8f, 0.95f })
      EXPECT_NEAR (value_at (x), value_at (before, x), 1e-4f) << x;
   EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
}

TEST_F (Shape_Functions, Tables)
{
   const int grid [] = { 256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 16, 12, 8 };
   for (int c = 0; c <= 16; ++c)
      EXPECT_EQ (View::smooth_grid (c), grid [c]) << c;
   EXPECT_EQ (View::smooth_grid (-1), 256);
   EXPECT_EQ (View::smooth_grid (40), 8);

   const int steps [] = { 64, 64, 48, 32, 24, 24, 24, 8, 8, 6, 8, 8, 4, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
   const float sync = 2.f / 9.f;
   // The position works out as k / 24, so the 25 entries run from 0 to 1 inclusive.
   for (int k = 0; k < 25; ++k)
      EXPECT_EQ (View::tempo_steps (sync, (float (k) + 0.5f) / 24.f - 1.f / 48.f, 16), steps [k]) << k;
   EXPECT_EQ (View::tempo_steps (sync, 0.f, 16), 64);   // four bars
   EXPECT_EQ (View::tempo_steps (sync, 1.f, 16), 2);
   EXPECT_EQ (View::tempo_steps (0.f, 0.5f, 16), 16);   // no tempo sync: the grid
   EXPECT_EQ (View::tempo_steps (0.5f, 0.5f, 16), 16);
}

TEST_F (Shape_Functions, RandomizersRepeatWithTheSeedsAndRestoreTheGrid)
{
   use_steps (12);
   const TAVO_SHAPE start (view.edited_shape);
   for (int kind = 0; kind <= 3; ++kind)
   {
      SCOPED_TRACE (kind);
      // Two views built alike, each given the same curve.
      std::unique_ptr <View> pair [2];
      for (auto &v : pair)
      {
         v = std::make_unique <View> (fake.platform (), juce::Random (1234));
         v->bezier = view.bezier;
         v->edited_shape->clear_segments ();
         for (const TAVO_SHAPE_SEGMENT *s : start.segments)
            v->edited_shape->segments.push_back (new TAVO_SHAPE_SEGMENT (s, false, false));
         v->Randomize (v->edited_shape, kind);
      }
      EXPECT_EQ (samples (*pair [0]->edited_shape), samples (*pair [1]->edited_shape));
      EXPECT_EQ (pair [0]->grid_x, 16);
      EXPECT_TRUE (shape_test::well_formed (*pair [0]->edited_shape));

      const std::vector <float> first = samples (*pair [0]->edited_shape);
      pair [0]->Randomize (pair [0]->edited_shape, kind);
      // A second run on the same view must give another curve, so the random state has to move on
      // between runs.
      EXPECT_NE (samples (*pair [0]->edited_shape), first);
      EXPECT_EQ (pair [0]->grid_x, 16);
      if (kind == 1)
      {
         EXPECT_EQ (pair [0]->repeat_count, -1);
      }
   }

   // A curve without segments stays as it is.
   TAVO_SHAPE empty;
   for (int kind = 0; kind <= 3; ++kind)
      view.Randomize (&empty, kind);
   EXPECT_TRUE (empty.segments.empty ());
}

TEST_F (Shape_Functions, RangePathsRandomizeOnlyTheSelection)
{
   use_steps (16);
   const TAVO_SHAPE before (view.edited_shape);
   view.block_mode = true;
   view.block_l = 0.25f;
   view.block_r = 0.5f;
   // The operations run one after the other on the same curve. The copy stays valid for all of
   // them because it is compared only outside the block from 0.25 to 0.5, where none may change
   // anything.
   for (int op : { 9, 14, 4 })
   {
      SCOPED_TRACE (op);
      apply (op);
      for (float x : { 0.1f, 0.2f, 0.6f, 0.9f })
         EXPECT_NEAR (value_at (x), value_at (before, x), 1e-4f) << x;
      EXPECT_TRUE (shape_test::well_formed (*view.edited_shape));
   }
}

} // namespace
