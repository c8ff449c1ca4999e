/*
 * Turns drawing calls into entries in texts and shapes instead of pixels. Positions pass through
 * the current transform before they are stored or clipped, so the boxes and the clip are all in
 * target pixels, and the clip is a single rectangle. Saved states form a stack, which transparency
 * layers use as well. One counter numbers texts and shapes together, and shown_alpha relies on it
 * to tell what was drawn over a text. Glyphs arrive one at a time and either extend the last text
 * or start a new one.
 */
#include "support/gui/Recording_Graphics.h"

#include <algorithm>
#include <cmath>

namespace velq_test
{

namespace
{

// How much the transform enlarges lengths (rotation aside).
float scale_of (const juce::AffineTransform &t)
{
   // The determinant is the factor for areas, so its root is the one for lengths: doubling both
   // axes gives 4, hence 2. A mirroring transform has a negative determinant, which abs takes care
   // of.
   return std::sqrt (std::abs (t.getDeterminant ()));
}

} // namespace

Recording_Graphics::Recording_Graphics (juce::Rectangle <int> target)
{
   _state.clip = target.toFloat ();
}

const Recording_Graphics::Text *Recording_Graphics::find_text (const juce::String &text) const
{
   for (const Text &t : texts)
   {
      if (t.text == text)
         return &t;
   }
   return nullptr;
}

float Recording_Graphics::shown_alpha (const Text &text) const
{
   // An opaque text under two later fills of alpha 0.25 and 0.5 shows 0.75 * 0.5 = 0.375. A path
   // counts by its bounding box, images and lines do not dim, and a shape that covers only part of
   // the text changes nothing.
   float shown = text.colour.getFloatAlpha ();
   for (const Shape &s : shapes)
      if (s.order > text.order && (s.kind == Shape_Kind::rectangle || s.kind == Shape_Kind::path)
          && s.box.contains (text.box))
         shown *= 1.f - s.colour.getFloatAlpha ();
   return shown;
}

void Recording_Graphics::setOrigin (juce::Point <int> origin)
{
   addTransform (juce::AffineTransform::translation (origin));
}

void Recording_Graphics::addTransform (const juce::AffineTransform &t)
{
   // The new transform applies first and the existing one after it: under a scale of 2, an origin
   // moved by 10 shifts the drawing by 20 target pixels.
   _state.transform = t.followedBy (_state.transform);
}

float Recording_Graphics::getPhysicalPixelScaleFactor ()
{
   return scale_of (_state.transform);
}

bool Recording_Graphics::clipToRectangle (const juce::Rectangle <int> &r)
{
   // The clip can only shrink here; it grows back through restoreState alone.
   _state.clip = _state.clip.getIntersection (r.toFloat ().transformedBy (_state.transform));
   return ! _state.clip.isEmpty ();
}

bool Recording_Graphics::clipToRectangleList (const juce::RectangleList <int> &list)
{
   // The clip is one rectangle, so gaps between the list's rectangles count as inside.
   return clipToRectangle (list.getBounds ());
}

void Recording_Graphics::clipToPath (const juce::Path &path, const juce::AffineTransform &t)
{
   _state.clip = _state.clip.getIntersection (path.getBoundsTransformed (t.followedBy (_state.transform)));
}

void Recording_Graphics::clipToImageAlpha (const juce::Image &image, const juce::AffineTransform &t)
{
   _state.clip = _state.clip.getIntersection (image.getBounds ().toFloat ().transformedBy (t.followedBy (_state.transform)));
}

bool Recording_Graphics::clipRegionIntersects (const juce::Rectangle <int> &r)
{
   return _state.clip.intersects (r.toFloat ().transformedBy (_state.transform));
}

juce::Rectangle <int> Recording_Graphics::getClipBounds () const
{
   // Callers expect their own coordinates, hence the inverse. Rounding goes outwards: a clip of 0
   // to 5 under a scale of 2 is 0 to 2.5, reported as 0 to 3.
   return _state.clip.transformedBy (_state.transform.inverted ()).getSmallestIntegerContainer ();
}

void Recording_Graphics::restoreState ()
{
   // A restore without a matching save leaves the state as it is.
   if (_saved.empty ())
      return;
   _state = _saved.back ();
   _saved.pop_back ();
}

void Recording_Graphics::beginTransparencyLayer (float opacity)
{
   // Saving comes first, so that the restore in endTransparencyLayer brings back the opacity from
   // before the layer. Nested layers multiply: 0.5 inside 0.5 gives 0.25.
   saveState ();
   _state.layer_opacity *= opacity;
}

juce::Colour Recording_Graphics::colour () const
{
   // A gradient is represented by its first colour alone; a fill that is neither colour nor
   // gradient stays transparent black.
   juce::Colour c = juce::Colours::transparentBlack;
   if (_state.fill.isColour ())
      c = _state.fill.colour;
   else if (_state.fill.isGradient ())
      c = _state.fill.gradient->getColour (0).withMultipliedAlpha (_state.fill.getOpacity ());
   return c.withMultipliedAlpha (_state.opacity * _state.layer_opacity);
}

void Recording_Graphics::record (Shape_Kind kind, juce::Rectangle <float> box, const juce::Image &image)
{
   // A shape wholly outside the clip uses up no order number; one partly inside is stored with its
   // visible part only.
   const juce::Rectangle <float> seen = box.getIntersection (_state.clip);
   if (! seen.isEmpty ())
      shapes.push_back ({ kind, colour (), seen, image, ++_recorded });
}

void Recording_Graphics::fillRect (const juce::Rectangle <int> &r, bool)
{
   record (Shape_Kind::rectangle, r.toFloat ().transformedBy (_state.transform));
}

void Recording_Graphics::fillRect (const juce::Rectangle <float> &r)
{
   record (Shape_Kind::rectangle, r.transformedBy (_state.transform));
}

void Recording_Graphics::fillRectList (const juce::RectangleList <float> &list)
{
   for (const juce::Rectangle <float> &r : list)
      fillRect (r);
}

void Recording_Graphics::fillPath (const juce::Path &path, const juce::AffineTransform &t)
{
   record (Shape_Kind::path, path.getBoundsTransformed (t.followedBy (_state.transform)));
}

void Recording_Graphics::drawImage (const juce::Image &image, const juce::AffineTransform &t)
{
   record (Shape_Kind::image, image.getBounds ().toFloat ().transformedBy (t.followedBy (_state.transform)), image);
}

void Recording_Graphics::drawLine (const juce::Line <float> &line)
{
   const juce::Line <float> l (line.getStart ().transformedBy (_state.transform),
                               line.getEnd ().transformedBy (_state.transform));
   // A level or upright line has an empty box: it is cut to the clip by
   // its edges, not by its area.
   const juce::Rectangle <float> box (l.getStart (), l.getEnd ());
   // A level line from (0, 5) to (100, 5) in a clip spanning x 10 to 40 is stored as (10, 5, 30,
   // 0). The <= below lets that zero height through.
   const float left = std::max (box.getX (), _state.clip.getX ());
   const float right = std::min (box.getRight (), _state.clip.getRight ());
   const float top = std::max (box.getY (), _state.clip.getY ());
   const float bottom = std::min (box.getBottom (), _state.clip.getBottom ());
   if (left <= right && top <= bottom)
      shapes.push_back ({ Shape_Kind::line, colour (), { left, top, right - left, bottom - top }, {}, ++_recorded });
}

// Finds the character behind a glyph number by laying out candidate characters and noting which
// glyph each one gives. The table is built once per typeface name and style, on first use. Glyphs
// not in it come back as U+FFFD.
juce::juce_wchar Recording_Graphics::character (int glyph)
{
   const juce::Font &font = _state.font;
   const juce::String key = font.getTypefaceName () + "/" + font.getTypefaceStyle ();
   auto found = _characters.find (key);
   if (found == _characters.end ())
   {
      std::map <int, juce::juce_wchar> map;
      juce::Array <int> glyphs;
      juce::Array <float> offsets;
      for (juce::juce_wchar c = 33; c < 256; ++c)
      {
         // Skips the control codes and the no-break space, leaving 33 to 126 and 161 to 255.
         if (c >= 127 && c < 161)
            continue;
         glyphs.clearQuick ();
         offsets.clearQuick ();
         font.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
         // Only a character that yields exactly one glyph can be traced back. When two share a
         // glyph, emplace keeps the one with the lower code.
         if (glyphs.size () == 1)
            map.emplace (glyphs [0], c);
      }
      found = _characters.emplace (key, std::move (map)).first;
   }
   const auto c = found->second.find (glyph);
   return (c != found->second.end ()) ? c->second : juce::juce_wchar (0xfffd);
}

void Recording_Graphics::drawGlyph (int glyph, const juce::AffineTransform &t)
{
   const juce::AffineTransform full = t.followedBy (_state.transform);
   const juce::Point <float> origin = juce::Point <float> ().transformedBy (full);
   // The glyph's origin on the baseline decides for the whole glyph, whatever its outline covers.
   if (! _state.clip.contains (origin))
      return;

   const juce::Font &font = _state.font;
   const float scale = scale_of (full);
   const juce::juce_wchar c = character (glyph);
   const float advance = font.getStringWidthFloat (juce::String::charToString (c)) * scale;
   const float space = font.getStringWidthFloat (" ") * scale;
   const juce::Colour col = colour ();

   Text *last = texts.empty () ? nullptr : &texts.back ();
   // A glyph joins the last text if font, colour, scaled height and baseline agree within small
   // tolerances. It may start up to half a space before the last end, which allows for kerning:
   // with a space of 4 and an end at 50, an origin at 48 joins and one at 47 starts a new text.
   // There is no limit to the right.
   const bool same_line = last != nullptr && last->family == font.getTypefaceName ()
                       && last->style == font.getTypefaceStyle () && last->colour == col
                       && std::abs (last->height - font.getHeight () * scale) < 0.01f
                       && std::abs (last->box.getBottom () - (origin.y + font.getDescent () * scale)) < 0.5f
                       && origin.x >= _last_end - 0.5f * space;
   if (! same_line)
   {
      texts.push_back ({ juce::String (), font.getTypefaceName (), font.getTypefaceStyle (), font.getHeight () * scale,
                         col, juce::Rectangle <float> (origin.x, origin.y - font.getAscent () * scale, 0.f,
                                                       font.getHeight () * scale), ++_recorded });
      last = &texts.back ();
   }
   else if (space > 0.f)
   {
      // With a space of 4, a gap of 4.2 rounds to one space and a gap of 1 to none; a negative
      // count adds nothing.
      const int gaps = int (std::lround ((origin.x - _last_end) / space));
      for (int i = 0; i < gaps; ++i)
         last->text << ' ';
   }
   last->text << juce::String::charToString (c);
   // The next glyph's gap is measured from here. A joined text keeps the order number of its first
   // glyph.
   _last_end = origin.x + advance;
   last->box = last->box.withRight (_last_end);
}

} // namespace velq_test
