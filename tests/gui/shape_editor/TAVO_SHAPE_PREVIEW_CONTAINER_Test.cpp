/*
 * Checks a shape thumbnail: how curve segments become one value per pixel column, how the columns
 * are painted, and how mouse, commands and timer act on it. A test hands over a single store or a
 * morph set, then reads the pixels array or records what paint draws from it. Time comes from a
 * fake clock that must move before a timer callback for anything to fade or animate. Mouse ids
 * arrive at the row, the direct parent, while close and rate ids arrive at the panel above it.
 * Tests that delete files work in a temporary user folder.
 */
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"

#include "core/files/VELQ_PATHS.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER_RATE.h"
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include "support/FolderSnapshot.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{

using Ids = std::vector <int>;
using Segment = std::array <float, 6>;   // X1, Y1, CX, CY, X2, Y2

// One table serves the whole run and is built on first use. Thumbnails get a plain pointer; the
// static unique_ptr stays the owner and outlives the fixtures.
fast_Bezier *table ()
{
   static const std::unique_ptr <fast_Bezier> t = std::make_unique <fast_Bezier> ();
   return t.get ();
}

std::unique_ptr <TAVO_SHAPE_Store> store (std::initializer_list <Segment> segments, float st = 0.f, float sp = 1.f)
{
   auto s = std::make_unique <TAVO_SHAPE_Store> ();
   // Cleared first, so the store holds just the given segments, whatever a new one starts with.
   s->clear_segments ();
   for (const Segment &g : segments)
      s->add_segment (g [0], g [1], g [2], g [3], g [4], g [5]);
   s->ST = st;
   s->SP = sp;
   return s;
}

// Control values of 0.5, 0.5 mean no bend, whatever the end values are: flat (0.2f) reads 0.2 in
// its columns and does not bulge towards 0.5.
std::unique_ptr <TAVO_SHAPE_Store> flat (float y, float sp = 1.f)
{
   return store ({ { 0.f, y, 0.5f, 0.5f, 1.f, y } }, 0.f, sp);
}

// A thumbnail in a row (parent) held by a panel (grandparent); 100 columns.
class Thumbnail : public ::testing::Test
{
protected:
   Thumbnail ()
   {
      // A width of 108 leaves 100 columns after 4 pixels on each side, so column i stands for
      // curve position i / 100 in the tests below.
      panel.setBounds (0, 0, 400, 400);
      panel.addAndMakeVisible (row);
      row.setBounds (0, 0, 400, 400);
      row.addAndMakeVisible (thumb);
      thumb.setBounds (0, 0, 108, 60);
   }

   void show (const TAVO_SHAPE_Store &s) { thumb.Update_Shape_from_engine (&s); }

   // Timer ticks of 10 ms for the given time.
   void run_ms (int ms)
   {
      // The clock moves before the callback, so each tick sees 10 ms gone by. A time that is no
      // multiple of 10 is rounded up to whole ticks.
      for (int t = 0; t < ms; t += TAVO_SHAPE_PREVIEW_CONTAINER::TIMER_MS)
      {
         fake.clock.advance (TAVO_SHAPE_PREVIEW_CONTAINER::TIMER_MS);
         thumb.timerCallback ();
      }
   }

   // The area rectangle drawn for column i (x = i + 4), null when none.
   static const velq_test::Recording_Graphics::Shape *column (const velq_test::Recording_Graphics &r, int i)
   {
      // The width of exactly 1 tells a column from the wider background. The result points into
      // r.shapes, so the recording must be kept while it is used.
      for (const auto &s : r.shapes)
      {
         if (s.kind == velq_test::Recording_Graphics::Shape_Kind::rectangle && s.box.getX () == float (i + 4)
             && s.box.getWidth () == 1.f)
            return &s;
      }
      return nullptr;
   }

   juce::Image render ()
   {
      // column () finds area rectangles only; real pixels let a test see the curve's line as well.
      juce::Image image (juce::Image::ARGB, thumb.getWidth (), thumb.getHeight (), true, juce::SoftwareImageType ());
      juce::Graphics g (image);
      thumb.paint (g);
      return image;
   }

