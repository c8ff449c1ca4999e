/*
 * Checks the functions that build the VELQ folder paths: the text they return, the folders they
 * create on disk and, for two of them, whether the folder was already there. A TempUserFolder in
 * each test supplies the root that the paths are compared with, and the getters write their result
 * into a string passed by reference. The XDG tests change XDG_CONFIG_HOME, which is state of the
 * whole process, so the larger one runs each value in a child process and then compares a snapshot
 * of the temporary home with the folders it expects.
 */
#include "core/files/VELQ_PATHS.h"

#include "support/ChildProcess.h"
#include "support/FolderSnapshot.h"
#include "support/TempHome.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace
{

// Ends with a slash, so that a test can append a subfolder directly.
juce::String base (const velq_test::TempUserFolder &folder)
{
   return juce::String (folder.path ()) + "/Application Support/VELQ/";
}

} // namespace

TEST (VELQ_PATHS, FirstCallCreatesTheWholeChain)
{
   velq_test::TempUserFolder user;
   // Old text in the argument must be replaced, not appended to.
   juce::String path = "left over";
   // False means the folder was not there before the call. The same call creates it, which is why
   // the repeat below returns true.
   EXPECT_FALSE (_get_path_VELQ_CURRENT_PLUGIN_Presets (path));
   EXPECT_EQ (path, base (user) + "VELQ Variz Vostane/Presets/");
   EXPECT_TRUE (juce::File (path).isDirectory ());
   EXPECT_TRUE (_get_path_VELQ_CURRENT_PLUGIN_Presets (path));
   EXPECT_TRUE (juce::File (path + "INIT.txt").getParentDirectory ().isDirectory ());

   // Updates is still missing although its parent now exists, so the first call reports false
   // again.
   EXPECT_FALSE (_get_path_VELQ_CURRENT_PLUGIN_Updates (path));
   EXPECT_EQ (path, base (user) + "VELQ Variz Vostane/Updates/");
   EXPECT_TRUE (_get_path_VELQ_CURRENT_PLUGIN_Updates (path));
}

TEST (VELQ_PATHS, EveryFolderEndsWithASeparatorAndExists)
{
   velq_test::TempUserFolder user;
   struct Case
   {
      void (*fn) (juce::String &);
      const char *expected;
   };
   const Case cases [] = {
      { _get_path_VELQ, "" },
      { _get_path_VELQ_CURRENT_PLUGIN, "VELQ Variz Vostane/" },
      { _get_path_VELQ_CURRENT_PLUGIN_Preferences, "VELQ Variz Vostane/Preferences/" },
      { _get_path_VELQ_SHAPES, "Shapes/" },
      { _get_path_VELQ_SHAPES_LFO, "Shapes/LFO/" },
      { _get_path_VELQ_SHAPES_SEQ, "Shapes/SEQ/" },
      { _get_path_VELQ_SHAPES_ENV, "Shapes/ENV/" },
   };
   for (const Case &c : cases)
   {
      juce::String path;
      c.fn (path);
      EXPECT_EQ (path, base (user) + c.expected);
      EXPECT_TRUE (juce::File (path).isDirectory ()) << path;
   }
}

TEST (VELQ_PATHS, OnlyAnAbsoluteXdgFolderIsTaken)
{
   velq_test::TempUserFolder user;
   EXPECT_EQ (_get_user_application_data_folder ().getFullPathName (), juce::String (user.path ()));

   setenv ("XDG_CONFIG_HOME", "relative/folder", 1);
   // A relative value falls back to the folder JUCE reports.
   EXPECT_EQ (_get_user_application_data_folder (), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
   // setenv acts on the whole process, so the relative value would otherwise stay in force past
   // this point.
   setenv ("XDG_CONFIG_HOME", user.path ().c_str (), 1);
}

TEST (VELQ_PATHS, AnXdgFolderThatIsNoAbsoluteTextCountsAsUnset)
{
   velq_test::TempUserFolder user;
   velq_test::TempHome world;
   // The hostile folders would lie in the temporary home, so that anything
   // made there shows.
   const std::string home = world.home ();
   const std::string chain = "/Application Support/VELQ/VELQ Variz Vostane/Presets/";
   struct Case
   {
      const char *what;
      std::string value;
      // True when the value itself must become the root, false when the root must be .config in
      // the home folder.
      bool taken;
   };
   const Case cases [] =
   {
      { "an overlong NUL followed by 64 bytes", home + "/x\xC0\x80" + std::string (64, 'A'), false },
      { "\\xFF bytes around ///", home + "/\xFF\xFF///\xFF\xFF", false },
      { "\\xFF bytes around /// without a leading slash", "\xFF///\xFF", false },
      { "a stray continuation byte", home + "/x\x80", false },
      { "a cut sequence at the end", home + "/x\xE2\x82", false },
      { "a surrogate", home + "/x\xED\xA0\x80", false },
      { "a line break", home + "/x\ny", false },
      { "relative", "relative/folder", false },
      { "empty", "", false },
      { "longer than a path may be", home + "/" + std::string (PATH_MAX, 'a'), false },
      { "an absolute folder of text", home + "/W\xC3\xB6rk", true },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      std::error_code error;
      // Empties the home before each case, so that folders made by the previous one can't satisfy
      // or spoil the snapshot.
      for (const auto &entry : std::filesystem::directory_iterator (home))
         std::filesystem::remove_all (entry.path (), error);
      const std::string expected = (c.taken ? c.value : home + "/.config") + chain;
      // An overflow or an endless loop ends the child, not the test.
      const velq_test::Child_Result result = velq_test::run_in_child ([&] {
         ::setenv ("XDG_CONFIG_HOME", c.value.c_str (), 1);
         juce::String path;
         // The value is set in the child, so the parent's own environment stays as it was. The
         // exit code carries the verdict: 0 only if both the path and the folder are right.
         _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
         ::_exit (path.toStdString () == expected && juce::File (path).isDirectory () ? 0 : 1);
      }, 20, 256);
      EXPECT_EQ (result, velq_test::Child_Result::returned);

      // The folders were made there and nowhere else.
      std::map <std::string, std::string> made;
      // Drops the home path and its slash, leaving a name such as .config.
      std::string folder = c.taken ? c.value.substr (home.size () + 1) : ".config";
      made ["home/" + folder] = "dir";
      // Each pass lengthens folder by one level and records it, since the snapshot lists every
      // directory of the chain.
      for (const char *part : { "/Application Support", "/VELQ", "/VELQ Variz Vostane", "/Presets" })
         made ["home/" + (folder += part)] = "dir";
      EXPECT_EQ (world.snapshot (user.path ()), made);
   }
}

TEST (VELQ_PATHS, AFileInTheWayIsReportedMissingEveryTime)
{
   velq_test::TempUserFolder user;
   juce::String product;
   _get_path_VELQ_CURRENT_PLUGIN (product);
   // A plain file takes the name of the folder, so the folder can't be created.
   ASSERT_TRUE (juce::File (product + "Updates").replaceWithText ("not a folder"));
   juce::String path;
   // Asked twice, because a first failure must not make the second call report the folder as
   // present.
   EXPECT_FALSE (_get_path_VELQ_CURRENT_PLUGIN_Updates (path));
   EXPECT_FALSE (_get_path_VELQ_CURRENT_PLUGIN_Updates (path));
   EXPECT_EQ (path, product + "Updates/");
}
