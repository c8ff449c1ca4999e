/*
 * Checks the text a slot writes for a parameter's normalised position: which parameters get a
 * label, how value and unit are joined and cut to the buffer, and how list positions are clamped.
 * Each test builds a slot, mostly through Module_Slot, and asks through label_of, which reports
 * the returned flag, the text and whether the buffer was written. A refusal must leave all 128
 * bytes as they were.
 */
#include "Fake_Module.h"
#include "Module_Slot.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using velq_test::Module_Slot;

namespace
{

struct Label
{
   bool made;
   std::string text;
   bool buffer_untouched;
};

// Asks for a label in a buffer filled with 'x'.
Label label_of (const Engine_FX &slot, int index, float norm)
{
   char text [128];
   std::memset (text, 'x', sizeof (text));
   const bool made = slot.get_QZ_String_from_Norm (index, norm, text);
   const bool untouched = std::all_of (text, text + sizeof (text), [] (char c) { return c == 'x'; });
   // The text is read only after success: a refused buffer holds nothing but 'x' and no
   // terminator, so building a string from it would run past its end.
   return Label { made, made ? std::string (text) : std::string (), untouched };
}

} // namespace

TEST (Engine_FX_Texts, only_forwarded_parameters_of_module_slots_get_a_label)
{
   {
      juce::XmlElement e ("FX");
      e.setAttribute ("ID_SG", 12);
      Engine_FX slot (&e, 44100.0, 0, false, velq_test::Chain_Stand_In::bezier ());
      const Label l = label_of (slot, 0, 0.5f);
      EXPECT_FALSE (l.made);
      EXPECT_TRUE (l.buffer_untouched);
   }
   for (int type = 60; type <= 87; ++type)
   {
      SCOPED_TRACE (type);
      Module_Slot m (type);
      const int F = velq_test::forwarded_count (type);
      // The description has 46 parameters: F alone decides (68: 3 and 4,
      // 75: 26 and 27 are "Dry/Wet" and "On").
      for (int index : { -1, F, F + 1 })
      {
         const Label l = label_of (m.slot (), index, 0.5f);
         EXPECT_FALSE (l.made) << index;
         EXPECT_TRUE (l.buffer_untouched) << index;
      }
      EXPECT_TRUE (label_of (m.slot (), F - 1, 0.5f).made);
   }
}

TEST (Engine_FX_Texts, the_label_is_the_value_text_followed_by_the_unit)
{
   Module_Slot m (61);
   EXPECT_EQ (label_of (m.slot (), 0, 0.5f).text, "-12.0dB");
   EXPECT_EQ (label_of (m.slot (), 3, 0.5f).text, "0.5");

   // 6 bytes of value text and 200 bytes of two-byte characters: 60 of
   // them fit before the 128th byte.
   std::string expected = "-100.0";
   for (int i = 0; i < 60; ++i)
   {
      expected += "\xC3\xA9";
   }
   const Label l = label_of (m.slot (), 2, 0.5f);
   // 6 + 60 * 2 = 126. A 61st character would make 128 and leave no room for the terminator, and
   // half a character must not be written.
   EXPECT_EQ (l.text.size (), 126u);
   EXPECT_EQ (l.text, expected);
}

TEST (Engine_FX_Texts, a_list_parameter_is_never_asked_for_an_entry_outside_its_list)
{
   Module_Slot m (61);
   struct Case
   {
      float norm;
      const char *text;
   };
   // Positions outside 0 to 1 land on the nearest end; NaN, which has none, gives the first entry.
   const Case cases[] = {
      { 0.0f, "First" }, { 0.5f, "Middle" }, { 1.0f, "Last" },
      { -0.5f, "First" }, { 1.5f, "Last" }, { std::nanf (""), "First" }, { -INFINITY, "First" },
   };
   for (const Case &c : cases)
   {
      EXPECT_EQ (label_of (m.slot (), 1, c.norm).text, c.text) << c.norm;
   }
}

TEST (Engine_FX_Texts, the_noise_module_labels_its_levels_in_decibels_whatever_the_slot_does)
{
   Module_Slot m (77, true);
   // The global level's default: normalised 0.5 shows -100 dB.
   const std::string before = label_of (m.slot (), 0, 0.5f).text;
   EXPECT_EQ (before, "-100.0dB");
   const std::string band = label_of (m.slot (), 8, 0.0f).text;
   EXPECT_NE (band.find ("dB"), std::string::npos);

   m.set_on (true);
   m.set_dry_wet (1.0f);
   std::vector <float> l = velq_test::make_noise (64, 1u);
   std::vector <float> r = velq_test::make_noise (64, 2u);
   m.process (l, r);
   m.set_on (false);
   for (int i = 0; i < 5; ++i)
   {
      m.process (l, r);
   }
   // The labels are read again after the slot has run switched on, then off, and been prepared at
   // another rate, so a text that depended on any of these would differ.
   m.chain ().prepare (96000.0, 0);
   EXPECT_EQ (label_of (m.slot (), 0, 0.5f).text, before);
   EXPECT_EQ (label_of (m.slot (), 8, 0.0f).text, band);
   EXPECT_FALSE (label_of (m.slot (), 9, 0.5f).made);
}