   // thumb comes last because it is built from fake and sits inside row; reverse destruction then
   // takes it away before both.
   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent panel;
   velq_test::Recording_Parent row;
   TAVO_SHAPE_PREVIEW_CONTAINER thumb { fake.platform (), nullptr, 0, 0, 0, 0, 0, table () };
};

// The row of value y on a thumbnail of height h.
float row_of (float y, float h)
{
   // The curve keeps 2.5 pixels clear at top and bottom. With h = 60, value 1 lies at 2.5, value 0
   // at 57.5 and value 0.2 at 0.8 * 55 + 2.5 = 46.5.
   return (1.f - y) * (h - 5.f) + 2.5f;
}

} // namespace

TEST_F (Thumbnail, Construction)
{
   // The five numbers differ so that a mix-up shows: the third must arrive in ID_FX and the fifth
   // in index.
   TAVO_SHAPE_PREVIEW_CONTAINER fresh (fake.platform (), nullptr, 1, 2, 3, 4, 5, table ());
   EXPECT_EQ (fresh.getWidth (), 600);
   EXPECT_EQ (fresh.getHeight (), 400);
   EXPECT_EQ (fresh.pixelCount, 592);
   EXPECT_EQ (fresh.ID_FX, 3);
   EXPECT_EQ (fresh.index, 5);
   EXPECT_TRUE (fresh.shape->segments.empty ());
   EXPECT_EQ (fresh.shape->SP, 1.f);
   for (float p : fresh.pixels)
      ASSERT_EQ (p, 0.f);
   EXPECT_FALSE (fresh.active);
   EXPECT_EQ (fresh.selectId, -1);
   EXPECT_EQ (fresh.dropId, -1);
   EXPECT_EQ (fresh.doubleClickId, -1);
   EXPECT_FALSE (fresh.holds_Morph_Set ());
   EXPECT_TRUE (fresh.closeButton->isVisible ());
   EXPECT_FALSE (fresh.rateField->isVisible ());
   EXPECT_EQ (fresh.rateField->speed, 1.f);
   EXPECT_EQ (fresh.getTimerInterval (), 10);
   bool self = true;
   bool children = false;
   fresh.getInterceptsMouseClicks (self, children);
   // A new thumbnail lets clicks on itself through to what lies behind, but its children still
   // receive theirs.
   EXPECT_FALSE (self);
   EXPECT_TRUE (children);
}

TEST_F (Thumbnail, ColumnsFollowTheWidth)
{
   // The column count is the width minus 8, held between 1 and 1024: width 3 would give -5 and
   // becomes 1, width 1033 would give 1025 and becomes 1024.
   const int widths [] [2] = { { 3, 1 }, { 8, 1 }, { 9, 1 }, { 108, 100 }, { 1032, 1024 }, { 1033, 1024 }, { 3000, 1024 } };
   // The temporary store is gone after this statement, so the values checked after each resize
   // must come from what the thumbnail kept for itself.
   show (*flat (0.3f));
   for (const auto &c : widths)
   {
      SCOPED_TRACE (c [0]);
      thumb.setSize (c [0], 60);
      EXPECT_EQ (thumb.pixelCount, c [1]);
      EXPECT_NEAR (thumb.pixels [c [1] - 1], 0.3f, 1e-6f);
   }
}

