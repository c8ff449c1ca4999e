#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/Design_Document.h"
#include "core/TAVO_Engine_Lifecycle.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/shell/VELQ_Update_Install.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/surface/VELQ_Update_Query.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"
#include "support/TempHome.h"
#include "support/TempUserFolder.h"
#include "support/ZipBuilders.h"
#include "support/engine/Processor_Stand_In.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace
{

// The start of a qualifying file name. It is compared with case: NamesThatQualify expects -1 for
// the same name in lower case.
const juce::String PRODUCT = "VELQ Variz Vostane";

class Update_Drop : public ::testing::Test
{
protected:
   Update_Drop ()
   {
      // The editor is built on a reference to the side, so the side has to exist first.
      side = std::make_unique <velq_test::Stand_In_Engine_Side> ();
      editor = std::make_unique <TavoAudioProcessorEditor> (*side, fakes.platform ());
      // Without this a timer callback could change the editor between the steps of a test.
      editor->stopTimer ();
      juce::String path;
      _get_path_VELQ_CURRENT_PLUGIN_Updates (path);
      updates = juce::File (path);
      // The drop folder lies inside the user folder, so snapshots of that folder cover the dropped
      // archive as well: a refused drop must leave the archive itself as it was.
      drops = juce::File (user.path ()).getChildFile ("drops");
      drops.createDirectory ();
   }

   // A file of the drop folder with the given text.
   juce::File make_file (const juce::String &name, const juce::String &text = "x")
   {
      // The default text is no archive at all. That is enough for the tests of names and drags,
      // which expect a file holding just "x" to qualify by its name.
      const juce::File file = drops.getChildFile (name);
      file.replaceWithText (text);
      return file;
   }

   struct Entry
   {
      juce::String stored;
      juce::String text;
      // When this is set, text is ignored. The builder stores a symbolic link as a link, not as
      // the content of its target, which is how the "link" case gets its entry.
      juce::File file = {};   // added as a file when given (links)
   };

   // Builds an archive through the framework's own builder, with names given as juce::String.
   // Names that are not valid text, or hold a NUL, need make_zip_raw instead.
   juce::File make_zip (const juce::String &name, const std::vector <Entry> &entries)
   {
      juce::ZipFile::Builder builder;
      for (const Entry &e : entries)
      {
         if (e.file != juce::File ())
            builder.addFile (e.file, 9, e.stored);
         else
            builder.addEntry (new juce::MemoryInputStream (e.text.toRawUTF8 (), e.text.getNumBytesAsUTF8 (), true), 9, e.stored,
                              juce::Time::getCurrentTime ());
      }
      const juce::File zip = drops.getChildFile (name);
      // FileOutputStream opens an existing file at its end. RefusedArchivesChangeNothing writes
      // the same archive name for each case, so without the delete a new archive would be appended
      // to the previous one.
      zip.deleteFile ();
      juce::FileOutputStream out (zip);
      builder.writeToStream (out, nullptr);
      return zip;
   }

   // The form in which a drop reaches the editor: a list of full paths, here with a single one.
   juce::StringArray drop_of (const juce::File &file) { return juce::StringArray (file.getFullPathName ()); }

   // Drops the file, first in a child (a drop that blocks or takes the
   // memory of the message thread stalls only the child, which is killed
   // after a minute), and expects the message titled so and the world as
   // it was.
   void expect_refused (const juce::File &file, const velq_test::TempHome &world, const juce::String &title,
                        const char *what)
   {
      fakes.dialogs.calls.clear ();
      // Taken before the child runs, so the comparison at the end finds what either of the two
      // drops changed on disk.
      const auto before = world.snapshot (user.path ());
      const auto bounded = velq_test::run_in_child ([&] { editor->filesDropped (drop_of (file), 0, 0); }, 60, 512);
      // A failed ASSERT leaves this helper but not the test that called it, so the remaining cases
      // of a loop still run.
      ASSERT_EQ (bounded, velq_test::Child_Result::returned) << what;
      editor->filesDropped (drop_of (file), 0, 0);
      // One box although the drop ran twice: what the child records stays in the child. The size
      // is asserted before the index below, which would otherwise read past an empty list.
      ASSERT_EQ (fakes.dialogs.calls.size (), 1u) << what;
      EXPECT_EQ (fakes.dialogs.calls [0].title, title) << what;
      EXPECT_EQ (world.snapshot (user.path ()), before) << what;
   }

   // The order of the members matters. They are destroyed from the last to the first, so the
   // editor goes before the platform and the side it refers to, and the temporary user folder goes
   // last.
   velq_test::TempUserFolder user;
   std::unique_ptr <velq_test::Stand_In_Engine_Side> side;
   velq_test::Fake_Platform fakes;
   std::unique_ptr <TavoAudioProcessorEditor> editor;
   juce::File updates;
   juce::File drops;
};

} // namespace

