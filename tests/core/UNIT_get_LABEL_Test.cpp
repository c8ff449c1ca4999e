/*
 * Pins the exact texts that UNIT_get_LABEL and its formatters append for a kind number and a
 * value. Two helpers build the strings to compare: one runs the function on an empty string, the
 * other reads a literal as UTF-8. The tests go from worked values to direct calls of single
 * formatters, note names, kinds that give no text, the limits of the lists, and a process locale
 * that writes a decimal comma. Most of them walk a table and name the failing row in the message.
 */
#include "core/UNIT_get_LABEL.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace
{

juce::String label (int kind, float value)
{
   // UNIT_get_LABEL adds to the string it is given, so a reused one would carry the former label
   // along.
   juce::String text;
   UNIT_get_LABEL (text, kind, value);
   return text;
}

juce::String utf8 (const char *text_0)
{
   // Some list entries hold accented letters; the bytes must be declared as UTF-8, because a plain
   // char pointer given to juce::String is meant for ASCII.
   return juce::String (juce::CharPointer_UTF8 (text_0));
}

} // namespace

TEST (UNIT_get_LABEL, WorkedValuesOfEveryFormat)
{
   struct Case
   {
      int kind;
      float value;
      const char *expected;
   };
   // The expected texts fit simple curves. Kind 0 is 8 s times the fourth power of the value: 0.5
   // gives 8 * 0.0625 = 0.5 s, and 0.1 gives 0.0008 s, shown as 0.800 ms. Kind 14 is 20 * log10
   // (value): 0.5 gives -6.02, 2e-5 about -94, while 1e-5, at -100 dB, already reads "-inf.". Kind
   // 43 is 1 + 99 * value after clamping, so -0.5 reads x1.0 and not a negative factor.
   const Case cases [] = {
      { 0, 0.0f, "0 ms" }, { 0, 0.1f, "0.800 ms" }, { 0, 0.5f, "500 ms" }, { 0, 1.0f, "8.00 s" },
      { 4, 0.5f, "500 ms" },
      { 1, 0.0f, "4 Bars" }, { 1, 0.5f, "4th" }, { 1, 1.0f, "16th" },
      // 0.125 Hz is an exact tie: the even digit wins.
      { 2, 1.0f, "1000.00 Hz" }, { 2, 0.0f, "0.12 Hz" },
      { 3, 0.0f, "C-2" }, { 3, 0.5f, "E3" }, { 3, 1.0f, "G8" },
      { 5, 1.0f, "Futur5" },
      { 7, 0.5f, "50.0 %" }, { 47, 0.25f, "25.0 %" }, { 8, 0.25f, "-50.0 %" },
      // A small negative value keeps its sign.
      { 9, 0.0f, "-50.0 %" }, { 9, 0.4999f, "-0.0 %" },
      { 10, 0.5f, "Center" }, { 10, 0.495f, "Center" }, { 10, 0.25f, "L50.0" }, { 10, 1.0f, "R100.0" },
      { 11, 0.49f, "Off" }, { 11, 0.5f, "On" },
      { 12, 0.5f, "=" }, { 12, 0.25f, "100.0-50.0" }, { 12, 0.0f, "100.0-0.0" },
      { 13, 1.0f, "12.00" }, { 45, 0.0f, "-24.00" }, { 46, 1.0f, "36.00" }, { 58, 0.0f, "-48.00 dB" },
      { 14, 1.0f, "0.0 dB" }, { 14, 0.5f, "-6.0 dB" }, { 14, 0.0f, "-inf." },
      { 14, 1e-5f, "-inf." }, { 14, 2e-5f, "-94.0 dB" },
      { 16, 0.0f, "1.0ms" }, { 16, 1.0f, "8000.0ms" },
      { 17, 0.0f, "Off" }, { 17, 0.5f, "WS 8" }, { 17, 1.0f, "WS 16" },
      { 18, 0.3f, "Unused" },
      { 19, 1.0f, "2900.0Hz" }, { 20, 0.0f, "25.0Hz" }, { 21, 1.0f, "5000.0ms" },
      { 22, 0.49f, "2 Formants" }, { 22, 0.5f, "3 Formants" },
      { 41, 0.25f, "75.0-25.0" }, { 41, 0.5f, "=" },
      { 42, 0.25f, "50.0-50.0" }, { 42, 0.5f, "=" },
      { 43, 0.0f, "Off" }, { 43, 0.5f, "x50.5" }, { 43, 1.0f, "x100.0" }, { 43, -0.5f, "x1.0" },
      { 44, 0.5f, "x5.5" }, { 44, 2.0f, "x10.0" },
      { 55, 0.0f, "x16" }, { 55, 0.7f, "x16" },
      { 59, 0.0f, "20.0Hz" }, { 59, 1.0f, "10000.0Hz" },
      { 60, 0.5f, "0.0 dB" }, { 60, 0.0f, "-6.0 dB" },
      { 61, 0.0f, "1" }, { 61, 0.5f, "9" }, { 62, 1.0f, "16" },
      { 63, 0.04f, "Off" }, { 63, 1.0f, "10" },
   };
   for (const Case &c : cases)
      EXPECT_EQ (label (c.kind, c.value), c.expected) << "kind " << c.kind << " at " << c.value;
}

