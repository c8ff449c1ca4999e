// The shape editor's clipboard, morph-set files, CHOP ALL and CAPTURE.

#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/ShapeTestHelpers.h"
#include "support/FolderSnapshot.h"
#include "support/FullDisk.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using shape_test::make_polyline;
using shape_test::make_shape;

// The file's coordinates are cut to 1e-5.
constexpr float FILE_ROUNDING = 5e-5f;

// The caller owns the returned store. Several tests pass a shape that dies with the statement, as
// in store_of (*zigzag (40)), so the store must not depend on its source afterwards.
TAVO_SHAPE_Store *store_of (const TAVO_SHAPE &shape)
{
   return new TAVO_SHAPE_Store (&shape);
}

// Returns a raw store that the caller has to hand on, usually to an SG's shape list.
TAVO_SHAPE_Store *flat (float level)
{
   auto *store = new TAVO_SHAPE_Store ();
   // Emptied first, so that the level line is the only segment whatever a new store starts with.
   store->clear_segments ();
   store->add_segment (0.f, level, 0.5f, 0.5f, 1.f, level);
   return store;
}

float value_at (TAVO_SHAPE &shape, float x)
{
   return shape.get_value_at_X_Position (x, &shape_test::table ());
}

float value_at (TAVO_SHAPE_Store &shape, float x)
{
   return shape.get_value_at_X_Position (x, &shape_test::table ());
}

// Both stores trace the same curve (within the file's rounding).
void expect_same_curve (TAVO_SHAPE_Store &a, TAVO_SHAPE_Store &b, float tol = FILE_ROUNDING)
{
   // Samples 101 points with both ends included; a failure reports the x at which the curves part.
   for (int k = 0; k <= 100; ++k)
   {
      const float x = float (k) / 100.f;
      EXPECT_NEAR (value_at (a, x), value_at (b, x), tol) << "x " << x;
   }
}

juce::String clipboard_file ()
{
   juce::String path;
   _get_path_VELQ_SHAPES (path);
   return path + "Clipboard.xml";
}

// Reduces a file to one comparable string. A missing file gives "absent", while a file with that
// very text would give "absent|6", so the two can't be confused. The size also tells apart files
// whose text converts to the same string.
std::string bytes_of (const juce::String &path)
{
   juce::MemoryBlock block;
   if (! juce::File (path).loadFileAsData (block))
      return "absent";
   return block.toString ().toStdString () + "|" + std::to_string (block.getSize ());
}

// A zigzag between 0.2 and 0.8 of that many straight segments.
std::unique_ptr <TAVO_SHAPE> zigzag (int segments)
{
   std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE);
   // Even points lie at 0.2 and odd ones at 0.8. Four segments give 0.2, 0.8, 0.2, 0.8, 0.2 at x =
   // 0, 0.25, 0.5, 0.75, 1; an odd count ends at 0.8.
   const auto y = [] (int i) { return (i % 2 == 0) ? 0.2f : 0.8f; };
   // Each segment starts at the point where the one before ended, so the curve has no gaps.
   // Neighbours compute that shared x with the same expression and get the same float.
   for (int i = 0; i < segments; ++i)
      shape->segments.push_back (new TAVO_SHAPE_SEGMENT (float (i) / float (segments), y (i), 0.5f, 0.5f,
                                                         float (i + 1) / float (segments), y (i + 1)));
   return shape;
}

// The user's folder moved, while it lives, to a folder of the test's.
class User_Folder_At
{
public:
   // Must be declared after the disk or folder it points to. Locals are destroyed in reverse
   // order, so the variable is put back before that folder goes away.
   explicit User_Folder_At (const std::string &path)
   {
      // The value is copied into a string before setenv, because the pointer from getenv may no
      // longer be valid once the environment changes. An unset variable is kept, and later put
      // back, as an empty one.
      const char *kept = std::getenv ("XDG_CONFIG_HOME");
      _previous = (kept != nullptr) ? kept : "";
      setenv ("XDG_CONFIG_HOME", path.c_str (), 1);
   }
   ~User_Folder_At () { setenv ("XDG_CONFIG_HOME", _previous.c_str (), 1); }
   // A copy would put the variable back a second time, possibly while another guard is in force.
   User_Folder_At (const User_Folder_At &) = delete;
   User_Folder_At &operator = (const User_Folder_At &) = delete;

private:
   std::string _previous;
};

// A curved shape with a jump, so that the checks see more than lines.
std::unique_ptr <TAVO_SHAPE> curved_shape ()
{
   // The numbers of each segment are start x and y, control x and y, end x and y. The middle
   // segment starts and ends at x = 0.4 and falls from 0.9 to 0.3: that is the jump, and the
   // reason why comparisons leave out a narrow strip around 0.4.
   return make_shape ({ { 0.f, 0.2f, 0.3f, 0.8f, 0.4f, 0.9f },
                        { 0.4f, 0.9f, 0.5f, 0.5f, 0.4f, 0.3f },
                        { 0.4f, 0.3f, 0.7f, 0.2f, 1.f, 0.6f } });
}

