/*
 * Paints the pencil cursor into a transparent image from four paths that share one transform,
 * which sets the tip on the hot spot.
 */
#include "gui/shape_editor/Pencil_Mouse_Cursor.h"

#include <cmath>

juce::Image pencil_mouse_image ()
{
   juce::Image image (juce::Image::ARGB, PENCIL_MOUSE_SIZE, PENCIL_MOUSE_SIZE, true);
   juce::Graphics g (image);

   // Drawn lying along +x with the lead at the origin, then turned up to the
   // top-right corner so that the lead lands on the hot spot's pixel.
   const float half = 2.6f;
   juce::Path lead;
   lead.startNewSubPath (0.f, 0.f);
   lead.lineTo (2.2f, -1.1f);
   lead.lineTo (2.2f, 1.1f);
   lead.closeSubPath ();
   juce::Path wood;
   wood.startNewSubPath (0.f, 0.f);
   wood.lineTo (5.5f, -half);
   wood.lineTo (5.5f, half);
   wood.closeSubPath ();
   juce::Path body;
   body.addRectangle (5.5f, -half, 14.f, 2.f * half);
   juce::Path cap;
   cap.addRectangle (19.5f, -half, 4.f, 2.f * half);

   // Half a pixel aims at the pixel's centre, (0.5, 19.5). With y pointing down, the negative
   // angle turns +x up to the right: the cap's end at 23.5 lands near (17.1, 2.9), inside the 20
   // pixel image.
   const auto place = juce::AffineTransform::rotation (-juce::MathConstants <float>::pi / 4.f)
                         .translated (float (PENCIL_MOUSE_HOT_SPOT.x) + 0.5f, float (PENCIL_MOUSE_HOT_SPOT.y) + 0.5f);
   const juce::Colour outline (0xff101010);
   const juce::PathStrokeType stroke (1.f, juce::PathStrokeType::mitered);

   // The lead comes last because the wood also starts at the tip and would cover it.
   for (auto [path, fill] : { std::pair <juce::Path *, juce::Colour> { &wood, juce::Colour (0xffe8c79a) },
                              { &body, juce::Colour (0xfff2f2f2) },
                              { &cap, juce::Colour (0xffd05050) },
                              { &lead, juce::Colour (0xff303030) } })
   {
      path->applyTransform (place);
      g.setColour (fill);
      g.fillPath (*path);
      g.setColour (outline);
      g.strokePath (*path, stroke);
   }
   return image;
}