// is_VELQ_Update gives the number of an update file, or -1 for anything that doesn't qualify. The
// cases pin the accepted range to 101 up to 199, with both neighbours, 100 and 200, refused.
TEST_F (Update_Drop, NamesThatQualify)
{
   using E = TavoAudioProcessorEditor;
   struct Case { const char *name; int number; };
   // Text after the digits is ignored, so "150beta" gives 150, but the digits are read to their
   // end: 1050 is refused and not cut to 105. 4294967397 is 2^32 + 101, so a number that wrapped
   // at 32 bits would pass as 101. The extension must be in lower case.
   const Case updates_cases [] = {
      { "_UPDATE_101.zip", 101 }, { "_UPDATE_199.zip", 199 }, { "_UPDATE_150beta.zip", 150 },
      { "_UPDATE_100.zip", -1 }, { "_UPDATE_200.zip", -1 }, { "_UPDATE_abc.zip", -1 },
      { "_UPDATE_4294967397.zip", -1 }, { "_UPDATE_105.ZIP", -1 },
      // As atoi reads them, but never wrapping.
      { "_UPDATE_0105.zip", 105 }, { "_UPDATE_ 105.zip", 105 }, { "_UPDATE_+105.zip", 105 },
      { "_UPDATE_-105.zip", -1 }, { "_UPDATE_1050.zip", -1 }, { "_UPDATE_0001050.zip", -1 },
   };
   for (const Case &c : updates_cases)
      EXPECT_EQ (E::is_VELQ_Update (drop_of (make_file (PRODUCT + c.name))), c.number) << c.name;
   EXPECT_EQ (E::is_VELQ_Update (drop_of (make_file ("velq variz vostane_UPDATE_105.zip"))), -1);
   // A dropped path that is no text is no drop at all.
   const std::string bad = drops.getFullPathName ().toStdString () + "/" + PRODUCT.toStdString () + "_UPDATE_105\xFF.zip";
   std::FILE *f = std::fopen (bad.c_str (), "wb");
   ASSERT_NE (f, nullptr);
   std::fclose (f);
   EXPECT_EQ (E::is_VELQ_Update (juce::StringArray (juce::String::fromUTF8 (bad.data (), int (bad.size ())))), -1);

   // The pack's name is what stands between "_PACK_" and ".zip". Two letters are enough, one is
   // not.
   EXPECT_EQ (E::is_VELQ_Preset_Pack (drop_of (make_file (PRODUCT + "_PACK_AB.zip"))), "AB");
   EXPECT_FALSE (editor->isInterestedInFileDrag (drop_of (make_file (PRODUCT + "_PACK_A.zip"))));
   EXPECT_TRUE (editor->isInterestedInFileDrag (drop_of (make_file (PRODUCT + "_PACK_AB.zip"))));
   EXPECT_TRUE (editor->isInterestedInFileDrag (drop_of (make_file (PRODUCT + "_UPDATE_105.zip"))));
   // Two files are refused together although the first one was accepted alone just above.
   juce::StringArray two = drop_of (make_file (PRODUCT + "_PACK_AB.zip"));
   two.add (make_file (PRODUCT + "_PACK_CD.zip").getFullPathName ());
   EXPECT_FALSE (editor->isInterestedInFileDrag (two));
   // A folder or a missing file is no drop.
   drops.getChildFile (PRODUCT + "_UPDATE_120.zip").createDirectory ();
   // Both names carry a number within the range, so -1 can only come from what is on disk: a
   // folder for 120, nothing for 130.
   EXPECT_EQ (E::is_VELQ_Update (drop_of (drops.getChildFile (PRODUCT + "_UPDATE_120.zip"))), -1);
   EXPECT_EQ (E::is_VELQ_Update (drop_of (drops.getChildFile (PRODUCT + "_UPDATE_130.zip"))), -1);
}