// Fixture with a real panel on a generator of three flat shapes, a fake platform and a temporary
// user folder. Tests set the curve and block directly in the curve view, call the panel's actions,
// then look at the files, the dialogs and the records waiting in POST_list.
class Shapes_Panel : public ::testing::Test
{
protected:
   Shapes_Panel ()
   {
      sg = std::make_unique <SG> ();
      set_shapes (*sg, { flat (0.1f), flat (0.2f), flat (0.3f) });
      // Four different ids, so that a record with two of them swapped fails the comparison in the
      // CHOP ALL test.
      sg->data->ID_RK = 1;
      sg->data->ID_LV = 2;
      sg->data->ID_FX = 3;
      sg->data->ID_SG = 4;
      panel = std::make_unique <TAVO_SG_EDITOR_COMMON> (fake.platform (), sg.get (), 0, 0, 0, 0, nullptr);
      panel->set_bezier (&shape_test::table ());
      // Shown, so that the curve view's tick reports edits.
      panel->setVisible (true);
      // With the timer stopped, ticks come only from a test calling timerCallback itself. The last
      // tick is set to the fake clock's present time, so the first such tick sees just the time
      // the test has advanced.
      view ().stopTimer ();
      view ().last_tick_ms = fake.clock.ms;
      point_at (*sg);
   }

   ~Shapes_Panel () override
   {
      // POST_list holds raw pointers. Records that a test left there are deleted while the panel
      // and its list still exist.
      COMMAND_POST_delete_list (panel->POST_list);
   }

   // What the root does when a generator arrives by record 523.
   void point_at (SG &g)
   {
      // The generator, its four ids and the three views have to change together, or a record could
      // carry the ids of one generator and the curve of another. The capture snapshot comes last,
      // when the curve view already shows the new generator.
      panel->SG_current = &g;
      panel->SG_id [0] = g.data->ID_RK;
      panel->SG_id [1] = g.data->ID_LV;
      panel->SG_id [2] = g.data->ID_FX;
      panel->SG_id [3] = g.data->ID_SG;
      view ().update_SG_Current (&g);
      panel->load_panel->update_SG_Current (&g);
      panel->props_panel->update_SG_Current (&g);
      view ().Snapshot_for_Capture ();
   }

   // Hands the stores over to the generator, replacing its earlier shapes; the caller must not
   // delete them. Update_Morph runs after the list is complete, so that the morph is worked out
   // from the new shapes.
   static void set_shapes (SG &g, std::initializer_list <TAVO_SHAPE_Store *> shapes)
   {
      g.clear_SG_LFO_SHAPE ();
      for (TAVO_SHAPE_Store *s : shapes)
         g.SG_LFO_SHAPE.push_back (s);
      g.Update_Morph ();
   }

   void edit (std::unique_ptr <TAVO_SHAPE> shape)
   {
      // Moves the segments instead of copying them. The source list is cleared afterwards, so that
      // no segment pointer is left in two shapes when the source is destroyed at the end of the
      // call.
      TAVO_SHAPE &edited = *view ().edited_shape;
      edited.clear_segments ();
      for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
         edited.segments.push_back (seg);
      shape->segments.clear ();
   }

   // The ends are stored as given, without sorting: a test may pass l greater than r to stand for
   // a block drawn from right to left.
   void set_block (bool on, float l, float r)
   {
      view ().block_mode = on;
      view ().block_l = l;
      view ().block_r = r;
   }

   // The clipboard file holding the shape.
   static void write_clipboard (TAVO_SHAPE_Store *shape)
   {
      // A short-lived generator takes the shape over and writes it with the ordinary save
      // function, so the file has the format that paste reads. The shape passed in is gone after
      // the call.
      SG holder;
      set_shapes (holder, { shape });
      holder.Save_Shape_to_Path (clipboard_file (), 0);
   }

   // The clipboard file absent, or holding a flat line; its bytes.
   static std::string reset_clipboard (bool with_file)
   {
      // Deletes first, so that neither case depends on what an earlier pass left. Without a file
      // the result is "absent", which also lets a test notice that a file was created.
      juce::File (clipboard_file ()).deleteFile ();
      if (with_file)
         write_clipboard (flat (0.7f));
      return bytes_of (clipboard_file ());
   }

   // The records stay owned by POST_list. The returned pointers are valid only until that list is
   // deleted or handed to the engine.
   std::vector <const COMMAND_POST *> posted (int code) const
   {
      std::vector <const COMMAND_POST *> out;
      for (const COMMAND_POST *r : panel->POST_list)
         if (r->code == code)
            out.push_back (r);
      return out;
   }

   TAVO_SG_EDITOR_CURVE_GL &view () { return *panel->curve_view; }

   velq_test::TempUserFolder user_folder;
   velq_test::Fake_Platform fake;
   std::unique_ptr <SG> sg;
   std::unique_ptr <TAVO_SG_EDITOR_COMMON> panel;
};

