/*
 * Tests the function that turns a type and a parameter index into what the interface needs: a
 * display name, a knob rectangle, kind, unit, default and the On and Dry/Wet flags. The name joins
 * the parameter name, a separator and the type name, and the last two go through JUCE's current
 * translation table. That table is global to the process, so tests that install one must remove it
 * again before the next test reads a name.
 */
#include "fxslot/FX_Param_Binding.h"
#include "fxslot/FX_Type_Catalogue.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{

// The description starts zeroed, and a refusal is a non-fatal failure here, so the caller's checks
// still run on defined values.
FX_Param_Description describe (int type, int index)
{
   FX_Param_Description d {};
   EXPECT_TRUE (FX_Describe_Param (type, index, d)) << type << "/" << index;
   return d;
}

// Installs a translation table for one test and removes it afterwards.
class Scoped_Translation
{
public:
   explicit Scoped_Translation (const juce::String &file_text)
   {
      // JUCE takes ownership of the new table, so nothing here deletes it; setting null in the
      // destructor drops it.
      juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (file_text, false));
   }
   ~Scoped_Translation ()
   {
      juce::LocalisedStrings::setCurrentMappings (nullptr);
   }
};

} // namespace

TEST (FX_Param_Binding, knob_rectangles_follow_the_one_and_two_row_rules)
{
   struct Case
   {
      int type;
      int index;
      float x, y, w, h;
   };
   // In one row x is a start plus position times width. "Time" sits at position 2: 0.0776 + 2 *
   // 0.078 = 0.2336, and "Dry/Wet" at position 10 gives 0.8576. In two rows the column is index /
   // 2 + 1, with even indices on top and odd ones below: index 15 falls in column 8, bottom.
   const Case cases[] = {
      {  0,  0, 0.2336f,  0.075f, 0.078f,      0.85f },  // "Time"
      {  0,  5, 0.0776f,  0.075f, 0.078f,      0.85f },  // "On" at position 0
      {  0,  2, 0.8576f,  0.075f, 0.078f,      0.85f },  // "Dry/Wet" at position c
      { 12,  0, 0.12994f, 0.0f,   0.04587156f, 0.5f },   // two rows, top
      { 12,  1, 0.12994f, 0.5f,   0.04587156f, 0.5f },   // same column, bottom
      { 12, 33, 0.09366f, 0.25f,  0.04587156f, 0.5f },   // small "On"
      { 12, 32, 0.87366f, 0.25f,  0.04587156f, 0.5f },   // small "Dry/Wet"
      { 30,  0, 0.2336f,  0.075f, 0.078f,      0.85f },  // a placeholder
      {  7,  8, 0.0776f + 0.078f, 0.075f, 0.078f, 0.85f },  // "Scale" at position 1
      {  7,  9, 0.0776f + 8 * 0.078f, 0.075f, 0.078f, 0.85f },  // "Flux" at position 8
      { 11,  8, 0.0776f + 0.078f, 0.075f, 0.078f, 0.85f },  // "Volume" at position 1
      {  9,  0, 0.1166f + 0.065f - 0.0325f, 0.075f, 0.065f, 0.85f },  // i + 1, c = 12
      { 12, 15, 0.38389678f, 0.5f,  0.04587156f, 0.5f },   // "7 SOLO": column 8, bottom
      { 64, 13, 0.77616422f, 0.5f,  0.04587156f, 0.5f },   // c = 16: column 7, bottom
      { 62,  3, 0.3266f,  0.075f, 0.06f,       0.85f },  // i + 1, c = 13
      { 62, 10, 0.8666f,  0.075f, 0.06f,       0.85f },  // "Dry/Wet" at position 13
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (std::to_string (c.type) + "/" + std::to_string (c.index));
      const FX_Param_Description d = describe (c.type, c.index);
      // The tolerance covers expected values written with only four or five decimals.
      EXPECT_NEAR (d.x, c.x, 5e-6);
      EXPECT_NEAR (d.y, c.y, 5e-6);
      EXPECT_NEAR (d.w, c.w, 5e-6);
      EXPECT_NEAR (d.h, c.h, 5e-6);
   }
}

