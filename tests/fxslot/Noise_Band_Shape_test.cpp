#include "fxslot/Noise_Band_Shape.h"

#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>


TEST (Noise_Band_Shape, a_silent_window_gives_two_straight_segments_at_half_height)
{
   const float window [64] = {};
   TAVO_SHAPE_Store_Buffer buffer (Noise_Band_Shape::WINDOW - 1);
   Noise_Band_Shape::build_Waveform (window, buffer);
   const TAVO_SHAPE_Store *shape = &buffer.shape;
   ASSERT_EQ (shape->segments.size (), 2u);
   const TAVO_SHAPE_SEGMENT_Store &a = *shape->segments [0];
   const TAVO_SHAPE_SEGMENT_Store &b = *shape->segments [1];
   EXPECT_EQ (a.X1, 0.0f);
   EXPECT_FLOAT_EQ (a.X2, 33 * 0.015873017f);
   EXPECT_EQ (b.X1, a.X2);
   EXPECT_EQ (b.X2, 1.0f);
   for (const TAVO_SHAPE_SEGMENT_Store *s : shape->segments)
   {
      EXPECT_EQ (s->Y1, 0.5f);
      EXPECT_EQ (s->Y2, 0.5f);
      EXPECT_EQ (s->CX, 0.5f);
      EXPECT_EQ (s->CY, 0.5f);
   }
   EXPECT_FALSE (shape->LI);
   EXPECT_EQ (shape->ST, 0.0f);
   EXPECT_EQ (shape->SP, 1.0f);
}

TEST (Noise_Band_Shape, a_ramp_curves_its_first_segment_through_the_middle_of_the_gap)
{
   float window [64];
   for (int i = 0; i < 64; ++i)
   {
      window [i] = -0.2f + 0.4f * static_cast <float> (i) / 63.0f;
   }
   TAVO_SHAPE_Store_Buffer buffer (Noise_Band_Shape::WINDOW - 1);
   Noise_Band_Shape::build_Waveform (window, buffer);
   const TAVO_SHAPE_Store *shape = &buffer.shape;
   ASSERT_EQ (shape->segments.size (), 2u);
   const TAVO_SHAPE_SEGMENT_Store &first = *shape->segments [0];
   EXPECT_EQ (first.CX, 0.5f);
   EXPECT_NEAR (first.CY, 17.0f / 33.0f, 1e-5);
   EXPECT_NEAR (first.Y1, 0.1f, 1e-6);
   EXPECT_NEAR (first.Y2, 0.1f + 0.8f * 33 / 63, 1e-5);
   const TAVO_SHAPE_SEGMENT_Store &second = *shape->segments [1];
   EXPECT_EQ (second.CX, 0.5f);
   EXPECT_EQ (second.CY, 0.5f);
   EXPECT_NEAR (second.Y2, 0.9f, 1e-6);
}

TEST (Noise_Band_Shape, a_peak_keeps_its_point_and_heights_are_limited)
{
   // Up to a peak at point 16, then down to the end.
   float window [64];
   for (int i = 0; i < 64; ++i)
   {
      window [i] = (i <= 16) ? i * 0.01f : 0.16f - (i - 16) * 0.005f;
   }
   TAVO_SHAPE_Store_Buffer buffer (Noise_Band_Shape::WINDOW - 1);
   Noise_Band_Shape::build_Waveform (window, buffer);
   const TAVO_SHAPE_Store *shape = &buffer.shape;
   ASSERT_EQ (shape->segments.size (), 3u);
   EXPECT_FLOAT_EQ (shape->segments [0]->X2, 16 * 0.015873017f);
   EXPECT_FLOAT_EQ (shape->segments [0]->Y2, 0.82f);
   EXPECT_FLOAT_EQ (shape->segments [1]->X2, 33 * 0.015873017f);

   for (int i = 0; i < 64; ++i)
   {
      window [i] = (i % 2) ? 5.0f : -5.0f;
   }
   // Built again into the same buffer.
   Noise_Band_Shape::build_Waveform (window, buffer);
   for (const TAVO_SHAPE_SEGMENT_Store *s : shape->segments)
   {
      for (float v : { s->Y1, s->Y2, s->CY })
      {
         EXPECT_GE (v, 0.0f);
         EXPECT_LE (v, 1.0f);
      }
   }
   // Every point changes direction, so every point stays.
   EXPECT_EQ (shape->segments.size (), 63u);
}