TEST_F (Shapes_Panel, CopyWritesTheRangeStretchedToTheClipboard)
{
   struct Case
   {
      bool block;
      float l, r;
      float lo, hi;   // the range copied
   };
   // Without a block, and with a block of (0, 0), the whole curve.
   const Case cases [] = {
      { false, 0.3f, 0.6f, 0.f, 1.f },
      { true, 0.f, 0.f, 0.f, 1.f },
      { true, 0.25f, 0.75f, 0.25f, 0.75f },
      { true, 0.75f, 0.25f, 0.25f, 0.75f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.l);
      SCOPED_TRACE (c.block);
      // Without an old file, the shape read back below can only come from this copy.
      juce::File (clipboard_file ()).deleteFile ();
      edit (curved_shape ());
      set_block (c.block, c.l, c.r);
      // Set to zero, so that the value 1 found afterwards must come from this copy.
      view ().block_flash = 0.f;
      panel->shape_copy ();

      EXPECT_FLOAT_EQ (view ().block_flash, 1.f);
      EXPECT_FLOAT_EQ (view ().flash_l, c.lo);
      EXPECT_FLOAT_EQ (view ().flash_r, c.hi);
      const std::unique_ptr <TAVO_SHAPE_Store> clip (SG::Load_Current_Shape_from_Clipboard ());
      ASSERT_NE (clip, nullptr);
      auto original = curved_shape ();
      // Cutting a curved segment refits its control a little.
      const float tol = (c.lo > 0.f || c.hi < 1.f) ? 3e-3f : 1e-4f;
      for (int k = 0; k <= 100; ++k)
      {
         const float x = float (k) / 100.f;
         // Maps a place on the clipboard back to the source curve. With the range 0.25 to 0.75, x
         // = 0.5 reads the source at 0.5, and x = 0.3 lands on the jump at 0.4 and is skipped. A
         // reversed block uses the same sorted lo and hi.
         const float at = c.lo + x * (c.hi - c.lo);
         // Just beside the jump at 0.4 the two sides differ.
         if (std::fabs (at - 0.4f) < 2e-3f)
            continue;
         EXPECT_NEAR (value_at (*clip, x), value_at (*original, at), tol) << "x " << x;
      }
      // The edited curve itself is not touched.
      EXPECT_EQ (view ().edited_shape->segments.size (), 3u);
   }
}

TEST_F (Shapes_Panel, EqualBlockEndsMakeCopyAndPasteDoNothing)
{
   // Equal ends away from zero select nothing, unlike (0, 0), which stands for the whole curve.
   // Both passes matter: an existing file must keep its bytes, and a missing one must not appear.
   for (const bool had_file : { false, true })
   {
      SCOPED_TRACE (had_file);
      const std::string before = reset_clipboard (had_file);
      edit (make_polyline ({ { 0.f, 0.2f }, { 0.5f, 0.8f }, { 1.f, 0.2f } }));
      set_block (true, 0.3f, 0.3f);
      view ().block_flash = 0.f;

      panel->shape_copy ();
      panel->shape_paste ();

      EXPECT_EQ (bytes_of (clipboard_file ()), before);
      EXPECT_EQ (view ().edited_shape->segments.size (), 2u);
      EXPECT_FLOAT_EQ (value_at (*view ().edited_shape, 0.5f), 0.8f);
      EXPECT_EQ (view ().engine_update, 0);
      EXPECT_FLOAT_EQ (view ().block_flash, 0.f);
   }
}

TEST_F (Shapes_Panel, PasteSqueezesTheClipboardIntoTheRange)
{
   struct Case
   {
      bool block;
      float lo, hi;
   };
   // The first case replaces a quarter of the curve, the second all of it. The second one's lo and
   // hi are the full range expected when no block is on.
   const Case cases [] = { { true, 0.25f, 0.5f }, { false, 0.f, 1.f } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.block);
      std::unique_ptr <TAVO_SHAPE_Store> clip (store_of (*make_polyline ({ { 0.f, 0.f }, { 0.5f, 1.f }, { 1.f, 0.5f } })));
      // The file gets a store of its own, since write_clipboard uses up what it is given; clip
      // remains for the comparison below.
      write_clipboard (new TAVO_SHAPE_Store (clip.get ()));
      const std::string file_before = bytes_of (clipboard_file ());
      // Hides the function of the same name: this local version takes no count and always gives
      // four segments.
      auto zigzag = [] { return make_polyline ({ { 0.f, 0.2f }, { 0.25f, 0.8f }, { 0.5f, 0.2f }, { 0.75f, 0.8f }, { 1.f, 0.2f } }); };
      edit (zigzag ());
      set_block (c.block, c.lo, c.hi);
      // Drops the records of the previous pass, so that the count of one below belongs to this
      // paste alone.
      COMMAND_POST_delete_list (panel->POST_list);

      panel->shape_paste ();

      EXPECT_FLOAT_EQ (view ().flash_l, c.lo);
      EXPECT_FLOAT_EQ (view ().flash_r, c.hi);
      auto original = zigzag ();
      TAVO_SHAPE &edited = *view ().edited_shape;
      for (int k = 0; k <= 200; ++k)
      {
         // Outside the range the old curve must stand; inside, x is scaled back to the clipboard.
         // With the range 0.25 to 0.5, x = 0.375 gives 0.125 / 0.25 = 0.5, the clipboard's peak of
         // 1. Points beside the range's ends are skipped because the curve may jump there.
         const float x = float (k) / 200.f;
         if (std::fabs (x - c.lo) < 2e-3f || std::fabs (x - c.hi) < 2e-3f)
            continue;
         if (x < c.lo || x > c.hi)
            EXPECT_NEAR (value_at (edited, x), value_at (*original, x), 1e-4f) << "x " << x;
         else
            EXPECT_NEAR (value_at (edited, x), value_at (*clip, (x - c.lo) / (c.hi - c.lo)), FILE_ROUNDING) << "x " << x;
      }
      EXPECT_EQ (bytes_of (clipboard_file ()), file_before);
      EXPECT_TRUE (view ().seg_fades_running);
      EXPECT_FLOAT_EQ (view ().seg_fade_dirty, 1.f);

      // The view's next tick reports the edit; the panel sends it once.
      fake.clock.advance (TAVO_SG_EDITOR_CURVE_GL::TIMER_MS);
      view ().timerCallback ();
      EXPECT_TRUE (velq_test::pump_messages_until ([&] { return ! posted (CMD_ENGINE_OVERWRITE_SHAPE_2).empty (); }));
      // Pumps on after the first record has come, so that a second one posted for the same edit
      // would be counted too.
      velq_test::pump_messages (20);
      const auto sent = posted (CMD_ENGINE_OVERWRITE_SHAPE_2);
      ASSERT_EQ (sent.size (), 1u);
      EXPECT_EQ (sent [0]->i1, panel->shape_index);
      // The payload belongs to the record and is const here, while the comparison needs a store it
      // can call non-const methods on, so it works on a copy.
      std::unique_ptr <TAVO_SHAPE_Store> as_sent (new TAVO_SHAPE_Store (static_cast <const TAVO_SHAPE_Store *> (sent [0]->payload)));
      std::unique_ptr <TAVO_SHAPE_Store> as_edited (store_of (edited));
      expect_same_curve (*as_sent, *as_edited, 1e-6f);
   }
}

