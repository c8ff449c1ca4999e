/*
 * Runs preset pack archives through the bar's import and checks what lands in a temporary user
 * folder and what the user is told. A typical test builds a ZIP in memory, writes it with drop (),
 * calls import_PRESET_Pack and then reads the recorded dialogs and a snapshot of the folders. The
 * drops folder lies inside the snapshotted one, so an archive is written before the first snapshot
 * and deleted after the second, or taken out of the comparison by hand. Recorded dialogs pile up
 * over a test, which is why the loops clear them before each import.
 */
#include "gui/presets/TAVO_GUI_PRESET.h"

#include "core/VELQ_Preset_File.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "support/ChildProcess.h"
#include "support/FolderSnapshot.h"
#include "support/ScratchFolder.h"
#include "support/TempHome.h"
#include "support/TempUserFolder.h"
#include "support/ZipBuilders.h"
#include "support/gui/Fake_Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

using velq_test::Fake_Dialogs;

// Copies the text as UTF-8 without a terminating zero, so an archive entry made from it is exactly
// as long as the text.
juce::MemoryBlock text_bytes (const juce::String &text)
{
   return juce::MemoryBlock (text.toRawUTF8 (), text.getNumBytesAsUTF8 ());
}

// Puts the name after the :END mark, so a test can tell from a file's content which entry it came
// from: "Deep" ends in ":ENDDeep".
juce::MemoryBlock preset_bytes (const juce::String &name)
{
   return text_bytes ("VELQ Variz Vostane_PRESET:QUJD:END" + name);
}

// The members are built before the constructor body runs, so the temporary folder and the bar both
// exist when the body asks for the presets path.
struct Import_Fixture : public ::testing::Test
{
   Import_Fixture ()
   {
      // The same device name stands in preset_bytes () and in the pack file names of the tests; a
      // different one here would make them strangers to the bar.
      std::strcpy (bar.header_name, "VELQ Variz Vostane");
      juce::String path;
      _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
      presets = juce::File (path);
      // Inside the user folder on purpose: a snapshot then shows the archives too, under keys that
      // start with "drops/".
      drops = juce::File (juce::String (user.path ())).getChildFile ("drops");
      drops.createDirectory ();
   }

   // Dropping a second archive under the same name replaces the first. With no bytes it does not:
   // create () leaves the content of an existing file alone, so the old archive has to be deleted
   // before an empty one is dropped.
   juce::File drop (const juce::String &name, const juce::MemoryBlock &bytes)
   {
      const juce::File f = drops.getChildFile (name);
      // Writing no bytes would delete the file.
      if (bytes.isEmpty ())
         f.create ();
      else
         f.replaceWithData (bytes.getData (), bytes.getSize ());
      return f;
   }

   // A reference to the recorder's own list, so clearing it here starts the count again for the
   // next import.
   std::vector <Fake_Dialogs::Call> &calls () { return fakes.dialogs.calls; }

   // Imports the archive, first in a child (an import that blocks, loops or
   // takes the memory stalls only the child, which is killed after a
   // minute), and expects it refused with the world as it was.
   void expect_refused (const juce::File &archive, const velq_test::TempHome &world, const char *what)
   {
      calls ().clear ();
      // Taken before the child runs, because the child works on the same files on disk: the
      // comparison at the end covers both imports.
      const auto before = world.snapshot (user.path ());
      const auto bounded = velq_test::run_in_child ([&] { bar.import_PRESET_Pack (archive.getFullPathName ()); }, 60, 512);
      // A failed ASSERT leaves this helper, not the test that called it, so the caller's loop
      // still goes on to delete its archive.
      ASSERT_EQ (bounded, velq_test::Child_Result::returned) << what;
      // The dialogs recorded in the child stay in the child's memory, so the import runs again in
      // this process to see what the user is told.
      bar.import_PRESET_Pack (archive.getFullPathName ());
      ASSERT_EQ (calls ().size (), 1u) << what;
      EXPECT_EQ (calls () [0].title, "Something when wrong when extracting.") << what;
      EXPECT_EQ (world.snapshot (user.path ()), before) << what;
   }

