#include "ShapeTestHelpers.h"

#include "modulation/TAVO_SHAPE_Line.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

struct Segment
{
   float X1, Y1, CX, CY, X2, Y2;
};

void set_one (TAVO_SHAPE_Store &shape, const Segment &s)
{
   shape.clear_segments ();
   shape.add_segment (s.X1, s.Y1, s.CX, s.CY, s.X2, s.Y2);
}

// Positions a node reads: the ends, the smallest steps off them, a dense
// sweep and values whose products round.
std::vector <float> positions ()
{
   std::vector <float> x { 0.f, 1.f, 1e-38f, 1e-7f, std::nextafter (1.f, 0.f), std::nextafter (0.5f, 1.f), 0.1f, 1.f / 3.f };
   for (int i = 0; i <= 4096; ++i)
      x.push_back (float (i) / 4096.f);
   for (int i = 0; i < 2000; ++i)
      x.push_back (float (std::fmod (double (i) * 0.618033988749895, 1.0)));
   return x;
}

bool same_bits (float a, float b)
{
   return std::memcmp (&a, &b, sizeof (float)) == 0;
}

} // namespace

// Lines of every slope, flat and falling ones, with ends whose products
// round: the line gives the shape's own value, bit for bit.
TEST (TAVO_SHAPE_Line, GivesTheShapesOwnValueBitForBit)
{
   const Segment lines [] = {
      { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f },
      { 0.f, 1.f, 0.5f, 0.5f, 1.f, 0.f },
      { 0.f, 0.2f, 0.3f, 0.3f, 1.f, 0.7f },
      { 0.f, 0.91f, 0.25f, 0.25005f, 1.f, 0.13f },
      { 0.f, 0.3f, 0.5f, 0.5f, 1.f, 0.3f },
      { 0.f, 0.123456f, 0.8f, 0.8f, 1.f, 0.987654f },
   };
   const std::vector <float> xs = positions ();
   for (const Segment &s : lines)
   {
      TAVO_SHAPE_Store shape;
      set_one (shape, s);
      const TAVO_SHAPE_Line line (shape);
      ASSERT_TRUE (line.on) << s.Y1 << " to " << s.Y2;
      for (const float x : xs)
      {
         const float expected = shape.get_value_at_X_Position (x, &shape_test::table ());
         EXPECT_TRUE (same_bits (line.at (x), expected)) << "line " << s.Y1 << " to " << s.Y2 << " at " << x;
      }
   }
}

// Whatever the lookup would bend, shift or search is left to it.
TEST (TAVO_SHAPE_Line, TakesOnlyOneStraightSegmentOverTheWholeRange)
{
   const Segment others [] = {
      { 0.f, 0.f, 0.2f, 0.8f, 1.f, 1.f },   // curved
      { 0.1f, 0.f, 0.5f, 0.5f, 1.f, 1.f },  // starts inside
      { 0.f, 0.f, 0.5f, 0.5f, 0.9f, 1.f },  // ends inside
   };
   for (const Segment &s : others)
   {
      TAVO_SHAPE_Store shape;
      set_one (shape, s);
      EXPECT_FALSE (TAVO_SHAPE_Line (shape).on);
   }

   TAVO_SHAPE_Store two;
   two.clear_segments ();
   two.add_segment (0.f, 0.f, 0.25f, 0.25f, 0.5f, 0.5f);
   two.add_segment (0.5f, 0.5f, 0.75f, 0.75f, 1.f, 1.f);
   EXPECT_FALSE (TAVO_SHAPE_Line (two).on);

   TAVO_SHAPE_Store shifted;
   shifted.ST = 0.25f;
   EXPECT_FALSE (TAVO_SHAPE_Line (shifted).on);

   TAVO_SHAPE_Store faster;
   faster.SP = 2.f;
   EXPECT_FALSE (TAVO_SHAPE_Line (faster).on);

   TAVO_SHAPE_Store plain;
   EXPECT_TRUE (TAVO_SHAPE_Line (plain).on);
}
