/*
 * Checks how a generator's record gets its defaults, how it is read from XML with long or short
 * keys, and how preset elements are written and read back. Most cases build an element by hand or
 * from text, load it into a new SG and compare single fields or the whole record. In the short
 * form, fractional values are stored as whole numbers scaled by 100000, and -1 stands for the
 * default. Loading is not purely additive: a missing key puts its field back to a default, so what
 * the object held before matters. The preset cases also follow the shape list and the morph lists
 * derived from it.
 */
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{

// Compares the bytes of one member, so the same macro serves numbers, texts and whole arrays. It
// expects records named a and b, and a difference as small as the last bit of a float counts. The
// failing field's name is printed.
#define SAME_FIELD(f) EXPECT_EQ (std::memcmp (&a.f, &b.f, sizeof (a.f)), 0) << #f

// Goes field by field, because comparing whole records would also compare padding bytes, whose
// content is not defined. A field added to the record has to be added here by hand, or a
// difference in it goes unnoticed.
void expect_same_record (const SG_DATA &a, const SG_DATA &b)
{
   SAME_FIELD (ID_RK); SAME_FIELD (ID_LV); SAME_FIELD (ID_FX); SAME_FIELD (ID_SG);
   SAME_FIELD (SG_NAME); SAME_FIELD (SG_FINAL_LABEL); SAME_FIELD (SG_MODE);
   SAME_FIELD (SG_GUI_POS_CURRENT_IN); SAME_FIELD (SG_GUI_POS_CURRENT_OUT);
   SAME_FIELD (SG_GUI_POS_FOLLOW_OUT); SAME_FIELD (SG_GUI_POS_DEFAULT);
   SAME_FIELD (SG_VALUE_WRITTEN); SAME_FIELD (SG_SHAPE_CHANGED);
   SAME_FIELD (SG_IS_MASTER); SAME_FIELD (SG_IS_CONNECTED_TO_MASTER); SAME_FIELD (SG_LINK_CHECKED);
   SAME_FIELD (SG_VPG); SAME_FIELD (SG_HOST_PARAM_INDEX);
   SAME_FIELD (CONNECTED_TO_PARENT_SG); SAME_FIELD (CONNECTED_TO_PARENT_LV);
   SAME_FIELD (CONNECTED_TO_CHILD_GUI_FOLLOW_SG); SAME_FIELD (CONNECTED_TO_CHILD_GUI_FOLLOW_LV);
   SAME_FIELD (CONNECTED_TO_CHILD_FX_LABEL_LV); SAME_FIELD (CONNECTED_TO_CHILD_FX_LABEL_FX);
   SAME_FIELD (CONNECTED_TO_CHILD_FX_LABEL_SG);
   SAME_FIELD (SG_COLOR); SAME_FIELD (SG_COLOR_DEFAULT); SAME_FIELD (FFX_PARAM); SAME_FIELD (FFX_GROUP);
   SAME_FIELD (SG_EXCLUDE_FROM_PRESET);
   SAME_FIELD (SG_HISTORY_POS); SAME_FIELD (SG_HISTORY_VALUE); SAME_FIELD (SG_HISTORY_PULSE);
   SAME_FIELD (SG_HISTORY_INDEX); SAME_FIELD (SG_HISTORY_RECORDING); SAME_FIELD (SG_HISTORY_COUNTER);
   SAME_FIELD (SG_HISTORY_INTERVAL); SAME_FIELD (SG_HISTORY_PENDING);
   SAME_FIELD (SG_RECORD_REQUEST); SAME_FIELD (SG_LABEL_FLAG); SAME_FIELD (SG_ENGINE_FLAG_RESERVED); SAME_FIELD (SG_GENERATES_TAVO_TRIGS);
   SAME_FIELD (SG_GUI_X); SAME_FIELD (SG_GUI_Y); SAME_FIELD (SG_GUI_W); SAME_FIELD (SG_GUI_H);
   SAME_FIELD (SG_MASTER_GUI_X); SAME_FIELD (SG_MASTER_GUI_Y); SAME_FIELD (SG_MASTER_GUI_W); SAME_FIELD (SG_MASTER_GUI_H);
   SAME_FIELD (SG_MASTER_FINAL_LABEL_X); SAME_FIELD (SG_MASTER_FINAL_LABEL_Y);
   SAME_FIELD (SG_MASTER_FINAL_LABEL_HSIZE); SAME_FIELD (SG_MASTER_FINAL_LABEL_FONT);
   SAME_FIELD (SG_MASTER_FINAL_UNIT_X); SAME_FIELD (SG_MASTER_FINAL_UNIT_Y);
   SAME_FIELD (SG_MASTER_FINAL_UNIT_HSIZE); SAME_FIELD (SG_MASTER_FINAL_UNIT_FONT);
   SAME_FIELD (SG_EXTRA_GUI_X); SAME_FIELD (SG_EXTRA_GUI_Y); SAME_FIELD (SG_EXTRA_GUI_W); SAME_FIELD (SG_EXTRA_GUI_H);
   SAME_FIELD (SG_IS_ON_PARAM); SAME_FIELD (SG_IS_DRYWET_PARAM); SAME_FIELD (SG_EDITOR_COPY_REQUEST);
   SAME_FIELD (SG_SAMPLE_RATE); SAME_FIELD (SG_BLOCK_SIZE);
   SAME_FIELD (SG_SYNC); SAME_FIELD (SG_SYNC_PARENT); SAME_FIELD (SG_SYNC_BAR_IN_SECOND);
   SAME_FIELD (SG_PHASE); SAME_FIELD (SG_PHASE_RAW); SAME_FIELD (SG_PHASE_STEP);
   SAME_FIELD (SG_STICK_SECOND_LFO_TO_HOST); SAME_FIELD (SG_RESYNC); SAME_FIELD (SG_RETRIG_ARMED);
   SAME_FIELD (SG_GRID_XY_LINK); SAME_FIELD (SG_GRID_X); SAME_FIELD (SG_GRID_Y); SAME_FIELD (SG_GRID_SNAP);
   SAME_FIELD (SG_PENCIL_MODE); SAME_FIELD (SG_GUI_SHOWS_AS); SAME_FIELD (SG_GUI_SHOWS_IS); SAME_FIELD (SG_GUI_SHOWS_AS_FORCED);
   SAME_FIELD (SGC_GUI_CURRENT_IN); SAME_FIELD (SGC_GUI_CURRENT_OUT); SAME_FIELD (SGC_GUI_FOLLOW_OUT); SAME_FIELD (SGC_P);
   SAME_FIELD (SG_SHAPE_MORPH_MODE); SAME_FIELD (SG_UNIT);
   SAME_FIELD (METAFLOAT); SAME_FIELD (METAINT); SAME_FIELD (METABOOL);
}

#undef SAME_FIELD

std::unique_ptr <juce::XmlElement> parse (const char *text)
{
   // Gives a null pointer for text that is not well-formed XML, so a caller that dereferences the
   // result relies on its literal being correct.
   return juce::parseXML (juce::String::fromUTF8 (text));
}

std::unique_ptr <SG> read (const juce::XmlElement &e, bool short_keys)
{
   // Each read starts from a new generator, so a field that has no key shows the value set at
   // construction.
   std::unique_ptr <SG> g (new SG);
   g->load_XML_this (&e, short_keys);
   return g;
}

} // namespace

