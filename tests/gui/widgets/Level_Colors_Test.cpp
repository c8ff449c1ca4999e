#include "gui/widgets/Level_Colors.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Level_Colors, ListedEntriesAndGreyOutside)
{
   struct Case
   {
      int index;
      uint32_t argb;
   };
   const Case cases [] = {
      { 0, 0xFFA87373 }, { 10, 0xFF823E3E }, { 19, 0xFF823E67 },
      { -1, 0xFF8D8D8D }, { 20, 0xFF8D8D8D }, { 21, 0xFF8D8D8D }, { 22, 0xFF8D8D8D },
      { -1000, 0xFF8D8D8D }, { 1 << 30, 0xFF8D8D8D }
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.index);
      EXPECT_EQ (_get_Level_Color (c.index).getARGB (), c.argb);
   }
}

// The palette is a light grey tinted 21 % towards ten hues, then a dark
// grey tinted 27 % towards ten more, blended as the framework blends
// colours (each channel moves by 54/256 or 69/256 of the distance).
TEST (Level_Colors, FollowTheirTintingRule)
{
   const float hues [2] [10] = {
      { 0.f, 0.12f, 0.4f, 0.6f, 0.8f, 0.02f, 0.3f, 0.5f, 0.7f, 0.9f },
      { 0.f, 0.2f, 0.4f, 0.6f, 0.8f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f }
   };
   const juce::Colour greys [2] = { juce::Colour (0xFF929292), juce::Colour (0xFF555555) };
   const float amounts [2] = { 0.21f, 0.27f };
   EXPECT_EQ (std::lround (amounts [0] * 255.f), 54);
   EXPECT_EQ (std::lround (amounts [1] * 255.f), 69);
   for (int row = 0; row < 2; ++row)
   {
      for (int i = 0; i < 10; ++i)
      {
         const int index = 10 * row + i;
         SCOPED_TRACE (index);
         const juce::Colour hue = juce::Colour::fromHSV (hues [row] [i], 1.f, 1.f, 1.f);
         EXPECT_EQ (_get_Level_Color (index).getARGB (), greys [row].interpolatedWith (hue, amounts [row]).getARGB ());
      }
   }
}
