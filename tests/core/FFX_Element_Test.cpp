/*
 * Checks the record that describes one on-screen element: its defaults, its copy constructor, and
 * the reading of its fixed-size text fields as strings. The copy test runs fill on a source,
 * copies it, and hands both to expect_equal_but_curve, so those two helpers must name the same
 * fields: one missing from either could be lost in a copy without a failure. The curve is left out
 * of the comparison because the source owns it and the copy starts without one. The text tests
 * write raw bytes into the fields and compare what text_of makes of them.
 */
#include "core/FFX_Element.h"

#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

// Every field away from its default, each value distinct.
void fill (FFX_Element &e)
{
   // Steps of a quarter are exact in a float, so the copies can be compared with plain equality.
   // The first value handed out is 1.25, then 1.5, and so on; two fields swapped in a copy would
   // therefore differ.
   float v = 1.f;
   auto next = [&v] { return v += 0.25f; };
   e.ID_LV = 3;
   e.ID_SG = 4;
   e.FFX_HOST_PARAM = 5;
   e.FFX_TYPE = FFX_TYPE_CURVE;
   e.FFX_X = next ();
   e.FFX_Y = next ();
   e.FFX_W = next ();
   e.FFX_H = next ();
   e.FFX_GRID_X = 6;
   e.FFX_GRID_Y = 7;
   e.FFX_SHAPE_COUNT = 8;
   e.FFX_LABEL_X = next ();
   e.FFX_LABEL_Y = next ();
   e.FFX_LABEL_HSIZE = next ();
   e.FFX_LABEL_FONT = next ();
   e.FFX_UNIT_X = next ();
   e.FFX_UNIT_Y = next ();
   e.FFX_UNIT_HSIZE = next ();
   e.FFX_UNIT_FONT = next ();
   e.FFX_RATIO = next ();
   for (auto &colour : e.FFX_COLOR)
      for (float &c : colour)
         c = next ();
   for (float &p : e.FFX_PARAM)
      p = next ();
   for (bool &g : e.FFX_GROUP)
      g = true;
   e.FFX_POS_CURRENT_IN = next ();
   e.FFX_POS_CURRENT_OUT = next ();
   e.FFX_POS_FOLLOW_OUT = next ();
   e.FFX_POS_DEFAULT = next ();
   e.FFX_UNIT = 9;
   e.FFX_VPG_LOCK = 10;
   // The literal must fit the field with its terminator, since strcpy checks no size.
   std::strcpy (e.FFX_NAME, "+Gain:dB::Turn to set the gain");
   std::strcpy (e.FFX_LABEL_TEXT, "-3.0 dB");
   std::strcpy (e.FFX_LABEL_HELD, "-2.5 dB");
   e.FFX_LABEL_FLASH = next ();
   for (int i = 0; i < 8; ++i)
   {
      e.FFX_RUN_A [i] = next ();
      e.FFX_RUN_B [i] = next ();
      e.FFX_RUN_C [i] = next ();
   }
   e.FFX_RUN_D = 5;
   e.FFX_ANIMATED = true;
   e.FFX_HOST_PLAYING = true;
   // Overwrites the pointer without freeing what was there, so fill needs a fresh record, whose
   // curve is still null.
   e.FFX_CURVE = new TAVO_SHAPE_Store ();
   e.FFX_CURVE->add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
}

