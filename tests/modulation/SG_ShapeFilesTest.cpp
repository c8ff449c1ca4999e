/*
 * Exercises how a shape, a list of curve segments with a few settings, travels from a generator to
 * XML, into a wrapped binary file and back. The first tests work on XML in memory and fix the
 * number format, the defaults and the rules for lists; the later ones go through real files,
 * covering repeated saves, failed saves, damaged or oversized input and special files. A temporary
 * user folder has to exist before a shapes path is asked for, since the paths resolve below it.
 * Loaders return a raw pointer that the caller owns, or null for refused input, so the helpers
 * wrap it at once, and a shape pushed into a generator is released to it.
 */
#include "ShapeTestHelpers.h"

#include "modulation/SG.h"

#include "core/files/BinaryXml.h"
#include "core/files/VELQ_PATHS.h"

#include "support/FolderSnapshot.h"
#include "support/FullDisk.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <random>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using shape_test::Seg;
using shape_test::expect_seg;
using shape_test::seg_of;
using shape_test::table;

namespace
{

std::unique_ptr <juce::XmlElement> parse (const char *text)
{
   return juce::parseXML (juce::String::fromUTF8 (text));
}

// The XML tree is freed on return, so the shape must hold its own copy of everything it needs from
// it.
std::unique_ptr <TAVO_SHAPE_Store> read_shape (const char *xml)
{
   const auto e = parse (xml);
   return std::unique_ptr <TAVO_SHAPE_Store> (SG::load_XML_LFO_SHAPE (e.get ()));
}

void write_binary (const juce::String &path, const juce::XmlElement &xml)
{
   juce::MemoryBlock bytes;
   _copyXmlToBinary (xml, bytes);
   // A fatal assertion in a helper only leaves the helper. The calling test is marked as failed
   // but carries on.
   ASSERT_TRUE (juce::File (path).replaceWithData (bytes.getData (), bytes.getSize ()));
}

void write_binary (const juce::String &path, const char *xml)
{
   // The parse result is dereferenced unchecked, so the text must be well-formed. Malformed text
   // goes through write_raw_binary.
   write_binary (path, *parse (xml));
}

// The text wrapped as it stands, for forms the framework's writer never uses.
void write_raw_binary (const juce::String &path, const std::string &text)
{
   juce::MemoryBlock bytes;
   {
      // The stream may leave the block larger than what was written until it is destroyed, so the
      // inner scope has to end before the size of the block is used.
      juce::MemoryOutputStream out (bytes, false);
      // The layout is a 4-byte magic number, the length of the text, the text and a closing zero
      // byte that the length does not count. writeInt stores little-endian.
      out.writeInt (0x21324356);
      out.writeInt (int (text.size ()));
      out.write (text.data (), text.size ());
      out.writeByte (0);
   }
   ASSERT_TRUE (juce::File (path).replaceWithData (bytes.getData (), bytes.getSize ()));
}

std::unique_ptr <TAVO_SHAPE_Store> load (const juce::String &path)
{
   return std::unique_ptr <TAVO_SHAPE_Store> (SG::Load_Current_Shape_from_Path (path));
}

void expect_in_bounds (const TAVO_SHAPE_Store &shape)
{
   // The condition asks for v to be inside the range instead of rejecting values outside it, so a
   // NaN fails too.
   for (const TAVO_SHAPE_SEGMENT_Store *s : shape.segments)
   {
      for (float v : { s->X1, s->Y1, s->CX, s->CY, s->X2, s->Y2 })
         EXPECT_TRUE (v >= 0.f && v <= 1.f) << v;
   }
}

// Plays a loaded shape the way the engine does: as the only shape and mixed
// with the ramp, evaluated over the whole cycle.
void expect_plays_in_bounds (const TAVO_SHAPE_Store &shape)
{
   SG g;
   // The generator starts with the ramp at index 0 and takes ownership of this copy at index 1,
   // leaving the caller's shape untouched.
   g.SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store (&shape));
   g.Update_Morph ();
   // Position 0 plays the ramp alone, 1 plays the loaded shape alone and 0.3 blends them, so both
   // the plain and the mixed path are evaluated.
   for (float p : { 0.f, 0.3f, 1.f })
   {
      g.data->SGC_GUI_FOLLOW_OUT [SGC_MORPH] = p;
      bool rebuilt = false;
      TAVO_SHAPE_Store *m = g.Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
      // The 65 positions include both ends, 0 and 1, where a lookup is most likely to run off the
      // segment list.
      for (int k = 0; k <= 64; ++k)
      {
         const float v = m->get_value_at_X_Position (float (k) / 64.f, &table ());
         EXPECT_TRUE (v >= 0.f && v <= 1.f) << v;
      }
   }
}

// The number stored for a height or control; a control left out stands for
// 50000.
double stored_code (const juce::XmlElement &segment, const char *name)
{
   const bool control = name [0] == 'c' || name [0] == 'd';
   // Without this substitution a control left out would read as 0, the default of
   // getDoubleAttribute, and look like a changed value.
   return (control && ! segment.hasAttribute (name)) ? 50000.0 : segment.getDoubleAttribute (name);
}

} // namespace

