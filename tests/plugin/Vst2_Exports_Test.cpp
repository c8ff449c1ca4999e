// What the built plug-in library shows a host that looks names up in it:
// its VST 2.4 entry, also under the old name, and nothing else. Any other
// entry, the framework's own above all, would give the host a plug-in
// without the entry's hand-over of the host's writes.

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <sstream>
#include <string>

TEST (Vst2_Exports, TheLibraryExportsItsEntryAndTheOldNameAlone)
{
   // Every symbol a loader can find, functions and data alike.
   const velq_test::Program_Result nm = velq_test::run_program (VELQ_NM, { "-D", "--defined-only", VELQ_PLUGIN_SO }, ".", 60);
   ASSERT_TRUE (nm.exited && nm.exit_code == 0) << nm.err;
   std::set <std::string> exported;
   std::istringstream lines (nm.out);
   for (std::string line; std::getline (lines, line);)
   {
      const size_t name = line.find_last_of (' ');
      if (name != std::string::npos)
         exported.insert (line.substr (name + 1));
   }
   EXPECT_EQ (exported, (std::set <std::string> { "VSTPluginMain", "main" }));

   void *library = dlopen (VELQ_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
   ASSERT_NE (library, nullptr) << dlerror ();
   void *entry = dlsym (library, "VSTPluginMain");
   EXPECT_NE (entry, nullptr);
   EXPECT_EQ (dlsym (library, "main"), entry);
   EXPECT_EQ (dlsym (library, "VELQ_Framework_VSTPluginMain"), nullptr);
   dlclose (library);
}