// Compares field by field, so that a failure names the field that was lost. A field added to the
// record needs a line here and a non-default value in fill.
void expect_equal_but_curve (const FFX_Element &a, const FFX_Element &b)
{
   EXPECT_EQ (a.ID_LV, b.ID_LV);
   EXPECT_EQ (a.ID_SG, b.ID_SG);
   EXPECT_EQ (a.FFX_HOST_PARAM, b.FFX_HOST_PARAM);
   EXPECT_EQ (a.FFX_TYPE, b.FFX_TYPE);
   EXPECT_EQ (a.FFX_X, b.FFX_X);
   EXPECT_EQ (a.FFX_Y, b.FFX_Y);
   EXPECT_EQ (a.FFX_W, b.FFX_W);
   EXPECT_EQ (a.FFX_H, b.FFX_H);
   EXPECT_EQ (a.FFX_GRID_X, b.FFX_GRID_X);
   EXPECT_EQ (a.FFX_GRID_Y, b.FFX_GRID_Y);
   EXPECT_EQ (a.FFX_SHAPE_COUNT, b.FFX_SHAPE_COUNT);
   EXPECT_EQ (a.FFX_LABEL_X, b.FFX_LABEL_X);
   EXPECT_EQ (a.FFX_LABEL_Y, b.FFX_LABEL_Y);
   EXPECT_EQ (a.FFX_LABEL_HSIZE, b.FFX_LABEL_HSIZE);
   EXPECT_EQ (a.FFX_LABEL_FONT, b.FFX_LABEL_FONT);
   EXPECT_EQ (a.FFX_UNIT_X, b.FFX_UNIT_X);
   EXPECT_EQ (a.FFX_UNIT_Y, b.FFX_UNIT_Y);
   EXPECT_EQ (a.FFX_UNIT_HSIZE, b.FFX_UNIT_HSIZE);
   EXPECT_EQ (a.FFX_UNIT_FONT, b.FFX_UNIT_FONT);
   EXPECT_EQ (a.FFX_RATIO, b.FFX_RATIO);
   // Compares the bytes of the whole array at once; a failure tells that the array differs, not
   // which entry.
   EXPECT_EQ (0, std::memcmp (a.FFX_COLOR, b.FFX_COLOR, sizeof (a.FFX_COLOR)));
   EXPECT_EQ (0, std::memcmp (a.FFX_PARAM, b.FFX_PARAM, sizeof (a.FFX_PARAM)));
   EXPECT_EQ (0, std::memcmp (a.FFX_GROUP, b.FFX_GROUP, sizeof (a.FFX_GROUP)));
   EXPECT_EQ (float (a.FFX_POS_CURRENT_IN), float (b.FFX_POS_CURRENT_IN));
   EXPECT_EQ (float (a.FFX_POS_CURRENT_OUT), float (b.FFX_POS_CURRENT_OUT));
   EXPECT_EQ (float (a.FFX_POS_FOLLOW_OUT), float (b.FFX_POS_FOLLOW_OUT));
   EXPECT_EQ (float (a.FFX_POS_DEFAULT), float (b.FFX_POS_DEFAULT));
   EXPECT_EQ (a.FFX_UNIT, b.FFX_UNIT);
   EXPECT_EQ (a.FFX_VPG_LOCK, b.FFX_VPG_LOCK);
   // Takes in the bytes behind the terminator too, which is stricter than comparing the two
   // strings.
   EXPECT_EQ (0, std::memcmp (a.FFX_NAME, b.FFX_NAME, sizeof (a.FFX_NAME)));
   EXPECT_EQ (0, std::memcmp (a.FFX_LABEL_TEXT, b.FFX_LABEL_TEXT, sizeof (a.FFX_LABEL_TEXT)));
   EXPECT_EQ (0, std::memcmp (a.FFX_LABEL_HELD, b.FFX_LABEL_HELD, sizeof (a.FFX_LABEL_HELD)));
   EXPECT_EQ (float (a.FFX_LABEL_FLASH), float (b.FFX_LABEL_FLASH));
   EXPECT_EQ (0, std::memcmp (a.FFX_RUN_A, b.FFX_RUN_A, sizeof (a.FFX_RUN_A)));
   EXPECT_EQ (0, std::memcmp (a.FFX_RUN_B, b.FFX_RUN_B, sizeof (a.FFX_RUN_B)));
   EXPECT_EQ (0, std::memcmp (a.FFX_RUN_C, b.FFX_RUN_C, sizeof (a.FFX_RUN_C)));
   EXPECT_EQ (a.FFX_RUN_D, b.FFX_RUN_D);
   EXPECT_EQ (a.FFX_ANIMATED, b.FFX_ANIMATED);
   EXPECT_EQ (a.FFX_HOST_PLAYING, b.FFX_HOST_PLAYING);
}

} // namespace