TEST (SG_DATA, InitGivesTheGeneratorDefaults)
{
   const SG g;
   const SG_DATA &d = *g.data;
   EXPECT_EQ (d.SG_MODE, SG_MODE_LFO);
   EXPECT_EQ (d.SG_GRID_X, 16);
   EXPECT_EQ (d.SG_GRID_Y, 16);
   // "In" .. "Mixer": the three arrays start equal.
   const float controls [SGC_COUNT] = { 0.f, 0.f, 0.f, 0.f, 0.f, 0.81f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.1f, 0.5f, 0.2f, 0.f, 0.f, 0.f, 0.5f };
   for (int i = 0; i < SGC_COUNT; ++i)
   {
      EXPECT_EQ (d.SGC_GUI_CURRENT_IN [i], controls [i]) << i;
      EXPECT_EQ (d.SGC_GUI_CURRENT_OUT [i], controls [i]) << i;
      EXPECT_EQ (d.SGC_GUI_FOLLOW_OUT [i], controls [i]) << i;
      // -1 is the empty value here, since 0 would be a valid index.
      EXPECT_EQ (d.SGC_P [i], -1) << i;
   }
   EXPECT_EQ (d.SG_VPG [TAVO_VPG_LOCK], -1);
   EXPECT_EQ (d.SG_MASTER_GUI_X, -1.f);
   // One cycle per second at 44100 samples per second, before any host settings are known.
   EXPECT_EQ (d.SG_PHASE_STEP, 1.0 / 44100.0);
   EXPECT_EQ (d.SG_HISTORY_INTERVAL, 64);
   EXPECT_EQ (d.METAINT [0], 0);
   EXPECT_TRUE (d.SG_STICK_SECOND_LFO_TO_HOST);
   EXPECT_FALSE (d.SG_SHAPE_CHANGED);
   EXPECT_EQ (d.SG_NAME [0], 0);
}

