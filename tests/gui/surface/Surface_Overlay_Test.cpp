/*
 * Paints the surface's overlay into a recorder and compares the texts, boxes, colours and shapes
 * drawn over the GL picture: labels, grid captions, badges, notices, hints and veils. Tests add
 * elements to the surface's own list, set its public state directly and paint at once on the
 * calling thread, with no window and no GL frame. Time moves only when a test steps the fake clock
 * together with the timer callback. Many checks rely on drawing order, since the recorder keeps
 * texts and shapes in sequence.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "modulation/TAVO_SHAPE_Store.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

using velq_test::Recording_Graphics;
using Shape_Kind = Recording_Graphics::Shape_Kind;

// The three colours differ so that a recorded text can be traced to its role by colour alone. The
// value colour is partly transparent (0xc8 = 200), which lets a test see a fade scale an alpha
// other than 255.
const juce::Colour NAME_COLOUR (0xff0a141e);      // colour 7
const juce::Colour VALUE_COLOUR (0xc8283240);     // colour 8
const juce::Colour CAPTION_COLOUR (0xff50a0f0);   // colour 9

// Elements keep colour components as floats from 0 to 255, in the order red, green, blue, alpha.
void set_colour (FFX_Element &e, int i, juce::Colour c)
{
   e.FFX_COLOR [i] [0] = float (c.getRed ());
   e.FFX_COLOR [i] [1] = float (c.getGreen ());
   e.FFX_COLOR [i] [2] = float (c.getBlue ());
   e.FFX_COLOR [i] [3] = float (c.getAlpha ());
}

// A surface of 1200 x 400 pixels without veil; its elements lie at
// (0.4, 0.4) and are 0.2 x 0.2 big: (480, 160, 240, 80) in pixels, centred
// on (600, 200). Labels use the base box (0.05 H = 20 pixels high) and sit
// on the element's centre, value labels 0.2 H (80 pixels) lower.
class Surface_Overlay : public ::testing::Test
{
protected:
   // The veil is lifted because it would add shapes covering the whole surface to the recordings.
   Surface_Overlay ()
   {
      surface->setSize (1200, 400);
      surface->fade_veil = 0.f;
   }

   // Appends to the surface's list, which owns the element from then on; the reference stays valid
   // as the list holds pointers. The value text goes into both the current and the held buffer, so
   // a test that must tell them apart overwrites one. Names and texts are cut to TEXT_SIZE - 1
   // bytes.
   FFX_Element &add (int type, const char *name, const char *value_text = "")
   {
      auto *e = new FFX_Element ();
      e->FFX_TYPE = type;
      e->FFX_X = 0.4f;
      e->FFX_Y = 0.4f;
      e->FFX_W = 0.2f;
      e->FFX_H = 0.2f;
      // A label coordinate of 0.5 means the element's centre, and the distance from it counts
      // double: 0.6 lies 2 x 0.1 x 400 = 80 pixels lower.
      e->FFX_LABEL_X = 0.5f;
      e->FFX_LABEL_Y = 0.5f;
      e->FFX_LABEL_HSIZE = 0.14f;
      e->FFX_UNIT_X = 0.5f;
      e->FFX_UNIT_Y = 0.6f;
      e->FFX_UNIT_HSIZE = 0.14f;
      set_colour (*e, 7, NAME_COLOUR);
      set_colour (*e, 8, VALUE_COLOUR);
      set_colour (*e, 9, CAPTION_COLOUR);
      std::strncpy (e->FFX_NAME, name, FFX_Element::TEXT_SIZE - 1);
      std::strncpy (e->FFX_LABEL_TEXT, value_text, FFX_Element::TEXT_SIZE - 1);
      std::strncpy (e->FFX_LABEL_HELD, value_text, FFX_Element::TEXT_SIZE - 1);
      surface->FFX_ALL_ELEMENTS->push_back (e);
      return *e;
   }

   std::unique_ptr <Recording_Graphics> paint () { return velq_test::record_paint (*surface, { 0, 0, 1200, 400 }); }

   // Advances the clock before each callback, so the callback finds one timer period elapsed. A
   // time that is no multiple of the period is rounded up to the next whole tick.
   void run_ms (int ms)
   {
      for (int t = 0; t < ms; t += TAVO_OPENGL_FINAL_FX::TIMER_MS)
      {
         fake.clock.advance (TAVO_OPENGL_FINAL_FX::TIMER_MS);
         surface->timerCallback ();
      }
   }

   // Matches the colour exactly, alpha included, so a text that is fading is not found under its
   // full colour. The result keeps the drawing order.
   static juce::StringArray texts_of (const Recording_Graphics &r, juce::Colour colour)
   {
      juce::StringArray found;
      for (const Recording_Graphics::Text &t : r.texts)
      {
         if (t.colour == colour)
            found.add (t.text);
      }
      return found;
   }

   static juce::StringArray all_texts (const Recording_Graphics &r)
   {
      juce::StringArray found;
      for (const Recording_Graphics::Text &t : r.texts)
         found.add (t.text);
      return found;
   }

   // The shapes covering the whole surface in that colour.
   static int full_fills (const Recording_Graphics &r, juce::Colour colour)
   {
      // Compares with the fixture's own size, so it counts nothing after a test has resized the
      // surface.
      int n = 0;
      for (const Recording_Graphics::Shape &s : r.shapes)
      {
         if (s.kind == Shape_Kind::rectangle && s.box == juce::Rectangle <float> (0, 0, 1200, 400) && s.colour == colour)
            ++n;
      }
      return n;
   }

   // Declared before the surface, which is built from its platform and must be destroyed first.
   velq_test::Fake_Platform fake;
   std::unique_ptr <TAVO_OPENGL_FINAL_FX> surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
};

} // namespace

TEST (Font_Table, FontValuesSelectTheirEntries)
{
   struct Case
   {
      float value;
      int index;
      const char *family;
      const char *style;
   };
   // The expected indices fit the value times 53, rounded to the nearest: 0.35 gives 18.55 and so
   // 19, 0.5 gives 26.5 and so 27, 0.99 gives 52.47 and so 52. Values outside 0 to 1 go to the
   // nearer end of the table, and NaN selects the first entry.
   const Case cases [] = {
      { 1.f, 53, "Wingdings", "Bold" },
      { 7.f, 53, "Wingdings", "Bold" },
      { 0.f, 0, "Arial", "Regular" },
      { -0.5f, 0, "Arial", "Regular" },
      { 0.35f, 19, "Arial Black", "Italic" },
      { 0.5f, 27, "Tahoma", "Italic" },
      { 0.99f, 52, "Webdings", "Bold" },
      { std::numeric_limits <float>::quiet_NaN (), 0, "Arial", "Regular" },
   };
   velq_test::Fake_Fonts fonts;
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.value);
      EXPECT_EQ (TAVO_font_index (c.value), c.index);
      const juce::Font f = fonts.table_font (c.value, 12.f);
      EXPECT_EQ (f.getTypefaceName (), c.family);
      EXPECT_EQ (f.getTypefaceStyle (), c.style);
   }
}

TEST_F (Surface_Overlay, NameLabelFontComesFromTheFontValue)
{
   FFX_Element &e = add (FFX_TYPE_KNOB, "Gain");
   const struct
   {
      float value;
      const char *family;
      const char *style;
   } cases [] = { { 1.f, "Wingdings", "Bold" }, { 0.f, "Arial", "Regular" }, { 0.35f, "Arial Black", "Italic" },
                  { std::numeric_limits <float>::quiet_NaN (), "Arial", "Regular" } };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.value);
      e.FFX_LABEL_FONT = c.value;
      const auto r = paint ();
      // With no value text the name is the single text, so the first entry is certain to be the
      // label under test.
      ASSERT_EQ (r->texts.size (), 1u);
      EXPECT_EQ (r->texts [0].family, c.family);
      EXPECT_EQ (r->texts [0].style, c.style);
   }
}

TEST_F (Surface_Overlay, NameLabelSitsInItsBoxInColour7)
{
   // Colour floats are truncated and keep their low eight bits.
   FFX_Element &e = add (FFX_TYPE_KNOB, "Gain:dB::Turns the gain");
   e.FFX_COLOR [7] [0] = 300.7f;
   e.FFX_COLOR [7] [1] = -1.2f;
   e.FFX_COLOR [7] [2] = 20.9f;
   e.FFX_COLOR [7] [3] = 255.9f;
   const auto r = paint ();
   ASSERT_EQ (all_texts (*r), juce::StringArray ("Gain"));
   const Recording_Graphics::Text &t = r->texts [0];
   // 300.7 becomes 300 and then 300 - 256 = 44 (0x2c); -1.2 becomes -1, whose low bits are 0xff;
   // 20.9 becomes 20 (0x14) and 255.9 becomes 255. Of the name, just the part before the first
   // colon is shown.
   EXPECT_EQ (t.colour, juce::Colour (0xff2cff14));
   EXPECT_NEAR (t.height, 0.95f * 20.f, 0.01f);
   EXPECT_NEAR (t.box.getCentreX (), 600.f, 1.f);
   EXPECT_NEAR (t.box.getCentreY (), 200.f, 1.f);
}

TEST_F (Surface_Overlay, PlusLabelShowsItsValueOnlyWhileMovedThenFades)
{
   // A null entry must be skipped when painting but still counts as a position, so the knob has
   // index 1 in the calls below.
   surface->FFX_ALL_ELEMENTS->push_back (nullptr);
   FFX_Element &e = add (FFX_TYPE_KNOB, "++Gain:dB", "-3.0 dB");
   {
      const auto r = paint ();
      EXPECT_EQ (all_texts (*r), juce::StringArray ("Gain"));
   }

   surface->knob_drag_active = true;
   surface->drag_index = 1;
   {
      const auto r = paint ();
      EXPECT_EQ (all_texts (*r), juce::StringArray ("Gain", "-3.0 dB"));
      // Painting the label while it is moved raises the flash level to 1; no timer tick has run
      // yet. The later fade starts from there.
      EXPECT_FLOAT_EQ (e.FFX_LABEL_FLASH, 1.f);
      const auto *v = r->find_text ("-3.0 dB");
      ASSERT_NE (v, nullptr);
      EXPECT_EQ (v->colour, VALUE_COLOUR);
      EXPECT_NEAR (v->box.getCentreX (), 600.f, 1.f);
      EXPECT_NEAR (v->box.getCentreY (), 280.f, 1.f);
   }

   // The drag ends: the engine releases the label, which fades.
   surface->knob_drag_active = false;
   surface->drag_index = -1;
   // The null text leaves the held text in place, so the old value is still readable while it
   // fades.
   surface->set_FFX_Label_Value (1, nullptr, true);
   run_ms (100);
   {
      const auto r = paint ();
      const auto *v = r->find_text ("-3.0 dB");
      ASSERT_NE (v, nullptr);
      // 200 / 255 x 0.69 of full alpha.
      EXPECT_NEAR (v->colour.getAlpha (), 138, 1);
      // Puts the full alpha back to compare red, green and blue on their own.
      EXPECT_EQ (v->colour.withAlpha (juce::uint8 (0xc8)), VALUE_COLOUR);
   }
   // After 400 ms in total the label is gone entirely, not merely faint.
   run_ms (300);
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Gain"));

   // The wheel shows it too.
   std::strcpy (e.FFX_LABEL_HELD, "-1.0 dB");
   // The held buffer alone was changed, so reading -1.0 dB here shows that a moved control
   // displays the held text and not the current one.
   surface->wheel_active = true;
   surface->wheel_glow_index = 1;
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Gain", "-1.0 dB"));
}

TEST_F (Surface_Overlay, StarLabelAlwaysShowsItsValue)
{
   FFX_Element &e = add (FFX_TYPE_KNOB, "**Mix", "50 %");
   std::strcpy (e.FFX_LABEL_HELD, "40 %");
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Mix", "50 %"));
   // The held text while the flash is up.
   e.FFX_LABEL_FLASH = 2.f;
   const auto r = paint ();
   EXPECT_EQ (all_texts (*r), juce::StringArray ("Mix", "40 %"));
   EXPECT_EQ (r->find_text ("40 %")->colour, VALUE_COLOUR);
   // Nothing without a text.
   e.FFX_LABEL_FLASH = 0.f;
   e.FFX_LABEL_TEXT [0] = '\0';
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Mix"));
}

TEST_F (Surface_Overlay, HiddenNameKeepsRecMarkerAndBadge)
{
   // The minus hides the name and also the value, although the flash is up. The REC marker and the
   // lock badge do not depend on the name and remain.
   FFX_Element &e = add (FFX_TYPE_KNOB, "-Hidden", "1.0");
   e.FFX_ANIMATED = true;
   e.FFX_VPG_LOCK = 3;
   e.FFX_LABEL_FLASH = 1.f;
   surface->load_mode_alpha_0 = 1.f;
   const auto r = paint ();
   ASSERT_EQ (all_texts (*r), juce::StringArray ("REC"));
   const Recording_Graphics::Text &rec = r->texts [0];
   EXPECT_EQ (rec.colour, juce::Colour (0x1aff0000));
   EXPECT_EQ (rec.family, "Arial Black");
   // The marker follows the element's height, 0.94 x 80 = 75.2 pixels, and not the label box.
   EXPECT_NEAR (rec.height, 0.94f * 80.f, 0.01f);
   EXPECT_NEAR (rec.box.getCentreX (), 600.f, 1.f);
   EXPECT_NEAR (rec.box.getCentreY (), 200.f, 1.f);

   // The tint over the element and the white padlock (s = 16 pixels): its
   // body, and the shackle on the body's top edge.
   ASSERT_GE (r->shapes.size (), 3u);
   const Recording_Graphics::Shape &tint = r->shapes [0];
   EXPECT_EQ (tint.kind, Shape_Kind::path);
   EXPECT_EQ (tint.box, juce::Rectangle <float> (480, 160, 240, 80));
   EXPECT_EQ (tint.colour.getRed (), 255);
   // A quarter of full alpha: 0.25 x 255 = 63.75, rounded to 64.
   EXPECT_EQ (tint.colour.getAlpha (), 64);
   const Recording_Graphics::Shape &body = r->shapes [1];
   EXPECT_EQ (body.colour, juce::Colours::white.withAlpha (juce::uint8 (166)));
   EXPECT_NEAR (body.box.getX (), 592.f, 0.1f);
   // The body is 0.74 x 16 = 11.84 pixels high and centred on the element, so its top lies at 200
   // - 5.92 = 194.08.
   EXPECT_NEAR (body.box.getY (), 194.08f, 0.1f);
   EXPECT_NEAR (body.box.getWidth (), 16.f, 0.1f);
   EXPECT_NEAR (body.box.getHeight (), 11.84f, 0.1f);
   const Recording_Graphics::Shape &shackle = r->shapes [2];
   // Outer radius of the shackle, about 5.09 pixels. It is a half ring, so its box is two radii
   // wide and one high, with its lower edge on the body's top.
   const float ro = 0.43f * 0.74f * 16.f;
   EXPECT_EQ (shackle.colour, body.colour);
   EXPECT_NEAR (shackle.box.getCentreX (), 600.f, 0.1f);
   EXPECT_NEAR (shackle.box.getBottom (), 194.08f, 0.1f);
   EXPECT_NEAR (shackle.box.getWidth (), 2.f * ro, 0.1f);
   EXPECT_NEAR (shackle.box.getHeight (), ro, 0.1f);
}

TEST_F (Surface_Overlay, BadgeByLockGroupAndLoadMode)
{
   FFX_Element &e = add (FFX_TYPE_BUTTON, "-Lock");
   const struct
   {
      int group;
      float alpha_0;
      float alpha_1;
      // For groups 3 and 6 the larger of the two levels scales the tint: 0.4 and 0.8 give 0.8 x
      // 63.75 = 51. Group 0 follows the first level alone, so (0, 1) shows no badge. Groups 1, 2
      // and -1 have none at any level tried here.
      int tint_alpha;   // -1: no badge
   } cases [] = {
      { 3, 1.f, 0.f, 64 }, { 3, 0.f, 0.5f, 32 }, { 3, 0.4f, 0.8f, 51 }, { 6, 0.f, 1.f, 64 },
      { 0, 1.f, 0.f, 64 }, { 0, 0.f, 1.f, -1 }, { 1, 1.f, 0.f, -1 }, { 2, 1.f, 1.f, -1 },
      { -1, 1.f, 1.f, -1 }, { 3, 0.f, 0.f, -1 },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (juce::String (c.group) + " " + juce::String (c.alpha_0) + " " + juce::String (c.alpha_1));
      e.FFX_VPG_LOCK = c.group;
      surface->load_mode_alpha_0 = c.alpha_0;
      surface->load_mode_alpha_1 = c.alpha_1;
      const auto r = paint ();
      // Without a badge only the top line is drawn.
      if (c.tint_alpha < 0)
      {
         EXPECT_EQ (r->shapes.size (), 1u);
         continue;
      }
      // Tint, padlock body and shackle, then the surface's top line, which is drawn after the
      // badge.
      ASSERT_EQ (r->shapes.size (), 4u);
      EXPECT_EQ (r->shapes [0].colour.getAlpha (), c.tint_alpha);
   }
}

TEST_F (Surface_Overlay, SemicolonBreaksTheLabelAndGrowsTheBoxDownward)
{
   add (FFX_TYPE_KNOB, "A;B");
   const auto r = paint ();
   ASSERT_EQ (all_texts (*r), juce::StringArray ("A", "B"));
   const juce::Rectangle <float> a = r->texts [0].box, b = r->texts [1].box;
   // Two lines of 19 pixels in the box from 190 to 230.
   EXPECT_NEAR (r->texts [1].height, 19.f, 0.01f);
   // The box starts as 190 to 210 and grows by one height to 230. Two lines of 19 pixels fill 38
   // of its 40, so the block begins at 191 and ends at 229.
   EXPECT_NEAR (a.getY (), 191.f, 1.f);
   EXPECT_NEAR (b.getY () - a.getY (), 19.f, 0.5f);
   EXPECT_NEAR (b.getBottom (), 229.f, 1.f);
}

TEST_F (Surface_Overlay, PressedResyncAndTrigButtonsReadUndoAndDone)
{
   // The replacement applies to buttons alone, needs a first parameter above 0 (0.5 is enough) and
   // compares the name without regard to case or to the part after the colon. The knob named
   // Resync therefore keeps its text.
   FFX_Element &e = add (FFX_TYPE_BUTTON, "Resync");
   const struct
   {
      int type;
      const char *name;
      float p0;
      const char *shown;
   } cases [] = {
      { FFX_TYPE_BUTTON, "Resync", 1.f, "UNDO" }, { FFX_TYPE_BUTTON, "Resync", 0.f, "Resync" },
      { FFX_TYPE_BUTTON, "RESYNC:x", 0.5f, "UNDO" }, { FFX_TYPE_BUTTON, "Trig", 1.f, "DONE" },
      { FFX_TYPE_BUTTON, "trig", 0.f, "trig" }, { FFX_TYPE_KNOB, "Resync", 1.f, "Resync" },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.name);
      e.FFX_TYPE = c.type;
      std::strcpy (e.FFX_NAME, c.name);
      e.FFX_PARAM [0] = c.p0;
      EXPECT_EQ (all_texts (*paint ()), juce::StringArray (c.shown));
   }
}

// On a surface of 10000 x 1000 pixels, 8 pixels are 0.0008 of the width.
TEST_F (Surface_Overlay, LabelPlacementDeadZoneAndGrowth)
{
   surface->setSize (10000, 1000);
   FFX_Element &e = add (FFX_TYPE_KNOB, "*Gain", "3 dB");
   e.FFX_X = 0.45f;
   e.FFX_W = 0.1f;
   e.FFX_Y = 0.f;
   e.FFX_H = 0.5f;
   e.FFX_UNIT_Y = 0.5f;
   // The size factors expected in this file fit 1 + 6 x (z - 0.14): 0.24 gives 1.6, 0.14 gives 1,
   // and the 0.1 used in the legibility test gives 0.76.
   e.FFX_UNIT_HSIZE = 0.24f;
   auto run = [&] { return velq_test::record_paint (*surface, { 0, 0, 10000, 1000 }); };
   const auto centred = run ();
   ASSERT_EQ (all_texts (*centred), juce::StringArray ("Gain", "3 dB"));
   const Recording_Graphics::Text name = centred->texts [0], value = centred->texts [1];
   EXPECT_NEAR (name.box.getCentreX (), 5000.f, 1.f);
   // z = 0.14 keeps the 0.05 H box; z = 0.24 grows it by 2 x 0.3.
   EXPECT_NEAR (name.height, 0.95f * 50.f, 0.01f);
   EXPECT_NEAR (value.height, 0.95f * 50.f * 1.6f, 0.01f);

   // An offset of 0.0004 counts double: 2 x 0.0004 x 10000 = 8 pixels. The name label ignores a
   // shift that small and stays centred, while the value label has no dead zone and moves.
   e.FFX_LABEL_X = 0.5004f;
   e.FFX_UNIT_X = 0.5004f;
   const auto moved = run ();
   ASSERT_EQ (moved->texts.size (), 2u);
   EXPECT_NEAR (moved->texts [0].box.getCentreX (), name.box.getCentreX (), 0.5f);
   EXPECT_NEAR (moved->texts [1].box.getCentreX () - value.box.getCentreX (), 8.f, 1.f);

   // Beyond the dead zone the whole offset applies, 2 x 0.001 x 10000 = 20 pixels, with nothing
   // subtracted for the zone.
   e.FFX_LABEL_X = 0.501f;
   EXPECT_NEAR (run ()->texts [0].box.getCentreX () - name.box.getCentreX (), 20.f, 1.f);
}

// The smallest window gives a surface about 174 pixels high: there the
// rule's 0.95 x 0.05 x 0.76 H would give texts of about 6 pixels.
TEST_F (Surface_Overlay, LabelsNeverShrinkBelowALegibleSize)
{
   struct Case
   {
      int width, height;
      float expected;
   };
   // At 174 pixels the rule gives 0.0361 x 174 = 6.3, so the lower limit of 9 takes over. At 326
   // it gives 11.8 and the limit plays no part.
   const Case cases [] = { { 774, 174, 9.f }, { 1456, 326, 0.95f * 0.05f * 0.76f * 326.f } };
   FFX_Element &e = add (FFX_TYPE_KNOB, "*Gain", "3 dB");
   e.FFX_X = 0.45f;
   e.FFX_W = 0.1f;
   e.FFX_Y = 0.2f;
   e.FFX_H = 0.5f;
   e.FFX_LABEL_HSIZE = 0.1f;
   e.FFX_UNIT_HSIZE = 0.1f;
   for (const Case &c : cases)
   {
      surface->setSize (c.width, c.height);
      const auto drawn = velq_test::record_paint (*surface, { 0, 0, c.width, c.height });
      ASSERT_EQ (all_texts (*drawn), juce::StringArray ("Gain", "3 dB")) << c.height;
      EXPECT_NEAR (drawn->texts [0].height, c.expected, 0.01f) << c.height;
      EXPECT_NEAR (drawn->texts [1].height, c.expected, 0.01f) << c.height;
   }
}

TEST_F (Surface_Overlay, MorphCurveViewShowsItsSpeedAboveOne)
{
   // The value text is never shown for this type, even with the star prefix. The second label
   // comes from the curve store's SP instead, appears above 1 and uses the name's colour.
   FFX_Element &e = add (FFX_TYPE_CURVE_MORPH, "*Morph", "unused");
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Morph"));
   e.FFX_CURVE = new TAVO_SHAPE_Store ();
   e.FFX_CURVE->SP = 2.5f;
   const auto r = paint ();
   ASSERT_EQ (all_texts (*r), juce::StringArray ("Morph", "x 2.50"));
   EXPECT_EQ (r->texts [1].colour, NAME_COLOUR);
   e.FFX_CURVE->SP = 1.f;
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Morph"));
}

TEST_F (Surface_Overlay, ButtonGridCaptions)
{
   // One column of twelve rows (counts ten times as large), 240 x 30
   // pixels each, so that every caption stands on a line of its own.
   FFX_Element &e = add (FFX_TYPE_BUTTON, "Grid");
   e.FFX_Y = 0.05f;
   e.FFX_H = 0.9f;
   // The row count is ten times this value, and the 1 in parameter 20 multiplies it by ten again:
   // 0.125 x 10 x 10 = 12.5 gives twelve rows of 360 / 12 = 30 pixels.
   e.FFX_PARAM [17] = 0.125f;
   e.FFX_PARAM [20] = 1.f;
   e.FFX_PARAM [22] = 0.5f;
   e.FFX_PARAM [23] = 0.35f;
   const struct
   {
      int unit;
      juce::StringArray captions;
   } cases [] = {
      { 63, juce::StringArray ("Off", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Off") },
      { 17, juce::StringArray ("Off", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11") },
      { 25, juce::StringArray ("LP4", "LP2", "BP4", "BP2", "HP4", "HP2", "N4", "N2", "N2X", "PEAK", "ENV", "LP4") },
      { 24, juce::StringArray () },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.unit);
      e.FFX_UNIT = c.unit;
      const auto r = paint ();
      EXPECT_EQ (texts_of (*r, CAPTION_COLOUR), c.captions);
      EXPECT_EQ (texts_of (*r, NAME_COLOUR), juce::StringArray ("Grid"));
   }

   e.FFX_UNIT = 63;
   const auto r = paint ();
   // The first part is the bottom one: (480, 350, 240, 30).
   const Recording_Graphics::Text *off = r->find_text ("Off");
   ASSERT_NE (off, nullptr);
   // Parameter 22 scales the height, 0.95 x 30 x 0.5 + 1 = 15.25 pixels. Parameter 23 selects the
   // font like a label's font value: 0.35 is Arial Black Italic.
   EXPECT_NEAR (off->height, 0.95f * 30.f * 0.5f + 1.f, 0.01f);
   EXPECT_EQ (off->family, "Arial Black");
   EXPECT_EQ (off->style, "Italic");
   EXPECT_NEAR (off->box.getCentreX (), 600.f, 1.f);
   // The row runs from 350 to 380. The top row also reads Off, so this position proves that the
   // search returned the first one drawn.
   EXPECT_NEAR (off->box.getCentreY (), 365.f, 1.f);

   // A hidden name draws no captions; a single part has none, even with
   // an extra row.
   std::strcpy (e.FFX_NAME, "-Grid");
   EXPECT_TRUE (texts_of (*paint (), CAPTION_COLOUR).isEmpty ());
   std::strcpy (e.FFX_NAME, "Grid");
   // With no rows the button is a single part, and parameter 15 merely adds a row.
   e.FFX_PARAM [17] = 0.f;
   e.FFX_PARAM [15] = 0.1f;
   EXPECT_TRUE (texts_of (*paint (), CAPTION_COLOUR).isEmpty ());

   // Out-of-range design values count as 1: ten rows.
   e.FFX_PARAM [15] = 0.f;
   e.FFX_PARAM [20] = 0.f;
   // The huge value is replaced by 1 before the count is formed. Parameter 20 is 0 now, so 1 x 10
   // gives ten rows, not a hundred.
   e.FFX_PARAM [17] = 1.0e9f;
   EXPECT_EQ (texts_of (*paint (), CAPTION_COLOUR).size (), 10);
}

TEST_F (Surface_Overlay, FrontLayerLinesAndDots)
{
   FFX_Element &e = add (FFX_TYPE_FRONT, "*Front", "no label");
   // Name, value, REC marker and badge are all requested here, and the empty text list and the
   // shape count below show that the front layer ignores them.
   e.FFX_ANIMATED = true;
   e.FFX_VPG_LOCK = 3;
   surface->load_mode_alpha_0 = 1.f;
   set_colour (e, 1, juce::Colour (0xff010101));
   set_colour (e, 3, juce::Colour (0xff030303));
   set_colour (e, 5, juce::Colour (0xff050505));
   float *P = e.FFX_PARAM;
   // Horizontal 1 from (0.1, 0.5) to (0.3, 0.5); vertical 1 at x 0.2 from
   // 0.25 to 0.75; one dot of radius 0.5 x 400 x 0.1 around (0.6, 0.5).
   P [4] = 0.1f;
   P [6] = 0.3f;
   P [8] = 0.5f;
   P [20] = 0.2f;
   P [16] = 0.25f;
   P [18] = 0.75f;
   P [28] = 0.6f;
   P [30] = 0.5f;
   P [32] = 0.5f;

   const auto r = paint ();
   EXPECT_TRUE (r->texts.empty ());
   ASSERT_EQ (r->shapes.size (), 4u);
   EXPECT_EQ (r->shapes [0].kind, Shape_Kind::line);
   EXPECT_EQ (r->shapes [0].colour, juce::Colour (0xff010101));
   // Fractions of the surface: x from 0.1 x 1200 = 120 to 360 at y = 0.5 x 400 = 200. A level line
   // has a box without height, an upright one a box without width.
   EXPECT_EQ (r->shapes [0].box, juce::Rectangle <float> (120, 200, 240, 0));
   EXPECT_EQ (r->shapes [1].kind, Shape_Kind::line);
   EXPECT_EQ (r->shapes [1].colour, juce::Colour (0xff030303));
   EXPECT_EQ (r->shapes [1].box, juce::Rectangle <float> (240, 100, 0, 200));
   EXPECT_EQ (r->shapes [2].kind, Shape_Kind::path);
   EXPECT_EQ (r->shapes [2].colour, juce::Colour (0xff050505));
   EXPECT_NEAR (r->shapes [2].box.getCentreX (), 720.f, 0.01f);
   EXPECT_NEAR (r->shapes [2].box.getCentreY (), 200.f, 0.01f);
   EXPECT_NEAR (r->shapes [2].box.getWidth (), 40.f, 0.01f);

   // Vertical line 1 follows horizontal line 1's y value, not its own x.
   P [8] = 0.f;
   const auto hidden = paint ();
   // What remains is the dot and the surface's top line; both lines went although the vertical one
   // kept its values.
   ASSERT_EQ (hidden->shapes.size (), 2u);
   EXPECT_EQ (hidden->shapes [0].kind, Shape_Kind::path);
}

TEST_F (Surface_Overlay, MetaElementDrawsOnlyItsName)
{
   // This type strips the double star and honours the minus, but a leading plus is part of the
   // title. Value, marker and badge stay away despite the state set here; the one shape is the top
   // line.
   FFX_Element &e = add (FFX_TYPE_META, "+Title:x", "value");
   e.FFX_ANIMATED = true;
   e.FFX_LABEL_FLASH = 1.f;
   e.FFX_VPG_LOCK = 3;
   surface->load_mode_alpha_0 = 1.f;
   const auto r = paint ();
   EXPECT_EQ (all_texts (*r), juce::StringArray ("+Title"));
   EXPECT_EQ (r->shapes.size (), 1u);
   std::strcpy (e.FFX_NAME, "**Title");
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Title"));
   std::strcpy (e.FFX_NAME, "-Title");
   EXPECT_TRUE (paint ()->texts.empty ());
}

TEST_F (Surface_Overlay, TopLineThenNothingElseByDefault)
{
   add (FFX_TYPE_BACKGROUND, "Background");
   const auto r = paint ();
   EXPECT_TRUE (r->texts.empty ());
   ASSERT_EQ (r->shapes.size (), 1u);
   EXPECT_EQ (r->shapes [0].box, juce::Rectangle <float> (0, 0, 1200, 1));
   EXPECT_EQ (r->shapes [0].colour, juce::Colour (0xff555555));
}

TEST_F (Surface_Overlay, NoAudioNotice)
{
   add (FFX_TYPE_BACKGROUND, "Background");
   EXPECT_TRUE (paint ()->texts.empty ());
   surface->audio_alive = false;
   // The notice needs both the missing audio and a level above 0. The level becomes the text's
   // alpha, 0.5 giving 0x80.
   surface->audio_notice_level = 0.5f;
   const auto r = paint ();
   ASSERT_EQ (all_texts (*r), juce::StringArray ("your host disabled (press play, or activate audio)"));
   const Recording_Graphics::Text &t = r->texts [0];
   EXPECT_EQ (t.colour, juce::Colour (0x80d3d3d3));
   EXPECT_EQ (t.family, "Arial");
   EXPECT_EQ (t.style, "Italic");
   EXPECT_NEAR (t.height, 0.034f * 400.f, 0.01f);
   // Centred on 0.18 W + 0.25 W, at the top of the box at 0.12 H.
   EXPECT_NEAR (t.box.getCentreX (), 516.f, 1.f);
   EXPECT_NEAR (t.box.getY (), 48.f, 1.f);

   surface->audio_notice_level = 0.f;
   EXPECT_TRUE (paint ()->texts.empty ());
}

TEST_F (Surface_Overlay, UpdateHintAnnouncesTheVersion)
{
   add (FFX_TYPE_BACKGROUND, "Background");
   surface->update_alpha = 1.f;
   const struct
   {
      int number;
      const char *text;
   } cases [] = { { 101, "Drop to Update to 1.0.1" }, { 110, "Drop to Update to 1.1.0" },
                  { 123, "Drop to Update to 1.2.3" }, { 199, "Drop to Update to 1.9.9" },
                  { 100, nullptr }, { -1, nullptr } };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.number);
      surface->update_number = c.number;
      const auto r = paint ();
      if (c.text == nullptr)
      {
         EXPECT_TRUE (r->texts.empty ());
         EXPECT_EQ (full_fills (*r, juce::Colours::white), 0);
         continue;
      }
      ASSERT_EQ (all_texts (*r), juce::StringArray (c.text));
      EXPECT_EQ (r->texts [0].colour, juce::Colours::black);
      EXPECT_EQ (r->texts [0].family, "Impact");
      EXPECT_EQ (r->texts [0].style, "Italic");
      EXPECT_NEAR (r->texts [0].height, 52.f, 0.01f);
      EXPECT_NEAR (r->texts [0].box.getCentreX (), 600.f, 1.f);
      EXPECT_NEAR (r->texts [0].box.getCentreY (), 200.f, 1.f);
      EXPECT_EQ (full_fills (*r, juce::Colours::white), 1);
   }
}

TEST_F (Surface_Overlay, LogoIsOnlyEverReduced)
{
   add (FFX_TYPE_BACKGROUND, "Background");
   surface->update_number = 105;
   surface->update_alpha = 0.5f;
   // Finds the logo by its colour, black at half alpha (0.5 x 255 = 127.5, rounded to 128). The
   // hint's text is recorded among the texts, so it cannot match. If nothing matches, the empty
   // rectangle fails the size checks.
   auto logo = [] (const Recording_Graphics &r) {
      for (const Recording_Graphics::Shape &s : r.shapes)
      {
         if (s.colour == juce::Colours::black.withAlpha (juce::uint8 (128)))
            return s.box;
      }
      return juce::Rectangle <float> ();
   };
   // 0.37 H = 148 pixels leave the 420 x 140 picture as it is, centred.
   const auto full = paint ();
   EXPECT_EQ (full_fills (*full, juce::Colours::white.withAlpha (juce::uint8 (128))), 1);
   const juce::Rectangle <float> big = logo (*full);
   EXPECT_NEAR (big.getWidth (), 420.f, 1.f);
   EXPECT_NEAR (big.getHeight (), 140.f, 1.f);
   EXPECT_NEAR (big.getCentreX (), 600.f, 1.f);
   // The picture is centred in a strip 148 pixels high at the top, hence 74.
   EXPECT_NEAR (big.getCentreY (), 74.f, 1.f);
   // 0.37 H = 74 pixels shrink it, keeping its proportions.
   surface->setSize (1200, 200);
   const juce::Rectangle <float> small = logo (*paint ());
   EXPECT_NEAR (small.getHeight (), 74.f, 1.f);
   EXPECT_NEAR (small.getWidth (), 222.f, 1.f);
   EXPECT_NEAR (small.getCentreX (), 600.f, 1.f);
}

TEST_F (Surface_Overlay, PackHintOverUpdateHint)
{
   add (FFX_TYPE_BACKGROUND, "Background");
   surface->update_number = 150;
   surface->update_alpha = 1.f;
   surface->files_dragged_over = true;
   surface->files_dragged_alpha = 1.f;
   surface->dragged_pack_name = "Factory Two";
   // Both hints are drawn, the pack hint last and so on top, each with its own white fill over the
   // whole surface.
   const auto r = paint ();
   ASSERT_EQ (all_texts (*r), juce::StringArray ("Drop to Update to 1.5.0", "Drop to Install Preset Pack:", "Factory Two"));
   const juce::Rectangle <float> head = r->texts [1].box, name = r->texts [2].box;
   EXPECT_NEAR (name.getY () - head.getY (), 52.f, 0.5f);
   // Two lines of 52 pixels centred on the box (0, 200, 1200, 66).
   EXPECT_NEAR (head.getY (), 181.f, 1.f);
   EXPECT_EQ (full_fills (*r, juce::Colours::white), 2);

   // No pack hint without the flag, whatever its level.
   surface->files_dragged_over = false;
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Drop to Update to 1.5.0"));
}

TEST_F (Surface_Overlay, PreferenceHelpFromTheSettingsTable)
{
   add (FFX_TYPE_BACKGROUND, "Background");
   surface->pref_help_alpha = 0.5f;
   surface->pref_help_index = 7;
   const auto r = paint ();
   ASSERT_EQ (all_texts (*r), juce::StringArray ("Enables MouseWheel control for knobs."));
   EXPECT_EQ (r->texts [0].colour, juce::Colours::white.withAlpha (juce::uint8 (128)));
   EXPECT_EQ (r->texts [0].family, "Arial");
   EXPECT_EQ (r->texts [0].style, "Italic");
   EXPECT_NEAR (r->texts [0].height, 16.f, 0.01f);

   // Index 0 is a valid entry, with a text of two lines recorded one by one. The indices -1 and 11
   // lie outside the table and draw nothing.
   surface->pref_help_index = 0;
   EXPECT_EQ (all_texts (*paint ()), juce::StringArray ("Enable this option to use", "ESCAPE Key to exit Editor."));
   for (int index : { 11, -1 })
   {
      surface->pref_help_index = index;
      EXPECT_TRUE (paint ()->texts.empty ());
   }
   surface->pref_help_index = 7;
   surface->pref_help_alpha = 0.f;
   EXPECT_TRUE (paint ()->texts.empty ());
}

// The controls and the notice lie under both veils, the hints under the
// second only.
TEST_F (Surface_Overlay, VeilIsDrawnTwice)
{
   add (FFX_TYPE_BACKGROUND, "Background");
   surface->fade_veil = 0.5f;
   surface->files_dragged_over = true;
   surface->files_dragged_alpha = 1.f;
   const auto r = paint ();
   const juce::Colour veil = juce::Colours::black.withAlpha (juce::uint8 (128));
   std::vector <juce::Colour> fills;
   for (const Recording_Graphics::Shape &s : r->shapes)
   {
      if (s.box == juce::Rectangle <float> (0, 0, 1200, 400))
         fills.push_back (s.colour);
   }
   // The order carries the meaning: first veil over the controls, the pack hint's white fill, then
   // the second veil over everything.
   ASSERT_EQ (fills.size (), 3u);
   EXPECT_EQ (fills [0], veil);
   EXPECT_EQ (fills [1], juce::Colours::white);
   EXPECT_EQ (fills [2], veil);
   // A veil above 1 covers fully.
   surface->fade_veil = 10.f;
   EXPECT_EQ (full_fills (*paint (), juce::Colours::black), 2);
}

TEST_F (Surface_Overlay, NothingWithoutSizeOrElementsOrWhileRelayouting)
{
   // Audio notice and full veil would both draw, so an empty recording shows that the missing
   // elements stop the painting before either of them.
   surface->audio_alive = false;
   surface->fade_veil = 1.f;
   EXPECT_TRUE (paint ()->shapes.empty ());
   add (FFX_TYPE_KNOB, "Gain");
   EXPECT_FALSE (paint ()->shapes.empty ());
   surface->relayout_pending = true;
   EXPECT_TRUE (paint ()->shapes.empty ());
   EXPECT_TRUE (paint ()->texts.empty ());
   surface->relayout_pending = false;
   // The clip passed to the recorder is still 1200 x 400, so it is the surface's own zero width
   // that must prevent drawing.
   surface->setSize (0, 400);
   EXPECT_TRUE (paint ()->shapes.empty ());
   EXPECT_TRUE (paint ()->texts.empty ());
}
