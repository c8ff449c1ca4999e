/*
 * Checks one button class that takes on many kinds of tool button, chosen by a number at
 * construction. A press changes the state and posts an id to the parent; the kind decides whether
 * a release clears the state again, whether the id depends on the mouse button, and what is
 * painted. The painting tests set state, value, colour or hovered directly, record one paint and
 * compare shapes and texts with geometry worked out from the button's size. Those that pick shapes
 * by index also rely on the drawing order, frame first. The last test inspects the shared picture
 * strip itself.
 */
#include "gui/widgets/TAVO_SG_EDITOR_BUTTON.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using Button = TAVO_SG_EDITOR_BUTTON;
using Shape = velq_test::Recording_Graphics::Shape;
using Shape_Kind = velq_test::Recording_Graphics::Shape_Kind;

const juce::Colour UNLIT_FILL (0xff2d3237);
const juce::Colour LIT_FILL (0xffc1c0cc);

class Tool_Button : public ::testing::Test
{
protected:
   Button &make (int kind, int w = 120, int h = 40)
   {
      // The vector holds pointers, so a reference returned here stays valid when later calls make
      // the vector grow. Buttons of one test pile up at the same place in the parent, which does
      // no harm because events go straight to the button meant. Being declared last, the buttons
      // are destroyed before the parent and the platform.
      buttons.push_back (std::make_unique <Button> (fake.platform (), kind));
      Button &b = *buttons.back ();
      parent.addAndMakeVisible (b);
      b.setBounds (0, 0, w, h);
      return b;
   }

   std::vector <int> press (Button &b, bool right = false)
   {
      const juce::ModifierKeys mods = right ? juce::ModifierKeys::rightButtonModifier
                                            : juce::ModifierKeys::leftButtonModifier;
      // The position is inside each button size that presses are tested with; the modifiers alone
      // tell a left press from a right one.
      b.mouseDown (velq_test::mouse_event (b, 5.f, 5.f, mods));
      return parent.take_ids ();
   }

   // Released away from the button: the button still gets the release.
   void release_outside (Button &b)
   {
      b.mouseUp (velq_test::mouse_event (b, -50.f, 300.f));
   }

   juce::String label_of (Button &b)
   {
      const auto drawn = velq_test::record_paint (b);
      // An empty string means that the button drew no text.
      return drawn->texts.empty () ? juce::String () : drawn->texts.front ().text;
   }

   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent parent;
   std::vector <std::unique_ptr <Button>> buttons;
};

// Path shapes of that colour whose box is about size x size, by centre.
std::vector <juce::Point <float>> dots (const std::vector <Shape> &shapes, juce::Colour colour, float size)
{
   // Colour must match exactly, alpha included, while the box may differ by less than 0.05 in
   // width and height. A stroked dot measures its diameter plus the line width, so the caller adds
   // that to size. Centres come back in drawing order, and several tests index them by it.
   std::vector <juce::Point <float>> found;
   for (const Shape &s : shapes)
   {
      if (s.kind == Shape_Kind::path && s.colour == colour && std::abs (s.box.getWidth () - size) < 0.05f
          && std::abs (s.box.getHeight () - size) < 0.05f)
         found.push_back (s.box.getCentre ());
   }
   return found;
}

void expect_near (juce::Rectangle <float> actual, juce::Rectangle <float> expected, float tolerance = 0.02f)
{
   EXPECT_NEAR (actual.getX (), expected.getX (), tolerance);
   EXPECT_NEAR (actual.getY (), expected.getY (), tolerance);
   EXPECT_NEAR (actual.getWidth (), expected.getWidth (), tolerance);
   EXPECT_NEAR (actual.getHeight (), expected.getHeight (), tolerance);
}

} // namespace

TEST_F (Tool_Button, StartsAsBuilt)
{
   const Button &b = make (Button::SNAP_GRID_X);
   EXPECT_EQ (b.state, 0);
   EXPECT_EQ (b.kind, 7);
   EXPECT_EQ (b.value, 16);
   EXPECT_EQ (b.colour, juce::Colours::green);
   EXPECT_FALSE (b.hovered);
   EXPECT_EQ (b.icon, 5);
   EXPECT_EQ (make (Button::CAPTURE_FROM_EDIT).icon, 0);
   EXPECT_EQ (make (Button::FLIP_HORIZONTAL).icon, 11);
   // These kinds have no cell in the picture strip. Among them are the dice, 11 to 14, whose pips
   // are drawn as paths.
   for (int glyph_kind : { 10, 11, 12, 13, 14, 19, 20 })
      EXPECT_EQ (make (glyph_kind).icon, -1) << glyph_kind;
}

