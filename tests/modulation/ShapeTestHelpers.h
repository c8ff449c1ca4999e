/*
 * Builds shapes for the tests and checks them. Tests describe a shape as plain Seg values or break
 * points, and the makers turn these into heap-allocated segments in a shape owned by the caller.
 * seg_of goes the other way, so that expect_seg can compare either segment type with a literal.
 * well_formed checks the rules of a whole shape, and random_shape produces varied input from the
 * caller's generator, so a fixed seed repeats the same sequence of draws.
 */
#pragma once

#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace shape_test
{

struct Seg
{
   float X1, Y1, CX, CY, X2, Y2;
};

// One table per test program: filling it takes a moment.
inline fast_Bezier &table ()
{
   static std::unique_ptr <fast_Bezier> t (new fast_Bezier);
   return *t;
}

// Segments go in exactly as given, with no sorting, joining or repair, so a test can also build a
// shape that breaks the rules.
inline std::unique_ptr <TAVO_SHAPE> make_shape (std::initializer_list <Seg> segs)
{
   std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE);
   for (const Seg &s : segs)
      shape->segments.push_back (new TAVO_SHAPE_SEGMENT (s.X1, s.Y1, s.CX, s.CY, s.X2, s.Y2));
   return shape;
}

// A straight shape through the given break points.
inline std::unique_ptr <TAVO_SHAPE> make_polyline (std::initializer_list <std::pair <float, float>> pts)
{
   std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE);
   const std::vector <std::pair <float, float>> p (pts);
   // Each neighbouring pair of points gives one segment, so 3 points make 2 segments; fewer than
   // two points leave nothing to add.
   for (size_t i = 0; i + 1 < p.size (); ++i)
      shape->segments.push_back (new TAVO_SHAPE_SEGMENT (p [i].first, p [i].second, 0.5f, 0.5f, p [i + 1].first, p [i + 1].second));
   return shape;
}

inline std::unique_ptr <TAVO_SHAPE_Store> make_store (std::initializer_list <Seg> segs)
{
   std::unique_ptr <TAVO_SHAPE_Store> shape (new TAVO_SHAPE_Store);
   // Clears first so that the store holds only the segments listed by the test.
   shape->clear_segments ();
   for (const Seg &s : segs)
      shape->add_segment (s.X1, s.Y1, s.CX, s.CY, s.X2, s.Y2);
   return shape;
}

inline Seg seg_of (const TAVO_SHAPE_SEGMENT *s)
{
   return { s->X1, s->Y1, s->CX, s->CY, s->X2, s->Y2 };
}

inline Seg seg_of (const TAVO_SHAPE_SEGMENT_Store *s)
{
   return { s->X1, s->Y1, s->CX, s->CY, s->X2, s->Y2 };
}

inline void expect_seg (const Seg &actual, const Seg &expected, float tol = 1e-6f)
{
   EXPECT_NEAR (actual.X1, expected.X1, tol);
   EXPECT_NEAR (actual.Y1, expected.Y1, tol);
   EXPECT_NEAR (actual.CX, expected.CX, tol);
   EXPECT_NEAR (actual.CY, expected.CY, tol);
   EXPECT_NEAR (actual.X2, expected.X2, tol);
   EXPECT_NEAR (actual.Y2, expected.Y2, tol);
}

// Well formed: values in 0..1, ordered, joined, spanning 0..1, derived
// values current.
inline ::testing::AssertionResult well_formed (const TAVO_SHAPE &shape)
{
   const auto &s = shape.segments;
   if (s.empty ())
      return ::testing::AssertionFailure () << "no segment";
   if (s.front ()->X1 != 0.f || s.back ()->X2 != 1.f)
      return ::testing::AssertionFailure () << "ends " << s.front ()->X1 << " " << s.back ()->X2;
   for (size_t i = 0; i < s.size (); ++i)
   {
      const TAVO_SHAPE_SEGMENT *g = s [i];
      for (float v : { g->X1, g->Y1, g->CX, g->CY, g->X2, g->Y2 })
      {
         // Written as a negated range test so that NaN, which fails both comparisons, is rejected
         // too.
         if (! (v >= 0.f && v <= 1.f))
            return ::testing::AssertionFailure () << "segment " << i << " value " << v;
      }
      // Equal x values pass, because a vertical jump is a segment of zero width.
      if (g->X1 > g->X2)
         return ::testing::AssertionFailure () << "segment " << i << " reversed";
      // Compared exactly: dX and dY must be the plain float differences of the current end points,
      // so a stale value is caught.
      if (g->dX != g->X2 - g->X1 || g->dY != g->Y2 - g->Y1)
         return ::testing::AssertionFailure () << "segment " << i << " derived values";
      if (i + 1 < s.size () && (g->X2 != s [i + 1]->X1 || g->Y2 != s [i + 1]->Y1))
         return ::testing::AssertionFailure () << "segment " << i << " not joined";
   }
   return ::testing::AssertionSuccess ();
}

// A well-formed shape of 1 to max_segments segments with curved controls and
// some vertical jumps, as an editor leaves it.
inline std::unique_ptr <TAVO_SHAPE> random_shape (std::mt19937 &gen, int max_segments = 12)
{
   std::uniform_real_distribution <float> u (0.f, 1.f);
   const int n = std::uniform_int_distribution <int> (1, max_segments) (gen);
   std::vector <float> xs { 0.f };
   for (int i = 1; i < n; ++i)
      xs.push_back (u (gen));
   // Sorting starts after the leading 0, which must stay the first start point.
   std::sort (xs.begin () + 1, xs.end ());
   // Copying the left neighbour keeps the order and makes a jump: 0, 0.3, 0.7 becomes 0, 0.3, 0.3.
   // Starting at 2 leaves the first inner point where it was drawn.
   for (int i = 2; i < n; ++i)
   {
      if (u (gen) < 0.15f)
         xs [i] = xs [i - 1];
   }
   xs.push_back (1.f);
   std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE);
   float y = u (gen);
   for (int i = 0; i < n; ++i)
   {
      const float y2 = u (gen);
      const bool straight = u (gen) < 0.3f;
      shape->segments.push_back (new TAVO_SHAPE_SEGMENT (xs [i], y, straight ? 0.5f : u (gen), straight ? 0.5f : u (gen), xs [i + 1], y2));
      y = y2;
   }
   shape->Repare_in_case_lot_of_point_mess (true);
   return shape;
}

} // namespace shape_test
