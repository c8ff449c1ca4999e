#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velq_test
{

// Measures of what a paint left in an image, for texts whose glyphs no test
// may know: a pixel's ink is its brightest colour channel times its alpha,
// 0 to 1, so light text on a dark ground counts and the ground does not.
float ink_of (juce::Colour pixel);

// The smallest rectangle of the area holding every pixel whose ink exceeds
// the threshold; empty when none does.
juce::Rectangle <int> ink_bounds (const juce::Image &image, juce::Rectangle <int> area, float threshold = 0.5f);

// The height of the area's ink in pixels, whatever the text's colour: each
// row counts with its strongest pixel's share of the area's strongest, so
// an anti-aliased edge counts by its coverage (a stroke n pixels tall gives
// about n, wherever it lies on the rows); rows under a quarter of it, thin
// lines beside the text, do not count.
float ink_height (const juce::Image &image, juce::Rectangle <int> area);

// The ink height of the text drawn in opaque white with that font on black:
// what a glyph of that font height measures, as a reference.
float text_ink_height (const juce::Font &font, const juce::String &text);

// The component's own paint (not its children's) into an opaque black image
// with a margin of that many pixels on every side, the component's origin at
// (margin, margin): what it draws outside its bounds, which its window would
// cut off, shows in the margin.
juce::Image paint_with_margin (juce::Component &component, int margin);

} // namespace velq_test