TEST_F (Thumbnail, ColumnsHoldTheCurveAndStartsLandOnTheirOwnColumn)
{
   // A straight ramp.
   show (*store ({ { 0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f } }));
   for (int x = 1; x < 99; ++x)
      ASSERT_NEAR (thumb.pixels [x], float (x) / 100.f, 0.01f) << x;
   EXPECT_EQ (thumb.pixels [99], 1.f);

   // Two starts in column 0: the second moves to column 1. A jump at 0.5
   // stays sharp.
   show (*store ({ { 0.f, 0.1f, 0.5f, 0.5f, 0.005f, 0.1f },
                   { 0.005f, 0.7f, 0.5f, 0.5f, 0.5f, 0.7f },
                   { 0.5f, 0.9f, 0.5f, 0.5f, 1.f, 0.9f } }));
   // 0.005 * 100 = 0.5 falls into column 0, which the first segment already holds. Start values
   // are compared exactly because they are stored as given; the columns between them are computed
   // and get a tolerance.
   EXPECT_EQ (thumb.pixels [0], 0.1f);
   EXPECT_EQ (thumb.pixels [1], 0.7f);
   EXPECT_NEAR (thumb.pixels [49], 0.7f, 1e-6f);
   EXPECT_EQ (thumb.pixels [50], 0.9f);

   // Two starts in the last column both stay there; the end value wins.
   show (*store ({ { 0.f, 0.2f, 0.5f, 0.5f, 0.995f, 0.2f },
                   { 0.995f, 0.6f, 0.5f, 0.5f, 0.998f, 0.6f },
                   { 0.998f, 0.9f, 0.5f, 0.5f, 1.f, 0.3f } }));
   EXPECT_NEAR (thumb.pixels [98], 0.2f, 1e-6f);
   EXPECT_EQ (thumb.pixels [99], 0.3f);
   // Entry 100 is the first one past the 100 columns, and -1 marks an entry without a value.
   EXPECT_EQ (thumb.pixels [100], -1.f);
}

// A store that stops at 0.5: the first column after it takes 0.5, the
// others none, and those draw neither area nor line.
TEST_F (Thumbnail, ColumnsWithoutAValueDrawNothing)
{
   show (*store ({ { 0.f, 0.4f, 0.5f, 0.5f, 0.5f, 0.4f } }));
   EXPECT_NEAR (thumb.pixels [49], 0.4f, 1e-6f);
   EXPECT_EQ (thumb.pixels [50], 0.5f);
   for (int x = 51; x < 99; ++x)
      ASSERT_EQ (thumb.pixels [x], -1.f) << x;
   // The last column takes the end value of the last segment even though the curve stops at 0.5.
   EXPECT_EQ (thumb.pixels [99], 0.4f);

   const auto r = velq_test::record_paint (thumb);
   EXPECT_NE (column (*r, 20), nullptr);
   EXPECT_NE (column (*r, 50), nullptr);
   EXPECT_EQ (column (*r, 70), nullptr);
   const juce::Image image = render ();
   const juce::Colour background = image.getPixelAt (4 + 70, 5);
   for (int y = 3; y < 57; ++y)
      ASSERT_EQ (image.getPixelAt (4 + 70, y), background) << y;
   // At value 0.4 the area runs from row 35.5 to 57.5, so row 56 lies inside it. Without this
   // check a thumbnail that draws nothing at all would pass.
   EXPECT_NE (image.getPixelAt (4 + 20, 56), background);
}

TEST_F (Thumbnail, StartOffsetRollsThePicture)
{
   const float h = 60.f;
   show (*store ({ { 0.f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f }, { 0.5f, 0.8f, 0.5f, 0.5f, 1.f, 0.8f } }, 0.25f));
   const auto r = velq_test::record_paint (thumb);
   // Drawn column i shows the curve at (i + 25) / 100.
   ASSERT_NE (column (*r, 0), nullptr);
   EXPECT_NEAR (column (*r, 0)->box.getY (), row_of (0.2f, h), 1e-4f);
   ASSERT_NE (column (*r, 24), nullptr);
   EXPECT_NEAR (column (*r, 24)->box.getY (), row_of (0.2f, h), 1e-4f);
   ASSERT_NE (column (*r, 25), nullptr);
   EXPECT_NEAR (column (*r, 25)->box.getY (), row_of (0.8f, h), 1e-4f);
   // 80 + 25 = 105 wraps round to column 5, which is in the low first half.
   ASSERT_NE (column (*r, 80), nullptr);
   EXPECT_NEAR (column (*r, 80)->box.getY (), row_of (0.2f, h), 1e-4f);
   EXPECT_NEAR (column (*r, 80)->box.getBottom (), h - 2.5f, 1e-4f);

   show (*store ({ { 0.f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f }, { 0.5f, 0.8f, 0.5f, 0.5f, 1.f, 0.8f } }, -0.25f));
   const auto back = velq_test::record_paint (thumb);
   // A negative offset wraps the other way: column 0 shows -25, that is column 75, in the high
   // second half.
   ASSERT_NE (column (*back, 0), nullptr);
   EXPECT_NEAR (column (*back, 0)->box.getY (), row_of (0.8f, h), 1e-4f);
}