TEST (UNIT_get_LABEL, DirectCalls)
{
   struct Case
   {
      void (*fn) (juce::String &, float);
      float value;
      const char *expected;
   };
   // In the time, Hz and dB rows the value is the quantity itself, not a control position: 1.5
   // means 1.5 s. The time rows sit around the change of format: 0.0049 s still shows three
   // decimals, 0.005 s shows none. A gain of 2 is 20 * log10 (2) = 6.02 dB.
   const Case cases [] = {
      { UNIT_getString_Time_Second_or_MS, 0.004f, "4.000 ms" },
      { UNIT_getString_Time_Second_or_MS, 0.25f, "250 ms" },
      { UNIT_getString_Time_Second_or_MS, 1.5f, "1.50 s" },
      { UNIT_getString_Time_Second_or_MS, 0.0049f, "4.900 ms" },
      { UNIT_getString_Time_Second_or_MS, 0.005f, "5 ms" },
      { UNIT_getString_Time_Second_or_MS, -0.25f, "-250 ms" },
      { UNIT_getString_Hz, 20000.0f, "20000.00 Hz" },
      { UNIT_getString_dB, 2.0f, "6.0 dB" },
      { UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE, 1.0f, "ENV" },
   };
   for (const Case &c : cases)
   {
      juce::String text;
      c.fn (text, c.value);
      EXPECT_EQ (text, c.expected) << c.value;
   }
}

TEST (UNIT_get_LABEL, NoteNames)
{
   // The octave is the note divided by 12, less 2: 60 gives 5 - 2, so C3. Below zero the division
   // must round down: -1 is octave -1 with remainder 11, hence B-3. 128 is 10 * 12 + 8, hence G#8.
   const std::pair <int, const char *> cases [] = {
      { 0, "C-2" }, { 12, "C-1" }, { 23, "B-1" }, { 24, "C0" }, { 60, "C3" },
      { 61, "C#3" }, { 69, "A3" }, { 127, "G8" },
      // No caller passes these, but they must not read outside the names.
      { -1, "B-3" }, { 128, "G#8" },
   };
   for (const auto &c : cases)
   {
      juce::String text;
      UNIT_note_to_string (text, c.first);
      EXPECT_EQ (text, c.second) << c.first;
   }
}

TEST (UNIT_get_LABEL, KindsWithoutTextAppendNothing)
{
   std::vector <int> kinds { 49, 51, 64, 1000, -1, std::numeric_limits <int>::min () };
   for (int kind = 26; kind <= 40; ++kind)
      kinds.push_back (kind);
   for (int kind : kinds)
   {
      // Starting from a word tells "nothing appended" apart from "string cleared", which an empty
      // start could not.
      juce::String text ("keep");
      UNIT_get_LABEL (text, kind, 0.5f);
      EXPECT_EQ (text, "keep") << kind;
   }
}

TEST (UNIT_get_LABEL, TextIsAppendedNeverReplaced)
{
   juce::String text;
   UNIT_get_LABEL (text, 11, 0.0f);
   UNIT_get_LABEL (text, 11, 1.0f);
   EXPECT_EQ (text, "OffOn");

   text = "Rate: ";
   UNIT_getString_Pan (text, 0.0f);
   EXPECT_EQ (text, "Rate: L100.0");
}