TEST (SG_DATA, EmptyElementGivesExactlyTheMissingValues)
{
   // The new generator's record, with the values a missing key gives where
   // they differ; fields without a key keep theirs.
   const SG fresh;
   SG_DATA expected = *fresh.data;
   // A new generator is an LFO, but a missing mode key reads as 0. The same split holds for the
   // controls below: 0.81 at index 5 in a new record, 0 after loading an empty element.
   expected.SG_MODE = 0;
   for (int i = 0; i < SGC_COUNT; ++i)
   {
      expected.SGC_GUI_CURRENT_IN [i]  = 0.f;
      expected.SGC_GUI_CURRENT_OUT [i] = 0.f;
      expected.SGC_GUI_FOLLOW_OUT [i]  = 0.f;
   }
   expected.METAINT [0] = -1;
   expected.METAINT [1] = -1;
   // Positions 52 and 53 are the two whose missing value is not 0. The default depends on
   // SG_GUI_SHOWS_AS, which is read earlier; kind 3 gets 0 instead.
   expected.FFX_PARAM [52] = 1.f;
   expected.FFX_PARAM [53] = 0.341f;

   // Every short key set first, so that a key the reader skips keeps a
   // value that is not its default.
   juce::XmlElement busy ("SG");
   for (const char *key : { "A", "B", "C", "D", "E", "F", "GI", "GJ", "GJM", "GJN", "GA", "GB", "GC", "GD", "GE",
                            "GF", "GG", "GH", "K", "L", "LS", "MA", "MB", "MC", "MD", "NA", "NB", "NC", "ND", "NE",
                            "NF", "NG", "NH", "NI", "NJ", "NK", "NL", "O", "PA", "PB", "PC", "PD", "PE", "PF", "PG",
                            "PH", "PJ", "PK", "PL", "PM", "PN", "PO", "PP", "PV", "PY0" })
      busy.setAttribute (key, "1");
   // These two keys get 3 instead of 1. For PU, 1 is already what a missing key gives, so a reader
   // that skipped it would not be noticed.
   busy.setAttribute ("PI", "3");
   busy.setAttribute ("PU", "3");
   const struct { const char *base; int count; } arrays [] = {
      { "H", SG_DATA::NBR_COLORS }, { "I", SG_DATA::NBR_FFX_PARAM }, { "J", SG_DATA::NBR_FFX_GROUP },
      { "PQ", SGC_COUNT }, { "PR", SGC_COUNT }, { "PS", SGC_COUNT }, { "PT", SGC_COUNT }, { "PW", 2 }, { "PX", 2 },
   };
   // Array fields have one key per entry, made of the base and the index: H0, H1 and so on up to
   // the count.
   for (const auto &a : arrays)
   {
      for (int i = 0; i < a.count; ++i)
         busy.setAttribute (a.base + juce::String (i), "1");
   }

   const juce::XmlElement empty ("SG");
   for (bool short_keys : { false, true })
   {
      SG g;
      g.load_XML_this (&busy, true);
      // Confirms that the filled element really was taken over. If it were not, the comparison
      // below would only look at a new record.
      ASSERT_EQ (g.data->ID_RK, 1);
      // Loads the empty element over the filled record. Every keyed field must return to its
      // default in both key forms, not just stay at what it was.
      g.load_XML_this (&empty, short_keys);
      expect_same_record (*g.data, expected);
      // No shape list: the shapes stay.
      EXPECT_EQ (g.SG_LFO_SHAPE.size (), 1u);
   }
}