TEST_F (Thumbnail, MorphSetAtItsPosition)
{
   thumb.add_Container_LFO_SHAPE (flat (0.2f).release ());
   thumb.add_Container_LFO_SHAPE (flat (0.8f).release ());
   ASSERT_TRUE (thumb.holds_Morph_Set ());
   EXPECT_EQ (thumb.morphSet->SG_LFO_SHAPE.size (), 2u);
   // Two shapes make a cycle of length 2, so from 1 to 2 the mix returns to the first shape. The
   // -1 marks the case checked by range: a linear mix at 0.25 would give 0.2 + 0.25 * 0.6 = 0.35,
   // and easing must stay below that.
   const float cases [] [2] = { { 0.f, 0.2f }, { 0.5f, 0.5f }, { 1.f, 0.8f }, { 1.5f, 0.5f }, { 2.f, 0.2f }, { 0.25f, -1.f } };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c [0]);
      thumb.morphPos = c [0];
      thumb.Update_Shape_to_pixel ();
      if (c [1] >= 0.f)
      {
         EXPECT_NEAR (thumb.pixels [0], c [1], 1e-5f);
         EXPECT_NEAR (thumb.pixels [60], c [1], 1e-5f);
      }
      else
      {
         // Eased: a quarter of the way gives less than a quarter of the mix.
         EXPECT_GT (thumb.pixels [60], 0.2f);
         EXPECT_LT (thumb.pixels [60], 0.35f);
      }
   }
}

TEST_F (Thumbnail, HoverAnimatesASetOneUnitPerSecond)
{
   thumb.active = true;
   thumb.add_Container_LFO_SHAPE (flat (0.2f).release ());
   thumb.add_Container_LFO_SHAPE (flat (0.8f).release ());
   thumb.Update_Shape_to_pixel ();
   thumb.mouseEnter (velq_test::mouse_event (thumb, { 5.f, 5.f }));
   EXPECT_TRUE (thumb.morphAnimating);
   run_ms (1000);
   EXPECT_NEAR (thumb.morphPos, 1.f, 1e-4f);
   EXPECT_NEAR (thumb.pixels [10], 0.8f, 1e-3f);
   run_ms (500);
   EXPECT_NEAR (thumb.pixels [10], 0.5f, 1e-3f);
   // 1.5 + 0.6 = 2.1, which wraps at the cycle length 2 to 0.1.
   run_ms (600);
   EXPECT_NEAR (thumb.morphPos, 0.1f, 1e-3f);
   // A jump of more than five units starts over.
   thumb.morphPos = 4.99f;
   // One tick of 100 ms leads to 5.09. Plain wrapping by 2 would leave 1.09, so the expected 0 can
   // only come from the restart.
   fake.clock.advance (100);
   thumb.timerCallback ();
   EXPECT_EQ (thumb.morphPos, 0.f);

   thumb.morphPos = 1.f;
   thumb.mouseExit (velq_test::mouse_event (thumb, { 5.f, 5.f }));
   EXPECT_FALSE (thumb.morphAnimating);
   EXPECT_EQ (thumb.morphPos, 0.f);
   EXPECT_NEAR (thumb.pixels [10], 0.2f, 1e-6f);

   // One shape: nothing moves.
   TAVO_SHAPE_PREVIEW_CONTAINER single (fake.platform (), nullptr, 0, 0, 0, 0, 0, table ());
   single.setSize (108, 60);
   single.add_Container_LFO_SHAPE (flat (0.3f).release ());
   for (float p : { 0.f, 0.5f, 1.f, 1.5f })
   {
      single.morphPos = p;
      single.Update_Shape_to_pixel ();
      EXPECT_NEAR (single.pixels [40], 0.3f, 1e-6f);
   }
}