   // Declared first, so it is there before the bar is built and goes away after the bar is
   // destroyed.
   velq_test::TempUserFolder user;
   velq_test::Fake_Platform fakes;
   // Needs fakes to be built already, since its platform refers to them; keep it below.
   TAVO_GUI_PRESET bar { fakes.platform () };
   juce::File presets;
   juce::File drops;
};

} // namespace

// A good pack is installed, listed and announced, and a second import under the same name
// overwrites by file.
TEST_F (Import_Fixture, InstallsAPackAndTellsTheUser)
{
   std::vector <velq_test::Entry> entries;
   for (int i = 0; i < 12; ++i)
      entries.push_back ({ "Kick " + juce::String (i) + ".txt", preset_bytes ("Kick " + juce::String (i)) });
   // These three entries must not count as presets: a folder, a macOS side file and a file with
   // another extension. The total stays at 12.
   entries.push_back ({ "Drums/", {} });
   entries.push_back ({ "__MACOSX/._Kick 1.txt", text_bytes ("x") });
   entries.push_back ({ "read.me", text_bytes ("x") });
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_Drums.zip", velq_test::make_zip (entries)).getFullPathName ());

   ASSERT_EQ (calls ().size (), 1u);
   EXPECT_EQ (calls () [0].title, "Drums PACK added !");
   EXPECT_EQ (calls () [0].text, "12 presets added to VELQ Variz Vostane.");
   // The search is recursive and includes folders, so 12 also shows that neither an inner Drums
   // folder nor __MACOSX nor read.me was written.
   EXPECT_EQ (presets.getChildFile ("Drums").findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).size (), 12);
   // The list already holds the new presets while the message box is still open.
   EXPECT_EQ (bar.browser->selections.size (), 12);
   ASSERT_EQ (bar.browser->preset_packs.size (), 1u);
   EXPECT_EQ (bar.browser->preset_packs [0]->name, "Drums");
   // Nothing left over in the presets folder but the pack.
   EXPECT_EQ (presets.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size (), 1);

   // Closing the box refreshes again: a preset added meanwhile shows.
   ASSERT_TRUE (presets.getChildFile ("Solo.txt").replaceWithData (preset_bytes ("Solo").getData (), preset_bytes ("Solo").getSize ()));
   fakes.dialogs.answer_all ();
   // The 12 from the pack and Solo.txt, which was written after the import had refreshed the list.
   EXPECT_EQ (bar.browser->selections.size (), 13);

   // Installed again, the pack replaces its own files.
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_Drums.zip",
                                 velq_test::make_zip ({ { "Kick 1.txt", preset_bytes ("Kick 1(A01)") } })).getFullPathName ());
   // The first import's call is still in the list, so the new one is read from the back.
   EXPECT_EQ (calls ().back ().text, "1 presets added to VELQ Variz Vostane.");
   // The added "(A01)" tells the new content from the one installed before under the same file
   // name.
   EXPECT_EQ (presets.getChildFile ("Drums/Kick 1.txt").loadFileAsString (), "VELQ Variz Vostane_PRESET:QUJD:ENDKick 1(A01)");
}

// The archive itself is a good one, so the outcomes here depend on the path alone.
TEST_F (Import_Fixture, AnythingButAPackNameIsRefused)
{
   const juce::MemoryBlock zip = velq_test::make_zip ({ { "A.txt", preset_bytes ("A") } });
   const juce::String not_a_pack = "This file is not a Preset PACK. \n\nPlease choose another file.\n\n\n"
                                   "Note : file name should start with \n\"VELQ Variz Vostane_PACK_\".";
   // Taken before the archives are dropped; they are removed from the second snapshot below to
   // make the two comparable.
   const auto before = velq_test::snapshot_folder (user.path ());
   bar.import_PRESET_Pack (drop ("MyPresets.zip", zip).getFullPathName ());
   // Between the prefix and ".zip" this leaves "..", which as a folder name would be the parent of
   // the presets folder.
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_...zip", zip).getFullPathName ());
   // A folder and a path where no file exists are passed over without a message, so four imports
   // give two dialogs.
   bar.import_PRESET_Pack (drops.getFullPathName ());
   bar.import_PRESET_Pack (drops.getChildFile ("VELQ Variz Vostane_PACK_None.zip").getFullPathName ());
   ASSERT_EQ (calls ().size (), 2u);
   for (const auto &call : calls ())
   {
      EXPECT_EQ (call.title, "Not a Preset PACK");
      EXPECT_EQ (call.text, not_a_pack);
   }
   auto after = velq_test::snapshot_folder (user.path ());
   after.erase ("drops/MyPresets.zip");
   after.erase ("drops/VELQ Variz Vostane_PACK_...zip");
   EXPECT_EQ (after, before);
}