TEST_F (Shapes_Panel, PasteThatAShapeFileCouldNotHoldIsRefused)
{
   struct Case
   {
      int clipboard;
      int curve;
      bool pasted;
   };
   // A block of a quarter: the curve keeps three quarters of its segments.
   const Case cases [] = { { 3000, 2000, false }, { 4000, 4000, false }, { 1000, 2000, true } };
   // A paste leaves about the kept segments plus the clipboard's: 1500 + 3000 = 4500 and 3000 +
   // 4000 = 7000 are refused, 1500 + 1000 = 2500 is accepted. A change of SG::MAX_SHAPE_SEGMENTS
   // has to keep the limit between 2500 and 4500, or these cases need new numbers.
   for (const Case &c : cases)
   {
      SCOPED_TRACE (std::to_string (c.clipboard) + " into " + std::to_string (c.curve));
      write_clipboard (store_of (*zigzag (c.clipboard)));
      edit (zigzag (c.curve));
      set_block (true, 0.25f, 0.5f);
      view ().engine_update = 0;
      fake.dialogs.calls.clear ();
      panel->shape_paste ();
      const TAVO_SHAPE &edited = *view ().edited_shape;
      if (c.pasted)
      {
         EXPECT_TRUE (fake.dialogs.calls.empty ());
         EXPECT_GT (edited.segments.size (), size_t (c.curve));
         EXPECT_LE (edited.segments.size (), size_t (SG::MAX_SHAPE_SEGMENTS));
         continue;
      }
      // The curve stays as it was, and the user is told why.
      ASSERT_EQ (fake.dialogs.calls.size (), 1u);
      EXPECT_EQ (fake.dialogs.calls [0].title, "Paste");
      EXPECT_EQ (view ().engine_update, 0);
      ASSERT_EQ (edited.segments.size (), size_t (c.curve));
      auto original = zigzag (c.curve);
      // For the curve of 2000 segments, k / 400 falls on point 5k, so the samples alternate
      // between 0.2 and 0.8 and would show a partly replaced curve.
      for (int k = 0; k <= 400; ++k)
         EXPECT_NEAR (value_at (*view ().edited_shape, float (k) / 400.f), value_at (*original, float (k) / 400.f), 1e-6f);
   }
}

TEST_F (Shapes_Panel, PasteWithoutAUsableClipboardDoesNothing)
{
   // A null entry stands for no file at all. The panel of this test has never copied, so it has no
   // copy of its own to fall back on and the file is the only source.
   const char *damaged [] = { nullptr, "not a shape file" };
   for (const char *content : damaged)
   {
      SCOPED_TRACE (content == nullptr ? "absent" : content);
      juce::File file (clipboard_file ());
      file.deleteFile ();
      if (content != nullptr)
         file.replaceWithText (content);
      edit (make_polyline ({ { 0.f, 0.2f }, { 0.5f, 0.8f }, { 1.f, 0.2f } }));
      view ().block_flash = 0.f;
      panel->shape_paste ();
      EXPECT_EQ (view ().edited_shape->segments.size (), 2u);
      EXPECT_EQ (view ().engine_update, 0);
      EXPECT_FLOAT_EQ (view ().block_flash, 0.f);
   }
}

