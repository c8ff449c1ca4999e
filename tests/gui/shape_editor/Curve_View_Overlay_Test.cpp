/*
 * Paints the view's 2D overlay into a recording context and checks the shapes and texts that
 * arrive there. A test sets the view's fade and hover fields by hand, calls paint () and reads the
 * record. The constructor stops the timer, so the fields keep the values they are given, and
 * clears the cover, which is recorded as a shape too and would upset the counts.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Graphics.h"

#include <gtest/gtest.h>

namespace
{

class Curve_Overlay : public ::testing::Test
{
protected:
   Curve_Overlay ()
   {
      view.stopTimer ();
      view.setBounds (0, 0, W, H);
      view.cover = 0.f;
   }

   velq_test::Recording_Graphics paint ()
   {
      // The context is at least 1 x 1, so a view of zero size can be painted too. The inner scope
      // ends the Graphics before its context is returned.
      velq_test::Recording_Graphics context ({ 0, 0, std::max (1, view.getWidth ()), std::max (1, view.getHeight ()) });
      {
         juce::Graphics g (context);
         view.paint (g);
      }
      return context;
   }

   static constexpr int W = 800;
   static constexpr int H = 500;
   velq_test::Fake_Platform fake;
   TAVO_SG_EDITOR_CURVE_GL view { fake.platform (), juce::Random (7) };
};

} // namespace

TEST_F (Curve_Overlay, ClickRingsGrowAsTheyFade)
{
   view.click_overlay = true;
   view.click_px [0] = 400.f;
   view.click_px [1] = 250.f;
   for (const auto &c : { std::pair <float, float> { 1.f, 0.0196f }, { 0.5f, 0.0576f } })
   {
      view.click_flash_l = c.first;
      const velq_test::Recording_Graphics g = paint ();
      // With H = 500 the widths are 2 x 9.8 + 5 = 24.6 at full flash and 2 x 28.8 + 5 = 62.6 at
      // half, where the alpha is down to 255 sqrt (0.5) = 180.
      ASSERT_EQ (g.shapes.size (), 1u) << c.first;
      // The stroke's outer edge: radius plus half the 0.01 H thickness.
      EXPECT_NEAR (g.shapes [0].box.getWidth (), 2.f * c.second * H + 0.01f * H, 1.f);
      EXPECT_NEAR (g.shapes [0].box.getCentreX (), 400.f, 0.5f);
      EXPECT_EQ (g.shapes [0].colour.getAlpha (), juce::uint8 (std::nearbyint (255.f * std::sqrt (c.first))));
   }

   view.click_double = true;
   view.click_flash_l = 1.f;
   view.click_flash_r = 0.5f;
   view.click_shift_fade = 1.f;
   velq_test::Recording_Graphics g = paint ();
   ASSERT_NE (g.find_text ("Double Click"), nullptr);
   EXPECT_EQ (g.find_text ("Double Click")->family, fake.fonts.installed_family ("Impact"));
   EXPECT_EQ (g.find_text ("Double Click")->style, "Italic");
   EXPECT_NE (g.find_text ("Right Click"), nullptr);
   EXPECT_NE (g.find_text ("SHIFT DOWN"), nullptr);

   // The fades are still up, so the flag alone has to silence rings and texts.
   view.click_overlay = false;
   g = paint ();
   EXPECT_TRUE (g.shapes.empty ());
   EXPECT_TRUE (g.texts.empty ());
}

TEST_F (Curve_Overlay, NoteNamesOfTheValueLabel)
{
   view.value_label_fade = 1.f;
   // Counted in semitones from 60 = C-1, C-2 is 48 and G8 is 175. So 40 and 200 show the two ends
   // of a range of 128 notes.
   for (const auto &c : { std::pair <int, const char *> { 60, "C-1" }, { 40, "C-2" }, { 200, "G8" } })
   {
      view.value_label_number = c.first;
      const velq_test::Recording_Graphics g = paint ();
      ASSERT_EQ (g.texts.size (), 1u) << c.first;
      EXPECT_EQ (g.texts [0].text, c.second);
      EXPECT_EQ (g.texts [0].colour.getAlpha (), 43);   // 0.17 of 255 = 43.35
   }
}

TEST_F (Curve_Overlay, FunctionNameFollowsTheBlock)
{
   view.hover_slot_fade = 1.f;
   // Slot 5 shows no name, even at full fade.
   view.hover_slot_last = 5;
   velq_test::Recording_Graphics g = paint ();
   EXPECT_TRUE (g.texts.empty ());

   view.hover_slot_last = 15;
   g = paint ();
   ASSERT_EQ (g.texts.size (), 1u);
   EXPECT_EQ (g.texts [0].text, "SMOOTH");
   const float full = g.texts [0].height;
   EXPECT_NEAR (full, H * 0.23f, 0.5f);
   const float centre = g.texts [0].box.getCentreX ();

   // The block is 0.4 wide with its middle at 0.8, so the text shrinks from 115 to 46 pixels and
   // moves 640 - 400 = 240 to the right.
   view.block_l = 0.6f;
   view.block_r = 1.f;
   g = paint ();
   ASSERT_EQ (g.texts.size (), 1u);
   EXPECT_NEAR (g.texts [0].height, 0.4f * full, 0.5f);
   EXPECT_NEAR (g.texts [0].box.getCentreX () - centre, float (int (0.8f * W) - W / 2), 2.f);
}

TEST_F (Curve_Overlay, SelectModeAndCover)
{
   view.block_fade = 1.f;
   view.cover = 0.3f;
   const velq_test::Recording_Graphics g = paint ();
   // The label's box is a sixth of the width: the text may end in an ellipsis.
   ASSERT_EQ (g.texts.size (), 1u);
   EXPECT_TRUE (g.texts [0].text.startsWith ("SELECT")) << g.texts [0].text;
   EXPECT_GE (g.texts [0].box.getX (), float (W - W / 6) - 1.f);
   EXPECT_EQ (g.texts [0].colour.getAlpha (), 242);   // 0.95 of 255 = 242.25
   ASSERT_FALSE (g.shapes.empty ());
   // The cover comes last, over everything else. 0.3 x 255 = 76.5 is cut to 76.
   const auto &cover = g.shapes.back ();
   EXPECT_EQ (cover.box, juce::Rectangle <float> (0.f, 0.f, float (W), float (H)));
   EXPECT_EQ (cover.colour, juce::Colours::black.withAlpha (juce::uint8 (76)));

   view.cover = 1.f;
   EXPECT_EQ (paint ().shapes.back ().colour.getAlpha (), 255);
}

TEST_F (Curve_Overlay, ZeroSizeDrawsNothing)
{
   view.setBounds (0, 0, 0, 0);
   // Both would draw something at a normal size, so empty lists come from the size alone.
   view.cover = 1.f;
   view.block_fade = 1.f;
   const velq_test::Recording_Graphics g = paint ();
   EXPECT_TRUE (g.shapes.empty ());
   EXPECT_TRUE (g.texts.empty ());
}