// Each archive is imported into the same presets folder. All but the last are expected to be
// refused, and the last one shows that an inner folder by itself is no reason to refuse.
TEST_F (Import_Fixture, HostileArchivesChangeNothingOutsideThePack)
{
   ASSERT_TRUE (presets.getChildFile ("Keep.txt").replaceWithText ("kept"));
   // A ZIP stores a symbolic link as an entry whose content is the target, so the second entry
   // holds a path instead of a preset.
   juce::MemoryBlock link = velq_test::make_zip ({ { "A.txt", preset_bytes ("A") }, { "B.txt", text_bytes ("/etc/passwd") } });
   velq_test::make_link_entry (link);
   juce::MemoryBlock zeros;
   // One byte more than a preset's text may have; the second argument fills the block with zeros.
   zeros.setSize (size_t (VELQ_PRESET_MAX_TEXT) + 1, true);
   std::vector <velq_test::Entry> many;
   for (int i = 0; i < 1001; ++i)
      many.push_back ({ juce::String (i) + ".txt", text_bytes ("x") });

   // The flag picks the expected title and whether the pack's own folder is left out of the
   // comparison.
   struct Case
   {
      const char *what;
      juce::MemoryBlock zip;
      bool installs;
   };
   // The first case has a good entry ahead of the bad one, so a preset written before the refusal
   // would show up in the snapshot.
   const Case cases [] =
   {
      { "parent", velq_test::make_zip ({ { "A.txt", preset_bytes ("A") }, { "../x.txt", preset_bytes ("x") } }), false },
      { "absolute", velq_test::make_zip ({ { "/tmp/x.txt", preset_bytes ("x") } }), false },
      { "backslash parent", velq_test::make_zip ({ { "..\\x.txt", preset_bytes ("x") } }), false },
      { "link", link, false },
      { "inflating past the limit", velq_test::make_zip ({ { "Big.txt", zeros } }), false },
      { "too many presets", velq_test::make_zip (many), false },
      { "folder entries only", velq_test::make_zip ({ { "Empty/", {} } }), false },
      { "no archive", text_bytes ("not a zip"), false },
      { "empty file", {}, false },
      { "inner folder", velq_test::make_zip ({ { "Inner/Deep.txt", preset_bytes ("Deep") } }), true },
   };
   for (const Case &c : cases)
   {
      calls ().clear ();
      const juce::File archive = drop ("VELQ Variz Vostane_PACK_Hostile.zip", c.zip);
      // Taken after the drop, so the archive is in both snapshots and does not count as a change.
      auto snap = velq_test::snapshot_folder (user.path ());
      bar.import_PRESET_Pack (archive.getFullPathName ());
      ASSERT_EQ (calls ().size (), 1u) << c.what;
      EXPECT_EQ (calls () [0].title, c.installs ? "Hostile PACK added !" : "Something when wrong when extracting.") << c.what;
      auto after = velq_test::snapshot_folder (user.path ());
      if (c.installs)
      {
         EXPECT_EQ (presets.getChildFile ("Hostile/Inner/Deep.txt").loadFileAsString (), "VELQ Variz Vostane_PRESET:QUJD:ENDDeep");
         // Takes out the pack's folder and all below it, so the rest must equal the earlier
         // snapshot. erase () returns the next element, hence no increment in the loop head.
         for (auto it = after.begin (); it != after.end ();)
            it = (it->first.find ("/Presets/Hostile") != std::string::npos) ? after.erase (it) : std::next (it);
      }
      EXPECT_EQ (after, snap) << c.what;
      // The empty case depends on this: dropping no bytes over an existing archive would import
      // the archive of the case before.
      archive.deleteFile ();
   }
}

