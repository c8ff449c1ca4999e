/*
 * Checks the size, mouse reactions and painting of a close button. Enter and press are sent
 * through a recording parent and read back as command ids, while painting is captured as a list of
 * coloured shapes. The expected geometry is worked out here from the button's width and height, so
 * the drawing is compared with a formula and not with stored pictures.
 */
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"

#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Close_Button, TellsTheParentOnEnterAndPress)
{
   velq_test::Recording_Parent parent;
   TAVO_SG_EDITOR_CLOSE close;
   EXPECT_EQ (close.getWidth (), 100);
   EXPECT_EQ (close.getHeight (), 100);
   EXPECT_FALSE (close.isOpaque ());
   parent.addAndMakeVisible (close);

   close.mouseEnter (velq_test::mouse_event (close, 50.f, 50.f));
   EXPECT_TRUE (close.hovered);
   // Reading the ids also empties the list, so the next check sees 5000 alone.
   EXPECT_EQ (parent.take_ids (), std::vector <int> { 5029 });
   close.mouseDown (velq_test::mouse_event (close, 50.f, 50.f));
   EXPECT_EQ (parent.take_ids (), std::vector <int> { 5000 });
   close.mouseExit (velq_test::mouse_event (close, 150.f, 50.f));
   EXPECT_FALSE (close.hovered);
   EXPECT_TRUE (parent.take_ids ().empty ());
}

// Two strokes from corner to corner of the inner area (margin 0.05 h), one
// eighth of the inner height thick: each stroke's box is its line's box
// widened by half the thickness across the line.
TEST (Close_Button, CrossScalesWithTheButton)
{
   struct Case
   {
      int w;
      int h;
   };
   for (const Case &c : { Case { 100, 100 }, Case { 200, 40 }, Case { 17, 23 } })
   {
      // A trace of 200040 means 200 x 40.
      SCOPED_TRACE (c.w * 1000 + c.h);
      TAVO_SG_EDITOR_CLOSE close;
      close.setSize (c.w, c.h);
      for (bool hovered : { false, true })
      {
         close.hovered = hovered;
         const auto drawn = velq_test::record_paint (close, { -50, -50, 400, 400 });
         ASSERT_EQ (drawn->shapes.size (), 2u);
         const float m = 0.05f * float (c.h);
         const float iw = float (c.w) - 2.f * m;
         const float ih = float (c.h) - 2.f * m;
         const float half = 0.5f * ih * 0.125f;
         const float length = std::hypot (iw, ih);
         // The offset runs at right angles to the line, so its x part uses the inner height and
         // its y part the inner width. At 200 x 40, m is 2, half is 2.25 and length about 199.3,
         // giving 0.41 across x and 2.21 across y. The box top is then -0.21, just above the
         // button.
         const float across_x = half * ih / length;
         const float across_y = half * iw / length;
         const juce::Rectangle <float> expected (m - across_x, m - across_y, iw + 2.f * across_x, ih + 2.f * across_y);
         for (const auto &shape : drawn->shapes)
         {
            EXPECT_EQ (shape.colour, hovered ? juce::Colours::white : juce::Colours::grey);
            EXPECT_NEAR (shape.box.getX (), expected.getX (), 0.01f);
            EXPECT_NEAR (shape.box.getY (), expected.getY (), 0.01f);
            EXPECT_NEAR (shape.box.getRight (), expected.getRight (), 0.01f);
            EXPECT_NEAR (shape.box.getBottom (), expected.getBottom (), 0.01f);
         }
      }
   }
}

TEST (Close_Button, NothingDrawnWithoutWidthOrHeight)
{
   TAVO_SG_EDITOR_CLOSE close;
   // At 0 x 40 the inner width would be -4; at 40 x 0 the margin and the thickness are both 0.
   for (const auto size : { juce::Point <int> (0, 40), juce::Point <int> (40, 0) })
   {
      close.setSize (size.x, size.y);
      const auto drawn = velq_test::record_paint (close, { -50, -50, 200, 200 });
      EXPECT_TRUE (drawn->shapes.empty ());
   }
}
