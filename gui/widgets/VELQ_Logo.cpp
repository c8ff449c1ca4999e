#include "gui/widgets/VELQ_Logo.h"

namespace
{

// 'VELQ'
constexpr juce::int64 CACHE_KEY = 0x56454c51;

juce::Image draw_mark ()
{
   juce::Image image (juce::Image::ARGB, VELQ_Logo::WIDTH, VELQ_Logo::HEIGHT, true);
   juce::Graphics g (image);
   g.setColour (juce::Colours::white);
   // In units of the picture's height; the chevrons share their bottom line.
   const float h = float (VELQ_Logo::HEIGHT);
   const float stroke = 0.14f;
   const float tops [3] = { 0.09f, 0.25f, 0.41f };
   juce::Path chevrons;
   for (int k = 0; k < 3; ++k)
   {
      const float left = 0.1f + 0.95f * float (k);
      chevrons.startNewSubPath (left, tops [k]);
      chevrons.lineTo (left + 0.4f, 0.8f);
      chevrons.lineTo (left + 0.8f, tops [k]);
   }
   // The stroke's width counts after the transform.
   chevrons.applyTransform (juce::AffineTransform::scale (h));
   g.strokePath (chevrons, juce::PathStrokeType (stroke * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
   // A thin bar under the three.
   g.fillRoundedRectangle (0.1f * h, 0.91f * h, 2.7f * h, 0.045f * h, 0.02f * h);
   return image;
}

} // namespace

juce::Image VELQ_Logo::image ()
{
   juce::Image image = juce::ImageCache::getFromHashCode (CACHE_KEY);
   if (image.isNull ())
   {
      image = draw_mark ();
      juce::ImageCache::addImageToCache (image, CACHE_KEY);
   }
   return image;
}

void VELQ_Logo::draw (juce::Graphics &g, juce::Rectangle <int> area, juce::RectanglePlacement placement)
{
   g.drawImageWithin (image (), area.getX (), area.getY (), area.getWidth (), area.getHeight (), placement, true);
}