// Here the link is on disk, not in the archive: the folder the pack would go to is a link that
// leads out of the presets folder.
TEST_F (Import_Fixture, ALinkInThePackRefusesTheArchive)
{
   const juce::File outside = juce::File (juce::String (user.path ())).getChildFile ("outside");
   ASSERT_TRUE (outside.createDirectory ());
   ASSERT_TRUE (outside.getChildFile ("Snare.txt").replaceWithText ("mine"));
   // Makes presets/Drums the link and outside its target; false means that an existing file would
   // not be overwritten.
   ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("Drums"), false));
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_Drums.zip",
                                 velq_test::make_zip ({ { "Snare.txt", preset_bytes ("Snare") } })).getFullPathName ());
   ASSERT_EQ (calls ().size (), 1u);
   EXPECT_EQ (calls () [0].title, "Something when wrong when extracting.");
   // Writing Snare.txt through the link would have replaced this text.
   EXPECT_EQ (outside.getChildFile ("Snare.txt").loadFileAsString (), "mine");
}

namespace
{

// The same content as preset_bytes () gives, as a std::string for the raw ZIP builder, whose entry
// names may hold bytes that are not valid UTF-8, or a NUL.
std::string preset_text (const std::string &name)
{
   return "VELQ Variz Vostane_PRESET:QUJD:END" + name;
}

// Every entry of the snapshot whose path has the bytes.
} // namespace

// Each archive has one good entry and one whose name points elsewhere or is malformed; the whole
// archive must be refused, with the home folder unchanged as well.
TEST_F (Import_Fixture, NamesFromOutsideNeverLeaveThePackOrReachTheFramework)
{
   velq_test::TempHome world;
   ASSERT_TRUE (juce::File (juce::String (world.home ())).getChildFile ("Documents").createDirectory ());
   // Gives the names that start with a tilde a real file to hit, with a text that would show an
   // overwrite.
   ASSERT_TRUE (juce::File (juce::String (world.home ())).getChildFile ("Documents/todo.txt").replaceWithText ("mine"));
   ASSERT_TRUE (presets.getChildFile ("Keep.txt").replaceWithText ("kept"));
   // The byte 0xFF does not occur in valid UTF-8 at any position, so both runs of thirty are
   // malformed throughout.
   const std::string loop = "~/" + std::string (30, '\xFF') + "///" + std::string (30, '\xFF') + "//x.txt";
   struct Case
   {
      const char *what;
      std::string name;
   };
   // The malformed names break UTF-8 in different ways: 0xE0 and 0xF0 announce two and three more
   // bytes but 0x41 is a plain letter, and 0xED 0xA0 0x80 would encode a surrogate, which UTF-8
   // does not allow. The long name comes to 304 bytes with its extension.
   const Case cases [] =
   {
      { "home", "~/x.txt" },
      { "home document", "~/Documents/todo.txt" },
      { "home with backslashes", "~\\Documents\\todo.txt" },
      { "another user's home", "~root/x.txt" },
      { "loop in the framework", loop },
      { "overlong NUL", "a" + velq_test::raw_bytes ({ 0xC0, 0x80 }) + ".txt" },
      { "lead then ascii", velq_test::raw_bytes ({ 0xE0, 0x41 }) + ".txt" },
      { "four-byte lead then ascii", velq_test::raw_bytes ({ 0xF0, 0x41 }) + ".txt" },
      { "latin-1 name", velq_test::raw_bytes ({ 0xE0 }) + " la carte.txt" },
      { "broken sequence", velq_test::raw_bytes ({ 0xFF }) + ".txt" },
      { "surrogate", velq_test::raw_bytes ({ 0xED, 0xA0, 0x80 }) + ".txt" },
      { "control character", "a\x01.txt" },
      { "parent", "../x.txt" },
      { "absolute", "/tmp/velq-x.txt" },
      { "drive", "C:\\x.txt" },
      { "300-character name", std::string (300, 'a') + ".txt" },
   };
   for (const Case &c : cases)
   {
      // A good preset first: a refusal must not leave it behind either.
      // A name that made the framework loop stalls only the child.
      const juce::File archive = drop ("VELQ Variz Vostane_PACK_Hostile.zip",
                                       velq_test::make_zip_raw ({ { "Good.txt", preset_text ("Good") },
                                                                  { c.name, preset_text ("x") } }));
      expect_refused (archive, world, c.what);
      archive.deleteFile ();
   }
   // The content is read once more by itself, independent of the snapshots.
   EXPECT_EQ (juce::File (juce::String (world.home ())).getChildFile ("Documents/todo.txt").loadFileAsString (), "mine");
}