// Horizontal positions are stored times 64 and keep their fraction; heights and controls are
// stored times 100000 and cut to whole numbers. A control of exactly 0.5 is left out, which is why
// c and d are missing from S0 while S1 carries c as 25000.
TEST (SG_ShapeXml, SegmentElementFormat)
{
   SG g;
   g.SG_LFO_SHAPE [0]->clear_segments ();
   g.SG_LFO_SHAPE [0]->add_segment (0.f, 0.3f, 0.5f, 0.5f, 1.f / 3.f, 0.7f);
   g.SG_LFO_SHAPE [0]->add_segment (1.f / 3.f, 0.123456f, 0.25f, 0.75f, 1.f, 1.f);
   g.SG_LFO_SHAPE [0]->ST = 0.25f;
   g.SG_LFO_SHAPE [0]->LI = true;

   juce::XmlElement parent ("all_shapes");
   g.fill_XML_LFO_SHAPE (&parent, 0, "SH0");
   // The generator has only one shape, so asking for index 1 must add no element.
   g.fill_XML_LFO_SHAPE (&parent, 1, "SH1");
   ASSERT_EQ (parent.getNumChildElements (), 1);
   const juce::XmlElement *e = parent.getChildElement (0);
   EXPECT_EQ (e->getTagName (), "SH0");
   EXPECT_EQ (e->getAttributeName (0), "nos");
   EXPECT_EQ (e->getIntAttribute ("nos"), 2);
   EXPECT_EQ (e->getDoubleAttribute ("ST"), 0.25);
   EXPECT_EQ (e->getDoubleAttribute ("SP"), 1.0);
   EXPECT_EQ (e->getDoubleAttribute ("LI"), 1.0);

   const juce::XmlElement *s0 = e->getChildByName ("S0");
   ASSERT_NE (s0, nullptr);
   EXPECT_EQ (s0->getDoubleAttribute ("a"), 0.0);
   EXPECT_EQ (s0->getDoubleAttribute ("b"), 30000.0);
   EXPECT_FALSE (s0->hasAttribute ("c"));
   EXPECT_FALSE (s0->hasAttribute ("d"));
   EXPECT_EQ (s0->getDoubleAttribute ("e"), double ((1.f / 3.f) * 64.f));
   EXPECT_EQ (s0->getDoubleAttribute ("f"), 70000.0);
   EXPECT_EQ (e->getChildByName ("S1")->getDoubleAttribute ("c"), 25000.0);

   const std::unique_ptr <TAVO_SHAPE_Store> back (SG::load_XML_LFO_SHAPE (e));
   ASSERT_NE (back, nullptr);
   ASSERT_EQ (back->segments.size (), 2u);
   // The zero tolerance demands that these values come back bit for bit, including 1/3, which has
   // no exact decimal form.
   expect_seg (seg_of (back->segments [0]), { 0.f, 0.3f, 0.5f, 0.5f, 1.f / 3.f, 0.7f }, 0.f);
   // 0.123456 is stored as 12345, so the last digit is lost and 0.12345 comes back.
   EXPECT_EQ (back->segments [1]->Y1, 0.12345f);
   EXPECT_EQ (back->ST, 0.25f);
   EXPECT_TRUE (back->LI);
}

