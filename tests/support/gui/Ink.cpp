/*
 * Measures how much bright drawing an image area holds, and makes images to measure. The two area
 * scans first cut the area to the image, then rate its pixels with ink_of. The reference text goes
 * through the same ink_height as a painted component, so the two heights can be compared directly.
 */
#include "support/gui/Ink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velq_test
{

namespace
{

// Rows fainter than this share of the strongest are thin lines or frames
// beside the text, not glyphs.
constexpr float FAINT = 0.25f;

} // namespace

float ink_of (juce::Colour pixel)
{
   // Half-bright red on an opaque pixel, (128, 0, 0), gives 128 / 255, about 0.5; at half alpha it
   // gives about 0.25.
   const juce::uint8 top = std::max ({ pixel.getRed (), pixel.getGreen (), pixel.getBlue () });
   return float (top) / 255.f * pixel.getFloatAlpha ();
}

juce::Rectangle <int> ink_bounds (const juce::Image &image, juce::Rectangle <int> area, float threshold)
{
   area = area.getIntersection (image.getBounds ());
   // The edges start inside out, so the first inked pixel sets all four, and with no ink right
   // never passes left. Right and bottom lie one past the pixel: a lone one at (3, 5) gives (3, 5,
   // 1, 1).
   int left = area.getRight (), top = area.getBottom (), right = area.getX (), bottom = area.getY ();
   for (int y = area.getY (); y < area.getBottom (); ++y)
      for (int x = area.getX (); x < area.getRight (); ++x)
         if (ink_of (image.getPixelAt (x, y)) > threshold)
         {
            left = std::min (left, x);
            right = std::max (right, x + 1);
            top = std::min (top, y);
            bottom = std::max (bottom, y + 1);
         }
   return (right > left) ? juce::Rectangle <int> (left, top, right - left, bottom - top) : juce::Rectangle <int> ();
}

float ink_height (const juce::Image &image, juce::Rectangle <int> area)
{
   area = area.getIntersection (image.getBounds ());
   std::vector <float> rows;
   for (int y = area.getY (); y < area.getBottom (); ++y)
   {
      float strongest = 0.f;
      for (int x = area.getX (); x < area.getRight (); ++x)
         strongest = std::max (strongest, ink_of (image.getPixelAt (x, y)));
      rows.push_back (strongest);
   }
   // Rows of 0.5, 1, 1, 0.5 and 0.1 give a height of 3, the last being under the limit of 0.25.
   // With a peak of 0 no row passes the test, so nothing is divided by zero.
   const float peak = rows.empty () ? 0.f : *std::max_element (rows.begin (), rows.end ());
   float height = 0.f;
   for (const float row : rows)
      if (row > FAINT * peak)
         height += row / peak;
   return height;
}

float text_ink_height (const juce::Font &font, const juce::String &text)
{
   // Leaves 4 pixels around the text, since the baseline starts at x 4 and lies the ascent below y
   // 4.
   const int h = int (std::ceil (font.getHeight ())) + 8;
   const int w = int (std::ceil (font.getStringWidthFloat (text))) + 8;
   juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType ());
   {
      juce::Graphics g (image);
      g.fillAll (juce::Colours::black);
      g.setColour (juce::Colours::white);
      g.setFont (font);
      g.drawSingleLineText (text, 4, 4 + juce::roundToInt (font.getAscent ()));
   }
   return ink_height (image, image.getBounds ());
}

juce::Image paint_with_margin (juce::Component &component, int margin)
{
   juce::Image image (juce::Image::ARGB, component.getWidth () + 2 * margin, component.getHeight () + 2 * margin, true,
                      juce::SoftwareImageType ());
   juce::Graphics g (image);
   g.fillAll (juce::Colours::black);
   // Moves the coordinates but not the clip, which is why paint outside the component's bounds
   // still lands in the margin.
   g.setOrigin (margin, margin);
   component.paint (g);
   return image;
}

} // namespace velq_test