// JUCE reads a path that begins with a tilde as a home folder, so a pack called "~" or "~root"
// could end up outside the presets. The title shows that the name is refused before any extraction
// is reported.
TEST_F (Import_Fixture, APackNamedFromAnotherHomeIsNoPack)
{
   velq_test::TempHome world;
   const juce::MemoryBlock zip = velq_test::make_zip ({ { "A.txt", preset_bytes ("A") } });
   for (const char *name : { "VELQ Variz Vostane_PACK_~root.zip", "VELQ Variz Vostane_PACK_~.zip" })
   {
      calls ().clear ();
      const juce::File archive = drop (name, zip);
      const auto before = world.snapshot (user.path ());
      bar.import_PRESET_Pack (archive.getFullPathName ());
      ASSERT_EQ (calls ().size (), 1u) << name;
      EXPECT_EQ (calls () [0].title, "Not a Preset PACK") << name;
      EXPECT_EQ (world.snapshot (user.path ()), before) << name;
      archive.deleteFile ();
   }
}

// Most archives here begin with an entry that could be installed, followed by one that cannot. The
// existing pack must come through unchanged, and a good archive must still go in afterwards.
TEST_F (Import_Fixture, APackGoesInWholeOrNotAtAll)
{
   velq_test::TempHome world;
   // An existing pack that a refused archive must leave byte for byte.
   ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").create ());
   // The create () before this also made the Drums folder, which has to exist before text can be
   // written into it.
   ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").replaceWithText (preset_text ("Old")));
   ASSERT_TRUE (presets.getChildFile ("Drums/Kick.txt").replaceWithText (preset_text ("Kick")));
   // A folder with a preset's file name, for the case where an entry would have to replace it.
   ASSERT_TRUE (presets.getChildFile ("Drums/Busy.txt").createDirectory ());
   struct Case
   {
      const char *what;
      std::vector <velq_test::Raw_Entry> entries;
      // The size the last entry declares, when it is not its own.
      juce::int64 declared = -1;
   };
   // Kept in a variable because its size is needed too: 34 bytes up to :END and 8 for the name
   // make 42, so the two cases below declare 38 and 46.
   const std::string kick = preset_text ("New Kick");
   // The name with the NUL is given its length, 7 + 1 + 4 = 12, because a string built from the
   // literal alone would end at the NUL. In the backslash case both spellings lead to the same
   // file, In/Old.txt.
   const Case cases [] =
   {
      { "file where a folder is", { { "Kick.txt", preset_text ("New Kick") }, { "Old.txt/x.txt", preset_text ("x") } } },
      { "folder then file of one name", { { "Y.txt/a.txt", preset_text ("a") }, { "Y.txt", preset_text ("Y") } } },
      { "file then folder of one name", { { "Y.txt", preset_text ("Y") }, { "Y.txt/a.txt", preset_text ("a") } } },
      // The framework's reader ends the name at the NUL: Old.txt.
      { "NUL inside a name", { { "Kick.txt", preset_text ("New Kick") }, { std::string ("Old.txt\0evil", 12), preset_text ("Evil") } } },
      { "an entry longer than it declares", { { "Kick.txt", kick } }, juce::int64 (kick.size ()) - 4 },
      { "an entry shorter than it declares", { { "Kick.txt", kick } }, juce::int64 (kick.size ()) + 4 },
      { "folder where a file would go", { { "Kick.txt", preset_text ("New Kick") }, { "Busy.txt", preset_text ("x") } } },
      { "one name twice", { { "Old.txt", preset_text ("A") }, { "Old.txt", preset_text ("B") } } },
      { "one name twice through a backslash", { { "In/Old.txt", preset_text ("A") }, { "In\\Old.txt", preset_text ("B") } } },
      { "too long after good entries", { { "Kick.txt", preset_text ("New Kick") }, { "Old.txt", preset_text ("New Old") },
                                         { std::string (256, 'b') + ".txt", preset_text ("x") } } },
   };
   for (const Case &c : cases)
   {
      calls ().clear ();
      juce::MemoryBlock zip = velq_test::make_zip_raw (c.entries);
      if (c.declared >= 0)
         velq_test::put32 (velq_test::central_record (zip) + 24, juce::uint32 (c.declared));
      const juce::File archive = drop ("VELQ Variz Vostane_PACK_Drums.zip", zip);
      const auto before = world.snapshot (user.path ());
      bar.import_PRESET_Pack (archive.getFullPathName ());
      ASSERT_EQ (calls ().size (), 1u) << c.what;
      EXPECT_EQ (calls () [0].title, "Something when wrong when extracting.") << c.what;
      EXPECT_EQ (world.snapshot (user.path ()), before) << c.what;
      archive.deleteFile ();
   }

   // Empty entries are presets too: the count is what went in.
   calls ().clear ();
   // The same bar and the same pack folder as in the refusals, so nothing left from those may
   // stand in the way.
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_Drums.zip",
                                 velq_test::make_zip_raw ({ { "empty.txt", "" }, { "Old.txt", preset_text ("New Old") },
                                                            { "Sub/Deep.txt", preset_text ("Deep") } }))
                              .getFullPathName ());
   ASSERT_EQ (calls ().size (), 1u);
   // One empty file, one replacement and one in a subfolder: all three count.
   EXPECT_EQ (calls () [0].text, "3 presets added to VELQ Variz Vostane.");
   EXPECT_TRUE (presets.getChildFile ("Drums/empty.txt").existsAsFile ());
   EXPECT_EQ (presets.getChildFile ("Drums/empty.txt").getSize (), 0);
   EXPECT_EQ (presets.getChildFile ("Drums/Old.txt").loadFileAsString (), juce::String (preset_text ("New Old")));
   EXPECT_EQ (presets.getChildFile ("Drums/Sub/Deep.txt").loadFileAsString (), juce::String (preset_text ("Deep")));
   // The archive has no Kick.txt, and the old one stays: installing merges into an existing pack
   // and does not clear it first.
   EXPECT_EQ (presets.getChildFile ("Drums/Kick.txt").loadFileAsString (), juce::String (preset_text ("Kick")));
}