// Behind a box that waits for its answer the editor takes no drop.
TEST_F (Update_Drop, NoDropWhileABoxWaits)
{
   // This array hides the fixture's folder of the same name within the test. make_file is a member
   // and still writes to the folder.
   const juce::StringArray drops [] = { drop_of (make_file (PRODUCT + "_PACK_AB.zip")),
                                        drop_of (make_file (PRODUCT + "_UPDATE_105.zip")) };
   // The fake box stays open until answer_all is called. The same two drops are asked about before
   // and after, so the box is the only difference between the answers.
   fakes.dialogs.ok_cancel ("Replace Preset ?", "Lead already exists.", {});
   for (const juce::StringArray &drop : drops)
      EXPECT_FALSE (editor->isInterestedInFileDrag (drop)) << drop [0];
   fakes.dialogs.answer_all ();
   for (const juce::StringArray &drop : drops)
      EXPECT_TRUE (editor->isInterestedInFileDrag (drop)) << drop [0];
}

// An update and a pack are shown by separate fields of the surface: an update sets its number and
// leaves files_dragged_over false, a pack sets that flag and its name. Leaving with the pack has
// to clear both again.
TEST_F (Update_Drop, DragNoticesOnTheSurface)
{
   TAVO_OPENGL_FINAL_FX &surface = *editor->gui_main->final_fx;
   const juce::StringArray update = drop_of (make_file (PRODUCT + "_UPDATE_105.zip"));
   editor->fileDragEnter (update, 0, 0);
   EXPECT_EQ (surface.update_number, 105);
   EXPECT_FALSE (surface.files_dragged_over);
   editor->fileDragExit (update);
   const juce::StringArray pack = drop_of (make_file (PRODUCT + "_PACK_Studio.zip"));
   editor->fileDragEnter (pack, 0, 0);
   // -1 stands for no update. It is read after the update has left and the pack has entered, so a
   // number left over from the first drag would show here.
   EXPECT_EQ (surface.update_number, -1);
   EXPECT_TRUE (surface.files_dragged_over);
   EXPECT_EQ (surface.dragged_pack_name, "Studio");
   editor->fileDragExit (pack);
   EXPECT_FALSE (surface.files_dragged_over);
   EXPECT_EQ (surface.dragged_pack_name, "");
}

