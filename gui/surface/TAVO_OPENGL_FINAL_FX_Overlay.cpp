/*
 * Paints the text and marks that lie over the surface's controls, then the layers that cover the
 * whole surface. The paint method builds a short-lived Overlay, hands it each element by type in
 * list order, and finishes with the top line, notices, hints and veil. Labels go through three
 * stages: label_box sizes them from the element's settings, free_rows finds the space between
 * neighbouring controls, and place_text fits legible text into it. Fade levels are read from the
 * surface as they stand.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "core/UNIT_get_LABEL.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/widgets/Legible_Text.h"
#include "gui/widgets/VELQ_Logo.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace
{

// A colour float truncated toward zero, its low eight bits.
juce::uint8 colour_byte (float c)
{
   // Written as a negated test so that NaN fails it along with values too large for the cast,
   // whose result would be undefined. Values in range wrap instead of saturating: 300 gives 44 and
   // -1 gives 255.
   if (! (std::abs (c) < 2147483648.f))
      return 0;
   return juce::uint8 (uint32_t (int32_t (c)) & 0xffu);
}

juce::uint8 alpha_byte (float a)
{
   // The negated comparison sends NaN to 0 together with negative levels. Between the limits the
   // level is scaled and rounded, so 0.25 becomes 64.
   if (! (a > 0.f))
      return 0;
   if (a >= 1.f)
      return 255;
   return juce::uint8 (juce::roundToInt (a * 255.f));
}

juce::Colour with_alpha (juce::Colour c, float a)
{
   return c.withAlpha (alpha_byte (a));
}

// Row i of the element's colours holds red, green, blue and alpha on a scale of 0 to 255, unlike
// the 0 to 1 levels used for fading.
juce::Colour element_colour (const FFX_Element &e, int i)
{
   const float *c = e.FFX_COLOR [i];
   return juce::Colour (colour_byte (c [0]), colour_byte (c [1]), colour_byte (c [2]), colour_byte (c [3]));
}

juce::String two_decimals (float value)
{
   char buf [32];
   // std::to_chars ignores the locale, so the decimal mark is a point everywhere and 1.5 reads
   // 1.50. A number too long for the buffer gives an empty string.
   const std::to_chars_result res = std::to_chars (buf, buf + sizeof (buf), double (value), std::chars_format::fixed, 2);
   return res.ec == std::errc () ? juce::String (buf, size_t (res.ptr - buf)) : juce::String ();
}

// "1." and the digits of an update number from 101: 105 reads 1.0.5,
// 123 reads 1.2.3.
juce::String update_version (int number)
{
   const int d = number - 100;
   if (d < 10)
      return "1.0." + juce::String (d);
   return "1." + juce::String (d / 10) + "." + juce::String (d % 10);
}

const juce::String &host_name ()
{
   // Looked up on the first call and kept, so repeated paints do not ask for the host again and
   // the returned reference stays valid.
   static const juce::String name = [] {
      const juce::String described = juce::PluginHostType ().getHostDescription ();
      return described.equalsIgnoreCase ("Unknown") ? juce::String ("your host") : described;
   } ();
   return name;
}

// A height of zero or less is passed through, so a label whose box has collapsed is not brought
// back at the minimum size.
float legible (float height)
{
   return height > 0.f ? std::max (height, MIN_TEXT_HEIGHT) : height;
}

// Draws one surface's overlay; W and H are its size in pixels.
class Overlay
{
public:
   Overlay (juce::Graphics &g_, Fonts &fonts_, const TAVO_OPENGL_FINAL_FX &surface_)
   :  g (g_), fonts (fonts_), s (surface_), Wi (s.getWidth ()), Hi (s.getHeight ()), W (float (Wi)), H (float (Hi)),
      aspect (s.aspect)
   {
   }

   // Types 7 to 26; dragged: the knob is dragged or wheel-moved.
   void paint_control (FFX_Element &e, bool dragged)
   {
      juce::String name = FFX_Element::text_of (e.FFX_NAME);
      // The first character of a name steers its labels: "-" hides them, "+" shows the value
      // during a drag and "*" shows it at all times. The mark is stripped, and the label is what
      // stands before the first colon, so "+Cutoff:1" reads "Cutoff".
      if (! name.startsWithChar ('-'))
      {
         bool value_mark = false;
         if (name.startsWithChar ('+'))
         {
            name = name.trimCharactersAtStart ("+");
            if (dragged)
            {
               value_mark = true;
               // Painting changes the element here: the full flash level keeps the value label
               // drawn after the drag, for as long as the level stays above 0.
               e.FFX_LABEL_FLASH = 1.f;
            }
         }
         else if (name.startsWithChar ('*'))
         {
            name = name.trimCharactersAtStart ("*");
            value_mark = true;
         }
         const juce::String label = name.upToFirstOccurrenceOf (":", false, false);
         paint_name_label (e, label, e.FFX_TYPE == FFX_TYPE_BUTTON && e.FFX_PARAM [0] > 0.f);
         if (value_mark || e.FFX_LABEL_FLASH > 0.f)
            paint_value_label (e, label.length ());
         if (e.FFX_TYPE == FFX_TYPE_BUTTON && (e.FFX_UNIT == 17 || e.FFX_UNIT == 25 || e.FFX_UNIT == 63))
            paint_captions (e);
      }
      // These two stand outside the name test, so they are drawn for controls with hidden labels
      // as well.
      paint_recording (e);
      paint_badge (e);
   }

   // Type 33: a "+" is part of the text.
   void paint_meta (const FFX_Element &e)
   {
      const juce::String name = FFX_Element::text_of (e.FFX_NAME);
      if (name.startsWithChar ('-'))
         return;
      paint_name_label (e, name.trimCharactersAtStart ("*").upToFirstOccurrenceOf (":", false, false), false);
   }

   // Type 27.
   void paint_front_layer (const FFX_Element &e)
   {
      // The fields are indexes into FFX_PARAM, not coordinates; the last one is a colour row. The
      // entry 20, 16, 20, 18, 8, 3 draws a vertical at x = P [20] from P [16] to P [18], provided
      // P [8] is above 0.
      struct Line
      {
         int x0, y0, x1, y1, test, colour;
      };
      // A vertical line is tested on the y value of its horizontal partner.
      static constexpr Line lines [] = {
         { 4, 8, 6, 8, 8, 1 },       { 5, 9, 7, 9, 9, 1 },
         { 10, 14, 12, 14, 14, 2 },  { 11, 15, 13, 15, 15, 2 },
         { 20, 16, 20, 18, 8, 3 },   { 21, 17, 21, 19, 9, 3 },
         { 26, 22, 26, 24, 14, 4 },  { 27, 23, 27, 25, 15, 4 }
      };
      const float *P = e.FFX_PARAM;
      for (const Line &l : lines)
      {
         if (! (P [l.test] > 0.f))
            continue;
         g.setColour (element_colour (e, l.colour));
         g.drawLine (P [l.x0] * W, P [l.y0] * H, P [l.x1] * W, P [l.y1] * H);
      }
      for (int group = 0; group < 4; ++group)
      {
         // Each group takes six parameters from index 28 on: two x values, two y values and two
         // sizes. The third group therefore starts at 40 and uses colour row 7.
         const float *d = P + 28 + 6 * group;
         g.setColour (element_colour (e, 5 + group));
         for (int j = 0; j < 2; ++j)
         {
            if (! (d [4 + j] > 0.f))
               continue;
            // A size is in tenths of the surface height and serves both axes, so the dots stay
            // round on any surface shape: 0.2 on a height of 500 is a radius of 10 pixels.
            const float r = d [4 + j] * H * 0.1f;
            g.fillEllipse (d [j] * W - r, d [2 + j] * H - r, 2.f * r, 2.f * r);
         }
      }
   }

   // The surface-wide layers over the elements, in their order.
   void paint_surface_layers ()
   {
      if (! s.audio_alive && s.audio_notice_level > 0.f)
      {
         g.setColour (with_alpha (juce::Colours::lightgrey, s.audio_notice_level));
         g.setFont (fonts.font ("Arial", 0.034f * H, "Italic"));
         g.drawFittedText (host_name () + " disabled (press play, or activate audio)",
                           juce::roundToInt (0.18f * W), juce::roundToInt (0.12f * H), juce::roundToInt (0.5f * W),
                           juce::roundToInt (0.5f * H), juce::Justification::centredTop, 2);
      }
      paint_veil (s.fade_veil);
      // The test against 100 also keeps the digits in update_version from being zero or negative.
      if (s.update_number > 100 && s.update_alpha > 0.f)
      {
         const float alpha = s.update_alpha;
         g.fillAll (with_alpha (juce::Colours::white, alpha));
         g.setColour (juce::Colours::black);
         g.setFont (fonts.font ("Impact", 0.13f * H, "Italic"));
         g.drawText ("Drop to Update to " + update_version (s.update_number), 0, 0, Wi, Hi,
                     juce::Justification::centred, true);
         paint_logo (alpha);
      }
      if (s.files_dragged_over && s.files_dragged_alpha > 0.f)
      {
         const float alpha = s.files_dragged_alpha;
         g.fillAll (with_alpha (juce::Colours::white, alpha));
         g.setColour (juce::Colours::black);
         g.setFont (fonts.font ("Impact", 0.13f * H, "Italic"));
         g.drawFittedText ("Drop to Install Preset Pack:\n" + s.dragged_pack_name, 0, Hi / 2, Wi, Hi / 6,
                           juce::Justification::centred, 2);
         paint_logo (alpha);
      }
      if (s.pref_help_alpha > 0.f)
      {
         g.setColour (with_alpha (juce::Colours::white, s.pref_help_alpha));
         g.setFont (fonts.font ("Arial", 0.04f * H, "Italic"));
         g.drawFittedText (TAVO_SETTINGS::help_text (s.pref_help_index), 0, 0, Wi, Hi / 3,
                           juce::Justification::centred, 4);
      }
      // The second coat covers the hints, which were drawn over the first. What lies below both is
      // dimmed twice: at level 0.5 the controls keep about a quarter of their brightness and the
      // hints about half.
      paint_veil (s.fade_veil);
   }

private:
   struct Label_Box
   {
      juce::Rectangle <float> box;
      float font_height;
   };

   // A box of half width hw (of W) and 0.05 H around (cx, cy), grown by
   // 3 z - 0.42 of its size on every side.
   Label_Box label_box (float cx, float cy, float hw, float z) const
   {
      // A z of 0.14 leaves the size unchanged, and 0.2 gives a factor of 1.36, so on a height of
      // 600 the 30 pixel box becomes 40.8 high with a font of 38.76. Below about -0.027 the factor
      // turns negative and the box is held at zero size.
      const float grow = 1.f + 2.f * (3.f * z - 0.42f);
      const float w = std::max (0.f, 2.f * hw * W * grow);
      const float h = std::max (0.f, 0.05f * H * grow);
      return { juce::Rectangle <float> (w, h).withCentre ({ cx * W, cy * H }), 0.95f * h };
   }

   // A label's text raised to the legible height takes the rows free around
   // it, as many as it needs or as there are, and keeps to them, so that its
   // glyphs stay whole and off the neighbouring controls. A text that fits
   // its box keeps the box. font: the label's font, of the box's height.
   Label_Box place_text (juce::Rectangle <float> box, float natural, const juce::String &text, juce::Font font,
                         const FFX_Element &own) const
   {
      const juce::StringArray lines = juce::StringArray::fromLines (text);
      const float wanted = legible (natural) * float (lines.size ());
      // Text that fits keeps its box, and the search through the neighbours is skipped.
      if (wanted <= box.getHeight ())
         return { box, legible (natural) };
      // The columns the text takes at its raised height, centred in the box.
      font.setHeight (legible (natural));
      float width = 0.f;
      for (const juce::String &line : lines)
         width = std::max (width, font.getStringWidthFloat (line));
      // Only the columns the text really covers are searched, so a control beside a short text
      // does not limit it merely because the box is wide.
      const juce::Range <float> rows = free_rows (box.withSizeKeepingCentre (std::min (width, box.getWidth ()),
                                                                             box.getHeight ()), own);
      // The height never drops below the box, even where fewer rows are free. If the legible
      // height were 12, a one-line box of 10 with 11 free rows would grow to 11, and the font with
      // it.
      const float height = juce::jlimit (box.getHeight (), wanted, rows.getLength ());
      juce::Rectangle <float> placed = box.withSizeKeepingCentre (box.getWidth (), height);
      // Slides the box into the free rows. The inner maximum keeps the upper limit from falling
      // below the lower one when the box is taller than the space.
      placed.setY (juce::jlimit (rows.getStart (), std::max (rows.getStart (), rows.getEnd () - height), placed.getY ()));
      return { placed, std::max (natural, height / float (lines.size ())) };
   }

   // The rows around a text's area up to the nearest controls above and
   // below it that share its columns (not those it lies on), kept a little
   // off them, and up to its own control's edge; the surface's top line
   // and bottom end them too.
   juce::Range <float> free_rows (juce::Rectangle <float> area, const FFX_Element &own) const
   {
      constexpr float CLEARANCE = 2.f;
      const float centre = area.getCentreY ();
      // Row 0 is left out because paint fills it with the grey line after the elements are drawn.
      float top = 1.f, bottom = H;
      for (const FFX_Element *other : *s.FFX_ALL_ELEMENTS)
      {
         if (other == nullptr || other->FFX_TYPE < 7 || other->FFX_TYPE > 26)
            continue;
         const juce::Rectangle <float> r = pixels (*other);
         // Controls in other columns do not matter, and one under the centre of the text cannot
         // bound it from above or below, which is also the case for a label lying on its own
         // control.
         if (r.getRight () <= area.getX () || r.getX () >= area.getRight ()
             || (centre >= r.getY () && centre < r.getBottom ()))
            continue;
         // A label may touch the control it belongs to but keeps its distance from others.
         const float clear = (other == &own) ? 0.f : CLEARANCE;
         if (r.getBottom () <= centre)
            top = std::max (top, r.getBottom () + clear);
         else
            bottom = std::min (bottom, r.getY () - clear);
      }
      // If the limits above and below cross, the result is an empty range at the upper limit
      // rather than an inverted one.
      return { top, std::max (top, bottom) };
   }

   juce::Rectangle <float> pixels (const FFX_Element &e) const
   {
      return { e.FFX_X * W, e.FFX_Y * H, e.FFX_W * W, e.FFX_H * H };
   }

   void paint_name_label (const FFX_Element &e, const juce::String &label, bool button_pressed)
   {
      const float off = e.FFX_LABEL_X - 0.5f;
      // Offsets are measured from 0.5 and doubled, so a label x of 0.6 moves the text right by 0.2
      // of the surface width. Closer than 0.0007 to the middle counts as centred, which absorbs
      // small errors in stored values.
      const float kx = std::abs (off) < 0.0007f ? 0.f : 2.f;
      const float cx = e.FFX_X + e.FFX_W / 2.f + kx * off;
      const float cy = e.FFX_Y + e.FFX_H / 2.f + 2.f * (e.FFX_LABEL_Y - 0.5f);
      // The width is estimated from the number of characters, not measured: 5 characters at aspect
      // 1 give a half width of 0.025 * 3.55, about 0.089 of the surface.
      const float hw = 0.025f * (0.7f * float (label.length ()) / aspect + 0.05f);
      const Label_Box b = label_box (cx, cy, hw, e.FFX_LABEL_HSIZE);

      juce::String shown = label;
      juce::Rectangle <float> box = b.box;
      for (int at = shown.indexOfChar (';'); at >= 0; at = shown.indexOfChar (';'))
      {
         shown = shown.replaceSection (at, 1, "\n");
         // Each semicolon becomes a line break and adds one row of the original height. The top
         // edge stays put, so the box grows downward: two lines in a 30 pixel box make 60.
         box.setHeight (box.getHeight () + b.box.getHeight ());
      }
      if (button_pressed && label.equalsIgnoreCase ("Resync"))
         shown = "UNDO";
      else if (button_pressed && label.equalsIgnoreCase ("trig"))
         shown = "DONE";

      g.setColour (element_colour (e, 7));
      // The font passed in is for measuring; place_text may choose another height, so the drawing
      // font is made again from its answer.
      const Label_Box text = place_text (box, b.font_height, shown, fonts.table_font (e.FFX_LABEL_FONT, b.font_height),
                                         e);
      g.setFont (fonts.table_font (e.FFX_LABEL_FONT, text.font_height));
      g.drawFittedText (shown, text.box.toNearestInt (), juce::Justification::centred, 2);
   }

   // n: the characters of the name label, which size the box.
   void paint_value_label (const FFX_Element &e, int n)
   {
      const bool morph = e.FFX_TYPE == FFX_TYPE_CURVE_MORPH;
      const float flash = e.FFX_LABEL_FLASH;
      juce::String text;
      if (morph)
      {
         // A morph curve shows its SP as a factor, such as "x 2.00", and nothing at 1 or below.
         // Other controls show the held text while the flash lasts and their current text
         // otherwise.
         if (e.FFX_CURVE != nullptr && e.FFX_CURVE->SP > 1.f)
            text = "x " + two_decimals (e.FFX_CURVE->SP);
      }
      else
         text = FFX_Element::text_of (flash > 0.f ? e.FFX_LABEL_HELD : e.FFX_LABEL_TEXT);
      if (text.isEmpty ())
         return;

      const float cx = e.FFX_X + e.FFX_W / 2.f + 2.f * (e.FFX_UNIT_X - 0.5f);
      const float cy = e.FFX_Y + e.FFX_H / 2.f + 2.f * (e.FFX_UNIT_Y - 0.5f);
      // Multiplying by the aspect cancels the division inside, so the share of the characters does
      // not depend on the surface's shape, unlike in the name label.
      const float hw = aspect * 0.025f * (0.7f * float (n) / aspect + 0.05f);
      const Label_Box b = label_box (cx, cy, hw, e.FFX_UNIT_HSIZE);

      juce::Colour colour = element_colour (e, morph ? 7 : 8);
      // A flash above 1 still draws at full strength, so the text starts to fade only once the
      // level falls below 1.
      if (flash > 0.f)
         colour = with_alpha (colour, colour.getFloatAlpha () * std::min (flash, 1.f));
      g.setColour (colour);
      const Label_Box placed = place_text (b.box, b.font_height, text,
                                           fonts.table_font (e.FFX_UNIT_FONT, b.font_height), e);
      g.setFont (fonts.table_font (e.FFX_UNIT_FONT, placed.font_height));
      g.drawText (text, placed.box, juce::Justification::centred, false);
   }

   void paint_captions (const FFX_Element &e)
   {
      const TAVO_OPENGL_FINAL_FX::Grid_Counts grid = TAVO_OPENGL_FINAL_FX::get_Button_Grid_Counts (e);
      if (grid.columns * grid.rows < 2)
         return;
      // The parts are built for this call and handed back to delete_Button_Sub_Element below;
      // leaving earlier would skip that.
      std::vector <FFX_Element *> *parts = TAVO_OPENGL_FINAL_FX::get_Button_Sub_Element (
         &e, grid.columns, grid.rows, grid.extra, e.FFX_PARAM [FFX_PARAM_GRID_INSET_X], e.FFX_PARAM [FFX_PARAM_GRID_INSET_Y]);
      if (parts != nullptr && parts->size () >= 2)
      {
         g.setColour (element_colour (e, 9));
         for (size_t k = 0; k < parts->size (); ++k)
         {
            const FFX_Element &part = *(*parts) [k];
            // Parameter 22 scales the text within its part and parameter 23 picks the font. A part
            // 40 pixels high with a scale of 0.5 gives 0.95 * 40 * 0.5 + 1 = 20 pixels.
            g.setFont (fonts.table_font (e.FFX_PARAM [23], legible (0.95f * part.FFX_H * H * e.FFX_PARAM [22] + 1.f)));
            g.drawFittedText (caption (e.FFX_UNIT, int (k)), pixels (part).toNearestInt (),
                              juce::Justification::centred, 2);
         }
      }
      TAVO_OPENGL_FINAL_FX::delete_Button_Sub_Element (parts);
   }

   // Unit 17 counts on; units 25 and 63 repeat every 11 parts.
   static juce::String caption (int unit, int k)
   {
      if (unit == 17)
         return k == 0 ? juce::String ("Off") : juce::String (k);
      // Part 14 gives m = 3: unit 25 asks for the mode name at 0.3, and unit 63 shows "3". Part 11
      // starts over at 0, which is "Off" for unit 63.
      const int m = k % 11;
      if (unit == 25)
      {
         juce::String mode;
         UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (mode, float (m) / 10.f);
         return mode;
      }
      return m == 0 ? juce::String ("Off") : juce::String (m);
   }

   void paint_recording (const FFX_Element &e)
   {
      if (! e.FFX_ANIMATED)
         return;
      g.setColour (juce::Colour (0x1aff0000));
      g.setFont (fonts.font ("Arial Black", 0.94f * e.FFX_H * H, "Regular"));
      g.drawText ("REC", pixels (e), juce::Justification::centred, false);
   }

   // The padlock of a preset-lock group that a load-mode highlight concerns.
   void paint_badge (const FFX_Element &e)
   {
      const int group = e.FFX_VPG_LOCK;
      const float alpha_0 = s.load_mode_alpha_0, alpha_1 = s.load_mode_alpha_1;
      float f = 0.f;
      // Groups 3 and 6 answer to both highlights, and alpha_1 takes precedence when both are lit.
      // A group outside these lists, or one whose highlight is at 0, gets no badge.
      if (alpha_1 > 0.f && (group == 1 || group == 3 || group == 5 || group == 6))
         f = alpha_1;
      else if (alpha_0 > 0.f && (group == 0 || group == 3 || group == 4 || group == 6))
         f = alpha_0;
      else
         return;

      const juce::Rectangle <float> r = pixels (e);
      g.setColour (with_alpha (juce::Colours::red.interpolatedWith (juce::Colours::white, 0.22f), 0.25f * f));
      g.fillRoundedRectangle (r, 3.f);

      g.setColour (with_alpha (juce::Colours::white, 0.65f * f));
      // From here on s is the padlock's size and hides the member of the same name, so the surface
      // cannot be reached through it. On a height of 600 it is 24 pixels.
      const float s = 0.04f * H;
      const float ex = r.getCentreX (), ey = r.getCentreY ();
      // The body is 0.74 s high and starts 0.37 s above the centre, so it sits centred on the
      // element and the shackle rises above it.
      const float body_top = ey - s / 2.f + 0.13f * s;
      g.fillRoundedRectangle (ex - s / 2.f, body_top, s, 0.74f * s, 0.12f * 0.74f * s);
      const float ro = 0.43f * 0.74f * s;
      const float ri = 0.61f * ro;
      const float half_pi = juce::MathConstants <float>::halfPi;
      juce::Path shackle;
      shackle.startNewSubPath (ex - ro, body_top);
      // JUCE measures angles clockwise from the top, so this arc runs from left over the top to
      // right. The inner arc runs back the other way, and closing the path leaves a half ring to
      // fill.
      shackle.addCentredArc (ex, body_top, ro, ro, 0.f, -half_pi, half_pi, false);
      shackle.lineTo (ex + ri, body_top);
      shackle.addCentredArc (ex, body_top, ri, ri, 0.f, half_pi, -half_pi, false);
      shackle.closeSubPath ();
      g.fillPath (shackle);
   }

   void paint_veil (float level)
   {
      if (level > 0.f)
         g.fillAll (with_alpha (juce::Colours::black, std::min (level, 1.f)));
   }

   // Black at the hint's level, only ever reduced.
   void paint_logo (float alpha)
   {
      g.setColour (with_alpha (juce::Colours::black, alpha));
      VELQ_Logo::draw (g, { 0, 0, Wi, juce::roundToInt (0.37f * H) },
                       juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
   }

   juce::Graphics &g;
   Fonts &fonts;
   const TAVO_OPENGL_FINAL_FX &s;
   // Members are initialised in the order of declaration, and W and H are computed from Wi and Hi,
   // so these two have to stay ahead of them.
   const int Wi;
   const int Hi;
   const float W;
   const float H;
   const float aspect;
};

} // namespace

void TAVO_OPENGL_FINAL_FX::paint (juce::Graphics &g)
{
   const int width = getWidth ();
   const int height = getHeight ();
   // While a relayout is pending the elements' positions may not match the surface, so nothing is
   // drawn at all.
   if (width <= 0 || height <= 0 || relayout_pending || FFX_ALL_ELEMENTS == nullptr || FFX_ALL_ELEMENTS->empty ())
      return;

   Overlay overlay (g, platform.fonts, *this);
   const std::vector <FFX_Element *> &elements = *FFX_ALL_ELEMENTS;
   for (size_t i = 0; i < elements.size (); ++i)
   {
      FFX_Element *e = elements [i];
      if (e == nullptr)
         continue;
      const int type = e->FFX_TYPE;
      // free_rows tests the same range of types to find a label's neighbours; a change to one has
      // to be made in the other.
      if (type >= 7 && type <= 26)
      {
         const int index = int (i);
         // The wheel counts as dragging too, so a "+" control shows its value while it is being
         // turned either way.
         const bool dragged = (knob_drag_active && drag_index == index) || (wheel_active && wheel_glow_index == index);
         overlay.paint_control (*e, dragged);
      }
      else if (type == FFX_TYPE_FRONT)
         overlay.paint_front_layer (*e);
      else if (type == FFX_TYPE_META)
         overlay.paint_meta (*e);
   }

   g.setColour (juce::Colours::darkgrey);
   g.fillRect (0, 0, width, 1);
   overlay.paint_surface_layers ();
}