// A missing attribute takes its default: a segment without any runs from (0, 0) to (1, 1) with its
// control at (0.5, 0.5). Without nos the segments present are taken. A nos larger than the number
// of segments present refuses the whole shape, while a nos of 0 gives a valid shape with no
// segments.
TEST (SG_ShapeXml, ReadingShapeElements)
{
   const auto bare = read_shape ("<Shape><S0/></Shape>");
   ASSERT_NE (bare, nullptr);
   ASSERT_EQ (bare->segments.size (), 1u);
   expect_seg (seg_of (bare->segments [0]), { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
   EXPECT_EQ (bare->SP, 1.f);

   // 16 / 64 gives 0.25, 10000 / 100000 gives 0.1 and 20000 / 100000 gives 0.2. The segment tag
   // also matches in lower case.
   const auto lower = read_shape ("<Shape><s0 a=\"16\" b=\"10000\" f=\"20000\"/></Shape>");
   ASSERT_NE (lower, nullptr);
   expect_seg (seg_of (lower->segments [0]), { 0.25f, 0.1f, 0.5f, 0.5f, 1.f, 0.2f });

   EXPECT_EQ (read_shape ("<Shape nos=\"3\"><S0/><S1/></Shape>"), nullptr);
   EXPECT_EQ (SG::load_XML_LFO_SHAPE (nullptr), nullptr);

   const auto none = read_shape ("<Shape nos=\"0\" SP=\"2\"/>");
   ASSERT_NE (none, nullptr);
   EXPECT_TRUE (none->segments.empty ());
   EXPECT_EQ (none->SP, 2.f);
}

TEST (SG_ShapeXml, ReadingShapeLists)
{
   SG g;
#define SHAPE(tag) "<" tag "><S0/></" tag ">"
   // SH1 is missing, so reading stops there and SH2 is not reached although HS announces three.
   // The parsed document dies at the end of this statement, so the generator cannot keep pointers
   // into it.
   g.load_XML_ALL_LFO_SHAPE (parse ("<all_shapes HS=\"3\">" SHAPE ("SH0") SHAPE ("SH2") "</all_shapes>").get ());
   EXPECT_EQ (g.SG_LFO_SHAPE.size (), 1u);

   // shape_size takes precedence over HS: 2 shapes are read although HS says 5 and five are
   // present.
   g.load_XML_ALL_LFO_SHAPE (parse ("<all_shapes shape_size=\"2\" HS=\"5\">" SHAPE ("SH0") SHAPE ("SH1") SHAPE ("SH2") SHAPE ("SH3") SHAPE ("SH4") "</all_shapes>").get ());
   EXPECT_EQ (g.SG_LFO_SHAPE.size (), 2u);

   // A negative shape_size is ignored and HS counts instead, giving 3.
   g.load_XML_ALL_LFO_SHAPE (parse ("<all_shapes shape_size=\"-1\" HS=\"3\">" SHAPE ("sh0") SHAPE ("SH1") SHAPE ("SH2") "</all_shapes>").get ());
   EXPECT_EQ (g.SG_LFO_SHAPE.size (), 3u);

   // A rejected shape ends the list: no entry is ever empty.
   g.load_XML_ALL_LFO_SHAPE (parse ("<all_shapes HS=\"3\">" SHAPE ("SH0") "<SH1 nos=\"2\"><S0/></SH1>" SHAPE ("SH2") "</all_shapes>").get ());
   EXPECT_EQ (g.SG_LFO_SHAPE.size (), 1u);

   // A null element leaves the current list alone instead of clearing it.
   g.load_XML_ALL_LFO_SHAPE (nullptr);
   EXPECT_EQ (g.SG_LFO_SHAPE.size (), 1u);

   // An empty list is legal. Updating the morph must cope with it, and the mix then falls back to
   // a shape of one segment that ends at 1.
   g.load_XML_ALL_LFO_SHAPE (parse ("<all_shapes HS=\"0\"/>").get ());
   g.Update_Morph ();
   EXPECT_TRUE (g.SG_LFO_SHAPE.empty ());
   const std::unique_ptr <TAVO_SHAPE_Store> m (g.get_Current_Morph_Mix ());
   ASSERT_EQ (m->segments.size (), 1u);
   EXPECT_EQ (m->segments [0]->Y2, 1.f);

   // The design element reads its shape list ignoring the tag's case.
   SG d;
   d.load_XML_this (parse ("<SG><ALL_SHAPES HS=\"2\">" SHAPE ("SH0") SHAPE ("SH1") "</ALL_SHAPES></SG>").get (), true);
#undef SHAPE
   EXPECT_EQ (d.SG_LFO_SHAPE.size (), 2u);
   EXPECT_EQ (d.SG_LFO_MORPH_START.size (), 1u);
}

// Every number on the format's grid is written back as the same number (the
// four places share one rule, so two of them sweep the grid here); a value
// between two grid points is truncated.
TEST (SG_ShapeXml, HeightsOnTheGridAreWrittenBackUnchanged)
{
   const char *const PLACES [] = { "b", "f" };
   const int LAST = 100000;
   // A chunk has to stay below the 4096 segments at which a loaded shape is cut, or the count
   // check below would fail.
   const int CHUNK = 250;
   // The last pass starts at 100000 and holds a single segment, because count is limited to LAST +
   // 1 - first.
   for (int first = 0; first <= LAST; first += CHUNK)
   {
      const int count = std::min (CHUNK, LAST + 1 - first);
      juce::XmlElement given ("SH0");
      given.setAttribute ("nos", count);
      for (int k = 0; k < count; ++k)
      {
         auto *s = given.createNewChildElement ("S" + juce::String (k));
         s->setAttribute ("b", first + k);
         // f runs downwards while b runs upwards, so each covers the whole grid and the two differ
         // within a segment except at 50000.
         s->setAttribute ("f", LAST - first - k);
      }
      SG g;
      g.clear_SG_LFO_SHAPE ();
      g.SG_LFO_SHAPE.push_back (SG::load_XML_LFO_SHAPE (&given));
      juce::XmlElement list ("all_shapes");
      g.fill_XML_LFO_SHAPE (&list, 0, "SH0");
      const juce::XmlElement *written = list.getChildElement (0);
      ASSERT_NE (written, nullptr);
      ASSERT_EQ (written->getNumChildElements (), count);
      // Both lists hold S0, S1, ... in order.
      const juce::XmlElement *w = written->getFirstChildElement ();
      // Stepping from sibling to sibling avoids an indexed lookup, which would walk the child list
      // from its start each time.
      for (const juce::XmlElement *in : given.getChildIterator ())
      {
         ASSERT_EQ (w->getTagName (), in->getTagName ());
         for (const char *place : PLACES)
            ASSERT_EQ (stored_code (*w, place), stored_code (*in, place)) << place << " of " << in->getTagName () << " from " << first;
         w = w->getNextElement ();
      }
   }

   // Neighbouring floats pin the cut to a single float step: the one just below 0.00475 must give
   // 474 and the one just above 475. Rounding to nearest would turn the float just below 1 into
   // 100000 instead of 99999.
   struct Between
   {
      float value;
      double code;
   };
   const Between between [] =
   {
      { 0.123456f, 12345 },
      { std::nextafter (0.00475f, 0.f), 474 },
      { std::nextafter (0.00475f, 1.f), 475 },
      { std::nextafter (1.f, 0.f), 99999 },
      { 1e-6f, 0 },
   };
   for (const Between &c : between)
   {
      SG g;
      g.SG_LFO_SHAPE [0]->segments [0]->Y1 = c.value;
      juce::XmlElement list ("all_shapes");
      g.fill_XML_LFO_SHAPE (&list, 0, "SH0");
      EXPECT_EQ (list.getChildElement (0)->getChildElement (0)->getDoubleAttribute ("b"), c.code) << c.value;
   }
}

// Shape files (and so the clipboard): heights read from a file are stored
// as the same numbers, save after save.
TEST (SG_ShapeFile, StoredHeightsStaySaveAfterSave)
{
   velq_test::TempUserFolder user;
   juce::String folder;
   _get_path_VELQ_SHAPES (folder);
   const juce::String path = folder + "Grid.xml";
   // None of these is 50000, so the controls c and d are written out too and their stored numbers
   // can be compared directly.
   const int CODES [] = { 0, 1, 475, 3126, 50393, 70001, 99999, 100000 };
   const int n = int (std::size (CODES));
   juce::XmlElement root ("OneShape");
   auto *shape = root.createNewChildElement ("Shape");
   shape->setAttribute ("nos", n);
   for (int k = 0; k < n; ++k)
   {
      auto *s = shape->createNewChildElement ("S" + juce::String (k));
      // Eight segments of width 8 fill the range 0 to 64 without a gap.
      s->setAttribute ("a", k * 8);
      for (const char *place : { "b", "c", "d", "f" })
         s->setAttribute (place, CODES [k]);
      s->setAttribute ("e", (k + 1) * 8);
   }
   write_binary (path, root);

   // Each pass loads what the previous one saved. A height that lost one unit per save would
   // already differ after the first pass, and one that settles late would show by the fourth.
   for (int save = 1; save <= 4; ++save)
   {
      SG g;
      g.clear_SG_LFO_SHAPE ();
      g.SG_LFO_SHAPE.push_back (load (path).release ());
      ASSERT_NE (g.SG_LFO_SHAPE [0], nullptr);
      ASSERT_TRUE (g.Save_Shape_to_Path (path, 0));
      juce::MemoryBlock bytes;
      ASSERT_TRUE (juce::File (path).loadFileAsData (bytes));
      const auto doc = _getXmlFromBinary (bytes.getData (), int (bytes.getSize ()));
      ASSERT_NE (doc, nullptr);
      const juce::XmlElement *written = doc->getChildElement (0);
      ASSERT_NE (written, nullptr);
      ASSERT_EQ (written->getIntAttribute ("nos"), n);
      for (int k = 0; k < n; ++k)
      {
         for (const char *place : { "b", "c", "d", "f" })
            EXPECT_EQ (stored_code (*written->getChildElement (k), place), CODES [k]) << "save " << save << ", " << place;
      }
   }
}

// A shape without segments is written as one, with its settings, so that
// a list keeps its count and a file reads back as that shape.
TEST (SG_ShapeFile, AShapeWithoutSegmentsIsWrittenAsOne)
{
   velq_test::TempUserFolder user;
   juce::String folder;
   _get_path_VELQ_SHAPES (folder);
   SG g;
   // A new generator comes with one shape of one segment, so the segments must be cleared to get
   // an empty shape.
   g.SG_LFO_SHAPE [0]->clear_segments ();
   g.SG_LFO_SHAPE [0]->SP = 2.f;
   g.SG_LFO_SHAPE [0]->LI = true;
   g.SG_LFO_SHAPE.push_back (shape_test::make_store ({ { 0.f, 0.25f, 0.5f, 0.5f, 1.f, 0.75f } }).release ());

   juce::XmlElement list ("all_shapes");
   // The writer fills in single shapes only; the count that the list reader relies on has to be
   // set here.
   list.setAttribute ("HS", 2);
   g.fill_XML_LFO_SHAPE (&list, 0, "SH0");
   g.fill_XML_LFO_SHAPE (&list, 1, "SH1");
   ASSERT_EQ (list.getNumChildElements (), 2);
   EXPECT_EQ (list.getChildElement (0)->getIntAttribute ("nos"), 0);
   EXPECT_EQ (list.getChildElement (0)->getNumChildElements (), 0);
   SG back;
   back.load_XML_ALL_LFO_SHAPE (&list);
   // Reading a list stops at the first missing entry, so leaving out the empty SH0 would have lost
   // SH1 as well.
   ASSERT_EQ (back.SG_LFO_SHAPE.size (), 2u);
   EXPECT_TRUE (back.SG_LFO_SHAPE [0]->segments.empty ());
   EXPECT_EQ (back.SG_LFO_SHAPE [0]->SP, 2.f);
   EXPECT_TRUE (back.SG_LFO_SHAPE [0]->LI);
   EXPECT_EQ (back.SG_LFO_SHAPE [1]->segments.size (), 1u);

   ASSERT_TRUE (g.Save_Shape_to_Path (folder + "Empty.xml", 0));
   const auto empty = load (folder + "Empty.xml");
   ASSERT_NE (empty, nullptr);
   EXPECT_TRUE (empty->segments.empty ());
   EXPECT_EQ (empty->SP, 2.f);
}

TEST (SG_ShapeFile, SaveAndLoadInTheShapesFolder)
{
   velq_test::TempUserFolder user;
   juce::String folder;
   // Asking for the path also creates the folder, so it can be written to straight away.
   _get_path_VELQ_SHAPES_LFO (folder);
   EXPECT_EQ (folder, juce::String (user.path ()) + "/Application Support/VELQ/Shapes/LFO/");
   ASSERT_TRUE (juce::File (folder).isDirectory ());

   SG g;
   auto *shape = new TAVO_SHAPE_Store;
   shape->clear_segments ();
   shape->add_segment (0.f, 0.123456f, 0.2f, 0.9f, 0.3f, 0.987654f);
   // This segment has no width: it starts and ends at 0.3 and makes a vertical jump, which must
   // survive the trip like the others.
   shape->add_segment (0.3f, 0.987654f, 0.5f, 0.5f, 0.3f, 0.1f);
   shape->add_segment (0.3f, 0.1f, 0.77f, 0.01f, 1.f, 0.5f);
   shape->SP = 4.f;
   // The generator owns the shape from here on. The raw pointer stays usable for the comparison
   // below as long as g lives and its list is unchanged.
   g.SG_LFO_SHAPE.push_back (shape);

   const juce::String path = folder + "Wobble.xml";
   g.Save_Shape_to_Path (path, 1);
   juce::MemoryBlock bytes;
   ASSERT_TRUE (juce::File (path).loadFileAsData (bytes));
   // These are the bytes of 0x21324356 in little-endian order, the start of the 8-byte header
   // before the text.
   const unsigned char magic [] = { 0x56, 0x43, 0x32, 0x21 };
   ASSERT_GT (bytes.getSize (), 8u);
   EXPECT_EQ (std::memcmp (bytes.getData (), magic, 4), 0);
   const auto doc = _getXmlFromBinary (bytes.getData (), int (bytes.getSize ()));
   ASSERT_NE (doc, nullptr);
   EXPECT_EQ (doc->getTagName (), "OneShape");
   EXPECT_EQ (doc->getChildElement (0)->getTagName (), "Shape");

   const auto back = load (path);
   ASSERT_NE (back, nullptr);
   ASSERT_EQ (back->segments.size (), 3u);
   for (size_t k = 0; k < 3; ++k)
   {
      const TAVO_SHAPE_SEGMENT_Store *a = shape->segments [k];
      const TAVO_SHAPE_SEGMENT_Store *b = back->segments [k];
      // Positions match exactly because scaling by 64 only changes the exponent of a float.
      // Heights are cut to steps of 1/100000, hence the tolerance below.
      EXPECT_EQ (b->X1, a->X1);
      EXPECT_EQ (b->X2, a->X2);
      EXPECT_NEAR (b->Y1, a->Y1, 1e-5f);
      EXPECT_NEAR (b->Y2, a->Y2, 1e-5f);
      EXPECT_NEAR (b->CX, a->CX, 1e-5f);
      EXPECT_NEAR (b->CY, a->CY, 1e-5f);
   }
   EXPECT_EQ (back->SP, 4.f);

   // An index the generator does not have leaves the file as it was.
   g.Save_Shape_to_Path (path, 3);
   juce::MemoryBlock after;
   ASSERT_TRUE (juce::File (path).loadFileAsData (after));
   EXPECT_EQ (after, bytes);

   // The root tag is matched without regard to case.
   write_binary (folder + "lower.xml", "<oneshape><Whatever nos=\"1\"><S0 b=\"50000\"/></Whatever></oneshape>");
   const auto lower = load (folder + "lower.xml");
   ASSERT_NE (lower, nullptr);
   EXPECT_EQ (lower->segments [0]->Y1, 0.5f);
}

TEST (SG_ShapeFile, AFailedSaveKeepsTheOldFile)
{
   velq_test::TempUserFolder user;
   juce::String folder;
   _get_path_VELQ_SHAPES_LFO (folder);
   const juce::String path = folder + "Kept.xml";

   SG g;
   EXPECT_TRUE (g.Save_Shape_to_Path (path, 0));
   juce::MemoryBlock old_bytes;
   ASSERT_TRUE (juce::File (path).loadFileAsData (old_bytes));

   // A shape too large for what the process may still write, as on a full
   // disk: the write fails.
   g.SG_LFO_SHAPE [0]->clear_segments ();
   // 200 segments make the file many times larger than the one-segment file saved before, well
   // past the limit set below.
   for (int k = 0; k < 200; ++k)
      g.SG_LFO_SHAPE [0]->add_segment (k / 200.f, 0.123f, 0.2f, 0.7f, (k + 1) / 200.f, 0.456f);
   rlimit saved {};
   ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
   // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
   // signal ignored, the write returns an error that the save can report.
   const auto old_handler = std::signal (SIGXFSZ, SIG_IGN);
   rlimit small = saved;
   // Only the soft limit is lowered, so the process may raise it again afterwards.
   small.rlim_cur = 2 * old_bytes.getSize ();
   ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
   const bool saved_while_full = g.Save_Shape_to_Path (path, 0);
   // The limit and the handler are restored before anything is checked, so that a failing check
   // cannot leave them in force for the output or for later tests.
   setrlimit (RLIMIT_FSIZE, &saved);
   std::signal (SIGXFSZ, old_handler);

   EXPECT_FALSE (saved_while_full);
   juce::MemoryBlock after;
   ASSERT_TRUE (juce::File (path).loadFileAsData (after));
   EXPECT_EQ (after, old_bytes);
   // Exactly one entry means that the failed save left no temporary file beside the old one.
   EXPECT_EQ (juce::File (folder).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
   // Nor does a shape the generator does not have.
   EXPECT_FALSE (g.Save_Shape_to_Path (path, 1));
   // A relative path is refused, as it would depend on the working directory of the process.
   EXPECT_FALSE (g.Save_Shape_to_Path ("relative.xml", 0));

   // Once the space is there the new shape replaces it.
   EXPECT_TRUE (g.Save_Shape_to_Path (path, 0));
   const auto back = load (path);
   ASSERT_NE (back, nullptr);
   EXPECT_EQ (back->segments.size (), 200u);
}

// Parameterised by the way the disk is made full, so the same test body runs once for each way
// listed below.
class SG_ShapeFile_Full_Disk : public ::testing::TestWithParam <velq_test::FullDisk::Way>
{
};

INSTANTIATE_TEST_SUITE_P (Ways, SG_ShapeFile_Full_Disk, velq_test::full_disk_ways (), velq_test::full_disk_way_name);

TEST_P (SG_ShapeFile_Full_Disk, KeepsTheOldFileAndSaysSo)
{
   velq_test::FullDisk disk (GetParam (), 16);
   // Setting up such a disk may need rights the test run does not have; the case is then skipped
   // and not failed.
   if (! disk.ready ())
      GTEST_SKIP () << "no right to mount a file system";
   const juce::String path = juce::String (disk.path ()) + "Clipboard.xml";
   SG g;
   ASSERT_TRUE (g.Save_Shape_to_Path (path, 0));
   // The first save must come before this, so that there is an old file to keep. The snapshot is
   // taken after filling so that the filler itself does not count as a change.
   disk.fill ();
   const auto before = velq_test::snapshot_folder (disk.path ());
   // The new shape must differ from the saved one, or an overwritten file could not be told from a
   // kept one.
   g.SG_LFO_SHAPE [0]->clear_segments ();
   g.SG_LFO_SHAPE [0]->add_segment (0.f, 0.9f, 0.5f, 0.5f, 1.f, 0.1f);
   const bool saved = g.Save_Shape_to_Path (path, 0);
   // Comparing the whole folder also catches leftover temporary files. It has to happen before
   // make_room changes the contents.
   const auto after = velq_test::snapshot_folder (disk.path ());
   disk.make_room ();
   EXPECT_FALSE (saved);
   EXPECT_EQ (after, before);
}

// The clipboard is an ordinary shape file, Clipboard.xml in the shapes folder, so a normal save
// acts as copy. Pasting with no such file returns null but still creates the folder.
TEST (SG_ShapeFile, Clipboard)
{
   velq_test::TempUserFolder user;
   const juce::File shapes (juce::String (user.path ()) + "/Application Support/VELQ/Shapes");
   EXPECT_FALSE (shapes.exists ());
   EXPECT_EQ (SG::Load_Current_Shape_from_Clipboard (), nullptr);
   EXPECT_TRUE (shapes.isDirectory ());

   SG g;
   g.SG_LFO_SHAPE [0]->segments [0]->Y1 = 0.25f;
   juce::String path;
   _get_path_VELQ_SHAPES (path);
   g.Save_Shape_to_Path (path + "Clipboard.xml", 0);
   const std::unique_ptr <TAVO_SHAPE_Store> pasted (SG::Load_Current_Shape_from_Clipboard ());
   ASSERT_NE (pasted, nullptr);
   EXPECT_EQ (pasted->segments [0]->Y1, 0.25f);
}

TEST (SG_ShapeFile, HostileFilesLoadSafelyOrAreRefused)
{
   velq_test::TempUserFolder user;
   juce::String folder;
   _get_path_VELQ_SHAPES (folder);

   // Coordinates out of range or not finite.
   write_binary (folder + "range.xml",
                 "<OneShape><Shape nos=\"2\" ST=\"1e999\" SP=\"nan\">"
                 "<S0 a=\"-5\" b=\"100001\" c=\"1e999\" d=\"-1e999\" e=\"64.00064\" f=\"nan\"/>"
                 "<S1 a=\"1e999\" b=\"-3\" c=\"250000\" d=\"abc\" e=\"1e308\" f=\"99999\"/>"
                 "</Shape></OneShape>");
   const auto range = load (folder + "range.xml");
   ASSERT_NE (range, nullptr);
   ASSERT_EQ (range->segments.size (), 2u);
   // Finite values out of range are clamped: b 100001 becomes 1. Infinite or NaN values take the
   // default of their attribute, so c and d give 0.5 and f gives 1.
   expect_seg (seg_of (range->segments [0]), { 0.f, 1.f, 0.5f, 0.5f, 1.f, 1.f });
   // 250000 is clamped to 1, whereas the text abc reads as the number 0 and so gives 0, not the
   // control default of 0.5.
   expect_seg (seg_of (range->segments [1]), { 0.f, 0.f, 1.f, 0.f, 1.f, 0.99999f });
   EXPECT_EQ (range->ST, 0.f);
   EXPECT_EQ (range->SP, 1.f);
   expect_plays_in_bounds (*range);

   // No segments: plays 0.5 where it stands alone, as the ramp in a mix.
   write_binary (folder + "empty.xml", "<OneShape><Shape nos=\"0\"/></OneShape>");
   const auto empty = load (folder + "empty.xml");
   ASSERT_NE (empty, nullptr);
   EXPECT_TRUE (empty->segments.empty ());
   expect_plays_in_bounds (*empty);

   // A huge count with two segments present is refused; a long shape is cut.
   write_binary (folder + "huge.xml", "<OneShape><Shape nos=\"99999999999\"><S0/><S1/></Shape></OneShape>");
   // The count does not fit an int and is far above the two segments present, so it must neither
   // be trusted for an allocation nor wrap to a small accepted number.
   EXPECT_EQ (load (folder + "huge.xml"), nullptr);
   juce::XmlElement root ("OneShape");
   auto *long_shape = root.createNewChildElement ("Shape");
   long_shape->setAttribute ("nos", 5000);
   for (int k = 0; k < 5000; ++k)
   {
      auto *s = long_shape->createNewChildElement ("S" + juce::String (k));
      s->setAttribute ("a", k * 64.0 / 5000.0);
      s->setAttribute ("e", (k + 1) * 64.0 / 5000.0);
   }
   write_binary (folder + "long.xml", root);
   const auto cut = load (folder + "long.xml");
   ASSERT_NE (cut, nullptr);
   // The segments kept end at 4096 / 5000, about 0.82, so the playback check also covers positions
   // to the right of the last segment.
   EXPECT_EQ (cut->segments.size (), 4096u);
   expect_plays_in_bounds (*cut);

   // Not the wrapper, a wrong root, nothing inside, a folder, no file.
   ASSERT_TRUE (juce::File (folder + "text.xml").replaceWithText ("<OneShape><Shape/></OneShape>"));
   EXPECT_EQ (load (folder + "text.xml"), nullptr);
   write_binary (folder + "root.xml", "<TwoShapes><Shape/></TwoShapes>");
   EXPECT_EQ (load (folder + "root.xml"), nullptr);
   write_binary (folder + "child.xml", "<OneShape/>");
   EXPECT_EQ (load (folder + "child.xml"), nullptr);
   EXPECT_EQ (load (folder + "LFO"), nullptr);
   EXPECT_EQ (load (folder + "missing.xml"), nullptr);
   EXPECT_EQ (load (""), nullptr);
   EXPECT_EQ (load ("relative/path.xml"), nullptr);

   // Deep nesting is refused before the parser descends into it.
   std::string deep = "<OneShape>";
   // The tags are never closed. A parser that recurses once per level would exhaust its stack
   // here, and so would write_binary, which has to parse its text first.
   for (int i = 0; i < 200000; ++i)
      deep += "<a>";
   write_raw_binary (folder + "deep.xml", deep);
   EXPECT_EQ (load (folder + "deep.xml"), nullptr);
   // An instruction followed by text would keep the parser looping for ever.
   write_raw_binary (folder + "loop.xml", "<OneShape><?x?>t<Shape/></OneShape>");
   EXPECT_EQ (load (folder + "loop.xml"), nullptr);

   // Every truncation and random damage of a good file.
   SG g;
   g.SG_LFO_SHAPE.push_back (shape_test::make_store ({ { 0.f, 0.2f, 0.1f, 0.9f, 0.5f, 1.f }, { 0.5f, 1.f, 0.5f, 0.5f, 1.f, 0.f } }).release ());
   g.Save_Shape_to_Path (folder + "good.xml", 1);
   juce::MemoryBlock good;
   ASSERT_TRUE (juce::File (folder + "good.xml").loadFileAsData (good));
   const auto *bytes = static_cast <const char *> (good.getData ());
   // Lengths go up in steps of 3. JUCE deletes the file when asked to write 0 bytes, so the first
   // round covers a missing file.
   for (size_t n = 0; n < good.getSize (); n += 3)
   {
      ASSERT_TRUE (juce::File (folder + "cut.xml").replaceWithData (bytes, n));
      // Null is a valid outcome here; only a shape that does load has to stay within bounds.
      if (const auto shape = load (folder + "cut.xml"))
         expect_plays_in_bounds (*shape);
   }
   // The fixed seed repeats the same damage on each run with the same standard library, so a
   // failure can be reproduced.
   std::mt19937 gen (7);
   for (int round = 0; round < 300; ++round)
   {
      std::vector <char> damaged (bytes, bytes + good.getSize ());
      // Four bytes are overwritten anywhere, header included. The same position may be hit twice,
      // so a round can change fewer.
      for (int k = 0; k < 4; ++k)
         damaged [std::uniform_int_distribution <size_t> (0, damaged.size () - 1) (gen)] = char (gen ());
      ASSERT_TRUE (juce::File (folder + "damaged.xml").replaceWithData (damaged.data (), damaged.size ()));
      if (const auto shape = load (folder + "damaged.xml"))
      {
         // The stored coordinates are checked as well as the played values, because playback could
         // hide a bad coordinate by clamping its result.
         expect_in_bounds (*shape);
         expect_plays_in_bounds (*shape);
      }
   }
}

TEST (SG_ShapeFile, NestingIsLimitedByDepthNotByElementCount)
{
   velq_test::TempUserFolder user;
   juce::String folder;
   _get_path_VELQ_SHAPES (folder);

   // 4096 segments, each written with an end tag: three levels deep.
   std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OneShape>\n  <Shape nos=\"4096\">\n";
   for (int k = 0; k < 4096; ++k)
   {
      const std::string tag = "S" + std::to_string (k);
      // The explicit end tags matter: a check that counted opening tags without closing ones would
      // see 4098 levels and refuse the file.
      text += "    <" + tag + " a=\"" + std::to_string (k) + "\" e=\"" + std::to_string (k + 1)
            + "\" b=\"25000\" f=\"75000\"></" + tag + ">\n";
   }
   text += "  </Shape>\n</OneShape>\n";
   write_raw_binary (folder + "long.xml", text);
   const auto shape = load (folder + "long.xml");
   ASSERT_NE (shape, nullptr);
   ASSERT_EQ (shape->segments.size (), 4096u);
   // Position 1 of 64 is the left edge of this segment and 2 of 64 its right edge.
   expect_seg (seg_of (shape->segments [1]), { 1.f / 64.f, 0.25f, 0.5f, 0.5f, 2.f / 64.f, 0.75f });
   // Coordinates beyond 64 are clamped to the right edge.
   expect_seg (seg_of (shape->segments [4095]), { 1.f, 0.25f, 0.5f, 0.5f, 1.f, 0.75f });

   // Elements nested 64 levels deep load; one level more is refused.
   for (const int levels : { 64, 65 })
   {
      std::string nested = "<OneShape><Shape nos=\"1\"><S0 b=\"50000\">";
      // OneShape, Shape and S0 are the first three levels, so levels - 3 further elements are
      // nested: 61 for the case that loads and 62 for the one that is refused.
      for (int i = 3; i < levels; ++i)
         nested += "<x>";
      for (int i = 3; i < levels; ++i)
         nested += "</x>";
      nested += "</S0></Shape></OneShape>";
      write_raw_binary (folder + "nested.xml", nested);
      const auto loaded = load (folder + "nested.xml");
      if (levels == 64)
      {
         ASSERT_NE (loaded, nullptr);
         EXPECT_EQ (loaded->segments [0]->Y1, 0.5f);
      }
      else
         EXPECT_EQ (loaded, nullptr);
   }
}

// Only regular files are read: a link to an endless device or a FIFO
// without a writer would hang the editor's loading.
TEST (SG_ShapeFile, OnlyRegularFilesAreRead)
{
   velq_test::TempUserFolder user;
   juce::String folder;
   _get_path_VELQ_SHAPES_LFO (folder);
   const juce::String device = folder + "x_0.xml";
   // The device never reports an end of file, so reading until the end would not return.
   ASSERT_EQ (::symlink ("/dev/zero", device.toRawUTF8 ()), 0);
   EXPECT_EQ (load (device), nullptr);

   const juce::String fifo = folder + "f_0.xml";
   // Opening a FIFO for reading blocks until a writer appears, so it has to be recognised before
   // it is opened in the usual way.
   ASSERT_EQ (::mkfifo (fifo.toRawUTF8 (), 0600), 0);
   EXPECT_EQ (load (fifo), nullptr);

   write_binary (folder + "real.xml",
                 "<OneShape><Shape nos=\"1\"><S0 a=\"0\" b=\"0\" c=\"0.5\" d=\"0.5\" e=\"1\" f=\"1\"/></Shape></OneShape>");
   const juce::String link = folder + "link_0.xml";
   // The check must look at what the link points to: refusing links as such would also shut out
   // this one to a regular file.
   ASSERT_EQ (::symlink ((folder + "real.xml").toRawUTF8 (), link.toRawUTF8 ()), 0);
   const auto through_link = load (link);
   ASSERT_NE (through_link, nullptr);
   EXPECT_EQ (through_link->segments.size (), 1u);
}