TEST (FX_Param_Binding, describes_name_kind_unit_default_and_flags)
{
   const FX_Param_Description time = describe (0, 0);
   EXPECT_STREQ (time.name, "Time:Delay");
   EXPECT_TRUE (time.writes_kind);
   EXPECT_EQ (time.mode, 0);
   EXPECT_EQ (time.shows_as, 0);
   EXPECT_EQ (time.unit, 0);
   EXPECT_EQ (time.def, 0.1f);
   EXPECT_FALSE (time.is_on);
   EXPECT_FALSE (time.is_dry_wet);

   const FX_Param_Description on = describe (0, 5);
   EXPECT_STREQ (on.name, "On:Delay");
   EXPECT_TRUE (on.is_on);
   EXPECT_FALSE (on.is_dry_wet);
   const FX_Param_Description dw = describe (0, 2);
   EXPECT_TRUE (dw.is_dry_wet);
   EXPECT_FALSE (dw.is_on);

   // Indices 24 to 31 are the eight META parameters of type 12; index 23 just before them checks
   // the lower edge of that range.
   for (int index = 24; index <= 31; ++index)
   {
      const FX_Param_Description meta = describe (12, index);
      EXPECT_EQ (meta.mode, 6);
      EXPECT_EQ (meta.shows_as, 11);
   }
   EXPECT_EQ (describe (12, 23).mode, 0);

   const FX_Param_Description na = describe (30, 0);
   EXPECT_STREQ (na.name, "NA:--");
   // A placeholder reports that its kind is not to be written, so mode and unit are not checked
   // for it.
   EXPECT_FALSE (na.writes_kind);
   EXPECT_EQ (na.def, 0.0f);
   EXPECT_FALSE (na.is_on);
   EXPECT_FALSE (na.is_dry_wet);
}

TEST (FX_Param_Binding, refuses_an_index_or_type_outside_the_catalogue)
{
   FX_Param_Description d {};
   // A fixed byte pattern fills the whole struct, padding included, so the memcmp at the end shows
   // a write to any byte.
   std::memset (&d, 0x5a, sizeof (d));
   FX_Param_Description untouched;
   std::memcpy (&untouched, &d, sizeof (d));

   // Type 0 has six parameters, so index 6 is the first one past its end; placeholder type 30 has
   // just index 0.
   EXPECT_FALSE (FX_Describe_Param (0, 6, d));
   EXPECT_FALSE (FX_Describe_Param (0, -1, d));
   EXPECT_FALSE (FX_Describe_Param (88, 0, d));
   EXPECT_FALSE (FX_Describe_Param (-1, 0, d));
   EXPECT_FALSE (FX_Describe_Param (30, 1, d));
   EXPECT_EQ (std::memcmp (&d, &untouched, sizeof (d)), 0);
}

TEST (FX_Param_Binding, translated_type_name_is_cut_at_whole_characters)
{
   // Each "é" takes two bytes; "Time" and ":" take five, so 61 of them
   // fill 127 bytes and the 62nd no longer fits.
   juce::String long_name;
   for (int i = 0; i < 80; ++i)
   {
      long_name += juce::String::fromUTF8 ("\xc3\xa9");
   }
   Scoped_Translation translation ("language: test\n\"Delay\" = \"" + long_name + "\"\n");

   const FX_Param_Description d = describe (0, 0);
   EXPECT_EQ (std::strlen (d.name), 127u);
   EXPECT_EQ (std::strncmp (d.name, "Time:", 5), 0);
   // The length counts characters, not bytes: 66 characters against 127 bytes. The remaining byte
   // of the 128 holds the terminator.
   EXPECT_EQ (juce::String::fromUTF8 (d.name).length (), 5 + 61);
   EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (d.name, 128));
}

TEST (FX_Param_Binding, parameter_name_is_not_translated_but_the_separator_is)
{
   Scoped_Translation translation ("language: test\n\"Time\" = \"Zeit\"\n\":\" = \" - \"\n");
   // "Time" has an entry in the table but stays as it is, while ":" becomes " - ". "Delay" has no
   // entry, so it falls back to its own text.
   EXPECT_STREQ (describe (0, 0).name, "Time - Delay");
}