TEST (FFX_Element, DefaultsAreThoseOfAFreshRecord)
{
   const FFX_Element e;
   EXPECT_EQ (e.ID_LV, -1);
   EXPECT_EQ (e.ID_SG, -1);
   EXPECT_EQ (e.FFX_HOST_PARAM, -1);
   EXPECT_EQ (e.FFX_TYPE, 0);
   EXPECT_EQ (e.FFX_W, 0.1f);
   EXPECT_EQ (e.FFX_H, 0.04f);
   EXPECT_EQ (e.FFX_GRID_X, 16);
   EXPECT_EQ (e.FFX_GRID_Y, 16);
   EXPECT_EQ (e.FFX_SHAPE_COUNT, 1);
   EXPECT_EQ (e.FFX_LABEL_X, 0.5f);
   EXPECT_EQ (e.FFX_LABEL_Y, 0.5f);
   EXPECT_EQ (e.FFX_RATIO, 1.f);
   EXPECT_EQ (e.FFX_VPG_LOCK, -1);
   EXPECT_EQ (float (e.FFX_POS_CURRENT_IN), 0.f);
   EXPECT_EQ (float (e.FFX_LABEL_FLASH), 0.f);
   EXPECT_EQ (e.FFX_NAME [0], '\0');
   EXPECT_EQ (e.FFX_CURVE, nullptr);
}

TEST (FFX_Element, CopyTakesEveryFieldButTheCurve)
{
   for (const bool flag : { false, true })
   {
      FFX_Element source;
      fill (source);
      const TAVO_SHAPE_Store *curve = source.FFX_CURVE;
      const size_t segments = curve->segments.size ();
      // Declared after the source, the copy is destroyed first in each pass, while the source
      // still holds its curve.
      const std::unique_ptr <FFX_Element> copy (new FFX_Element (source, flag));
      expect_equal_but_curve (*copy, source);
      EXPECT_EQ (copy->FFX_CURVE, nullptr);
      // The source keeps its curve; each record frees only its own.
      EXPECT_EQ (source.FFX_CURVE, curve);
      EXPECT_EQ (source.FFX_CURVE->segments.size (), segments);
   }
}

TEST (FFX_Element, UnterminatedNameIsReadWithinItsField)
{
   FFX_Element e;
   // Fills the field to its last byte, leaving no terminator: the reader has to stop at TEXT_SIZE
   // by itself, and the expected string has exactly that many letters.
   std::memset (e.FFX_NAME, 'A', sizeof (e.FFX_NAME));
   EXPECT_EQ (FFX_Element::text_of (e.FFX_NAME), juce::String::repeatedString ("A", FFX_Element::TEXT_SIZE));
}

// Value texts cut at 127 bytes, or filled elsewhere with a stray byte: the
// framework only ever gets whole, valid characters.
TEST (FFX_Element, TextsLoseCutCharacters)
{
   FFX_Element e;
   // 126 letters and the first byte of "é" (0xc3 0xa9): the cut character goes.
   std::memset (e.FFX_LABEL_TEXT, 'b', sizeof (e.FFX_LABEL_TEXT));
   // 0xc3 opens a two-byte character, but a terminator follows it. Bytes 0 to 125 are whole
   // letters, hence 126 in the result.
   e.FFX_LABEL_TEXT [126] = char (0xc3);
   e.FFX_LABEL_TEXT [127] = '\0';
   EXPECT_EQ (FFX_Element::text_of (e.FFX_LABEL_TEXT), juce::String::repeatedString ("b", 126));

   // 127 letters and a lead byte with no room left.
   e.FFX_LABEL_TEXT [126] = 'b';
   // This overwrites the terminator, so the field's end is the only limit. 0xe2 opens a three-byte
   // character whose other two bytes would lie outside the field; the letters at 0 to 126 remain.
   e.FFX_LABEL_TEXT [127] = char (0xe2);
   EXPECT_EQ (FFX_Element::text_of (e.FFX_LABEL_TEXT), juce::String::repeatedString ("b", 127));

   // 0xff occurs nowhere in valid UTF-8. The text ends before it, so the valid "-x" behind it is
   // dropped as well, while the complete two-byte character earlier on is kept.
   std::strcpy (e.FFX_LABEL_HELD, "d\xc3\xa9j\xff-x");
   EXPECT_EQ (FFX_Element::text_of (e.FFX_LABEL_HELD), juce::String::fromUTF8 ("d\xc3\xa9j"));
}