// Damages a good archive at random and accepts either outcome, provided that it is complete: an
// installed pack with nothing else touched, or a refusal with nothing changed.
TEST_F (Import_Fixture, MutatedPacksInstallWholeOrChangeNothing)
{
   velq_test::TempHome world;
   ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").create ());
   ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").replaceWithText (preset_text ("Old")));
   std::vector <velq_test::Entry> entries;
   for (int i = 0; i < 4; ++i)
      entries.push_back ({ "Kick " + juce::String (i) + ".txt", preset_bytes ("Kick " + juce::String (i)) });
   entries.push_back ({ "Sub/Old.txt", preset_bytes ("Sub") });
   entries.push_back ({ "Old.txt", preset_bytes ("New Old") });
   const juce::MemoryBlock seed = velq_test::make_zip (entries);
   // A constant seed gives the same damage in every run, so the round number in a failure message
   // is enough to reproduce it.
   juce::Random random (77);
   for (int round = 0; round < 150; ++round)
   {
      juce::MemoryBlock zip (seed);
      auto *b = static_cast <unsigned char *> (zip.getData ());
      // One to six bytes are overwritten. A byte can get the value it already had, so an archive
      // may also come through intact.
      const int changes = 1 + random.nextInt (6);
      for (int k = 0; k < changes; ++k)
         b [random.nextInt (int (zip.getSize ()))] = juce::uint8 (random.nextInt (256));
      // In about one round of eight the archive is cut as well, to anything from no bytes to one
      // less than its length.
      if (random.nextInt (8) == 0)
         zip.setSize (size_t (random.nextInt (int (zip.getSize ()))));
      calls ().clear ();
      const juce::File archive = drop ("VELQ Variz Vostane_PACK_Drums.zip", zip);
      // An earlier round may have installed the pack; starting again from Old.txt alone makes the
      // rounds independent.
      presets.getChildFile ("Drums").deleteRecursively ();
      ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").create ());
      ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").replaceWithText (preset_text ("Old")));
      const auto before = world.snapshot (user.path ());
      bar.import_PRESET_Pack (archive.getFullPathName ());
      ASSERT_EQ (calls ().size (), 1u) << "round " << round;
      auto after = world.snapshot (user.path ());
      if (calls () [0].title == "Drums PACK added !")
      {
         // Only the pack changed, and by as many presets as the message says.
         int changed = 0;
         // Counts files at new paths and leaves out folders. Old.txt was there before and does not
         // count, so an undamaged seed gives 5: four Kicks and Sub/Old.txt.
         for (const auto &entry : after)
            if (entry.first.find ("/Presets/Drums/") != std::string::npos && entry.second != "dir"
                && before.count (entry.first) == 0)
               ++changed;
         // Without the closing slash the search also finds the pack folder itself. Both snapshots
         // are trimmed alike, so what remains must be equal.
         for (auto it = after.begin (); it != after.end ();)
            it = (it->first.find ("/Presets/Drums") != std::string::npos) ? after.erase (it) : std::next (it);
         auto kept = before;
         for (auto it = kept.begin (); it != kept.end ();)
            it = (it->first.find ("/Presets/Drums") != std::string::npos) ? kept.erase (it) : std::next (it);
         EXPECT_EQ (after, kept) << "round " << round;
         // The seed has six entries, and damage must not turn them into more files than that.
         EXPECT_LE (changed, 6) << "round " << round;
      }
      else
      {
         EXPECT_EQ (calls () [0].title, "Something when wrong when extracting.") << "round " << round;
         EXPECT_EQ (after, before) << "round " << round;
      }
      archive.deleteFile ();
   }
}