// Every shown kind: the id of a left and of a right press, and whether it
// stays lit once released (radio kinds) or goes dark (one-shots).
TEST_F (Tool_Button, PressPostsItsIdAndReleaseUnlightsOneShots)
{
   struct Case
   {
      int kind;
      int left_id;
      int right_id;
      bool lit_after_release;
   };
   // Just three kinds tell the two mouse buttons apart: 7, 9 and 17 post the next higher id for a
   // right press. Kinds 0, 1, 2 and 5 are the ones that stay lit.
   const Case cases [] = {
      { 0, 5005, 5005, true },   { 1, 5006, 5006, true },   { 2, 5007, 5007, true },   { 5, 5009, 5009, true },
      { 7, 5013, 5014, false },  { 9, 5015, 5016, false },  { 11, 5044, 5044, false }, { 12, 5045, 5045, false },
      { 13, 5046, 5046, false }, { 14, 5047, 5047, false }, { 15, 5030, 5030, false }, { 16, 5033, 5033, false },
      { 17, 5031, 5032, false }, { 18, 5034, 5034, false }, { 19, 5039, 5039, false }, { 20, 5054, 5054, false },
      { 21, 5048, 5048, false }, { 22, 5049, 5049, false }, { 23, 5036, 5036, false }, { 24, 5035, 5035, false },
      { 25, 5037, 5037, false }, { 26, 5038, 5038, false }, { 27, 5040, 5040, false }, { 28, 5053, 5053, false },
      { 29, 5050, 5050, false }
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.kind);
      Button &left = make (c.kind);
      EXPECT_EQ (press (left), std::vector <int> { c.left_id });
      EXPECT_EQ (left.state, 1);
      release_outside (left);
      EXPECT_EQ (left.state, c.lit_after_release ? 1 : 0);

      // A second button takes the right press, so that it starts from state 0 and not from what
      // the left press left behind.
      Button &right = make (c.kind);
      EXPECT_EQ (press (right, true), std::vector <int> { c.right_id });
      EXPECT_EQ (right.state, 1);
   }
}

TEST_F (Tool_Button, TogglesPostOnThenOffAndKeepTheirStateOnRelease)
{
   struct Case
   {
      int kind;
      int on_id;
      int off_id;
   };
   // The state before the press picks the id: 0 posts the on id and becomes 1, 1 posts the off id
   // and becomes 0. The mouse button makes no difference, which the right press in the second step
   // shows.
   for (const Case &c : { Case { Button::SNAP_TO_GRID, 5011, 5012 }, Case { Button::LINK_XY_GRID, 5017, 5018 } })
   {
      SCOPED_TRACE (c.kind);
      Button &b = make (c.kind);
      EXPECT_EQ (press (b), std::vector <int> { c.on_id });
      release_outside (b);
      EXPECT_EQ (b.state, 1);
      EXPECT_EQ (press (b, true), std::vector <int> { c.off_id });
      release_outside (b);
      EXPECT_EQ (b.state, 0);
      // The tool panel lights it from the shape generator: the next press turns it off.
      b.state = 1;
      EXPECT_EQ (press (b), std::vector <int> { c.off_id });
   }
}

TEST_F (Tool_Button, MorphModeCyclesThroughThreeStates)
{
   Button &b = make (Button::MORPH_MODE);
   EXPECT_EQ (label_of (b), "Morph");
   // Starting from 0, the presses lead to states 1, 2 and 0, and each state has its own id. The
   // label tells only state 2 apart: 0 and 1 both read "Morph".
   const int expected_ids [3] = { 5056, 5057, 5055 };
   const int expected_states [3] = { 1, 2, 0 };
   const char *const expected_labels [3] = { "Morph", "Linear", "Morph" };
   for (int i = 0; i < 3; ++i)
   {
      SCOPED_TRACE (i);
      EXPECT_EQ (press (b), std::vector <int> { expected_ids [i] });
      release_outside (b);
      EXPECT_EQ (b.state, expected_states [i]);
      EXPECT_EQ (label_of (b), expected_labels [i]);
   }
   // A state the panel wrote outside the cycle goes back to 0.
   b.state = 7;
   EXPECT_EQ (press (b), std::vector <int> { 5055 });
   EXPECT_EQ (b.state, 0);
}