TEST_F (Thumbnail, FlashFadesInHalfASecondAndWaitsWhileHidden)
{
   thumb.active = true;
   thumb.mouseDown (velq_test::mouse_event (thumb, { 5.f, 5.f }));
   EXPECT_EQ (thumb.flash, 1.f);
   // The press notes the current time, so the first tick measures from the press and not from some
   // earlier moment.
   EXPECT_EQ (thumb.lastTimeMs, fake.clock.ms);
   run_ms (250);
   EXPECT_NEAR (thumb.flash, 0.5f, 1e-5f);
   const auto r = velq_test::record_paint (thumb);
   ASSERT_GE (r->shapes.size (), 2u);
   // Each 10 ms tick takes 0.02, so 25 ticks leave 0.5. The flash is drawn right after the
   // background, here with alpha 102, which is 0.4 of 255.
   EXPECT_EQ (r->shapes [1].colour, juce::Colours::white.withAlpha (juce::uint8 (102)));
   // 26 more ticks would lead to -0.02; the flash has to stop at exactly 0.
   run_ms (260);
   EXPECT_EQ (thumb.flash, 0.f);

   // A morph slot flashes when its holder asks (an engine record); while
   // hidden the time is only noted.
   thumb.active = false;
   thumb.start_Flash ();
   EXPECT_EQ (thumb.flash, 1.f);
   thumb.setVisible (false);
   // This is twice the full fade time. Because hidden ticks still move the noted time on, the
   // first visible tick takes only its own 0.02.
   run_ms (1000);
   EXPECT_EQ (thumb.flash, 1.f);
   thumb.setVisible (true);
   run_ms (10);
   EXPECT_NEAR (thumb.flash, 0.98f, 1e-5f);
   // In JUCE a component counts as disabled when its parent is, so disabling the row is enough to
   // hold the flash.
   row.setEnabled (false);
   run_ms (100);
   EXPECT_NEAR (thumb.flash, 0.98f, 1e-5f);
   panel.take_ids ();
   row.take_ids ();
}

TEST_F (Thumbnail, OnlyAnActiveThumbnailPostsMouseIds)
{
   thumb.selectId = 10003;
   thumb.doubleClickId = 30003;
   const auto e = velq_test::mouse_event (thumb, { 5.f, 5.f });
   thumb.mouseEnter (e);
   thumb.mouseDown (e);
   thumb.mouseUp (e);
   thumb.mouseDoubleClick (e);
   EXPECT_TRUE (row.take_ids ().empty ());
   EXPECT_FALSE (thumb.hovered);
   EXPECT_EQ (thumb.flash, 0.f);

   thumb.active = true;
   thumb.mouseEnter (e);
   EXPECT_TRUE (thumb.hovered);
   EXPECT_FALSE (thumb.morphAnimating);
   thumb.mouseDown (e);
   thumb.mouseUp (e);
   thumb.mouseDoubleClick (e);
   // The ids come in the order of the calls above, with selectId and doubleClickId taken from the
   // fields set earlier.
   EXPECT_EQ (row.take_ids (), (Ids { 10003, 5185, 30003 }));
   EXPECT_TRUE (panel.take_ids ().empty ());
}