TEST (SG_DATA, LongAndShortFormsReadAlike)
{
   struct Field
   {
      const char *long_key;
      const char *short_key;
      const char *long_value;
      const char *short_value;
   };
   // Fractions differ by the factor 100000 between the forms, so 0.12345 becomes 12345. Integers,
   // texts, colours and the bar length are the same in both. Flags also accept words such as
   // "true" and "yes" in the long form.
   const Field fields [] = {
      { "ID_LV", "B", "-1", "-1" }, { "ID_FX", "C", "3", "3" }, { "ID_SG", "D", "7", "7" },
      { "SG_NAME", "E", "Cutoff :ANSNAP:", "Cutoff :ANSNAP:" }, { "SG_FINAL_LABEL", "F", "CUT", "CUT" },
      { "SG_VPG[TAVO_VPG_VST]", "GI", "4", "4" }, { "SG_VPG[TAVO_VPG_PRESET]", "GJ", "2", "2" },
      { "SG_VPG[TAVO_VPG_LOCK]", "GJN", "1", "1" }, { "CONNECTED_TO_PARENT_SG", "GA", "0", "0" },
      { "CONNECTED_TO_CHILD_FX_LABEL_SG", "GG", "9", "9" }, { "SG_COLOR_DEFAULT", "GH", "-16776961", "-16776961" },
      { "SG_IS_MASTER", "K", "true", "1" }, { "SG_GENERATES_TAVO_TRIGS", "LS", "yes", "1" },
      { "SG_GUI_X", "MA", "0.12345", "12345" }, { "SG_GUI_W", "MC", "0.25", "25000" },
      { "SG_MASTER_GUI_X", "NA", "0.5", "50000" }, { "SG_MASTER_FINAL_LABEL_HSIZE", "NG", "0.3", "30000" },
      { "SG_MODE", "O", "2", "2" }, { "SG_GUI_POS_CURRENT_IN", "PA", "0.75", "75000" },
      { "SG_GUI_POS_DEFAULT", "PD", "0.5", "50000" }, { "SG_SYNC", "PE", "2", "2" },
      { "SG_SYNC_BAR_IN_SECOND", "PG", "2.5", "2.5" }, { "SG_STICK_SECOND_LFO_TO_HOST", "PH", "0", "0" },
      { "SG_GRID_X", "PJ", "8", "8" }, { "SG_GUI_SHOWS_AS", "PN", "3", "3" },
      { "SG_COLOR_12", "H12", "4294901760", "4294901760" }, { "FFX_PARAM7", "I7", "0.875", "87500" },
      { "FFX_GROUP3", "J3", "1", "1" }, { "SGC_GUI_CURRENT_IN5", "PQ5", "0.81", "81000" },
      { "SGC_GUI_FOLLOW_OUT4", "PS4", "0.4", "40000" }, { "SGC_P17", "PT17", "2", "2" },
      { "SG_SHAPE_MORPH_MODE", "PU", "0", "0" }, { "SG_UNIT", "PV", "12", "12" },
      { "METAFLOAT1", "PW1", "0.1", "10000" }, { "METAINT0", "PX0", "5", "5" }, { "METABOOL0", "PY0", "1", "1" },
   };
   juce::XmlElement long_form ("SG");
   juce::XmlElement short_form ("SG");
   for (const Field &f : fields)
   {
      long_form.setAttribute (f.long_key, f.long_value);
      short_form.setAttribute (f.short_key, f.short_value);
   }
   const auto a_sg = read (long_form, false);
   const auto b_sg = read (short_form, true);
   const SG_DATA &a = *a_sg->data;
   const SG_DATA &b = *b_sg->data;
   // The comparison is bit by bit, so decoding 12345 must round to the same float as reading
   // 0.12345 as text. A scaling that is off by one last bit fails here.
   expect_same_record (a, b);

   EXPECT_STREQ (a.SG_NAME, "Cutoff :ANSNAP:");
   EXPECT_EQ (a.ID_LV, -1);
   EXPECT_EQ (a.SG_MODE, 2);
   EXPECT_TRUE (a.SG_IS_MASTER);
   EXPECT_EQ (a.SG_GUI_X, 0.12345f);
   EXPECT_EQ (a.SG_SYNC_BAR_IN_SECOND, 2.5);
   EXPECT_FALSE (a.SG_STICK_SECOND_LFO_TO_HOST);
   // Colours keep all 32 bits.
   EXPECT_EQ (uint32_t (a.SG_COLOR [12]), 0xFFFF0000u);
   // 4294901760 does not fit a signed 32-bit integer, so the stored colour is the negative number
   // with the same bits.
   EXPECT_LT (a.SG_COLOR [12], 0);
   // The unit text takes the label's size; kind 3 has no continuous defaults.
   EXPECT_EQ (a.SG_MASTER_FINAL_UNIT_HSIZE, 0.3f);
   EXPECT_EQ (a.FFX_PARAM [52], 0.f);
   // The key ended in 4, so this also ties the number in the key to the control index of Morph.
   EXPECT_EQ (a.SGC_GUI_FOLLOW_OUT [SGC_MORPH], 0.4f);
   // METAINT1 is not in the table, so it shows the value of a missing key next to METAINT0, which
   // was set.
   EXPECT_EQ (a.METAINT [1], -1);
}