TEST_F (Tool_Button, EnterAndExitTellTheParent)
{
   struct Case
   {
      int kind;
      std::vector <int> enter_ids;
   };
   // Entering posts 5025 for each kind here; 11, 12 and 24 post 5022 before it, 25 and 26 post
   // 5023. Leaving posts 5024 and then 5025 whatever the kind. The lists are compared in order, so
   // swapping two posts fails.
   const Case cases [] = {
      { 12, { 5022, 5025 } }, { 11, { 5022, 5025 } }, { 24, { 5022, 5025 } }, { 25, { 5023, 5025 } },
      { 26, { 5023, 5025 } }, { 0, { 5025 } },        { 10, { 5025 } },       { 27, { 5025 } }
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.kind);
      Button &b = make (c.kind);
      b.mouseEnter (velq_test::mouse_event (b, 5.f, 5.f));
      EXPECT_TRUE (b.hovered);
      EXPECT_EQ (parent.take_ids (), c.enter_ids);
      b.mouseExit (velq_test::mouse_event (b, -5.f, 5.f));
      EXPECT_FALSE (b.hovered);
      EXPECT_EQ (parent.take_ids (), (std::vector <int> { 5024, 5025 }));
   }
}

TEST_F (Tool_Button, FrameColoursAndHover)
{
   // A rounded rectangle over the inner area (margin 0.05 h): fill, then outline.
   Button &b = make (Button::SNAP_TO_GRID, 120, 40);
   const auto frame = [this, &b] () {
      const auto drawn = velq_test::record_paint (b);
      // A fatal assertion returns without a value and cannot stand in a lambda that returns one,
      // hence EXPECT here. The two shapes are copied because the recording ends with the lambda.
      EXPECT_GE (drawn->shapes.size (), 2u);
      return std::vector <Shape> (drawn->shapes.begin (), drawn->shapes.begin () + 2);
   };
   std::vector <Shape> unlit = frame ();
   // The margin is 0.05 x 40 = 2 on each side, which leaves 120 - 4 = 116 by 40 - 4 = 36.
   expect_near (unlit [0].box, { 2.f, 2.f, 116.f, 36.f });
   EXPECT_EQ (unlit [0].colour, UNLIT_FILL);
   EXPECT_EQ (unlit [1].colour, juce::Colours::white.withAlpha (juce::uint8 (0x80)));
   b.hovered = true;
   EXPECT_EQ (frame () [1].colour, juce::Colours::white.withAlpha (juce::uint8 (0xab)));

   b.state = 1;
   const std::vector <Shape> lit_hovered = frame ();
   b.hovered = false;
   const std::vector <Shape> lit = frame ();
   // Once lit, fill and outline share one colour, and hovering no longer changes the outline.
   for (int i = 0; i < 2; ++i)
   {
      EXPECT_EQ (lit [size_t (i)].colour, LIT_FILL);
      EXPECT_EQ (lit_hovered [size_t (i)].colour, LIT_FILL);
   }
}

TEST_F (Tool_Button, RoundKindsDrawTwoRings)
{
   // 40 x 40: inner area (2, 2, 36, 36), r = 18, second ring 0.85 r; lines 1.2 wide.
   Button &b = make (Button::SMOOTH, 40, 40);
   b.hovered = true;
   const auto drawn = velq_test::record_paint (b);
   ASSERT_GE (drawn->shapes.size (), 3u);
   expect_near (drawn->shapes [0].box, { 2.f, 2.f, 36.f, 36.f });
   EXPECT_EQ (drawn->shapes [0].colour, UNLIT_FILL);
   const juce::Colour ring = juce::Colours::white.withAlpha (juce::uint8 (0xab));
   for (int i = 1; i < 3; ++i)
   {
      const float r = (i == 1) ? 18.f : 0.85f * 18.f;
      // A stroke reaches half its width, 0.6, beyond the circle. The inner ring has r = 15.3, so
      // its box runs from 20 - 15.9 = 4.1 and is 31.8 wide.
      const float half = r + 0.6f;
      expect_near (drawn->shapes [size_t (i)].box, { 20.f - half, 20.f - half, 2.f * half, 2.f * half });
      EXPECT_EQ (drawn->shapes [size_t (i)].colour, ring);
   }
}

