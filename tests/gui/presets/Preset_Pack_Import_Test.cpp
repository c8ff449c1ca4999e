#include "gui/presets/TAVO_GUI_PRESET.h"

#include "core/VELQ_Preset_File.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "support/FolderSnapshot.h"
#include "support/TempUserFolder.h"
#include "support/ZipBuilders.h"
#include "support/gui/Fake_Platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using velq_test::Fake_Dialogs;

juce::MemoryBlock text_bytes (const juce::String &text)
{
   return juce::MemoryBlock (text.toRawUTF8 (), text.getNumBytesAsUTF8 ());
}

juce::MemoryBlock preset_bytes (const juce::String &name)
{
   return text_bytes ("VELQ Variz Vostane_PRESET:QUJD:END" + name);
}

struct Import_Fixture : public ::testing::Test
{
   Import_Fixture ()
   {
      std::strcpy (bar.header_name, "VELQ Variz Vostane");
      juce::String path;
      _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
      presets = juce::File (path);
      drops = juce::File (juce::String (user.path ())).getChildFile ("drops");
      drops.createDirectory ();
   }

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

   std::vector <Fake_Dialogs::Call> &calls () { return fakes.dialogs.calls; }

   velq_test::TempUserFolder user;
   velq_test::Fake_Platform fakes;
   TAVO_GUI_PRESET bar { fakes.platform () };
   juce::File presets;
   juce::File drops;
};

} // namespace

TEST_F (Import_Fixture, InstallsAPackAndTellsTheUser)
{
   std::vector <velq_test::Entry> entries;
   for (int i = 0; i < 12; ++i)
      entries.push_back ({ "Kick " + juce::String (i) + ".txt", preset_bytes ("Kick " + juce::String (i)) });
   entries.push_back ({ "Drums/", {} });
   entries.push_back ({ "__MACOSX/._Kick 1.txt", text_bytes ("x") });
   entries.push_back ({ "read.me", text_bytes ("x") });
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_Drums.zip", velq_test::make_zip (entries)).getFullPathName ());

   ASSERT_EQ (calls ().size (), 1u);
   EXPECT_EQ (calls () [0].title, "Drums PACK added !");
   EXPECT_EQ (calls () [0].text, "12 presets added to VELQ Variz Vostane.");
   EXPECT_EQ (presets.getChildFile ("Drums").findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).size (), 12);
   EXPECT_EQ (bar.browser->selections.size (), 12);
   ASSERT_EQ (bar.browser->preset_packs.size (), 1u);
   EXPECT_EQ (bar.browser->preset_packs [0]->name, "Drums");
   // Nothing left over in the presets folder but the pack.
   EXPECT_EQ (presets.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size (), 1);

   // Closing the box refreshes again: a preset added meanwhile shows.
   ASSERT_TRUE (presets.getChildFile ("Solo.txt").replaceWithData (preset_bytes ("Solo").getData (), preset_bytes ("Solo").getSize ()));
   fakes.dialogs.answer_all ();
   EXPECT_EQ (bar.browser->selections.size (), 13);

   // Installed again, the pack replaces its own files.
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_Drums.zip",
                                 velq_test::make_zip ({ { "Kick 1.txt", preset_bytes ("Kick 1(A01)") } })).getFullPathName ());
   EXPECT_EQ (calls ().back ().text, "1 presets added to VELQ Variz Vostane.");
   EXPECT_EQ (presets.getChildFile ("Drums/Kick 1.txt").loadFileAsString (), "VELQ Variz Vostane_PRESET:QUJD:ENDKick 1(A01)");
}

TEST_F (Import_Fixture, AnythingButAPackNameIsRefused)
{
   const juce::MemoryBlock zip = velq_test::make_zip ({ { "A.txt", preset_bytes ("A") } });
   const juce::String not_a_pack = "This file is not a Preset PACK. \n\nPlease choose another file.\n\n\n"
                                   "Note : file name should start with \n\"VELQ Variz Vostane_PACK_\".";
   const auto before = velq_test::snapshot_folder (user.path ());
   bar.import_PRESET_Pack (drop ("MyPresets.zip", zip).getFullPathName ());
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_...zip", zip).getFullPathName ());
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

TEST_F (Import_Fixture, HostileArchivesChangeNothingOutsideThePack)
{
   ASSERT_TRUE (presets.getChildFile ("Keep.txt").replaceWithText ("kept"));
   juce::MemoryBlock link = velq_test::make_zip ({ { "A.txt", preset_bytes ("A") }, { "B.txt", text_bytes ("/etc/passwd") } });
   velq_test::make_link_entry (link);
   juce::MemoryBlock zeros;
   zeros.setSize (size_t (VELQ_PRESET_MAX_TEXT) + 1, true);
   std::vector <velq_test::Entry> many;
   for (int i = 0; i < 1001; ++i)
      many.push_back ({ juce::String (i) + ".txt", text_bytes ("x") });

   struct Case
   {
      const char *what;
      juce::MemoryBlock zip;
      bool installs;
   };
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
      auto snap = velq_test::snapshot_folder (user.path ());
      bar.import_PRESET_Pack (archive.getFullPathName ());
      ASSERT_EQ (calls ().size (), 1u) << c.what;
      EXPECT_EQ (calls () [0].title, c.installs ? "Hostile PACK added !" : "Something when wrong when extracting.") << c.what;
      auto after = velq_test::snapshot_folder (user.path ());
      if (c.installs)
      {
         EXPECT_EQ (presets.getChildFile ("Hostile/Inner/Deep.txt").loadFileAsString (), "VELQ Variz Vostane_PRESET:QUJD:ENDDeep");
         for (auto it = after.begin (); it != after.end ();)
            it = (it->first.find ("/Presets/Hostile") != std::string::npos) ? after.erase (it) : std::next (it);
      }
      EXPECT_EQ (after, snap) << c.what;
      archive.deleteFile ();
   }
}

TEST_F (Import_Fixture, ALinkInThePackRefusesTheArchive)
{
   const juce::File outside = juce::File (juce::String (user.path ())).getChildFile ("outside");
   ASSERT_TRUE (outside.createDirectory ());
   ASSERT_TRUE (outside.getChildFile ("Snare.txt").replaceWithText ("mine"));
   ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("Drums"), false));
   bar.import_PRESET_Pack (drop ("VELQ Variz Vostane_PACK_Drums.zip",
                                 velq_test::make_zip ({ { "Snare.txt", preset_bytes ("Snare") } })).getFullPathName ());
   ASSERT_EQ (calls ().size (), 1u);
   EXPECT_EQ (calls () [0].title, "Something when wrong when extracting.");
   EXPECT_EQ (outside.getChildFile ("Snare.txt").loadFileAsString (), "mine");
}
