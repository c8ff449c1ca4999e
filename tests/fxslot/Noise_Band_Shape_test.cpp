#include "fxslot/Noise_Band_Shape.h"

#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <gtest/gtest.h>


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