TEST_F (Shapes_Panel, APasteTakesTheLastCopyOrANewerFile)
{
   // Compares the whole edited curve with the expected one. It is used for both sources, so the
   // strip around the jump is skipped for the flat line as well.
   const auto expect_edited = [&] (TAVO_SHAPE &expected) {
      for (int k = 0; k <= 100; ++k)
      {
         const float x = float (k) / 100.f;
         // Just beside the jump at 0.4 the two sides differ.
         if (std::fabs (x - 0.4f) < 2e-3f)
            continue;
         EXPECT_NEAR (value_at (*view ().edited_shape, x), value_at (expected, x), 1e-4f) << "x " << x;
      }
   };
   // The line at 0.5 differs from the flat 0.3 and from the curved shape, so a paste that does
   // nothing can't pass for a good one.
   const auto paste_into_a_line = [&] {
      edit (make_polyline ({ { 0.f, 0.5f }, { 1.f, 0.5f } }));
      panel->shape_paste ();
   };
   edit (curved_shape ());
   panel->shape_copy ();
   // Another instance copies afterwards: its file is the newer.
   write_clipboard (flat (0.3f));
   paste_into_a_line ();
   auto flat_line = make_polyline ({ { 0.f, 0.3f }, { 1.f, 0.3f } });
   expect_edited (*flat_line);

   // A copy here is newer again; it stays the last copy also when its file
   // is gone.
   edit (curved_shape ());
   panel->shape_copy ();
   juce::File (clipboard_file ()).deleteFile ();
   paste_into_a_line ();
   expect_edited (*curved_shape ());
   EXPECT_TRUE (fake.dialogs.calls.empty ());
}

// Writes that find no room, on a full disk or over a size limit.
class Shapes_Panel_Full_Disk : public Shapes_Panel, public ::testing::WithParamInterface <velq_test::FullDisk::Way>
{
};

// Runs each test of the suite once for every way of running out of room, with the way's name in
// the test's name.
INSTANTIATE_TEST_SUITE_P (Ways, Shapes_Panel_Full_Disk, velq_test::full_disk_ways (), velq_test::full_disk_way_name);

TEST_P (Shapes_Panel_Full_Disk, KeepsTheCopyForPasteAndTellsTheUser)
{
   velq_test::FullDisk disk (GetParam (), 64);
   // Some ways need the right to mount; where it is missing the test is skipped, not failed.
   if (! disk.ready ())
      GTEST_SKIP () << "no right to mount a file system";
   const User_Folder_At moved (disk.path ());
   // What an earlier copy left.
   write_clipboard (flat (0.7f));
   // Filled only after the older clipboard file is written, and the snapshot follows the fill, so
   // the comparisons show just what copy and paste change.
   disk.fill ();
   const auto before = velq_test::snapshot_folder (disk.path ());

   // The user's curve of 400 segments, copied whole: the file cannot take it.
   edit (zigzag (400));
   set_block (false, 0.f, 0.f);
   fake.dialogs.calls.clear ();
   panel->shape_copy ();
   ASSERT_EQ (fake.dialogs.calls.size (), 1u);
   EXPECT_EQ (fake.dialogs.calls [0].title, "Couldn't Copy");
   EXPECT_EQ (velq_test::snapshot_folder (disk.path ()), before);

   // Pasted over another curve, the copy comes back, not the file's older
   // shape.
   edit (make_polyline ({ { 0.f, 0.5f }, { 1.f, 0.5f } }));
   panel->shape_paste ();
   // Taken before room is made again, so that this step can't add a difference of its own.
   const auto after = velq_test::snapshot_folder (disk.path ());
   disk.make_room ();
   ASSERT_EQ (view ().edited_shape->segments.size (), 400u);
   auto copied = zigzag (400);
   // 801 samples on 400 segments hit every corner at even k and every middle at odd k. The corners
   // at 0.2 and 0.8 tell the copy from the line at 0.5 that was there before.
   for (int k = 0; k <= 800; ++k)
   {
      EXPECT_NEAR (value_at (*view ().edited_shape, float (k) / 800.f), value_at (*copied, float (k) / 800.f), 1e-5f) << k;
   }
   // Still the one dialog from the failed copy: the paste succeeds without a message.
   EXPECT_EQ (fake.dialogs.calls.size (), 1u);
   EXPECT_EQ (after, before);
}

TEST_P (Shapes_Panel_Full_Disk, LeavesNoPartOfAMorphSetAndTellsTheUser)
{
   struct Case
   {
      const char *what;
      bool room_for_one;
   };
   const Case cases [] = { { "no room", false }, { "room for one file", true } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      velq_test::FullDisk disk (GetParam (), 64);
      if (! disk.ready ())
         GTEST_SKIP () << "no right to mount a file system";
      const User_Folder_At moved (disk.path ());
      // The first file is the smallest: room for it is room for no other.
      set_shapes (*sg, { flat (0.1f), store_of (*zigzag (40)), store_of (*zigzag (41)), store_of (*zigzag (42)),
                         store_of (*zigzag (43)), store_of (*zigzag (44)) });
      sg->data->SG_MODE = 1;
      // Months of juce::Time count from zero, so 11 is December, and 14 hours appear as 2pm in the
      // file name. The clock stands still, so both saves below ask for the same name.
      fake.clock.now = juce::Time (2025, 11, 12, 14, 3, 5, 0, true);
      juce::String lfo;
      _get_path_VELQ_SHAPES_LFO (lfo);
      // Saves the first shape once to learn how many bytes its file takes, then deletes it. The
      // disk is later filled up to exactly that amount, so the set's first file fits and a later
      // one fails, which forces the save to take the first one back.
      const juce::File probe (juce::String (disk.path ()) + "probe.xml");
      ASSERT_TRUE (sg->Save_Shape_to_Path (probe.getFullPathName (), 0));
      const size_t first_file = size_t (probe.getSize ());
      ASSERT_TRUE (probe.deleteFile ());
      disk.fill (c.room_for_one ? first_file : 0);
      const auto before = velq_test::snapshot_folder (disk.path ());
      // Both flags are cleared, so that a failed save which still announces new files or starts
      // the fades is noticed.
      panel->browser_dirty = false;
      view ().seg_fades_running = false;
      fake.dialogs.calls.clear ();

      panel->save_morph_set ();

      ASSERT_EQ (fake.dialogs.calls.size (), 1u);
      EXPECT_EQ (fake.dialogs.calls [0].title, "Couldn't Save Morph Shape");
      EXPECT_EQ (velq_test::snapshot_folder (disk.path ()), before);
      EXPECT_FALSE (panel->browser_dirty);
      EXPECT_FALSE (view ().seg_fades_running);

      // With room again the set is saved whole, under the same name.
      disk.make_room ();
      panel->save_morph_set ();
      EXPECT_EQ (fake.dialogs.calls.size (), 1u);
      // The names carry no counter such as " 2", so the failed attempt left nothing that occupies
      // the name.
      for (int i = 0; i < 6; ++i)
         EXPECT_TRUE (juce::File (lfo + "Curve 12 Dec 2025 2_03_05pm_" + juce::String (i) + ".xml").existsAsFile ()) << i;
      EXPECT_TRUE (panel->browser_dirty);
   }
}