// Covers files that cannot be read whole like a normal archive; they must be refused in bounded
// time and memory, so they go through the child in expect_refused ().
TEST_F (Import_Fixture, FilesThatAreNoArchiveWithinBoundsChangeNothing)
{
   velq_test::TempHome world;
   // Outside the user's folder: its snapshot would block on the pipe and
   // read the gigabytes of the hole.
   const velq_test::ScratchFolder scratch;
   ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").create ());
   ASSERT_TRUE (presets.getChildFile ("Drums/Old.txt").replaceWithText (preset_text ("Old")));
   const juce::MemoryBlock pack = velq_test::make_zip_raw ({ { "Old.txt", preset_text ("New Old") } });
   const juce::String name = "VELQ Variz Vostane_PACK_Drums.zip";
   // A function makes the file just before its import, since a pipe or a file of gigabytes cannot
   // be kept as a block of bytes like the other archives. It returns false when the file could not
   // be made.
   struct Case
   {
      const char *what;
      std::function <bool (const juce::File &)> make;
   };
   // The sizes are widened before the shift because 3 << 30 is 3221225472, more than a 32-bit int
   // holds; 100 << 20 is 104857600. The pipe is made by name in the same scratch folder, so its
   // argument goes unused.
   const Case cases [] =
   {
      { "a named pipe", [&] (const juce::File &) { scratch.make_fifo (name); return true; } },
      { "an archive of a few gigabytes", [&] (const juce::File &f) { return velq_test::write_sparse_zip (f, pack, juce::int64 (3) << 30); } },
      // Within a pack's size, but the framework would read all of it as
      // the directory.
      { "a directory of 100 MB", [&] (const juce::File &f) { return velq_test::write_sparse_zip (f, pack, juce::int64 (100) << 20); } },
   };
   for (const Case &c : cases)
   {
      const juce::File archive = scratch.file (name);
      ASSERT_TRUE (c.make (archive)) << c.what;
      expect_refused (archive, world, c.what);
      // All cases share one file name, so the pipe has to go before the sparse file can take its
      // place.
      archive.deleteFile ();
   }
}