TEST_F (Update_Drop, InstallsAndShowsTheReadMe)
{
   // The built-in design serves as the content of an update document, since a text that is no
   // design is refused.
   const juce::String design = _get_Design_Document_Built_In ();
   // Checked before the first drop, so that the true value further down is known to come from the
   // install.
   EXPECT_FALSE (_get_VELQ_Is_an_Update ());

   const juce::File plain = make_zip (PRODUCT + "_UPDATE_105.zip", { { PRODUCT + "_UPDATE_105.txt", design + "\n" } });
   editor->filesDropped (drop_of (plain), 0, 0);
   ASSERT_EQ (fakes.dialogs.calls.size (), 1u);
   EXPECT_EQ (fakes.dialogs.calls [0].title, "New update Successfully installed");
   // Without a read-me in the archive the box has no text, not even the request to reload.
   EXPECT_EQ (fakes.dialogs.calls [0].text, "");
   EXPECT_TRUE (updates.getChildFile (PRODUCT + "_UPDATE_105.txt").existsAsFile ());
   EXPECT_TRUE (_get_VELQ_Is_an_Update ());

   const juce::File with_readme = make_zip (PRODUCT + "_UPDATE_106.zip",
      { { PRODUCT + "_UPDATE_106.txt", design }, { PRODUCT + "_UPDATE_106_ReadMe.txt", "Better knobs." } });
   editor->filesDropped (drop_of (with_readme), 0, 0);
   ASSERT_EQ (fakes.dialogs.calls.size (), 2u);
   EXPECT_EQ (fakes.dialogs.calls [1].text, "Better knobs.\n\nPlease save and reload your project to apply changes.\n\n");
   // The read-me goes into the box and is not kept beside the document.
   EXPECT_FALSE (updates.getChildFile (PRODUCT + "_UPDATE_106_ReadMe.txt").exists ());
   EXPECT_TRUE (updates.getChildFile (PRODUCT + "_UPDATE_106.txt").existsAsFile ());
   // Only the two documents are left, no staging folder.
   EXPECT_EQ (updates.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 2);
   EXPECT_EQ (updates.getNumberOfChildFiles (juce::File::findDirectories, "*"), 0);
}