TEST (SG_DATA, ColoursKeepAll32Bits)
{
   struct Case
   {
      const char *text;
      uint32_t bits;
   };
   // The same colour may be written signed or unsigned: -16776961 + 2^32 = 4278190335, which is
   // 0xFF0000FF. A limit at 2147483647 would turn the large unsigned values into one wrong colour.
   const Case cases [] = {
      { "4294901760", 0xFFFF0000u },       // opaque red: above 2^31
      { "4278190335", 0xFF0000FFu },
      { "-16776961", 0xFF0000FFu },
      { "4294967295.0", 0xFFFFFFFFu },
      { "2147483648", 0x80000000u },
      { "16711680", 0x00FF0000u },
   };
   for (const Case &c : cases)
   {
      for (const bool short_keys : { false, true })
      {
         juce::XmlElement e ("SG");
         // The single colour and one array entry are both set, since each has its own key and both
         // have to keep the top bit.
         e.setAttribute (short_keys ? "GH" : "SG_COLOR_DEFAULT", c.text);
         e.setAttribute (short_keys ? "H3" : "SG_COLOR_3", c.text);
         const auto g = read (e, short_keys);
         EXPECT_EQ (uint32_t (g->data->SG_COLOR_DEFAULT), c.bits) << c.text << " " << short_keys;
         EXPECT_EQ (uint32_t (g->data->SG_COLOR [3]), c.bits) << c.text << " " << short_keys;
      }
   }
}