TEST_F (Shapes_Panel, SaveWritesOneFilePerShapeInTheModesFolder)
{
   struct Case
   {
      int mode;
      const char *folder;
      juce::Time when;
      const char *base;
   };
   // Modes 0, 1 and 4 share the LFO folder, so their times differ by a second to keep the names
   // apart. Mode 2 can reuse 14:03:05 because SEQ is a folder of its own. Day and hour have no
   // leading zero, minutes and seconds do: 9, 7 and 8 give 9_07_08am.
   const Case cases [] = {
      { 0, "LFO", juce::Time (2025, 11, 12, 14, 3, 5, 0, true), "Curve 12 Dec 2025 2_03_05pm_" },
      { 1, "LFO", juce::Time (2025, 11, 12, 14, 3, 6, 0, true), "Curve 12 Dec 2025 2_03_06pm_" },
      { 2, "SEQ", juce::Time (2025, 11, 12, 14, 3, 5, 0, true), "Curve 12 Dec 2025 2_03_05pm_" },
      { 3, "ENV", juce::Time (2026, 0, 1, 9, 7, 8, 0, true), "Curve 1 Jan 2026 9_07_08am_" },
      { 4, "LFO", juce::Time (2025, 11, 12, 14, 3, 7, 0, true), "Curve 12 Dec 2025 2_03_07pm_" },
   };
   juce::String shapes_root;
   _get_path_VELQ_SHAPES (shapes_root);
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.mode);
      sg->data->SG_MODE = c.mode;
      fake.clock.now = c.when;
      panel->browser_dirty = false;
      view ().seg_fades_running = false;
      // Set to zero in every segment, so that the 1 expected after the save shows that the save
      // itself lit them.
      for (TAVO_SHAPE_SEGMENT *seg : view ().edited_shape->segments)
         seg->display_start = seg->display_end = 0.f;

      panel->save_morph_set ();

      const juce::File folder = juce::File (shapes_root).getChildFile (c.folder);
      for (int i = 0; i < 3; ++i)
      {
         const juce::String path = folder.getChildFile (c.base + juce::String (i) + ".xml").getFullPathName ();
         const std::unique_ptr <TAVO_SHAPE_Store> back (SG::Load_Current_Shape_from_Path (path));
         ASSERT_NE (back, nullptr) << path;
         expect_same_curve (*back, *sg->SG_LFO_SHAPE [size_t (i)]);
      }
      // Three shapes make the files 0 to 2; a file 3 would mean that the save ran past the list.
      EXPECT_FALSE (folder.getChildFile (c.base + juce::String ("3.xml")).exists ());
      EXPECT_TRUE (panel->browser_dirty);
      EXPECT_TRUE (view ().seg_fades_running);
      for (const TAVO_SHAPE_SEGMENT *seg : view ().edited_shape->segments)
      {
         EXPECT_FLOAT_EQ (seg->display_start, 1.f);
         EXPECT_FLOAT_EQ (seg->display_end, 1.f);
      }
   }
}

