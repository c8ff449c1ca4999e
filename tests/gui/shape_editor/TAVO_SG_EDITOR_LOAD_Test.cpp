/*
 * Drives a shape browser from outside, by writing its fields and passing command ids to
 * handleCommandMessage, and checks what it lists, lays out and sends. Shape files are written into
 * a temporary user folder, Load_All_Shapes turns them into file thumbnails and morph sets, and the
 * ids then name entries of those lists. A change to the generator sg is passed on with
 * update_SG_Current. What the browser sends to the engine waits as records in POST_list until take
 * collects it, and the fixture frees those records at its end. Clock and modifier keys come from a
 * fake platform, so timer steps give exact values.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"

#include "core/COMMAND_POST.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_SG_SELECTOR_ARROW.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Built on the first call and kept until the program ends, so the browsers of these tests share
// one table. The pointer is borrowed: callers must not delete it.
fast_Bezier *table ()
{
   static const std::unique_ptr <fast_Bezier> t = std::make_unique <fast_Bezier> ();
   return t.get ();
}

// A shape of n flat segments at height y.
TAVO_SHAPE_Store *steps (int n, float y = 0.5f)
{
   // The caller receives a new object and has to pass it to an owner.
   auto *s = new TAVO_SHAPE_Store ();
   // Cleared first so that the segment count is n whatever the constructor put in; n = 0 leaves
   // the shape empty.
   s->clear_segments ();
   // With n = 4 the segments run 0 to 0.25, 0.25 to 0.5, 0.5 to 0.75 and 0.75 to 1. An end and the
   // next start come from the same division, so neighbours meet exactly.
   for (int j = 0; j < n; ++j)
      s->add_segment (float (j) / float (n), y, 0.5f, 0.5f, float (j + 1) / float (n), y);
   return s;
}

// A shape file of n segments in the folder.
void write_shape (const juce::String &folder, const juce::String &name, int n, float y = 0.5f)
{
   SG holder;
   // Emptied so that the shape pushed next has index 0, the index given to the save call.
   holder.clear_SG_LFO_SHAPE ();
   holder.SG_LFO_SHAPE.push_back (steps (n, y));
   holder.Save_Shape_to_Path (folder + name + ".xml", 0);
   // A fatal assertion in a helper returns from the helper only: the test is marked as failed but
   // goes on with its next line.
   ASSERT_TRUE (juce::File (folder + name + ".xml").existsAsFile ());
}

// Callers append a file name straight to the result, so the path has to end in a separator.
juce::String lfo_folder ()
{
   juce::String path;
   _get_path_VELQ_SHAPES_LFO (path);
   return path;
}

// The generator starts with three shapes of 1, 2 and 3 segments, so a test can tell a slot by its
// segment count.
class Shape_Browser : public ::testing::Test
{
protected:
   Shape_Browser ()
   {
      // Four different ids, so that expect_header notices if two of them change places in a
      // record.
      sg.data->ID_RK = 0;
      sg.data->ID_LV = 2;
      sg.data->ID_FX = 5;
      sg.data->ID_SG = 7;
      set_shapes (3);
      // Larger than the browser at first, which leaves room for the tests that widen it to 2000.
      panel.setBounds (0, 0, 2000, 1000);
      browser = std::make_unique <TAVO_SG_EDITOR_LOAD> (fake.platform (), &sg, table ());
      panel.addAndMakeVisible (*browser);
      browser->setBounds (0, 0, 1000, 400);
   }

   // Shape i gets i + 1 segments, so n = 3 gives 1, 2 and 3. This changes the generator alone;
   // tests call update_SG_Current afterwards to let the browser see it.
   void set_shapes (int n)
   {
      sg.clear_SG_LFO_SHAPE ();
      for (int i = 0; i < n; ++i)
         sg.SG_LFO_SHAPE.push_back (steps (i + 1));
   }

   // The records queued for the engine, taken from the browser.
   std::vector <COMMAND_POST *> take ()
   {
      // The pointers move to taken, which keeps the records and their payloads valid until the
      // fixture ends. A test can therefore go on reading an earlier result after a later call.
      std::vector <COMMAND_POST *> out = browser->POST_list;
      // Emptied so that the next call returns newer records only and no record stands in two lists
      // that might free it.
      browser->POST_list.clear ();
      taken.insert (taken.end (), out.begin (), out.end ());
      return out;
   }

   // The body runs before the members are destroyed, so the browser ends while the generator,
   // platform and parent it was given still exist. The collected records are freed after it.
   ~Shape_Browser () override
   {
      browser.reset ();
      COMMAND_POST_delete_list (taken);
   }

   // The sender flag and the four ids are expected to be the same for each record checked here;
   // code and i1 vary with the command. The checks are not fatal, so one run shows every field
   // that differs.
   void expect_header (const COMMAND_POST &r, int code, int i1)
   {
      EXPECT_EQ (r.code, code);
      EXPECT_EQ (r.i1, i1);
      EXPECT_TRUE (r.sender);
      EXPECT_EQ (r.a, 0);
      EXPECT_EQ (r.b, 2);
      EXPECT_EQ (r.c, 5);
      EXPECT_EQ (r.d, 7);
   }

   // Declared first, so it is built before the other members and removed after them.
   velq_test::TempUserFolder user;
   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent panel;
   SG sg;
   std::unique_ptr <TAVO_SG_EDITOR_LOAD> browser;
   std::vector <COMMAND_POST *> taken;
};

// Values are compared in the order X1, Y1, CX, CY, X2, Y2. The tolerance of 1e-5 covers expected
// numbers written with six decimals, such as 0.853553.
void expect_segment (const TAVO_SHAPE_SEGMENT_Store *s, std::array <float, 6> v)
{
   EXPECT_NEAR (s->X1, v [0], 1e-5f);
   EXPECT_NEAR (s->Y1, v [1], 1e-5f);
   EXPECT_NEAR (s->CX, v [2], 1e-5f);
   EXPECT_NEAR (s->CY, v [3], 1e-5f);
   EXPECT_NEAR (s->X2, v [4], 1e-5f);
   EXPECT_NEAR (s->Y2, v [5], 1e-5f);
}

} // namespace

// One user file lies in the folder as well, so the count of 12 also shows that files stay out of
// the factory list.
TEST_F (Shape_Browser, FactoryShapesComeFirstInTableOrder)
{
   write_shape (lfo_folder (), "A_0", 1);
   browser->Load_All_Shapes ();
   // Fatal, because the loop below indexes twelve entries.
   ASSERT_EQ (browser->factoryThumbnails.size (), 12u);
   EXPECT_EQ (browser->factoryCount, 12);
   EXPECT_FLOAT_EQ (browser->factoryTop, 0.015f);
   const std::vector <size_t> sizes { 4, 5, 8, 8, 2, 3, 8, 8, 8, 8, 2, 2 };
   for (int i = 0; i < 12; ++i)
   {
      const TAVO_SHAPE_PREVIEW_CONTAINER *t = browser->factoryThumbnails [size_t (i)];
      EXPECT_EQ (t->shape->segments.size (), sizes [size_t (i)]) << i;
      // Each kind of action has its own base and adds the place in the list: a double-click on
      // entry 4 is 30004, a drop of entry 10 is 20010. Later tests send these numbers directly.
      EXPECT_EQ (t->selectId, 10000 + i);
      EXPECT_EQ (t->dropId, 20000 + i);
      EXPECT_EQ (t->doubleClickId, 30000 + i);
      EXPECT_TRUE (t->active);
      bool self = false;
      bool children = false;
      // The call fills both flags; the thumbnail itself must take the mouse, while the flag for
      // its children is left unchecked.
      t->getInterceptsMouseClicks (self, children);
      EXPECT_TRUE (self);
   }
   // Square: low then high.
   expect_segment (browser->factoryThumbnails [0]->shape->segments [1], { 0.5f, 0.f, 0.5f, 0.5f, 0.5f, 1.f });
   // Sine, first eighth: from 0.5 to 0.5 + 0.5 sin (pi / 4); at the middle
   // 0.5 + 0.5 sin (pi / 8) has come (0.691342 - 0.5) / 0.353553 of the way.
   expect_segment (browser->factoryThumbnails [2]->shape->segments [0],
                   { 0.f, 0.5f, 0.5f, 0.541196f, 0.125f, 0.853553f });
   // Falling part of the sine, third eighth: 1 down to 0.853553, at the
   // middle 0.961940, (1 - 0.961940) / 0.146447 of the way.
   expect_segment (browser->factoryThumbnails [2]->shape->segments [2],
                   { 0.25f, 1.f, 0.5f, 0.259892f, 0.375f, 0.853553f });
   // Arch: up to the top at the middle.
   EXPECT_NEAR (browser->factoryThumbnails [6]->shape->segments [3]->Y2, 1.f, 1e-6f);

   // A quarter of the way along the sine: 0.5 + 0.5 sin (pi / 2) = 1, and here exactly, without
   // the 1e-6 allowed below.
   EXPECT_EQ (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.25f, 2), 1.f);
   EXPECT_NEAR (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.f, 3), 1.f, 1e-6f);
   EXPECT_NEAR (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.f, 7), 1.f, 1e-6f);
   EXPECT_NEAR (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.5f, 7), 0.f, 1e-6f);
   EXPECT_NEAR (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.25f, 8), 1.f, 1e-6f);
   EXPECT_NEAR (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.75f, 8), 0.f, 1e-6f);
   // The circular cosine is the circular sine three quarters on.
   EXPECT_NEAR (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.f, 9), 0.f, 1e-6f);
   // 0.5 + 0.75 = 1.25, which wraps to 0.25, where shape 8 has its top of 1.
   EXPECT_NEAR (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.5f, 9), 1.f, 1e-6f);
   // Index 0 is the square, yet the answer is 0.5, which is neither its low 0 nor its high 1.
   EXPECT_EQ (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (0.3f, 0), 0.5f);
   // A position far below the range 0 to 1 still gives exactly 0 on the arch.
   EXPECT_EQ (TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (-2.f, 6), 0.f);
}

// Files form a set when the part of their names before the number is equal and a member numbered 0
// exists. The four members of A have different heights, so their order inside the set can be
// checked.
TEST_F (Shape_Browser, MorphSetsGatherTheirMembers)
{
   const juce::String folder = lfo_folder ();
   write_shape (folder, "A_0", 1, 0.1f);
   write_shape (folder, "A_1", 1, 0.2f);
   write_shape (folder, "A_2", 1, 0.3f);
   write_shape (folder, "A_4", 1, 0.4f);   // a gap: 3 is missing
   write_shape (folder, "B_0", 1);
   write_shape (folder, "C_1", 1);
   write_shape (folder, "a_1", 1);         // another case: not A's
   ASSERT_TRUE (juce::File (folder + "broken_0.xml").replaceWithText ("not a shape"));
   browser->Load_All_Shapes ();
   // Eight files were written, and files that belong to no set are counted too. This needs a file
   // system that tells a_1 from A_1; otherwise the second would replace the first.
   EXPECT_EQ (browser->fileCount, 8);
   // A, B and broken have a member 0; C_1 and a_1 do not, so they start no set.
   ASSERT_EQ (browser->setCount, 3);
   // Keyed by name, because the order of sets with equal segment counts depends on the directory
   // listing.
   std::map <juce::String, const TAVO_SHAPE_PREVIEW_CONTAINER *> sets;
   for (size_t k = 0; k < browser->setThumbnails.size (); ++k)
   {
      const TAVO_SHAPE_PREVIEW_CONTAINER *t = browser->setThumbnails [k];
      sets [t->fileName] = t;
      EXPECT_EQ (t->selectId, 40000 + int (k));
      EXPECT_EQ (t->dropId, 50000 + int (k));
      EXPECT_EQ (t->doubleClickId, 60000 + int (k));
   }
   // Checked before the lookup, since operator [] on a map would insert a null pointer for an
   // unknown name.
   ASSERT_EQ (sets.count ("A_0"), 1u);
   const SG *a = sets ["A_0"]->morphSet;
   ASSERT_NE (a, nullptr);
   // The gap closes up: A_4, with height 0.4, becomes index 3 of the set.
   ASSERT_EQ (a->SG_LFO_SHAPE.size (), 4u);
   const float heights [] = { 0.1f, 0.2f, 0.3f, 0.4f };
   for (size_t i = 0; i < 4; ++i)
      EXPECT_NEAR (a->SG_LFO_SHAPE [i]->segments [0]->Y1, heights [i], 1e-6f);
   EXPECT_EQ (sets ["B_0"]->morphSet->SG_LFO_SHAPE.size (), 1u);
   // An unreadable file still makes its set, with an empty shape.
   ASSERT_EQ (sets.count ("broken_0"), 1u);
   EXPECT_TRUE (sets ["broken_0"]->morphSet->SG_LFO_SHAPE [0]->segments.empty ());
   // File thumbnails are kept in their own list but stay hidden; the sets are what the user sees.
   for (const TAVO_SHAPE_PREVIEW_CONTAINER *t : browser->fileThumbnails)
      EXPECT_FALSE (t->isVisible ());
}

TEST_F (Shape_Browser, FilesSortStablyBySegmentCount)
{
   const juce::String folder = lfo_folder ();
   write_shape (folder, "P_0", 5);
   write_shape (folder, "Q_0", 2);
   write_shape (folder, "R_0", 2);
   write_shape (folder, "S_0", 3);
   write_shape (folder, "T_0", 2);
   // The listing order is the file system's: equal counts keep it.
   std::vector <juce::String> expected;
   // The same folder, unchanged, is listed again by the browser, and the test relies on both
   // listings having one order.
   const juce::Array <juce::File> listed = juce::File (folder).findChildFiles (juce::File::findFiles, false, "*.xml");
   // Walks the counts upwards and, within a count, the listing. If the folder lists T, P, Q, S, R,
   // the result is T, Q, R, S, P.
   for (int n : { 2, 3, 5 })
   {
      for (const juce::File &f : listed)
      {
         const juce::String name = f.getFileNameWithoutExtension ();
         if ((n == 2 && (name == "Q_0" || name == "R_0" || name == "T_0")) || (n == 3 && name == "S_0")
             || (n == 5 && name == "P_0"))
            expected.push_back (name);
      }
   }
   browser->Load_All_Shapes ();
   ASSERT_EQ (browser->setThumbnails.size (), 5u);
   for (size_t k = 0; k < 5; ++k)
   {
      EXPECT_EQ (browser->fileThumbnails [k]->fileName, expected [k]) << k;
      // Ids follow the sorted place and not the listing, so 40000 is the file with the fewest
      // segments.
      EXPECT_EQ (browser->fileThumbnails [k]->selectId, 40000 + int (k));
      EXPECT_EQ (browser->setThumbnails [k]->fileName, expected [k]) << k;
   }
}

// Each folder holds one file with a name of its own, so the name of the set tells which folder was
// read.
TEST_F (Shape_Browser, FolderFollowsTheMode)
{
   juce::String seq;
   juce::String env;
   _get_path_VELQ_SHAPES_SEQ (seq);
   _get_path_VELQ_SHAPES_ENV (env);
   write_shape (lfo_folder (), "L_0", 1);
   write_shape (seq, "S_0", 2);
   write_shape (env, "E_0", 3);
   const struct { int mode; const char *set; } cases [] = {
      { 0, "L_0" }, { 1, "L_0" }, { 2, "S_0" }, { 3, "E_0" }, { 4, "L_0" }, { 5, "L_0" }, { 6, "L_0" }, { 7, nullptr },
      { -1, nullptr },
   };
   for (const auto &c : cases)
   {
      // The mode has to be in the data before update_SG_Current and the load that follows it.
      sg.data->SG_MODE = c.mode;
      browser->update_SG_Current (&sg);
      browser->Load_All_Shapes ();
      // Still 12 after repeated loads on one browser: a load replaces the previous lists and does
      // not add to them.
      EXPECT_EQ (browser->factoryCount, 12) << c.mode;
      if (c.set == nullptr)
      {
         // The modes 7 and -1 have no folder. Mode 7 comes right after a load that found a file,
         // so the counts must really go back to 0.
         EXPECT_EQ (browser->fileCount, 0) << c.mode;
         EXPECT_EQ (browser->setCount, 0) << c.mode;
      }
      else
      {
         ASSERT_EQ (browser->setCount, 1) << c.mode;
         EXPECT_EQ (browser->setThumbnails [0]->fileName, c.set) << c.mode;
      }
   }
}

TEST_F (Shape_Browser, OnlyRegularFilesAreListed)
{
   const juce::String folder = lfo_folder ();
   // Reading this target would never reach an end, so the entry has to be turned away before it is
   // opened.
   ASSERT_EQ (::symlink ("/dev/zero", (folder + "x_0.xml").toRawUTF8 ()), 0);
   // Opening a pipe for reading blocks until somebody writes to it, which would hang the load.
   ASSERT_EQ (::mkfifo ((folder + "f_0.xml").toRawUTF8 (), 0600), 0);
   ASSERT_TRUE (juce::File (folder + "sub_0.xml").createDirectory ());
   write_shape (folder, "real_0", 2);
   ASSERT_EQ (::symlink ((folder + "real_0.xml").toRawUTF8 (), (folder + "link_0.xml").toRawUTF8 ()), 0);
   browser->Load_All_Shapes ();
   // real_0 and link_0 count: a link is judged by its target, and a link to a regular file is
   // listed. The directory is left out despite its .xml name.
   EXPECT_EQ (browser->fileCount, 2);
   ASSERT_EQ (browser->setCount, 2);
   for (const TAVO_SHAPE_PREVIEW_CONTAINER *t : browser->setThumbnails)
      EXPECT_EQ (t->morphSet->SG_LFO_SHAPE [0]->segments.size (), 2u);
}

TEST_F (Shape_Browser, NamesThatAreNoTextAreNotListed)
{
   // None of the four names below is valid UTF-8. Their contents are copies of a good file, so the
   // name alone can keep them off the list.
   const juce::String folder = lfo_folder ();
   write_shape (folder, "real_0", 2);
   const juce::MemoryBlock bytes = [&] {
      juce::MemoryBlock b;
      juce::File (folder + "real_0.xml").loadFileAsData (b);
      return b;
   } ();
   // Copies of a good shape file under names made without framework strings.
   for (const std::string &name : { std::string ("\xe0 la carte_0.xml"), std::string ("a\xc0\x80_0.xml"), std::string ("\xff_0.xml"),
                                    std::string ("\xe0\x41_0.xml") })
   {
      // The bytes reach the file system unchanged this way. Where such names are refused, fopen
      // returns null and the assertion below ends the test.
      std::FILE *f = std::fopen ((folder.toStdString () + name).c_str (), "wb");
      ASSERT_NE (f, nullptr);
      std::fwrite (bytes.getData (), 1, bytes.getSize (), f);
      std::fclose (f);
   }
   browser->Load_All_Shapes ();
   EXPECT_EQ (browser->fileCount, 1);
   ASSERT_EQ (browser->fileThumbnails.size (), 1u);
   EXPECT_EQ (browser->fileThumbnails [0]->fileName, "real_0");
}

TEST_F (Shape_Browser, PagesThroughTheSets)
{
   const juce::String folder = lfo_folder ();
   // The names run from S00_0 to S24_0, and each makes a set of its own, 25 in total.
   for (int i = 0; i < 25; ++i)
      write_shape (folder, "S" + juce::String (i).paddedLeft ('0', 2) + "_0", 1);
   // Wide and low: one row of twelve fits.
   browser->setBounds (0, 0, 2000, 250);
   browser->Load_All_Shapes ();
   ASSERT_EQ (browser->setCount, 25);
   ASSERT_EQ (browser->perPage, 12);
   // 25 sets at 12 per page fill pages 0 and 1 and leave one set for page 2.
   EXPECT_EQ (browser->lastPage, 2);
   EXPECT_EQ (browser->page, 0);
   EXPECT_FALSE (browser->previousPage->isVisible ());
   EXPECT_TRUE (browser->nextPage->isVisible ());
   // 5093 goes back a page and must stop at page 0.
   browser->handleCommandMessage (5093);
   EXPECT_EQ (browser->page, 0);
   // 5094 goes forward a page. Three steps from page 0 would reach 3, but the last page, 2, holds.
   browser->handleCommandMessage (5094);
   browser->handleCommandMessage (5094);
   browser->handleCommandMessage (5094);
   EXPECT_EQ (browser->page, 2);
   int shown = 0;
   for (const TAVO_SHAPE_PREVIEW_CONTAINER *t : browser->setThumbnails)
      shown += t->isVisible () ? 1 : 0;
   EXPECT_EQ (shown, 1);
   // Index 24 = 2 * 12 is the first set of page 2, so it takes the leftmost place.
   EXPECT_TRUE (browser->setThumbnails [24]->isVisible ());
   EXPECT_EQ (browser->setThumbnails [24]->getX (), 0);
   EXPECT_TRUE (browser->previousPage->isVisible ());
   EXPECT_FALSE (browser->nextPage->isVisible ());
   // The factory row is never paged.
   for (const TAVO_SHAPE_PREVIEW_CONTAINER *t : browser->factoryThumbnails)
      EXPECT_TRUE (t->isVisible ());
}

TEST_F (Shape_Browser, TinyBrowsersEndTheirLayout)
{
   const juce::String folder = lfo_folder ();
   for (int i = 0; i < 3; ++i)
      write_shape (folder, "S" + juce::String (i) + "_0", 1);
   // Too low for one row: one (hidden) set per page.
   browser->setBounds (0, 0, 2000, 200);
   browser->Load_All_Shapes ();
   // With no visible row the page size is held at 1 and not 0, so three sets give pages 0 to 2 and
   // the page count stays defined.
   EXPECT_EQ (browser->perPage, 1);
   EXPECT_EQ (browser->lastPage, 2);
   for (const TAVO_SHAPE_PREVIEW_CONTAINER *t : browser->setThumbnails)
      EXPECT_FALSE (t->isVisible ());
   // A cell one pixel wide has no row pitch: the count bounds the places.
   browser->setBounds (0, 0, 20, 10);
   // The new bounds alone lay the browser out again, without another load. The page size stops at
   // the three sets there are.
   EXPECT_EQ (browser->perPage, 3);
   EXPECT_EQ (browser->lastPage, 0);
   // Nothing is compared for an empty area; the test passes if the layout returns.
   browser->setBounds (0, 0, 0, 0);
}

TEST_F (Shape_Browser, MorphColumnFollowsTheGenerator)
{
   browser->Load_All_Shapes ();
   browser->update_SG_Current (&sg);
   ASSERT_NE (browser->morphRow, nullptr);
   EXPECT_EQ (browser->morphRow->entries.size (), 3u);
   for (int i = 0; i < 3; ++i)
   {
      ASSERT_NE (browser->morphSlots [i], nullptr);
      EXPECT_EQ (browser->morphSlots [i]->shape->segments.size (), size_t (i + 1));
      EXPECT_FALSE (browser->morphSlots [i]->active);
   }
   // Slots beyond the generator's shapes hold null, so code that walks them has to check.
   EXPECT_EQ (browser->morphSlots [3], nullptr);
   set_shapes (10);
   browser->update_SG_Current (&sg);
   EXPECT_EQ (browser->morphRow->entries.size (), 10u);
   // Ten segments in slot 9 show that the contents were taken anew and not just the number of
   // entries.
   EXPECT_EQ (browser->morphSlots [9]->shape->segments.size (), 10u);
   // The row stands at the right edge.
   EXPECT_EQ (browser->morphRow->getRight (), 1000);
   EXPECT_EQ (browser->morphRow->getY (), 36);
}

TEST_F (Shape_Browser, FactoryShapesGoToTheEngine)
{
   browser->Load_All_Shapes ();
   // One below the limit of ten, so there is still room for one more shape.
   set_shapes (9);
   browser->update_SG_Current (&sg);
   browser->handleCommandMessage (30004);
   auto records = take ();
   ASSERT_EQ (records.size (), 1u);
   expect_header (*records [0], 1030, 0);
   const auto *shape = static_cast <const TAVO_SHAPE_Store *> (records [0]->payload);
   ASSERT_NE (shape, nullptr);
   ASSERT_EQ (shape->segments.size (), 2u);
   expect_segment (shape->segments [0], { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f });
   // The record carries a copy; the thumbnail keeps its own shape, and the two can end at
   // different times.
   EXPECT_NE (shape, browser->factoryThumbnails [4]->shape);

   set_shapes (10);
   browser->update_SG_Current (&sg);
   // The same id that worked with nine shapes sends nothing once ten are there. 30012 names no
   // thumbnail, since the factory indices end at 11.
   browser->handleCommandMessage (30004);
   browser->handleCommandMessage (30012);
   EXPECT_TRUE (take ().empty ());
}

TEST_F (Shape_Browser, DropsOnTheColumnUseTheSlotUnderThem)
{
   browser->Load_All_Shapes ();
   browser->update_SG_Current (&sg);
   TAVO_ARRAY &row = *browser->morphRow;
   TAVO_SHAPE_PREVIEW_CONTAINER *factory = browser->factoryThumbnails [10];
   // The centre of the third entry, in the coordinates of the row, which is what the row compares
   // a drop position with.
   const juce::Point <int> on_third = row.entries [2]->comp->getBounds ().getCentre ();
   const juce::DragAndDropTarget::SourceDetails over ("VELQ CURVE", factory, on_third);
   row.itemDragMove (over);
   row.itemDropped (over);
   // Runs the messages posted by the drop, so that the records can be read afterwards.
   velq_test::Recording_Parent::deliver ();
   // No 532 has come back: the current shape is still the first.
   auto records = take ();
   ASSERT_EQ (records.size (), 2u);
   // 1033 picks slot 2 first and 1025 then brings the shape. The second names the slot itself in
   // i1, while i2 still holds the old current shape 0.
   expect_header (*records [0], 1033, 2);
   expect_header (*records [1], 1025, 2);
   EXPECT_EQ (records [1]->i2, 0);
   const auto *shape = static_cast <const TAVO_SHAPE_Store *> (records [1]->payload);
   ASSERT_EQ (shape->segments.size (), 2u);
   expect_segment (shape->segments [0], { 0.f, 0.f, 0.5f, 0.5f, 0.5f, 1.f });

   // The last pixel line of the row lies below its three entries. A drop there adds the shape,
   // with the same 1030 that a double-click sends.
   const juce::DragAndDropTarget::SourceDetails beside ("VELQ CURVE", factory,
                                                        { row.getWidth () / 2, row.getHeight () - 1 });
   row.itemDragMove (beside);
   row.itemDropped (beside);
   velq_test::Recording_Parent::deliver ();
   records = take ();
   ASSERT_EQ (records.size (), 1u);
   expect_header (*records [0], 1030, 0);

   // A drop id that names no slot any more sends nothing.
   row.target_index = 3;
   // The row has slots 0 to 2, so the target index 3 set above is out of range for a drop and for
   // a selection alike.
   browser->handleCommandMessage (20010);
   browser->handleCommandMessage (5191);
   EXPECT_TRUE (take ().empty ());
}

TEST_F (Shape_Browser, SetsGoToTheEngineAsCopies)
{
   write_shape (lfo_folder (), "A_0", 1);
   write_shape (lfo_folder (), "A_1", 2);
   browser->Load_All_Shapes ();
   browser->update_SG_Current (&sg);
   // A drop and a double-click on a set lead to the same record.
   for (int id : { 50000, 60000 })
   {
      browser->handleCommandMessage (id);
      auto records = take ();
      ASSERT_EQ (records.size (), 1u);
      expect_header (*records [0], 1026, 0);
      const auto *set = static_cast <const SG *> (records [0]->payload);
      ASSERT_NE (set, nullptr);
      // As with single shapes, the engine gets a set of its own and the thumbnail keeps the
      // original.
      EXPECT_NE (set, browser->setThumbnails [0]->morphSet);
      ASSERT_EQ (set->SG_LFO_SHAPE.size (), 2u);
      EXPECT_EQ (set->SG_LFO_SHAPE [1]->segments.size (), 2u);
   }
   // Ids beyond the lists send nothing.
   for (int id : { 50001, 60001, 40001, 10012, 5192, 5029, 70000 })
      browser->handleCommandMessage (id);
   // With one set and twelve factory shapes loaded, 50001, 60001, 40001 and 10012 each stand one
   // past the end of their range.
   EXPECT_TRUE (take ().empty ());
}

TEST_F (Shape_Browser, SlotsAreDeletedAndReordered)
{
   // The last remaining shape cannot be deleted. The flag is cleared all the same, or it would act
   // on a later 5184.
   set_shapes (1);
   browser->update_SG_Current (&sg);
   browser->morphSlots [0]->deleteRequested = true;
   browser->handleCommandMessage (5184);
   EXPECT_TRUE (take ().empty ());
   EXPECT_FALSE (browser->morphSlots [0]->deleteRequested);

   set_shapes (3);
   browser->update_SG_Current (&sg);
   browser->morphSlots [0]->deleteRequested = true;
   browser->morphSlots [2]->deleteRequested = true;
   browser->handleCommandMessage (5184);
   auto records = take ();
   ASSERT_EQ (records.size (), 1u);
   // Slots 0 and 2 are both flagged, but one record goes out, for slot 2; both flags are cleared.
   expect_header (*records [0], 1031, 2);
   EXPECT_FALSE (browser->morphSlots [0]->deleteRequested);
   EXPECT_FALSE (browser->morphSlots [2]->deleteRequested);

   TAVO_ARRAY &row = *browser->morphRow;
   row.last_order [0] = 2;
   row.last_order [1] = 0;
   row.last_order [2] = 1;
   row.last_order_count = 3;
   browser->handleCommandMessage (5190);
   records = take ();
   ASSERT_EQ (records.size (), 1u);
   // i1 holds the number of entries and the payload the old indices in their new order, as
   // int32_t.
   expect_header (*records [0], 1032, 3);
   const auto *order = static_cast <const int32_t *> (records [0]->payload);
   EXPECT_EQ (order [0], 2);
   EXPECT_EQ (order [1], 0);
   EXPECT_EQ (order [2], 1);

   // An order of another count is stale.
   row.last_order_count = 2;
   // The generator has three shapes but the order now covers two, so it is dropped.
   browser->handleCommandMessage (5190);
   EXPECT_TRUE (take ().empty ());
}

TEST_F (Shape_Browser, ClosingPostsAfterSixPaints)
{
   browser->Load_All_Shapes ();
   browser->update_SG_Current (&sg);
   browser->handleCommandMessage (5000);
   // The countdown runs on paints: the first five post nothing, the sixth posts 5208 to the parent
   // and leaves -1, which means that no closing is under way.
   EXPECT_EQ (browser->closingCount, 5);
   for (int p = 0; p < 5; ++p)
   {
      velq_test::record_paint (*browser);
      EXPECT_TRUE (panel.take_ids ().empty ()) << p;
   }
   // The child widgets are already hidden during the countdown, so they are gone from view before
   // 5208 is posted.
   EXPECT_FALSE (browser->closeButton->isVisible ());
   EXPECT_FALSE (browser->morphRow->isVisible ());
   for (const TAVO_SHAPE_PREVIEW_CONTAINER *t : browser->factoryThumbnails)
      EXPECT_FALSE (t->isVisible ());
   velq_test::record_paint (*browser);
   EXPECT_EQ (panel.take_ids (), std::vector <int> { 5208 });
   EXPECT_EQ (browser->closingCount, -1);
}

TEST_F (Shape_Browser, TimerSwaysTheHintAndShowsPointCounts)
{
   browser->Load_All_Shapes ();
   // Selecting a factory thumbnail starts the dragging state; 5185 further down ends it.
   browser->handleCommandMessage (10003);
   EXPECT_TRUE (browser->dragging);
   for (int t = 0; t < 10; ++t)
   {
      fake.clock.advance (10);
      browser->timerCallback ();
   }
   // Ten steps of 10 are 100 clock units, at 0.004 per unit for the hint and 0.003 for the phase.
   EXPECT_NEAR (browser->hint, 0.4f, 1e-4f);
   EXPECT_NEAR (browser->pulsePhase, 0.3f, 1e-4f);
   EXPECT_NEAR (browser->pulse, 0.5f + 0.5f * std::sin (0.3f), 1e-4f);
   browser->handleCommandMessage (5185);
   EXPECT_FALSE (browser->dragging);
   fake.clock.advance (100);
   browser->timerCallback ();
   // One step of 100 takes the hint from 0.4 down to 0.1, so the change follows the elapsed time
   // and not the number of calls.
   EXPECT_NEAR (browser->hint, 0.1f, 1e-4f);

   fake.keys.modifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
   fake.clock.advance (10);
   // Keys are polled in the timer, so a changed modifier shows only after the next call.
   browser->timerCallback ();
   EXPECT_TRUE (browser->factoryThumbnails [0]->showPointCount);
   fake.keys.modifiers = juce::ModifierKeys ();
   fake.clock.advance (10);
   browser->timerCallback ();
   EXPECT_FALSE (browser->factoryThumbnails [0]->showPointCount);

   // Hidden: time passes without moving anything.
   browser->setVisible (false);
   const float phase = browser->pulsePhase;
   fake.clock.advance (500);
   browser->timerCallback ();
   EXPECT_EQ (browser->pulsePhase, phase);
}

TEST_F (Shape_Browser, PaintShowsTextsAndPlates)
{
   write_shape (lfo_folder (), "A_0", 1);
   browser->Load_All_Shapes ();
   browser->update_SG_Current (&sg);
   // Records the drawn texts, which lets the captions be checked without comparing pixels.
   const auto r = velq_test::record_paint (*browser);
   for (const char *text : { "Drag or double-click to load", "Drag here", "Shapes", "Morphs" })
      EXPECT_NE (r->find_text (text), nullptr) << text;
}

// A large folder: prints how long a load takes (no timed assertion).
TEST_F (Shape_Browser, LoadsALargeFolder)
{
   const juce::String folder = lfo_folder ();
   // Thirty groups of ten: i = 37 writes G3_7 with 1 + 37 % 16 = 6 segments.
   for (int i = 0; i < 300; ++i)
      write_shape (folder, "G" + juce::String (i / 10) + "_" + juce::String (i % 10), 1 + i % 16);
   const auto start = std::chrono::steady_clock::now ();
   browser->Load_All_Shapes ();
   const double ms = std::chrono::duration <double, std::milli> (std::chrono::steady_clock::now () - start).count ();
   EXPECT_EQ (browser->fileCount, 300);
   ASSERT_EQ (browser->setCount, 30);
   // Every group has ten members, so this holds whichever set is sorted first.
   EXPECT_EQ (browser->setThumbnails [0]->morphSet->SG_LFO_SHAPE.size (), 10u);
   std::printf ("Load_All_Shapes over 300 files: %.1f ms\n", ms);
}