TEST (Noise_Band_Shape, the_flat_shape_is_one_segment_at_half_height)
{
   TAVO_SHAPE_Store_Buffer buffer (1);
   Noise_Band_Shape::build_Flat (buffer);
   const TAVO_SHAPE_Store *shape = &buffer.shape;
   ASSERT_EQ (shape->segments.size (), 1u);
   const TAVO_SHAPE_SEGMENT_Store &s = *shape->segments [0];
   EXPECT_EQ (s.X1, 0.0f);
   EXPECT_EQ (s.Y1, 0.5f);
   EXPECT_EQ (s.X2, 1.0f);
   EXPECT_EQ (s.Y2, 0.5f);
}

namespace
{

// The points the shape keeps, by the rule as written: the slope angles of
// neighbouring pieces (atan of rise over run), a point going where the
// angle changes by less than 3.38 without changing sign; the ends and the
// middle always stay.
std::vector <float> kept_by_angles (const float window [64])
{
   constexpr int last = 63;
   float x [64];
   float y [64];
   for (int i = 0; i < 64; ++i)
   {
      x [i] = (i < last) ? float (i) * 0.015873017f : 1.0f;
      y [i] = std::fmin (2.0f * window [i] + 0.5f, 1.0f);
      if (y [i] < 0.0f)
         y [i] = 0.0f;
   }
   float slope [64];
   for (int i = 0; i < last; ++i)
      slope [i] = std::atan ((y [i + 1] - y [i]) / (x [i + 1] - x [i]));
   slope [last] = -20.0f;
   bool kept [64];
   std::fill (std::begin (kept), std::end (kept), true);
   for (int i = 0; i < last; ++i)
   {
      if (i != 32 && std::fabs (slope [i + 1] - slope [i]) < 3.38f && slope [i] * slope [i + 1] >= 0.0f)
         kept [i + 1] = false;
   }
   kept [0] = kept [33] = kept [last] = true;
   std::vector <float> ends;
   for (int i = 1; i < 64; ++i)
   {
      if (kept [i])
         ends.push_back (x [i]);
   }
   return ends;
}

} // namespace

// Windows of every kind a band can give, and some it cannot: plateaus,
// levels clipped at both ends, steps of the smallest size, tiny and huge
// values, values that are not numbers. The shape ends its segments exactly
// at the points that the rule on slope angles keeps.
TEST (Noise_Band_Shape, keeps_the_points_that_the_slope_angles_keep)
{
   std::mt19937 random (5);
   std::uniform_real_distribution <float> any (-1.f, 1.f);
   const float specials [] = { 0.f, -0.f, -0.25f, 0.25f, std::nextafter (-0.25f, 0.f), std::nextafter (0.25f, 0.f), 1e-30f,
                               -1e-30f, 1e-8f, 3.f, -3.f, std::numeric_limits <float>::infinity (),
                               -std::numeric_limits <float>::infinity (), std::numeric_limits <float>::quiet_NaN () };
   TAVO_SHAPE_Store_Buffer buffer (Noise_Band_Shape::WINDOW - 1);
   for (int round = 0; round < 2000; ++round)
   {
      float window [64];
      const int kind = round % 5;
      for (int i = 0; i < 64; ++i)
      {
         if (kind == 0)
            window [i] = any (random);
         else if (kind == 1)
            window [i] = -0.25f + 1e-6f * any (random);
         else if (kind == 2)
            window [i] = (i > 0 && random () % 3 == 0) ? window [i - 1] : 0.25f * any (random);
         else if (kind == 3)
            window [i] = specials [random () % (sizeof (specials) / sizeof (specials [0]))];
         else
            window [i] = 0.25f + 1e-7f * float (int (random () % 5) - 2);
      }
      Noise_Band_Shape::build_Waveform (window, buffer);
      std::vector <float> ends;
      for (const TAVO_SHAPE_SEGMENT_Store *s : buffer.shape.segments)
         ends.push_back (s->X2);
      ASSERT_EQ (ends, kept_by_angles (window)) << "round " << round;
   }
}