TEST_F (Tool_Button, LitSelectButtonTakesItsColourLightened)
{
   struct Case
   {
      uint32_t colour;
      uint32_t lit;
   };
   // Each channel: trunc (255 - (255 - c) x 0.4), alpha kept.
   const Case cases [] = { { 0xff008000, 0xff99cc99 }, { 0x80204060, 0x80a5b2bf }, { 0xffffffff, 0xffffffff } };
   for (const Case &c : cases)
   {
      Button &b = make (Button::SELECT_BLOCK_EDITOR);
      b.colour = juce::Colour (c.colour);
      b.state = 1;
      const auto drawn = velq_test::record_paint (b);
      ASSERT_GE (drawn->shapes.size (), 2u);
      EXPECT_EQ (drawn->shapes [0].colour.getARGB (), c.lit);
      EXPECT_EQ (drawn->shapes [1].colour.getARGB (), c.lit);
   }
   // Another kind ignores the colour.
   Button &other = make (Button::POINT_EDITOR);
   other.colour = juce::Colour (0xff008000);
   other.state = 1;
   EXPECT_EQ (velq_test::record_paint (other)->shapes [0].colour, LIT_FILL);
}

TEST_F (Tool_Button, LabelsInTahomaAtAThirdOfTheHeight)
{
   struct Case
   {
      int kind;
      int state;
      int value;
      const char *text;
   };
   // Kinds 7 and 9 print their value, with its sign; the other labels are fixed and ignore it.
   const Case cases [] = {
      { 0, 0, 16, "Points" }, { 5, 1, 16, "Select & Rate" }, { 6, 0, 16, "Snap" }, { 7, 0, -3, "-3" },
      { 9, 1, 48, "48" },     { 7, 0, 16, "16" },            { 27, 0, 16, "Load" }, { 28, 1, 16, "Save" },
      { 29, 0, 16, "Capture" }
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.text);
      // At 300 x 50 the margin m is 2.5, so the inner area is W = 295 by H = 45, and the label box
      // is 295 - 45 = 250 wide.
      Button &b = make (c.kind, 300, 50);
      b.state = c.state;
      b.value = c.value;
      const auto drawn = velq_test::record_paint (b);
      ASSERT_EQ (drawn->texts.size (), 1u);
      const auto &text = drawn->texts [0];
      EXPECT_EQ (text.text, c.text);
      EXPECT_EQ (text.family, "Tahoma");
      EXPECT_EQ (text.style, "Regular");
      EXPECT_NEAR (text.height, 0.34f * 50.f, 0.01f);
      EXPECT_EQ (text.colour, c.state != 0 ? juce::Colours::black : juce::Colours::white);
      // Box (m + 0.73 H, m, W - H, H) rounded: right edge round (2.5 + 0.73 x 45 + 250) = 285.
      EXPECT_NEAR (text.box.getRight (), 285.f, 1.f);
      EXPECT_NEAR (text.box.getCentreY (), 25.f, 1.5f);
   }
   for (int kind : { 1, 2, 8, 11, 15, 24 })
      EXPECT_TRUE (velq_test::record_paint (make (kind, 300, 50))->texts.empty ()) << kind;
}

TEST_F (Tool_Button, MorphModeLabelIsCentred)
{
   Button &b = make (Button::MORPH_MODE, 300, 50);
   const auto drawn = velq_test::record_paint (b);
   ASSERT_EQ (drawn->texts.size (), 1u);
   // Box from round (2.5 + 32.85) = 35 to 285.
   EXPECT_NEAR (drawn->texts [0].box.getCentreX (), 160.f, 1.f);
}