TEST_F (Shapes_Panel, ASecondSaveInTheSameSecondKeepsTheFirstSet)
{
   sg->data->SG_MODE = 1;
   fake.clock.now = juce::Time (2025, 11, 12, 14, 3, 5, 0, true);
   juce::String lfo;
   _get_path_VELQ_SHAPES_LFO (lfo);
   const juce::File folder (lfo);
   const juce::String stem = "Curve 12 Dec 2025 2_03_05pm";

   panel->save_morph_set ();
   const auto first = velq_test::snapshot_folder (lfo.toStdString ());
   ASSERT_EQ (first.size (), 3u);
   // A shorter second set must not leave a mixed one behind.
   set_shapes (*sg, { flat (0.6f), flat (0.7f) });
   panel->save_morph_set ();

   auto after = velq_test::snapshot_folder (lfo.toStdString ());
   // The first set's files must still be there with the same contents, not merely the same number
   // of files.
   for (const auto &entry : first)
   {
      ASSERT_EQ (after.count (entry.first), 1u) << entry.first;
      EXPECT_EQ (after [entry.first], entry.second) << entry.first;
   }
   for (int i = 0; i < 2; ++i)
   {
      const juce::String path = folder.getChildFile (stem + " 2_" + juce::String (i) + ".xml").getFullPathName ();
      const std::unique_ptr <TAVO_SHAPE_Store> back (SG::Load_Current_Shape_from_Path (path));
      ASSERT_NE (back, nullptr) << path;
      expect_same_curve (*back, *sg->SG_LFO_SHAPE [size_t (i)]);
   }
   // Three files of the first set and two of the second, with no temporary file left over.
   EXPECT_EQ (after.size (), 5u);

   // A third takes the next counter.
   panel->save_morph_set ();
   EXPECT_TRUE (folder.getChildFile (stem + " 3_0.xml").existsAsFile ());
   EXPECT_TRUE (folder.getChildFile (stem + " 3_1.xml").existsAsFile ());

   // Opened after the saves, the browser lists every set.
   ASSERT_TRUE (panel->browser_dirty);
   panel->handleCommandMessage (5040);
   EXPECT_FALSE (panel->browser_dirty);
   // Counts sets, not files: the folder now holds 3 + 2 + 2 = 7 files in three sets.
   EXPECT_EQ (panel->load_panel->setCount, 3);
}

TEST_F (Shapes_Panel, AColonInTheUserFolderStaysInThePath)
{
   // The time in a file name is written with underscores in place of colons. That must apply to
   // the name alone: changed in the whole path, this folder's colon would send the files
   // elsewhere.
   const juce::File odd = juce::File (user_folder.path ()).getChildFile ("odd:folder");
   ASSERT_TRUE (odd.createDirectory ());
   const char *kept = std::getenv ("XDG_CONFIG_HOME");
   const std::string previous = (kept != nullptr) ? kept : "";
   setenv ("XDG_CONFIG_HOME", odd.getFullPathName ().toRawUTF8 (), 1);
   sg->data->SG_MODE = 2;
   fake.clock.now = juce::Time (2025, 11, 12, 14, 3, 5, 0, true);
   panel->save_morph_set ();
   juce::String seq;
   _get_path_VELQ_SHAPES_SEQ (seq);
   // Put back before the first assertion that follows, because a failing ASSERT leaves the test at
   // once and later tests would inherit the odd folder. The SEQ path is read before this, while
   // the variable still leads there.
   setenv ("XDG_CONFIG_HOME", previous.c_str (), 1);

   ASSERT_TRUE (seq.startsWith (odd.getFullPathName ()));
   for (int i = 0; i < 3; ++i)
      EXPECT_TRUE (juce::File (seq + "Curve 12 Dec 2025 2_03_05pm_" + juce::String (i) + ".xml").existsAsFile ()) << i;
}

TEST_F (Shapes_Panel, ChopAllSendsEveryShapeAndLeavesTheClipboard)
{
   sg->data->SG_GRID_X = 8;
   for (const bool had_file : { false, true })
   {
      SCOPED_TRACE (had_file);
      const std::string before = reset_clipboard (had_file);
      COMMAND_POST_delete_list (panel->POST_list);

      panel->chop_all_shapes ();

      const auto sent = posted (CMD_ENGINE_CHOP_SHAPE);
      ASSERT_EQ (sent.size (), 3u);
      // No record of another kind may go along with the three chop records.
      EXPECT_EQ (panel->POST_list.size (), 3u);
      for (int i = 0; i < 3; ++i)
      {
         const COMMAND_POST &r = *sent [size_t (i)];
         EXPECT_TRUE (r.sender);
         // Each record names its shape by index and carries the grid's 8 columns, the generator's
         // four ids and a payload with the shape itself.
         EXPECT_EQ (r.i1, i);
         EXPECT_EQ (r.i2, 8);
         EXPECT_EQ (r.a, 1);
         EXPECT_EQ (r.b, 2);
         EXPECT_EQ (r.c, 3);
         EXPECT_EQ (r.d, 4);
         ASSERT_NE (r.payload, nullptr);
         TAVO_SHAPE_Store copy (static_cast <const TAVO_SHAPE_Store *> (r.payload));
         expect_same_curve (copy, *sg->SG_LFO_SHAPE [size_t (i)]);
      }
      EXPECT_EQ (bytes_of (clipboard_file ()), before);
   }
}

TEST_F (Shapes_Panel, ChopAllSkipsAShapeWithoutSegments)
{
   auto *empty = new TAVO_SHAPE_Store ();
   empty->clear_segments ();
   set_shapes (*sg, { flat (0.1f), empty, flat (0.3f) });
   panel->chop_all_shapes ();
   const auto sent = posted (CMD_ENGINE_CHOP_SHAPE);
   ASSERT_EQ (sent.size (), 2u);
   // The records keep the place in the shape list, 0 and 2, and are not numbered in a row;
   // otherwise the chop would hit the empty shape at 1.
   EXPECT_EQ (sent [0]->i1, 0);
   EXPECT_EQ (sent [1]->i1, 2);

   // Deletes the records that sent points to, so sent must not be used from here on.
   COMMAND_POST_delete_list (panel->POST_list);
   set_shapes (*sg, {});
   panel->chop_all_shapes ();
   EXPECT_TRUE (panel->POST_list.empty ());
}

