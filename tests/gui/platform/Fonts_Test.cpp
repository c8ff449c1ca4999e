/*
 * Checks that the font lookup turns each family in the font table into one installed on this
 * machine, and that the recording graphics context notes what is painted. The real lookup depends
 * on the machine's fonts, so its results are compared with the installed list or with each other,
 * not with fixed names.
 */
#include "gui/platform/Fonts.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Graphics.h"

#include <gtest/gtest.h>

TEST (System_Fonts, EveryRequestedFamilyIsAnInstalledOne)
{
   const juce::StringArray installed = juce::Font::findAllTypefaceNames ();
   ASSERT_FALSE (installed.isEmpty ());
   System_Fonts fonts;
   for (const char *family : TAVO_all_fonts)
   {
      SCOPED_TRACE (family);
      EXPECT_TRUE (installed.contains (fonts.installed_family (family)));
   }
   // An installed family stands for itself.
   EXPECT_EQ (fonts.installed_family (installed [0]), installed [0]);
}

TEST (System_Fonts, FontHasTheStandInFamilyAndTheStyle)
{
   System_Fonts fonts;
   const juce::Font f = fonts.font ("Impact", 20.f, "Italic");
   // Compared with the lookup's own answer, since the family may be replaced where "Impact" is not
   // installed.
   EXPECT_EQ (f.getTypefaceName (), fonts.installed_family ("Impact"));
   EXPECT_EQ (f.getTypefaceStyle (), "Italic");
   EXPECT_FLOAT_EQ (f.getHeight (), 20.f);
}

TEST (Font_Table, ThreeRoundsOfTheFamilies)
{
   // The table is read by index, so these entries pin its order; moving one would change which
   // family an index gives.
   EXPECT_STREQ (TAVO_all_fonts [0], "Arial");
   EXPECT_STREQ (TAVO_all_fonts [19], "Arial Black");
   EXPECT_STREQ (TAVO_all_fonts [53], "Wingdings");
   EXPECT_STREQ (TAVO_all_font_style [2], "Bold");
}

// The recorder is what the editor's painting tests read: texts with font,
// colour and box, and filled shapes.
TEST (Recording_Graphics, RecordsTextsAndShapes)
{
   velq_test::Fake_Platform fake;
   velq_test::Recording_Graphics context ({ 0, 0, 400, 100 });
   {
      // The scope ends the Graphics before the records are read.
      juce::Graphics g (context);
      g.setColour (juce::Colour (0xff102030));
      g.fillRect (10, 20, 30, 40);
      // Moves only what is drawn after it: the rectangle above stays at x = 10, while the text at
      // x = 0 is recorded near 100.
      g.setOrigin (100, 0);
      g.setColour (juce::Colours::white.withAlpha (0.5f));
      g.setFont (fake.fonts.font ("Impact", 20.f, "Italic"));
      g.drawText ("No Audio  here", juce::Rectangle <int> (0, 0, 300, 40), juce::Justification::centredLeft, false);
      g.setColour (juce::Colours::red);
      g.fillEllipse (-200.f, 0.f, 10.f, 10.f);
   }
   // The ellipse is not recorded: with the origin at 100 it spans -100 to -90, left of the 400 x
   // 100 area.
   ASSERT_EQ (context.shapes.size (), 1u);
   EXPECT_EQ (context.shapes [0].box, juce::Rectangle <float> (10, 20, 30, 40));
   EXPECT_EQ (context.shapes [0].colour, juce::Colour (0xff102030));

   const auto *text = context.find_text ("No Audio  here");
   ASSERT_NE (text, nullptr);
   EXPECT_EQ (text->family, "Impact");
   EXPECT_EQ (text->style, "Italic");
   EXPECT_FLOAT_EQ (text->height, 20.f);
   EXPECT_EQ (text->colour, juce::Colours::white.withAlpha (0.5f));
   EXPECT_NEAR (text->box.getX (), 100.f, 1.f);
   // The text is centred vertically in a box 40 high, hence 20.
   EXPECT_NEAR (text->box.getCentreY (), 20.f, 1.f);
   EXPECT_GT (text->box.getWidth (), 40.f);
}