TEST_F (Thumbnail, SlotCloseRateAndRowHover)
{
   // On a thumbnail that is not active, command 5000 sets deleteRequested and posts 5184, leaving
   // the removal to the holder; an active one with deletable files posts 5052 instead.
   thumb.handleCommandMessage (5000);
   EXPECT_TRUE (thumb.deleteRequested);
   EXPECT_EQ (panel.take_ids (), Ids { 5184 });

   thumb.showRateField = true;
   // showRateField is a plain flag; resized () has to run before the field is shown and placed. In
   // 108 by 60 it sits centred, with 11 pixels at the sides and 20 above and below.
   thumb.resized ();
   EXPECT_TRUE (thumb.rateField->isVisible ());
   EXPECT_EQ (thumb.rateField->getBounds (), juce::Rectangle <int> (11, 20, 86, 20));
   EXPECT_EQ (thumb.closeButton->getBounds (), juce::Rectangle <int> (79, 7, 17, 14));
   // The step from 1 to 2 passes through the thumbnail, which takes over the speed, sets
   // rateChanged and sends 5199 on to the panel, past the row.
   thumb.rateField->handleCommandMessage (5094);
   EXPECT_EQ (panel.take_ids (), Ids { 5199 });
   EXPECT_EQ (thumb.speed, 2.f);
   EXPECT_TRUE (thumb.rateChanged);

   thumb.handleCommandMessage (5203);
   EXPECT_FALSE (thumb.closeButton->isVisible ());
   thumb.handleCommandMessage (5202);
   EXPECT_TRUE (thumb.closeButton->isVisible ());
   EXPECT_TRUE (row.take_ids ().empty ());
}

// Alt shows an active thumbnail's close button; a factory thumbnail has no
// files and never shows it.
TEST_F (Thumbnail, AltShowsTheCloseButtonOfAFileThumbnail)
{
   thumb.active = true;
   run_ms (10);
   EXPECT_FALSE (thumb.closeButton->isVisible ());
   fake.keys.modifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
   run_ms (10);
   EXPECT_FALSE (thumb.closeButton->isVisible ());

   // No such file has to exist: for showing the button this path is enough, while deleting asks
   // for more.
   thumb.filePath = "/any/LFO/Curve_0.xml";
   // Set by hand as a leftover from earlier use; showing the button again must clear it.
   thumb.closeButton->hovered = true;
   run_ms (10);
   EXPECT_TRUE (thumb.closeButton->isVisible ());
   EXPECT_FALSE (thumb.closeButton->hovered);
   fake.keys.modifiers = juce::ModifierKeys ();
   run_ms (10);
   EXPECT_FALSE (thumb.closeButton->isVisible ());

   // A morph slot leaves its button to the row.
   thumb.active = false;
   thumb.handleCommandMessage (5202);
   run_ms (10);
   EXPECT_TRUE (thumb.closeButton->isVisible ());
}

TEST_F (Thumbnail, CloseDeletesTheSetsTenNamesOnly)
{
   velq_test::TempUserFolder user;
   juce::String lfo;
   _get_path_VELQ_SHAPES_LFO (lfo);
   const juce::File folder (lfo);
   // Only X_0.xml to X_9.xml belong to the set, so X_10.xml stays. No file has number 2, yet
   // X_3.xml must still go: a gap does not end the search. The directory named X_2.xml shows that
   // only files are removed.
   for (const char *name : { "X_0.xml", "X_1.xml", "X_3.xml", "X_10.xml", "Y_1.xml", "X_1.txt" })
      ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("shape"));
   ASSERT_TRUE (folder.getChildFile ("X_2.xml").createDirectory ());

   thumb.active = true;
   thumb.filePath = folder.getChildFile ("X_0.xml").getFullPathName ();
   thumb.handleCommandMessage (5000);
   EXPECT_FALSE (folder.getChildFile ("X_0.xml").exists ());
   EXPECT_FALSE (folder.getChildFile ("X_1.xml").exists ());
   EXPECT_FALSE (folder.getChildFile ("X_3.xml").exists ());
   for (const char *kept : { "X_10.xml", "Y_1.xml", "X_1.txt", "X_2.xml" })
      EXPECT_TRUE (folder.getChildFile (kept).exists ()) << kept;
   EXPECT_EQ (panel.take_ids (), Ids { 5052 });

   juce::String seq;
   _get_path_VELQ_SHAPES_SEQ (seq);
   ASSERT_TRUE (juce::File (seq).getChildFile ("S_0.xml").replaceWithText ("shape"));
   thumb.filePath = juce::File (seq).getChildFile ("S_0.xml").getFullPathName ();
   thumb.handleCommandMessage (5000);
   EXPECT_FALSE (juce::File (seq).getChildFile ("S_0.xml").exists ());
   EXPECT_EQ (panel.take_ids (), Ids { 5052 });
}

