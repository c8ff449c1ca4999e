#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's mark: the letters V E L Q as white strokes, three times as
// wide as high, drawn by the editor itself. The preset bar fills it as a
// path; the surface's hints draw its picture, which has a natural size and
// is kept in the framework's image cache. Message thread.
class VELQ_Logo
{
public:
   // The picture's natural size.
   static constexpr int WIDTH = 420;
   static constexpr int HEIGHT = 140;

   // The mark within area, centred and keeping its proportions, white at
   // the given opacity (0 to 1).
   static void fill (juce::Graphics &g, juce::Rectangle <float> area, float alpha);

   // WIDTH x HEIGHT pixels, the mark in white on a transparent ground.
   static juce::Image image ();

   // The picture placed within area, taking the current colour and alpha.
   static void draw (juce::Graphics &g, juce::Rectangle <int> area, juce::RectanglePlacement placement);
};
