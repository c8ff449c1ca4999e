#pragma once

#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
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
   for (size_t i = 0; i + 1 < p.size (); ++i)
      shape->segments.push_back (new TAVO_SHAPE_SEGMENT (p [i].first, p [i].second, 0.5f, 0.5f, p [i + 1].first, p [i + 1].second));
   return shape;
}

inline std::unique_ptr <TAVO_SHAPE_Store> make_store (std::initializer_list <Seg> segs)
{
   std::unique_ptr <TAVO_SHAPE_Store> shape (new TAVO_SHAPE_Store);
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

} // namespace shape_test