TEST_F (Update_Drop, RefusedArchivesChangeNothing)
{
   const juce::String design = _get_Design_Document_Built_In ();
   const juce::String doc = PRODUCT + "_UPDATE_107.txt";
   // The "link" case stores a link to this file, which lies outside the Updates folder. Its text
   // is read again after each case to show that nothing was written through the link.
   const juce::File target = make_file ("target.txt", "outside");
   ::symlink (target.getFullPathName ().toRawUTF8 (), drops.getChildFile ("link").getFullPathName ().toRawUTF8 ());
   // A file that was there before, so that the count of one below fails both when a refused
   // archive adds something and when it clears the folder.
   updates.getChildFile ("kept.txt").replaceWithText ("kept");

   struct Case { const char *what; std::vector <Entry> entries; };
   // Where another entry follows a valid document, that entry alone is the reason to refuse, and
   // the document must not be installed on its own. The other cases have no usable document: its
   // number is outside the range, its text is no design, or it is absent.
   const std::vector <Case> cases = {
      { "parent", { { doc, design }, { "../x.txt", "x" } } },
      { "absolute", { { doc, design }, { "/tmp/velq_abs.txt", "x" } } },
      { "folder", { { doc, design }, { "sub/x.txt", "x" } } },
      { "link", { { doc, design }, { "x.txt", "", drops.getChildFile ("link") } } },
      { "unknown number", { { PRODUCT + "_UPDATE_250.txt", design } } },
      { "no design", { { doc, "not a design" } } },
      { "no document", { { "notes.txt", "x" } } },
      { "long read-me", { { doc, design }, { PRODUCT + "_UPDATE_107_ReadMe.txt", juce::String::repeatedString ("r", 70000) } } },
   };
   for (const Case &c : cases)
   {
      fakes.dialogs.calls.clear ();
      editor->filesDropped (drop_of (make_zip (PRODUCT + "_UPDATE_107.zip", c.entries)), 0, 0);
      ASSERT_EQ (fakes.dialogs.calls.size (), 1u) << c.what;
      EXPECT_EQ (fakes.dialogs.calls [0].title, "Couldn't Install update") << c.what;
      EXPECT_EQ (fakes.dialogs.calls [0].text,
                 "Update couldn't be Installed (could not write file), Please check your permissions.");
      // Hidden files are counted too, so a staging folder left behind by a refusal would make this
      // two.
      EXPECT_EQ (updates.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << c.what;
      EXPECT_EQ (target.loadFileAsString (), "outside") << c.what;
   }
   EXPECT_FALSE (juce::File ("/tmp/velq_abs.txt").exists ());
   EXPECT_FALSE (drops.getParentDirectory ().getChildFile ("x.txt").exists ());
}

namespace
{

// Points every central record's local-header offset at the first entry, so
// that all entries share its data.
void share_first_record (juce::MemoryBlock &zip)
{
   auto *b = static_cast <unsigned char *> (zip.getData ());
   // Walks byte by byte looking for the signature of a central record. 46 is the length of such a
   // record's fixed part, and the bound keeps both the comparison and the write below within the
   // block.
   for (size_t i = 0; i + 46 <= zip.getSize (); ++i)
      if (b [i] == 'P' && b [i + 1] == 'K' && b [i + 2] == 1 && b [i + 3] == 2)
         velq_test::put32 (b + i + 42, 0);
}

} // namespace

// Drops archives with names, sizes or structures that must be refused, each through
// expect_refused, so a drop that hangs ends in the child and a change anywhere in the snapshot
// fails the case.
TEST_F (Update_Drop, HostileArchivesChangeNothingAnywhere)
{
   velq_test::TempHome world;
   const std::string doc = (PRODUCT + "_UPDATE_107.txt").toStdString ();
   const std::string design = _get_Design_Document_Built_In ().toStdString ();
   // A file of the escaping name, which a refused install must not lose.
   ASSERT_TRUE (juce::File (juce::String (world.working ())).getChildFile ("velq_update_escape").replaceWithText ("mine"));
   updates.getChildFile ("kept.txt").replaceWithText ("kept");

   auto negative = velq_test::built_in_design ();
   // Picks an element deep in the design by its place in the tree. The ASSERT below stops the test
   // should the design hold nothing there.
   juce::XmlElement *chain = negative->getFirstChildElement ()->getChildByName ("FXC")->getFirstChildElement ();
   ASSERT_NE (chain, nullptr);
   // One below the lowest 32-bit integer. Cut to 32 bits it would turn into 2147483647, a huge
   // positive count. The attribute goes by one of two names, so the one present is overwritten.
   chain->setAttribute (chain->hasAttribute ("A") ? "A" : "FXCHAIN_size", "-2147483649");

   std::vector <velq_test::Raw_Entry> many;
   // With the sixteen empty files added below, the document makes seventeen entries, one more than
   // the limit named in the case.
   many.push_back ({ doc, design });
   for (int i = 0; i < 16; ++i)
      many.push_back ({ "n" + std::to_string (i) + ".txt", "" });

   // Twenty entries that all read one 20 MB record of zeros.
   juce::MemoryBlock zeros;
   zeros.setSize (20 * 1024 * 1024, true);
   // The document's entry holds the 20 MB and four entries of one byte follow. Once the offsets
   // are shared all five lead to the same record, so unpacking each in full would give 100 MB
   // although four of them claim one byte.
   std::vector <velq_test::Entry> shared_entries { { PRODUCT + "_UPDATE_107.txt", zeros } };
   for (int i = 0; i < 4; ++i)
      shared_entries.push_back ({ "z" + juce::String (i) + ".txt", juce::MemoryBlock (1, true) });
   juce::MemoryBlock shared = velq_test::make_zip (shared_entries);
   share_first_record (shared);

   // The last entry claims fewer bytes than it holds.
   juce::MemoryBlock longer = velq_test::make_zip ({ { PRODUCT + "_UPDATE_107.txt", juce::MemoryBlock (design.data (), design.size ()) },
                                                     { "notes.txt", juce::MemoryBlock ("0123456789", 10) } });
   // The uncompressed size sits 24 bytes into a central record. The entry holds ten bytes and now
   // claims four, so trusting the claim would lose the rest or overrun a buffer of that size.
   velq_test::put32 (velq_test::central_record (longer) + 24, 4);

   struct Case
   {
      const char *what;
      juce::MemoryBlock zip;
   };
   // The raw builder takes names as bytes, which these cases need: 0xC0 0x80 is an overlong form
   // of NUL, 0xE0 opens a sequence of three bytes that never follows, and 0xFF is not UTF-8 at
   // all. The 14 counts "notes.txt", the NUL and "evil"; without it the string would end at the
   // NUL.
   const Case cases [] =
   {
      { "tilde name", velq_test::make_zip_raw ({ { doc, design }, { "~velq_update_escape", "x" } }) },
      { "home", velq_test::make_zip_raw ({ { doc, design }, { "~/x.txt", "x" } }) },
      { "overlong NUL", velq_test::make_zip_raw ({ { doc, design }, { "a" + velq_test::raw_bytes ({ 0xC0, 0x80 }) + ".txt", "x" } }) },
      { "lead then ascii", velq_test::make_zip_raw ({ { doc, design }, { velq_test::raw_bytes ({ 0xE0, 0x41 }) + ".txt", "x" } }) },
      { "latin-1 name", velq_test::make_zip_raw ({ { doc, design }, { velq_test::raw_bytes ({ 0xE0 }) + " la carte.txt", "x" } }) },
      { "broken sequence", velq_test::make_zip_raw ({ { doc, design }, { velq_test::raw_bytes ({ 0xFF }) + ".txt", "x" } }) },
      { "document name that is no text", velq_test::make_zip_raw ({ { doc.substr (0, doc.size () - 4) + velq_test::raw_bytes ({ 0xFF }) + ".txt", design } }) },
      { "control character", velq_test::make_zip_raw ({ { doc, design }, { "a\x1b.txt", "x" } }) },
      // The framework's reader ends these names at the NUL.
      { "NUL inside the document's name", velq_test::make_zip_raw ({ { doc + std::string (1, '\0') + ".png", design } }) },
      { "NUL inside another name", velq_test::make_zip_raw ({ { doc, design }, { std::string ("notes.txt\0evil", 14), "x" } }) },
      { "drive", velq_test::make_zip_raw ({ { doc, design }, { "C:x.txt", "x" } }) },
      { "backslash parent", velq_test::make_zip_raw ({ { doc, design }, { "..\\x.txt", "x" } }) },
      { "one name twice", velq_test::make_zip_raw ({ { doc, design }, { doc, design } }) },
      { "a negative slot count", velq_test::make_zip_raw ({ { doc, velq_test::design_text (*negative).toStdString () } }) },
      { "design that is no text", velq_test::make_zip_raw ({ { doc, design + velq_test::raw_bytes ({ 0xFF }) } }) },
      { "more than sixteen entries", velq_test::make_zip_raw (many) },
      { "entries sharing one record", shared },
      { "an entry longer than it claims", longer },
      { "truncated", velq_test::make_zip_raw ({ { doc, design } }) },
   };
   for (const Case &c : cases)
   {
      juce::MemoryBlock zip (c.zip);
      // The table holds this archive whole and it is cut here. Half of it is without the end of
      // the file, where a zip keeps its directory.
      if (std::string (c.what) == "truncated")
         zip.setSize (zip.getSize () / 2);
      const juce::File archive = drops.getChildFile (PRODUCT + "_UPDATE_107.zip");
      ASSERT_TRUE (archive.replaceWithData (zip.getData (), zip.getSize ()));
      expect_refused (archive, world, "Couldn't Install update", c.what);
   }
   // The text comes back empty if the file is gone, so this catches a deletion as well as an
   // overwrite.
   EXPECT_EQ (juce::File (juce::String (world.working ())).getChildFile ("velq_update_escape").loadFileAsString (), "mine");
}

// Covers drops that can't be read like an ordinary archive: pipes, which block a reader while
// nobody writes, and files of huge size. Updates and packs are refused with different titles, so
// each case brings its own.
TEST_F (Update_Drop, DropsThatAreNoArchiveWithinBoundsChangeNothing)
{
   velq_test::TempHome world;
   // Outside the user's folder: its snapshot would block on the pipe and
   // read the gigabytes of the holes.
   const velq_test::ScratchFolder scratch;
   updates.getChildFile ("kept.txt").replaceWithText ("kept");
   const std::string design = _get_Design_Document_Built_In ().toStdString ();
   const juce::MemoryBlock update = velq_test::make_zip_raw ({ { (PRODUCT + "_UPDATE_107.txt").toStdString (), design } });
   const juce::MemoryBlock pack = velq_test::make_zip_raw ({ { "Kick.txt", "VELQ Variz Vostane_PRESET:QUJD:ENDKick" } });
   // 3221225472 bytes, more than a signed 32-bit size can hold. The cast comes before the shift
   // because the same shift on an int would overflow.
   const juce::int64 gigabytes = juce::int64 (3) << 30;
   const juce::String update_name = PRODUCT + "_UPDATE_107.zip";
   const juce::String pack_name = PRODUCT + "_PACK_Drums.zip";
   const juce::String not_installed = "Couldn't Install update";
   const juce::String not_extracted = "Something when wrong when extracting.";

   struct Case
   {
      const char *what;
      juce::String name;
      std::function <juce::File (const juce::String &)> make;
      juce::String title;
   };
   const auto fifo = [&] (const juce::String &name) { return scratch.make_fifo (name); };
   // Returns a maker for one archive and size. The inner function runs long after this call has
   // ended, so it holds zip and size by value; a reference to them would dangle.
   const auto sparse = [&] (const juce::MemoryBlock &zip, juce::int64 size)
   {
      return [&, zip, size] (const juce::String &name)
      {
         const juce::File f = scratch.file (name);
         // An empty File reports that the sparse file couldn't be written, and the loop's
         // ASSERT_NE stops on it instead of dropping a path to nothing.
         return velq_test::write_sparse_zip (f, zip, size) ? f : juce::File ();
      };
   };
   const Case cases [] =
   {
      { "a named pipe as an update", update_name, fifo, not_installed },
      { "a named pipe as a pack", pack_name, fifo, not_extracted },
      { "an update of a few gigabytes", update_name, sparse (update, gigabytes), not_installed },
      { "a pack of a few gigabytes", pack_name, sparse (pack, gigabytes), not_extracted },
      // Within the update's size, but the framework would read all of it
      // as the directory.
      { "a directory of 48 MB", update_name, sparse (update, juce::int64 (48) << 20), not_installed },
   };
   for (const Case &c : cases)
   {
      const juce::File file = c.make (c.name);
      ASSERT_NE (file, juce::File ()) << c.what;
      expect_refused (file, world, c.title, c.what);
      // Several cases use the same name in the scratch folder, so the pipe has to go before a
      // sparse file can take its place.
      file.deleteFile ();
   }
}

// An entry without bytes is content like any other, not a reason to refuse or to skip it.
TEST_F (Update_Drop, EmptyEntriesAreInstalledAsEmptyFiles)
{
   const std::string design = _get_Design_Document_Built_In ().toStdString ();
   const juce::File archive = drops.getChildFile (PRODUCT + "_UPDATE_108.zip");
   const juce::MemoryBlock zip = velq_test::make_zip_raw ({ { (PRODUCT + "_UPDATE_108.txt").toStdString (), design },
                                                            { (PRODUCT + "_UPDATE_108_ReadMe.txt").toStdString (), "" },
                                                            { "empty.txt", "" } });
   ASSERT_TRUE (archive.replaceWithData (zip.getData (), zip.getSize ()));
   editor->filesDropped (drop_of (archive), 0, 0);
   ASSERT_EQ (fakes.dialogs.calls.size (), 1u);
   EXPECT_EQ (fakes.dialogs.calls [0].title, "New update Successfully installed");
   // An empty read-me still counts as one: the request to reload follows its empty text, while an
   // archive without a read-me gives a box with no text.
   EXPECT_EQ (fakes.dialogs.calls [0].text, "\n\nPlease save and reload your project to apply changes.\n\n");
   // Needed besides the size, which is 0 for a missing file too.
   EXPECT_TRUE (updates.getChildFile ("empty.txt").existsAsFile ());
   EXPECT_EQ (updates.getChildFile ("empty.txt").getSize (), 0);
   EXPECT_EQ (updates.getChildFile (PRODUCT + "_UPDATE_108.txt").loadFileAsString ().toStdString (), design);
}

// Changes random bytes of a good archive and accepts two outcomes: a refusal that leaves the
// snapshot equal, or an install that changes nothing outside Updates and leaves a document there.
TEST_F (Update_Drop, MutatedUpdatesInstallWholeOrChangeNothing)
{
   velq_test::TempHome world;
   const juce::String design = _get_Design_Document_Built_In ();
   const juce::MemoryBlock seed = velq_test::make_zip (
      { { PRODUCT + "_UPDATE_109.txt", juce::MemoryBlock (design.toRawUTF8 (), design.getNumBytesAsUTF8 ()) },
        { PRODUCT + "_UPDATE_109_ReadMe.txt", juce::MemoryBlock ("Notes.", 6) },
        { "extra.txt", juce::MemoryBlock ("x", 1) } });
   const juce::File archive = drops.getChildFile (PRODUCT + "_UPDATE_109.zip");
   // The fixed seed gives the same changes on each run, so the round number in a failure message
   // is enough to find the archive again.
   juce::Random random (77);
   for (int round = 0; round < 60; ++round)
   {
      // Each round starts from a fresh copy, so changes don't add up from one round to the next.
      juce::MemoryBlock zip (seed);
      auto *b = static_cast <unsigned char *> (zip.getData ());
      // Mostly in the headers at the end, where names and sizes are.
      const int changes = 1 + random.nextInt (4);
      for (int k = 0; k < changes; ++k)
      {
         // About half the picks fall in the last 200 bytes, for an archive of 1000 bytes at 800 to
         // 999, and the rest anywhere. An archive shorter than 200 bytes could give a negative
         // position, which jlimit below lifts to 0.
         const int at = random.nextBool () ? int (zip.getSize ()) - 1 - random.nextInt (200) : random.nextInt (int (zip.getSize ()));
         b [juce::jlimit (0, int (zip.getSize ()) - 1, at)] = juce::uint8 (random.nextInt (256));
      }
      ASSERT_TRUE (archive.replaceWithData (zip.getData (), zip.getSize ()));
      // Emptied in each round, or a document installed earlier would satisfy the last check. This
      // and the writing of the archive come before the snapshot, so neither counts as a change
      // made by the drop.
      updates.deleteRecursively ();
      updates.createDirectory ();
      fakes.dialogs.calls.clear ();
      const auto before = world.snapshot (user.path ());
      editor->filesDropped (drop_of (archive), 0, 0);
      ASSERT_EQ (fakes.dialogs.calls.size (), 1u) << "round " << round;
      const auto after = world.snapshot (user.path ());
      if (fakes.dialogs.calls [0].title == "Couldn't Install update")
      {
         EXPECT_EQ (after, before) << "round " << round;
         continue;
      }
      // Installed: only the Updates folder changed, with a document in it.
      EXPECT_EQ (fakes.dialogs.calls [0].title, "New update Successfully installed") << "round " << round;
      // Copies, because the filter below erases entries while the snapshots themselves are const.
      auto outside_after = after;
      auto outside_before = before;
      for (auto *snap : { &outside_after, &outside_before })
         for (auto it = snap->begin (); it != snap->end ();)
            it = (it->first.find ("/Updates/") != std::string::npos) ? snap->erase (it) : std::next (it);
      EXPECT_EQ (outside_after, outside_before) << "round " << round;
      // Asks the engine's own search instead of a fixed name, as a changed byte may have altered
      // the document's name and still left one that installs.
      EXPECT_TRUE (TAVO_Engine_Lifecycle::Engine_Find_Update_File (updates).existsAsFile ()) << "round " << round;
   }
}
