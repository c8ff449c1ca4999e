#include "core/files/VELQ_PATHS.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

juce::String base (const velq_test::TempUserFolder &folder)
{
   return juce::String (folder.path ()) + "/Application Support/VELQ/";
}

} // namespace

TEST (VELQ_PATHS, FirstCallCreatesTheWholeChain)
{
   velq_test::TempUserFolder user;
   juce::String path = "left over";
   EXPECT_FALSE (_get_path_VELQ_CURRENT_PLUGIN_Presets (path));
   EXPECT_EQ (path, base (user) + "VELQ Variz Vostane/Presets/");
   EXPECT_TRUE (juce::File (path).isDirectory ());
   EXPECT_TRUE (_get_path_VELQ_CURRENT_PLUGIN_Presets (path));
   EXPECT_TRUE (juce::File (path + "INIT.txt").getParentDirectory ().isDirectory ());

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
   EXPECT_EQ (_get_user_application_data_folder (), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
   setenv ("XDG_CONFIG_HOME", user.path ().c_str (), 1);
}

TEST (VELQ_PATHS, AFileInTheWayIsReportedMissingEveryTime)
{
   velq_test::TempUserFolder user;
   juce::String product;
   _get_path_VELQ_CURRENT_PLUGIN (product);
   ASSERT_TRUE (juce::File (product + "Updates").replaceWithText ("not a folder"));
   juce::String path;
   EXPECT_FALSE (_get_path_VELQ_CURRENT_PLUGIN_Updates (path));
   EXPECT_FALSE (_get_path_VELQ_CURRENT_PLUGIN_Updates (path));
   EXPECT_EQ (path, product + "Updates/");
}