// Factory thumbnails have no path; relative paths and paths outside the
// shapes folders, or not naming a set's first file, delete nothing.
TEST_F (Thumbnail, CloseTouchesNothingOutsideTheShapesFolders)
{
   velq_test::TempUserFolder user;
   juce::String lfo;
   juce::String other;
   _get_path_VELQ_SHAPES_LFO (lfo);
   // The text in other is not used. Both calls run before the snapshot, so anything they create on
   // disk is already part of it.
   _get_path_VELQ_SHAPES_SEQ (other);
   _get_path_VELQ_SHAPES_ENV (other);
   const juce::File folder (lfo);
   const juce::File shapes = folder.getParentDirectory ();
   const juce::File work = juce::File (user.path ()).getChildFile ("work");
   ASSERT_TRUE (work.createDirectory ());
   // Bait for paths that should be refused: with the same names in the working directory and in
   // the parent of the shape folders, a path accepted by mistake would find something to delete
   // and change the snapshot.
   for (const char *name : { "0.xml", "1.xml", "X_0.xml", "X_1.xml" })
   {
      ASSERT_TRUE (work.getChildFile (name).replaceWithText ("keep"));
      ASSERT_TRUE (shapes.getChildFile (name).replaceWithText ("keep"));
   }
   ASSERT_TRUE (folder.getChildFile ("X_1.xml").replaceWithText ("keep"));
   ASSERT_TRUE (folder.getChildFile ("X_0.xml.bak").replaceWithText ("keep"));
   const juce::File previous = juce::File::getCurrentWorkingDirectory ();
   ASSERT_TRUE (work.setAsCurrentWorkingDirectory ());
   const auto before = velq_test::snapshot_folder (user.path ());

   thumb.active = true;
   // lfo + "../X_0.xml" begins with the right folder as text but leads out of it, so comparing
   // prefixes is not enough. X_1.xml lies in the right folder but is not the first file of a set.
   const juce::String paths [] = {
      "", "X_0.xml", "./X_0.xml", work.getChildFile ("X_0.xml").getFullPathName (),
      shapes.getChildFile ("X_0.xml").getFullPathName (), folder.getChildFile ("X_1.xml").getFullPathName (),
      folder.getChildFile ("X_0.xml.bak").getFullPathName (), lfo + "../X_0.xml", lfo + "sub/X_0.xml",
   };
   for (const juce::String &p : paths)
   {
      SCOPED_TRACE (p);
      thumb.filePath = p;
      EXPECT_FALSE (thumb.has_Deletable_Files ());
      thumb.handleCommandMessage (5000);
   }
   EXPECT_EQ (velq_test::snapshot_folder (user.path ()), before);
   EXPECT_TRUE (panel.take_ids ().empty ());
   // The working directory belongs to the whole process, so it is put back for the tests that
   // follow.
   previous.setAsCurrentWorkingDirectory ();
}