// CAPTURE with the engine's side played by the real command processor.
class Capture : public Shapes_Panel
{
protected:
   Capture ()
   {
      side.processor_shell.prepareToPlay (48000.0, 64);
      engine ().editor = true;
      Engine_FX_Chain &root = *engine ().root_node;
      // g stays null when the root has no generator; engine_shapes checks for that before using
      // it.
      if (! root.SG_CHAIN.empty ())
         g = root.SG_CHAIN.front ();
   }

   velq_test::Processor_Stand_In &engine () { return side.processor_shell.engine; }

   // The engine's generator with the given shapes, the middle (or the
   // second) one current, and its copy in the panel, as record 523 brings it.
   void engine_shapes (int count)
   {
      // A failing ASSERT leaves only this helper, not the test, so the callers wrap the call in
      // ASSERT_NO_FATAL_FAILURE.
      ASSERT_NE (g, nullptr);
      g->clear_SG_LFO_SHAPE ();
      // The levels rise from 0.05 in steps of 0.09. Even the tenth, 0.86, stays below the 0.9 used
      // for the edit, so each shape can be recognised by its level.
      for (int i = 0; i < count; ++i)
         g->SG_LFO_SHAPE.push_back (flat (0.05f + 0.09f * float (i)));
      g->Update_Morph ();
      // Shape i of count stands at i / (count - 1), so this selects shape 1: 0.5 with three
      // shapes, 1/9 with ten. The count must be at least 2, or the division is by zero.
      g->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 1.f / float (count - 1);
      // The panel gets its own copy, so its edits reach g only through records that the engine
      // runs.
      copy.reset (new SG (g));
      point_at (*copy);
   }

   // The panel's records, run by the engine in its next block.
   void engine_runs ()
   {
      auto &inbound = engine ().inbound_list;
      // The pointers pass to the engine's list in the order posted. The panel's list is then
      // cleared without deleting, or the fixture's destructor would delete the same records again.
      inbound.insert (inbound.end (), panel->POST_list.begin (), panel->POST_list.end ());
      panel->POST_list.clear ();
      side.block ();
   }

   // One sample per shape is enough, since the shapes in these tests are level lines.
   std::vector <float> engine_levels () const
   {
      std::vector <float> out;
      for (TAVO_SHAPE_Store *s : g->SG_LFO_SHAPE)
         out.push_back (s->get_value_at_X_Position (0.5f, &shape_test::table ()));
      return out;
   }

   velq_test::Stand_In_Engine_Side side;
   SG *g = nullptr;
   std::unique_ptr <SG> copy;
};

TEST_F (Capture, TheEditStandsAfterItsSnapshotAndIsCurrent)
{
   ASSERT_NO_FATAL_FAILURE (engine_shapes (3));
   ASSERT_EQ (panel->shape_index_from_morph (copy.get ()), 1);
   // The edit reaches the engine (1024), then is captured.
   view ().edited_shape->draw_step_H (0.f, 1.f, 0.9f, &shape_test::table ());
   // Makes the panel post the edited curve, so the overwrite stands in the list ahead of the
   // capture. The engine thus has 0.9 in place 1 before the capture puts the snapshot of 0.14 back
   // there and the edit behind it.
   panel->handleCommandMessage (5004);
   ASSERT_EQ (posted (CMD_ENGINE_OVERWRITE_SHAPE_2).size (), 1u);
   panel->capture_from_edit ();
   const auto sent = posted (CMD_ENGINE_REPLACE_SHAPE);
   ASSERT_EQ (sent.size (), 1u);
   EXPECT_EQ (sent [0]->i1, 1);
   EXPECT_EQ (sent [0]->i2, 0);
   engine_runs ();

   const std::vector <float> levels = engine_levels ();
   ASSERT_EQ (levels.size (), 4u);
   EXPECT_NEAR (levels [0], 0.05f, 1e-5f);
   EXPECT_NEAR (levels [1], 0.14f, 1e-5f);   // the snapshot, in its old place
   EXPECT_NEAR (levels [2], 0.9f, 1e-5f);    // the edit, at i + 1
   EXPECT_NEAR (levels [3], 0.23f, 1e-5f);
   // The edit is shape 2 of now four, so the morph moves from 0.5 to 2 / 3 to keep it current.
   EXPECT_NEAR (g->data->SGC_GUI_CURRENT_IN [SGC_MORPH], 2.f / 3.f, 1e-6f);
}

TEST_F (Capture, WithTenShapesTheEngineRefuses)
{
   ASSERT_NO_FATAL_FAILURE (engine_shapes (10));
   view ().edited_shape->draw_step_H (0.f, 1.f, 0.9f, &shape_test::table ());
   const std::vector <float> before = engine_levels ();
   const float morph = g->data->SGC_GUI_CURRENT_IN [SGC_MORPH];
   // The panel posts the record even with ten shapes; the refusal happens in the engine, which
   // must leave both the levels and the morph exactly as they were.
   panel->capture_from_edit ();
   ASSERT_EQ (posted (CMD_ENGINE_REPLACE_SHAPE).size (), 1u);
   engine_runs ();
   EXPECT_EQ (engine_levels (), before);
   EXPECT_EQ (g->data->SGC_GUI_CURRENT_IN [SGC_MORPH], morph);
}

} // namespace
