#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's logo: three chevrons of falling height, a white mark on a
// transparent ground, drawn by the editor itself and kept in the
// framework's image cache. Drawn with the current colour as its brush, the
// mark takes that colour and its alpha. Message thread.
class VELQ_Logo
{
public:
   static constexpr int WIDTH = 420;
   static constexpr int HEIGHT = 140;

   // WIDTH x HEIGHT pixels.
   static juce::Image image ();

   // The mark placed within area, in the current colour.
   static void draw (juce::Graphics &g, juce::Rectangle <int> area, juce::RectanglePlacement placement);
};
