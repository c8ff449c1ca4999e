/*
 * Builds the mark as one outline path and places it by fitting LOGO_BOX into the target area. fill
 * draws that path anew on each call, while draw goes through image, which renders the path only
 * when JUCE's image cache does not hold the picture.
 */
#include "gui/widgets/VELQ_Logo.h"

namespace
{

// The mark's own box; the letters sit centred in it.
const juce::Rectangle <float> LOGO_BOX (0.f, 0.f, 300.f, 100.f);

// 'VELQ'
constexpr juce::int64 CACHE_KEY = 0x56454c51;

juce::Path logo_outline ()
{
   juce::Path strokes;
   // V
   strokes.startNewSubPath (12.f, 18.f);
   strokes.lineTo (38.f, 82.f);
   strokes.lineTo (64.f, 18.f);
   // E
   strokes.startNewSubPath (122.f, 18.f);
   strokes.lineTo (86.f, 18.f);
   strokes.lineTo (86.f, 82.f);
   strokes.lineTo (122.f, 82.f);
   strokes.startNewSubPath (86.f, 50.f);
   strokes.lineTo (114.f, 50.f);
   // L
   strokes.startNewSubPath (142.f, 18.f);
   strokes.lineTo (142.f, 82.f);
   strokes.lineTo (178.f, 82.f);
   // Q: a ring with its tail
   strokes.addEllipse (200.f, 18.f, 64.f, 64.f);
   strokes.startNewSubPath (244.f, 62.f);
   strokes.lineTo (272.f, 90.f);

   juce::Path outline;
   juce::PathStrokeType (11.f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
      .createStrokedPath (outline, strokes);
   const juce::Rectangle <float> bounds = outline.getBounds ();
   outline.applyTransform (juce::AffineTransform::translation (LOGO_BOX.getCentreX () - bounds.getCentreX (),
                                                               LOGO_BOX.getCentreY () - bounds.getCentreY ()));
   return outline;
}

juce::AffineTransform fit_into (juce::Rectangle <float> area)
{
   // One scale serves both directions: a 300 x 300 area gives scale 1 with 100 left free above and
   // below.
   return juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (LOGO_BOX, area);
}

} // namespace

void VELQ_Logo::fill (juce::Graphics &g, juce::Rectangle <float> area, float alpha)
{
   if (area.isEmpty () || alpha <= 0.f)
      return;
   g.setColour (juce::Colours::white.withAlpha (juce::jmin (alpha, 1.f)));
   g.fillPath (logo_outline (), fit_into (area));
}

juce::Image VELQ_Logo::image ()
{
   // The cache drops pictures that have gone unused for a while, so a null image here is normal
   // and leads to a new rendering.
   juce::Image image = juce::ImageCache::getFromHashCode (CACHE_KEY);
   if (image.isNull ())
   {
      image = juce::Image (juce::Image::ARGB, WIDTH, HEIGHT, true);
      juce::Graphics g (image);
      g.setColour (juce::Colours::white);
      g.fillPath (logo_outline (), fit_into ({ 0.f, 0.f, float (WIDTH), float (HEIGHT) }));
      juce::ImageCache::addImageToCache (image, CACHE_KEY);
   }
   // The image is a handle to shared pixels: painting into it would change the cached picture too.
   return image;
}

void VELQ_Logo::draw (juce::Graphics &g, juce::Rectangle <int> area, juce::RectanglePlacement placement)
{
   // The final true uses the picture's alpha as a mask for the current brush.
   g.drawImageWithin (image (), area.getX (), area.getY (), area.getWidth (), area.getHeight (), placement, true);
}