// Each list: its ends, and one interior point half-way between two entries,
// which goes to the upper one while a value a little below stays.
TEST (UNIT_get_LABEL, ListsClampAtTheirEndsAndRoundHalvesUp)
{
   struct Case
   {
      int kind;
      // Entries in the list, both ends included, so a value of 1.0 stands for index count - 1.
      int count;
      int lower;
      const char *first;
      const char *last;
      const char *at_lower;
      const char *at_upper;
   };
   const Case cases [] = {
      { 1, 25, 1, "4 Bars", "16th", "3 Bars", "2.5 Bars" },
      { 3, 128, 63, "C-2", "G8", "D#3", "E3" },
      { 5, 10, 4, "---", "Futur5", "Note", "Futur1" },
      { 6, 48, 23, "Thru", "Futur30", "PLAYSTOP", "Div16" },
      { 15, 39, 9, "Sine 1", "Pulse 4", "FM 4", "FM 5" },
      { 17, 17, 0, "Off", "WS 16", "Off", "WS 1" },
      { 23, 10, 4, "i", "o", "u", "eu" },
      { 24, 3, 0, "Call", "G&A", "Call", "GD" },
      { 25, 11, 2, "LP4", "ENV", "BP4", "BP2" },
      { 48, 9, 0, "BEND OFF", "BEND 8", "BEND OFF", "BEND 1" },
      { 50, 38, 18, "Off", "Chromat", "Blues", "Enigma" },
      { 52, 2, 0, "OFF", "ON", "OFF", "ON" },
      { 53, 7, 1, "OFF", "OSC-12", "RING", "RING-12" },
      { 54, 34, 16, "OFF", "Amateru", "Wadiru", "Iztok" },
      { 56, 30, 0, "Phobetor", "Teber", "Phobetor", "Arber" },
      { 57, 14, 6, "Off", "Points", "12", "16" },
      { 61, 16, 7, "1", "16", "8", "9" },
      { 63, 11, 2, "Off", "10", "2", "3" },
   };
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.kind);
      // Values far outside the range must be clamped before they become an index: 1e30 does not
      // fit an int.
      for (float v : { -1e30f, -0.5f, 0.0f })
         EXPECT_EQ (label (c.kind, v), utf8 (c.first)) << v;
      for (float v : { 1.0f, 1.5f, 1e30f })
         EXPECT_EQ (label (c.kind, v), utf8 (c.last)) << v;
      // NaN compares false with everything, so it can slip through a clamp; the first entry is
      // expected for it.
      EXPECT_EQ (label (c.kind, nan), utf8 (c.first));

      // For kind 1, with 25 entries and lower = 1, half is 1.5 / 24 = 0.0625, which must round up
      // to index 2. Taking off 1e-4 gives 1.4976 on the index scale, which stays at 1. The step is
      // small against an entry yet well above float rounding.
      const float half = (float (c.lower) + 0.5f) / float (c.count - 1);
      EXPECT_EQ (label (c.kind, half), utf8 (c.at_upper)) << half;
      EXPECT_EQ (label (c.kind, half - 1e-4f), utf8 (c.at_lower)) << half;
   }
   // Accented vowels are UTF-8 text.
   EXPECT_EQ (label (23, 1.0f / 9.0f), utf8 ("\xC3\xA9"));
   // The list has ten entries, so dividing by 9 lands on whole indexes, here index 6.
   EXPECT_EQ (label (23, 6.0f / 9.0f), utf8 ("\xC5\x93"));
}

TEST (UNIT_get_LABEL, RateLabelKindsFollowTheSyncKind)
{
   const char *const expected [] = {
      "50.0 %", "500 ms", "4th", "62.62 Hz", "E3", "50.0 %", "50.0 %", "50.0 %", "50.0 %", "50.0 %"
   };
   // The loop below indexes both arrays by the same number, so a difference in length has to stop
   // the test here.
   ASSERT_EQ (UNIT_RATE_LABEL_KINDS.size (), std::size (expected));
   for (size_t sync = 0; sync < UNIT_RATE_LABEL_KINDS.size (); ++sync)
      EXPECT_EQ (label (UNIT_RATE_LABEL_KINDS [sync], 0.5f), expected [sync]) << sync;
}

TEST (UNIT_get_LABEL, ACommaLocaleChangesNoText)
{
   // A named object, so that it lives until the end of the test and covers the checks below.
   velq_test::CommaLocale loc;
   if (! loc.is_active ())
      GTEST_SKIP () << loc.get_message ();

   // The framework's own conversion and the C library follow the process.
   ASSERT_EQ (juce::String (0.5f, 1), "0,5");
   char buf [16];
   std::snprintf (buf, sizeof (buf), "%.1f", 0.5);
   // Without this proof that the comma is in force, the checks below would pass even for code that
   // follows the locale.
   ASSERT_STREQ (buf, "0,5");

   EXPECT_EQ (label (0, 1.0f), "8.00 s");
   EXPECT_EQ (label (0, 0.1f), "0.800 ms");
   EXPECT_EQ (label (2, 1.0f), "1000.00 Hz");
   EXPECT_EQ (label (10, 0.25f), "L50.0");
   EXPECT_EQ (label (13, 1.0f), "12.00");
   EXPECT_EQ (label (42, 0.25f), "50.0-50.0");
   EXPECT_EQ (label (59, 1.0f), "10000.0Hz");
}