TEST_F (Tool_Button, PictureComesFromTheStripCell)
{
   const juce::Image strip = Button::tool_strip ();
   // Equality of juce::Image tells whether two images share the same pixel data, not whether they
   // look alike, so sizes and pixels are compared one by one.
   const auto same_pixels = [] (const juce::Image &a, const juce::Image &b) {
      if (a.getBounds () != b.getBounds ())
         return false;
      for (int y = 0; y < a.getHeight (); ++y)
         for (int x = 0; x < a.getWidth (); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
               return false;
      return true;
   };
   // 200 x 40: m = 2, H = 36; destination (round 10.64, round 7.76, round 24.48).
   for (int state : { 1, 0 })
   {
      SCOPED_TRACE (state);
      Button &b = make (Button::POINT_EDITOR, 200, 40);
      b.state = state;
      const auto drawn = velq_test::record_paint (b);
      const Shape *picture = nullptr;
      for (const Shape &s : drawn->shapes)
         if (s.kind == Shape_Kind::image)
            picture = &s;
      ASSERT_NE (picture, nullptr);
      // The picture lands on whole pixels: 10.64 rounds to 11, 7.76 to 8 and 24.48 to 24.
      expect_near (picture->box, { 11.f, 8.f, 24.f, 24.f });
      // x = 192 is cell 3 of 64 pixels. A lit button takes the upper, dark row to stand out on its
      // light fill; an unlit one takes the white row.
      const juce::Image cell = strip.getClippedImage ({ 192, state != 0 ? 0 : 64, 64, 64 });
      EXPECT_TRUE (same_pixels (picture->image, cell));
      // Comparing with the other row as well makes sure that the test can tell the two rows apart.
      EXPECT_FALSE (same_pixels (picture->image, strip.getClippedImage ({ 192, state != 0 ? 64 : 0, 64, 64 })));
   }
   // SELECT - BLOCK EDITOR outlines its picture in the text colour.
   Button &select = make (Button::SELECT_BLOCK_EDITOR, 200, 40);
   const auto drawn = velq_test::record_paint (select);
   ASSERT_FALSE (drawn->shapes.empty ());
   const Shape &outline = drawn->shapes.back ();
   EXPECT_EQ (outline.kind, Shape_Kind::path);
   EXPECT_EQ (outline.colour, juce::Colours::white);
   expect_near (outline.box, { 10.4f, 7.4f, 25.2f, 25.2f });
}

TEST_F (Tool_Button, DicePips)
{
   // 100 x 40: pips of 3.44 at 50 +- 4, 20 +- 4.7 in the frame's fill colour
   // on a 20 x 20 die.
   struct Case
   {
      int kind;
      std::vector <juce::Point <float>> pips;
   };
   const float l = 46.f, r = 54.f, t = 15.3f, b = 24.7f;
   // The centres are listed in drawing order, since the loop below compares them index by index.
   const Case cases [] = {
      { 11, { { 50.f, 20.f } } },
      { 12, { { l, t }, { r, b } } },
      { 13, { { l, t }, { r, t }, { l, b }, { r, b } } },
      { 14, { { l, t }, { r, t }, { l, b }, { r, b }, { l, 20.f }, { r, 20.f } } }
   };
   for (const Case &c : cases)
   {
      for (int state : { 0, 1 })
      {
         // Kind and state share one number: 121 is kind 12 when lit.
         SCOPED_TRACE (c.kind * 10 + state);
         Button &button = make (c.kind, 100, 40);
         button.state = state;
         const auto drawn = velq_test::record_paint (button);
         const juce::Colour die = state != 0 ? juce::Colours::black.withAlpha (juce::uint8 (0xc7))
                                             : juce::Colours::white.withAlpha (juce::uint8 (0xe0));
         const auto bodies = dots (drawn->shapes, die, 20.f);
         ASSERT_EQ (bodies.size (), 1u);
         EXPECT_NEAR (bodies [0].x, 50.f, 0.01f);
         // Pips take the frame's fill colour, so they look like holes in the die and must change
         // with the state as the fill does.
         const auto pips = dots (drawn->shapes, state != 0 ? LIT_FILL : UNLIT_FILL, 3.44f);
         ASSERT_EQ (pips.size (), c.pips.size ());
         for (size_t i = 0; i < pips.size (); ++i)
            EXPECT_LT (pips [i].getDistanceFrom (c.pips [i]), 0.01f) << i;
      }
   }
}

TEST_F (Tool_Button, MorphDotsAndChopRows)
{
   // MORPH MODE at 100 x 40: dots of 9.6 at x 20, y 13.2 and 27.6; outlined
   // (line 2.016) when unlit, filled when lit.
   Button &morph = make (Button::MORPH_MODE, 100, 40);
   auto drawn = velq_test::record_paint (morph);
   // The box of an outlined dot is its diameter plus the line width, 9.6 + 2.016 = 11.616. When
   // lit, the dots are filled and measure 9.6, so the two looks cannot be mistaken for each other.
   auto found = dots (drawn->shapes, juce::Colours::white.withAlpha (juce::uint8 (0x4c)), 9.6f + 2.016f);
   ASSERT_EQ (found.size (), 2u);
   EXPECT_LT (found [0].getDistanceFrom ({ 20.f, 13.2f }), 0.01f);
   EXPECT_LT (found [1].getDistanceFrom ({ 20.f, 27.6f }), 0.01f);
   morph.state = 2;
   drawn = velq_test::record_paint (morph);
   EXPECT_EQ (dots (drawn->shapes, juce::Colours::black.withAlpha (juce::uint8 (0x80)), 9.6f).size (), 2u);

   // Chop rows: dots of radius 0.043 h at 50 + (-0.7 .. 0.7) x 0.31 h.
   const juce::Colour ink = juce::Colours::white.withAlpha (juce::uint8 (0x94));
   Button &one = make (Button::CHOP_ON_GRID_X, 100, 40);
   found = dots (velq_test::record_paint (one)->shapes, ink, 2.f * 0.043f * 40.f);
   ASSERT_EQ (found.size (), 5u);
   const float xs [5] = { -0.7f, -0.35f, 0.f, 0.35f, 0.7f };
   const float ys [5] = { -0.5f, 0.1f, -0.3f, 0.2f, 0.3f };
   for (int i = 0; i < 5; ++i)
      EXPECT_LT (found [size_t (i)].getDistanceFrom ({ 50.f + xs [i] * 12.4f, 20.f + ys [i] * 12.4f }), 0.01f) << i;
   Button &two = make (Button::CHOP_ALL_SHAPES, 100, 40);
   two.state = 1;
   found = dots (velq_test::record_paint (two)->shapes, juce::Colours::black.withAlpha (juce::uint8 (0x94)),
                 2.f * 0.043f * 40.f);
   // Two rows of five, the upper one drawn first, so index 5 starts the lower row. Vertical
   // offsets shrink to 6.8 per unit here: the first dots lie at 13.2 - 3.4 = 9.8 and 26.8 - 3.4 =
   // 23.4.
   ASSERT_EQ (found.size (), 10u);
   EXPECT_NEAR (found [0].y, 13.2f + -0.5f * 6.8f, 0.01f);
   EXPECT_NEAR (found [5].y, 26.8f + -0.5f * 6.8f, 0.01f);
}

TEST_F (Tool_Button, NothingDrawnWithoutWidthOrHeight)
{
   for (int kind : { 0, 5, 7, 10, 14, 15, 19, 20 })
   {
      for (const auto size : { juce::Point <int> (0, 40), juce::Point <int> (40, 0), juce::Point <int> (0, 0) })
      {
         SCOPED_TRACE (kind);
         Button &b = make (kind, size.x, size.y);
         b.state = 1;
         // The clip area is larger than the button on all sides. With one side 0, a shape or text
         // that spilled over the empty bounds would still be recorded.
         const auto drawn = velq_test::record_paint (b, { -100, -100, 300, 300 });
         EXPECT_TRUE (drawn->shapes.empty ());
         EXPECT_TRUE (drawn->texts.empty ());
      }
   }
}

// The strip holds 22 cells; each picture is in both rows, dark on top,
// white below, with the same outline.
TEST (Tool_Strip, TwoRowsOfTwentyTwoPictures)
{
   const juce::Image strip = Button::tool_strip ();
   ASSERT_TRUE (strip.isValid ());
   EXPECT_EQ (strip.getWidth (), 1408);
   EXPECT_EQ (strip.getHeight (), 128);
   EXPECT_EQ (Button::NBR_CELLS * Button::CELL_SIZE, 1408);
   for (int c = 0; c < Button::NBR_CELLS; ++c)
   {
      SCOPED_TRACE (c);
      int drawn = 0;
      int mismatched = 0;
      for (int y = 0; y < 64; ++y)
      {
         for (int x = 64 * c; x < 64 * (c + 1); ++x)
         {
            const juce::Colour top = strip.getPixelAt (x, y);
            const juce::Colour bottom = strip.getPixelAt (x, y + 64);
            // Alpha is compared at each pixel, soft edges included, because both rows must have
            // the same outline. Mismatches are counted, so a bad cell fails once and not for every
            // pixel.
            if (top.getAlpha () != bottom.getAlpha ())
               ++mismatched;
            // Colours are checked on fully opaque pixels alone; partly transparent edges are left
            // out of the colour check and of the count.
            if (top.getAlpha () == 255)
            {
               ++drawn;
               EXPECT_LT (top.getBrightness (), 0.2f);
               EXPECT_EQ (bottom, juce::Colours::white);
            }
         }
      }
      EXPECT_EQ (mismatched, 0);
      // A picture covers a fair part of its cell, without filling it.
      EXPECT_GT (drawn, 64 * 64 / 20);
      EXPECT_LT (drawn, 64 * 64 / 2);
   }
}
