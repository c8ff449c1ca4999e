#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

namespace velq_test
{

// A graphics context that draws nothing and records what was drawn, in
// target pixels: the texts with their font, colour and box, and the filled
// shapes with their colour and box (cut to the clip; nothing outside it is
// recorded). Paint a component into it with juce::Graphics g (context).
//
// The framework hands a context single glyphs, without the spaces; the
// recorder joins the glyphs of one line in one font and colour back into a
// text, a gap of about a space's width giving a space. Texts that the
// framework draws on several lines are recorded line by line.
class Recording_Graphics : public juce::LowLevelGraphicsContext
{
public:
   struct Text
   {
      juce::String text;
      juce::String family;
      juce::String style;
      float height;
      juce::Colour colour;
      juce::Rectangle <float> box;
      // Place among everything recorded, texts and shapes, in drawing order.
      int order = 0;
   };

   enum class Shape_Kind
   {
      rectangle,
      path,
      image,
      line
   };

   struct Shape
   {
      Shape_Kind kind;
      juce::Colour colour;
      juce::Rectangle <float> box;
      // The image drawn (image shapes only).
      juce::Image image;
      int order = 0;
   };

   explicit Recording_Graphics (juce::Rectangle <int> target);

   // The first recorded text equal to text; null when none.
   const Text *find_text (const juce::String &text) const;
   // How much of a recorded text shows, 0..1: its alpha, dimmed by every
   // filled shape drawn later over its whole box.
   float shown_alpha (const Text &text) const;

   std::vector <Text> texts;
   std::vector <Shape> shapes;

   bool isVectorDevice () const override { return false; }
   void setOrigin (juce::Point <int> origin) override;
   void addTransform (const juce::AffineTransform &t) override;
   float getPhysicalPixelScaleFactor () override;
   bool clipToRectangle (const juce::Rectangle <int> &r) override;
   bool clipToRectangleList (const juce::RectangleList <int> &list) override;
   void excludeClipRectangle (const juce::Rectangle <int> &) override {}
   void clipToPath (const juce::Path &path, const juce::AffineTransform &t) override;
   void clipToImageAlpha (const juce::Image &image, const juce::AffineTransform &t) override;
   bool clipRegionIntersects (const juce::Rectangle <int> &r) override;
   juce::Rectangle <int> getClipBounds () const override;
   bool isClipEmpty () const override { return _state.clip.isEmpty (); }
   void saveState () override { _saved.push_back (_state); }
   void restoreState () override;
   void beginTransparencyLayer (float opacity) override;
   void endTransparencyLayer () override { restoreState (); }
   void setFill (const juce::FillType &fill) override { _state.fill = fill; }
   void setOpacity (float opacity) override { _state.opacity = opacity; }
   void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
   void fillRect (const juce::Rectangle <int> &r, bool) override;
   void fillRect (const juce::Rectangle <float> &r) override;
   void fillRectList (const juce::RectangleList <float> &list) override;
   void fillPath (const juce::Path &path, const juce::AffineTransform &t) override;
   void drawImage (const juce::Image &image, const juce::AffineTransform &t) override;
   void drawLine (const juce::Line <float> &line) override;
   void setFont (const juce::Font &font) override { _state.font = font; }
   const juce::Font &getFont () override { return _state.font; }
   void drawGlyph (int glyph, const juce::AffineTransform &t) override;

private:
   struct State
   {
      juce::AffineTransform transform;
      juce::Rectangle <float> clip;
      juce::FillType fill;
      float opacity = 1.f;
      float layer_opacity = 1.f;
      juce::Font font;
   };

   juce::Colour colour () const;
   void record (Shape_Kind kind, juce::Rectangle <float> box, const juce::Image &image = {});
   juce::juce_wchar character (int glyph);

   State _state;
   std::vector <State> _saved;
   // Glyph to character, by font.
   std::map <juce::String, std::map <int, juce::juce_wchar>> _characters;
   // Where the last glyph of the last text ends.
   float _last_end = 0.f;
   int _recorded = 0;
};

} // namespace velq_test