TEST (SG_DATA, ValueDecoding)
{
   struct Case
   {
      const char *xml;
      bool short_keys;
      float in;
   };
   // In the short form -1 means "default" and not -0.00001, while -100000 still gives -1. Numbers
   // are read up to the first character that does not fit, so " +25000abc" is 0.25. Text that is
   // no finite number gives 0.
   const Case cases [] = {
      { "<SG PA=\"50000\"/>", true, 0.5f },
      { "<SG PA=\"-1\"/>", true, 0.f },
      { "<SG PA=\"-100000\"/>", true, -1.f },
      { "<SG PA=\" +25000abc\"/>", true, 0.25f },
      { "<SG SG_GUI_POS_CURRENT_IN=\"0.5\"/>", false, 0.5f },
      { "<SG SG_GUI_POS_CURRENT_IN=\"1e999\"/>", false, 0.f },
      { "<SG SG_GUI_POS_CURRENT_IN=\"nan\"/>", false, 0.f },
      { "<SG SG_GUI_POS_CURRENT_IN=\"-inf\"/>", false, 0.f },
      { "<SG SG_GUI_POS_CURRENT_IN=\"words\"/>", false, 0.f },
      // First attribute of a name wins.
      { "<SG PA=\"10000\" PA=\"90000\"/>", true, 0.1f },
   };
   for (const Case &c : cases)
   {
      const auto e = parse (c.xml);
      ASSERT_NE (e, nullptr) << c.xml;
      EXPECT_EQ (read (*e, c.short_keys)->data->SG_GUI_POS_CURRENT_IN, c.in) << c.xml;
   }

   // Long keys are not read in the short form, nor the other way round.
   EXPECT_EQ (read (*parse ("<SG SG_MODE=\"3\"/>"), true)->data->SG_MODE, 0);
   EXPECT_EQ (read (*parse ("<SG O=\"3\"/>"), false)->data->SG_MODE, 0);

   // Integers drop their fraction, so 2.9 becomes 2. Text without a number gives 0, and values
   // outside the 32-bit range stop at its nearest end instead of wrapping, unlike colours.
   const auto ints = parse ("<SG ID_FX=\"2.9\" ID_SG=\"abc\" ID_LV=\"99999999999\" ID_RK=\"-99999999999\" SG_GUI_SHOWS_AS=\"6\"/>");
   const auto g = read (*ints, false);
   EXPECT_EQ (g->data->ID_FX, 2);
   EXPECT_EQ (g->data->ID_SG, 0);
   EXPECT_EQ (g->data->ID_LV, 2147483647);
   // Written as a subtraction because 2147483648 is no int literal, so its negative cannot be
   // written directly either.
   EXPECT_EQ (g->data->ID_RK, -2147483647 - 1);
   EXPECT_EQ (g->data->FFX_PARAM [52], 1.f);

   // -1 stands for the default, also where it depends on fields read before.
   const auto minus_one = read (*parse ("<SG NG=\"30000\" NK=\"-1\" I52=\"-1\" I53=\"-1\" I51=\"-1\"/>"), true);
   EXPECT_EQ (minus_one->data->SG_MASTER_FINAL_UNIT_HSIZE, 0.3f);
   EXPECT_EQ (minus_one->data->FFX_PARAM [52], 1.f);
   EXPECT_EQ (minus_one->data->FFX_PARAM [53], 0.341f);
   EXPECT_EQ (minus_one->data->FFX_PARAM [51], 0.f);

   // A grid of no cell cannot be asked for.
   const auto grid = read (*parse ("<SG PJ=\"0\" PK=\"-7\"/>"), true);
   // Both 0 and -7 are raised to 1, so code that divides by the number of grid cells never meets a
   // zero.
   EXPECT_EQ (grid->data->SG_GRID_X, 1);
   EXPECT_EQ (grid->data->SG_GRID_Y, 1);

   // Texts are cut at 127 bytes without splitting a character.
   juce::String long_name;
   for (int i = 0; i < 100; ++i)
      long_name << juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"));
   juce::XmlElement named ("SG");
   named.setAttribute ("E", long_name);
   const auto n = read (named, true);
   // Each character takes two bytes. 63 of them fill 126 bytes, and byte 127 would be the first
   // half of the next one, so the cut falls one byte earlier.
   EXPECT_EQ (std::strlen (n->data->SG_NAME), 126u);
   EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (n->data->SG_NAME, 127));
}

TEST (SG_DATA, PresetElementRoundTrip)
{
   SG g;
   // The element's number is the preset slot plus one, so slot 4 is written as PR5.
   g.data->SG_VPG [TAVO_VPG_PRESET] = 4;
   g.data->SG_GUI_POS_CURRENT_IN = 0.333333f;
   g.data->SG_GUI_POS_FOLLOW_OUT = 0.7f;
   g.data->SG_GRID_X = 8;
   g.data->SG_SHAPE_MORPH_MODE = 2;
   g.SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store);
   // The morph lists are derived from the shape list and do not follow a push on their own, so
   // they are rebuilt after it. Two shapes give one pair to morph between.
   g.Update_Morph ();

   juce::XmlElement parent ("Preset_Data");
   g.fill_XML_this_PRESET (&parent);
   // The pointer belongs to the parent element, which has to stay alive as long as it is used.
   const juce::XmlElement *pr = parent.getFirstChildElement ();
   ASSERT_NE (pr, nullptr);
   EXPECT_EQ (pr->getTagName (), "PR5");
   // The order of the attributes is part of the check, not only their presence.
   const char *order [] = { "PA", "PC", "HS", "PI", "PJ", "PK", "PL", "PM", "PU" };
   ASSERT_EQ (pr->getNumAttributes (), 9);
   for (int i = 0; i < 9; ++i)
      EXPECT_EQ (pr->getAttributeName (i), order [i]);
   EXPECT_EQ (pr->getStringAttribute ("PA"), "33333");
   EXPECT_EQ (pr->getStringAttribute ("PC"), "70000");
   EXPECT_EQ (pr->getStringAttribute ("HS"), "1");
   const juce::XmlElement *shapes = pr->getChildByName ("all_shapes");
   ASSERT_NE (shapes, nullptr);
   // HS has two meanings: on the preset element it is a flag for shapes being present, on the list
   // it is their number.
   EXPECT_EQ (shapes->getIntAttribute ("HS"), 2);
   EXPECT_EQ (shapes->getNumChildElements (), 2);

   SG back;
   back.load_XML_this_PRESET (pr, true);
   // Five digits are kept, so 0.333333 comes back as 0.33333. A round trip is only exact for
   // values with at most five decimals.
   EXPECT_EQ (back.data->SG_GUI_POS_CURRENT_IN, 0.33333f);
   // PB is not among the written attributes, so the outgoing position does not travel with the
   // preset.
   EXPECT_EQ (back.data->SG_GUI_POS_CURRENT_OUT, 0.f);
   EXPECT_EQ (back.data->SG_GUI_POS_FOLLOW_OUT, 0.7f);
   EXPECT_EQ (back.data->SG_GRID_X, 8);
   EXPECT_EQ (back.data->SG_SHAPE_MORPH_MODE, 2);
   EXPECT_EQ (back.SG_LFO_SHAPE.size (), 2u);
   EXPECT_EQ (back.SG_LFO_MORPH_START.size (), 1u);
}