TEST_F (Thumbnail, HighlightAndColours)
{
   SG sg;
   sg.clear_SG_LFO_SHAPE ();
   for (float y : { 0.2f, 0.5f, 0.8f })
      sg.SG_LFO_SHAPE.push_back (flat (y).release ());
   sg.Update_Morph ();
   sg.data->ID_FX = 7;
   sg.data->SG_COLOR_DEFAULT = 3;
   // Across three shapes, position 0.5 falls on the middle one, index 1, which is the slot this
   // thumbnail shows.
   sg.data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 0.5f;
   thumb.index = 1;
   thumb.update_SG_Current (&sg, true);
   EXPECT_EQ (thumb.ID_FX, 7);
   EXPECT_NEAR (thumb.pixels [30], 0.5f, 1e-6f);

   // Slot 1 is the current shape: its background, and the curve in the
   // palette colour of the generator, the area fading from alpha 0.1.
   auto r = velq_test::record_paint (thumb);
   EXPECT_EQ (r->shapes [0].colour, juce::Colour (0xff0d0d0du));
   ASSERT_NE (column (*r, 30), nullptr);
   // The top byte 0x1a is 26, a tenth of 255 rounded.
   EXPECT_EQ (column (*r, 30)->colour, juce::Colour (0x1a7388a8u));
   // No update call follows, so the colours must be read while painting. Entry 1 colours the
   // background; entry 3, picked by SG_COLOR_DEFAULT, colours the curve.
   sg.data->SG_COLOR [1] = int32_t (0xff112233u);
   sg.data->SG_COLOR [3] = int32_t (0xff445566u);
   r = velq_test::record_paint (thumb);
   EXPECT_EQ (r->shapes [0].colour, juce::Colour (0xff112233u));
   EXPECT_EQ (column (*r, 30)->colour, juce::Colour (0x1a445566u));

   // Not the current shape: the framework's greys, scaled.
   sg.data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 1.f;
   r = velq_test::record_paint (thumb);
   EXPECT_EQ (r->shapes [0].colour, juce::Colour (0xff222222u));
   EXPECT_EQ (column (*r, 30)->colour, juce::Colour (0x1a757575u));

   // An index outside the shapes keeps the picture.
   thumb.index = 5;
   thumb.update_SG_Current (&sg, true);
   EXPECT_NEAR (thumb.pixels [30], 0.5f, 1e-6f);
   thumb.update_SG_Current (nullptr, true);
   EXPECT_EQ (thumb.sg, &sg);
}

TEST_F (Thumbnail, PointCountAndSpeedBadge)
{
   thumb.setSize (300, 200);
   show (*store ({ { 0.f, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f }, { 0.5f, 0.8f, 0.5f, 0.5f, 1.f, 0.8f } }, 0.f, 2.5f));
   EXPECT_EQ (thumb.speed, 2.5f);
   EXPECT_EQ (thumb.rateField->speed, 2.5f);
   thumb.showPointCount = true;
   auto r = velq_test::record_paint (thumb);
   // Two joined segments have three points: 0, 0.5 and 1.
   const auto *count = r->find_text ("3");
   ASSERT_NE (count, nullptr);
   EXPECT_EQ (count->family, "Tahoma");
   EXPECT_FLOAT_EQ (count->height, 72.f);
   // A slot with its rate field hidden shows the speed.
   const auto *badge = r->find_text ("x 2.5");
   ASSERT_NE (badge, nullptr);
   EXPECT_EQ (badge->colour, juce::Colours::black.withAlpha (juce::uint8 (0x80)));

   thumb.showRateField = true;
   thumb.resized ();
   EXPECT_EQ (velq_test::record_paint (thumb)->find_text ("x 2.5"), nullptr);

   // A browser thumbnail shows it only while its set animates.
   thumb.active = true;
   thumb.add_Container_LFO_SHAPE (flat (0.2f, 2.5f).release ());
   thumb.add_Container_LFO_SHAPE (flat (0.8f, 2.5f).release ());
   EXPECT_EQ (velq_test::record_paint (thumb)->find_text ("x2.5"), nullptr);
   thumb.mouseEnter (velq_test::mouse_event (thumb, { 5.f, 5.f }));
   run_ms (100);
   const auto animated = velq_test::record_paint (thumb);
   ASSERT_NE (animated->find_text ("x2.5"), nullptr);
   EXPECT_EQ (animated->find_text ("x2.5")->colour, juce::Colours::black);

   // The recording area stays 10 by 10, so an empty list means that paint itself drew nothing at
   // zero size.
   thumb.setSize (0, 0);
   EXPECT_TRUE (velq_test::record_paint (thumb, { 0, 0, 10, 10 })->shapes.empty ());
}