TEST (SG_DATA, PresetElementWithoutShapes)
{
   // "HS" 0 keeps grid, morph mode and shapes, but rebuilds the morph lists.
   SG g;
   g.data->SG_GRID_X = 5;
   g.data->SG_SHAPE_MORPH_MODE = 0;
   g.SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store);
   // PJ is present but must be ignored because HS is 0. The parsed element is a temporary that
   // lives until the end of this statement, so nothing may keep a pointer into it.
   g.load_XML_this_PRESET (parse ("<PR1 PA=\"20000\" HS=\"0\" PJ=\"9\"/>").get (), true);
   EXPECT_EQ (g.data->SG_GUI_POS_CURRENT_IN, 0.2f);
   EXPECT_EQ (g.data->SG_GRID_X, 5);
   EXPECT_EQ (g.data->SG_SHAPE_MORPH_MODE, 0);
   EXPECT_EQ (g.SG_LFO_SHAPE.size (), 2u);
   // No morph update was called after the push above, so this single entry can only come from the
   // load itself.
   EXPECT_EQ (g.SG_LFO_MORPH_START.size (), 1u);

   // Without "HS" the element counts as carrying shapes.
   g.load_XML_this_PRESET (parse ("<PR1/>").get (), true);
   EXPECT_EQ (g.data->SG_GRID_X, 16);
   EXPECT_EQ (g.data->SG_SHAPE_MORPH_MODE, 1);
   EXPECT_EQ (g.SG_LFO_SHAPE.size (), 2u);
}

TEST (SG_DATA, MetaValuesInPresets)
{
   SG g;
   g.data->SG_MODE = SG_MODE_META;
   // Only entries that differ from their missing value are written. METAFLOAT 0 is still 0 and
   // METAINT 1 is -1, so PW0 and PX1 do not appear.
   g.data->METAFLOAT [1] = 0.25f;
   g.data->METAINT [0] = 3;
   g.data->METAINT [1] = -1;
   g.data->METABOOL = true;
   juce::XmlElement parent ("Preset_Data");
   g.fill_XML_this_PRESET (&parent);
   const juce::XmlElement *pr = parent.getFirstChildElement ();
   ASSERT_NE (pr, nullptr);
   EXPECT_EQ (pr->getTagName (), "PR0");
   EXPECT_EQ (pr->getStringAttribute ("HS"), "0");
   EXPECT_FALSE (pr->hasAttribute ("PW0"));
   EXPECT_EQ (pr->getStringAttribute ("PW1"), "25000");
   EXPECT_EQ (pr->getStringAttribute ("PX0"), "3");
   EXPECT_FALSE (pr->hasAttribute ("PX1"));
   EXPECT_EQ (pr->getStringAttribute ("PY0"), "1");
   EXPECT_EQ (pr->getNumChildElements (), 0);

   SG back;
   back.data->SG_MODE = SG_MODE_META;
   // Set to a value that the element does not carry, to show that a left-out key resets the entry
   // to 0 and does not leave the old 0.9 in place.
   back.data->METAFLOAT [0] = 0.9f;
   back.load_XML_this_PRESET (pr, true);
   EXPECT_EQ (back.data->METAFLOAT [0], 0.f);
   EXPECT_EQ (back.data->METAFLOAT [1], 0.25f);
   EXPECT_EQ (back.data->METAINT [0], 3);
   EXPECT_EQ (back.data->METAINT [1], -1);
   EXPECT_TRUE (back.data->METABOOL);

   // Other modes leave the META values alone.
   SG lfo;
   // The element carries PX0 = 3, but the receiving generator's mode decides whether it is read,
   // and an LFO keeps its 0.
   lfo.load_XML_this_PRESET (pr, true);
   EXPECT_EQ (lfo.data->METAINT [0], 0);
}

TEST (SG_DATA, PresetElementNumberedAndShapedByTheMasterCopy)
{
   // The live generator gives the values; the master copy its preset slot
   // and, by its mode, whether shapes travel.
   struct Case
   {
      int live_mode;
      int master_mode;
      int slot;
      const char *tag;
      const char *hs;
      int children;
   };
   // The first two cases give the live generator and the master copy opposite modes, so it is
   // clear that the master's mode decides. In the last one, slot 2147483647 plus one no longer
   // fits an int, so the number must be formed in a wider type.
   const Case cases [] =
   {
      { SG_MODE_FLW, SG_MODE_LFO, 6, "PR7", "1", 1 },
      { SG_MODE_LFO, SG_MODE_FLW, 0, "PR1", "0", 0 },
      { SG_MODE_LFO, SG_MODE_LFO, 2147483647, "PR2147483648", "1", 1 },
   };
   for (const Case &c : cases)
   {
      SG live;
      live.data->SG_MODE = c.live_mode;
      // Slot 40 would give PR41. It is there only to be noticed if the number were taken from the
      // live generator.
      live.data->SG_VPG [TAVO_VPG_PRESET] = 40;
      live.data->SG_GUI_POS_CURRENT_IN = 0.25f;
      live.data->SG_GRID_X = 12;
      // The master starts as a copy of the live generator, and then the fields under test are set
      // apart. Changing it must not reach the live record, whose 0.25 is checked below.
      SG master (&live);
      master.data->SG_MODE = c.master_mode;
      master.data->SG_VPG [TAVO_VPG_PRESET] = c.slot;
      master.data->SG_GUI_POS_CURRENT_IN = 0.75f;
      master.data->SG_GRID_X = 3;

      juce::XmlElement parent ("Preset_Data");
      live.fill_XML_this_PRESET (&parent, &master);
      const juce::XmlElement *pr = parent.getFirstChildElement ();
      ASSERT_NE (pr, nullptr);
      EXPECT_EQ (pr->getTagName (), c.tag);
      EXPECT_EQ (pr->getStringAttribute ("HS"), c.hs);
      EXPECT_EQ (pr->getStringAttribute ("PA"), "25000");
      EXPECT_EQ (pr->getNumChildElements (), c.children);
      // An absent attribute reads as an empty text, so without shapes the grid must not be
      // written. With shapes it is the live value 12, not the master's 3.
      EXPECT_EQ (pr->getStringAttribute ("PJ"), c.children > 0 ? "12" : "");
   }
}

TEST (SG_DATA, PresetKeepsTheFirstTenShapes)
{
   std::string xml = "<PR1 HS=\"1\"><all_shapes HS=\"12\">";
   // Every shape gets one segment whose value tells its position: shape i carries i * 1000, which
   // decodes to i / 100.
   for (int i = 0; i < 12; ++i)
      xml += "<SH" + std::to_string (i) + " nos=\"1\"><S0 b=\"" + std::to_string (i * 1000) + "\"/></SH" + std::to_string (i) + ">";
   xml += "</all_shapes></PR1>";
   SG g;
   g.load_XML_this_PRESET (parse (xml.c_str ()).get (), true);
   // Stops the test if there are fewer shapes, since index 9 is used next. The list announces 12,
   // and both the announced count and the elements go beyond the limit of 10.
   ASSERT_EQ (g.SG_LFO_SHAPE.size (), size_t (SG::MAX_SHAPES));
   // 9000 / 100000 = 0.09, so the tenth loaded shape is at index 9. If the shape a new generator
   // starts with were kept in front, this would be 0.08.
   EXPECT_FLOAT_EQ (g.SG_LFO_SHAPE [9]->segments [0]->Y1, 0.09f);
   // Ten shapes have nine neighbouring pairs. The morph list must be built from the shortened
   // list, not from the announced 12.
   EXPECT_EQ (g.SG_LFO_MORPH_START.size (), 9u);
}
