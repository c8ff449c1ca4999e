// The built plug-in library as a host that looks names up in it and talks
// to its VST 2.4 entry sees it: the entry, also under the old name, and
// nothing else, the framework's own entry above all, which would give the
// host a plug-in without the entry's hand-over of the host's writes; and
// the host's writes by text.

#include "plugin/raw_vst.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <sstream>
#include <string>

namespace
{

intptr_t host_callback (AEffect *, int32_t opcode, int32_t, intptr_t, void *, float)
{
   return opcode == HOST_VERSION ? 2400 : 0;
}

using Entry = AEffect *(*) (Host_Callback);

// The plug-in stays loaded for the whole program: the framework inside it
// keeps process-wide state.
void *plugin_library ()
{
   static void *const library = dlopen (VELQ_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
   return library;
}

} // namespace

TEST (Vst2_Entry, TheLibraryExportsItsEntryAndTheOldNameAlone)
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

   void *library = plugin_library ();
   ASSERT_NE (library, nullptr) << dlerror ();
   void *entry = dlsym (library, "VSTPluginMain");
   EXPECT_NE (entry, nullptr);
   EXPECT_EQ (dlsym (library, "main"), entry);
   EXPECT_EQ (dlsym (library, "VELQ_Framework_VSTPluginMain"), nullptr);
}

// A host asks with no text whether a parameter takes one: the answer is yes
// for every parameter, and nothing is set. A text sets the value it names.
TEST (Vst2_Entry, AWriteWithoutATextOnlyAsks)
{
   void *library = plugin_library ();
   ASSERT_NE (library, nullptr) << dlerror ();
   const auto entry = reinterpret_cast <Entry> (dlsym (library, "VSTPluginMain"));
   ASSERT_NE (entry, nullptr);
   AEffect *e = entry (&host_callback);
   ASSERT_NE (e, nullptr);
   const auto dispatch = [e] (int32_t opcode, int32_t index, void *ptr)
   {
      return e->dispatcher (e, opcode, index, 0, ptr, 0.f);
   };
   dispatch (EFF_OPEN, 0, nullptr);
   // Band 1's threshold, from 0 to 100 %.
   constexpr int THRESHOLD = 2;
   e->set_parameter (e, THRESHOLD, 0.3f);
   const float held = e->get_parameter (e, THRESHOLD);
   EXPECT_NEAR (held, 0.3f, 1e-6f);

   EXPECT_EQ (dispatch (EFF_STRING_TO_PARAMETER, THRESHOLD, nullptr), 1);
   EXPECT_EQ (e->get_parameter (e, THRESHOLD), held);
   EXPECT_EQ (dispatch (EFF_STRING_TO_PARAMETER, 0, nullptr), 1);
   EXPECT_EQ (dispatch (EFF_STRING_TO_PARAMETER, e->num_params - 1, nullptr), 1);
   EXPECT_EQ (dispatch (EFF_STRING_TO_PARAMETER, e->num_params, nullptr), 0);
   EXPECT_EQ (dispatch (EFF_STRING_TO_PARAMETER, -1, nullptr), 0);

   char text [] = "40";
   EXPECT_EQ (dispatch (EFF_STRING_TO_PARAMETER, THRESHOLD, text), 1);
   EXPECT_NEAR (e->get_parameter (e, THRESHOLD), 0.4f, 1e-6f);
   dispatch (EFF_CLOSE, 0, nullptr);
}

// A host's text write: a text that names a value of the parameter sets it
// and answers 1; any other text answers 0 and leaves the value as it was.
// A threshold takes a number with a point, its unit "%" or none, blanks
// around, a number beyond 0 to 100 giving the nearer end; a switch takes
// on and off as a user types them, in any case, and 1 and 0 as a user or a
// host writes them ("1.0").
TEST (Vst2_Entry, ATextWriteSetsTheValueItNamesAndRefusesAnyOther)
{
   void *library = plugin_library ();
   ASSERT_NE (library, nullptr) << dlerror ();
   const auto entry = reinterpret_cast <Entry> (dlsym (library, "VSTPluginMain"));
   ASSERT_NE (entry, nullptr);
   AEffect *e = entry (&host_callback);
   ASSERT_NE (e, nullptr);
   e->dispatcher (e, EFF_OPEN, 0, 0, nullptr, 0.f);
   // Band 1's threshold (0 to 100 %), band 1's SOLO and BYPASS (Off, On).
   constexpr int THRESHOLD = 2;
   constexpr int SOLO = 3;
   constexpr int BYPASS = 17;
   constexpr float KEPT = -1.f;
   const struct
   {
      int parameter;
      float before;
      const char *text;
      float after;   // KEPT: refused
   } rows [] = {
      { THRESHOLD, 0.3f, "40", 0.4f },
      { THRESHOLD, 0.3f, " 40 ", 0.4f },
      { THRESHOLD, 0.3f, "40 %", 0.4f },
      { THRESHOLD, 0.3f, "40%", 0.4f },
      { THRESHOLD, 0.3f, "+12.5", 0.125f },
      { THRESHOLD, 0.3f, "12.5 %", 0.125f },
      { THRESHOLD, 0.3f, ".5", 0.005f },
      { THRESHOLD, 0.3f, "0", 0.f },
      { THRESHOLD, 0.3f, "100", 1.f },
      { THRESHOLD, 0.3f, "150", 1.f },
      { THRESHOLD, 0.3f, "-5", 0.f },
      { THRESHOLD, 0.3f, "abc", KEPT },
      { THRESHOLD, 0.3f, "", KEPT },
      { THRESHOLD, 0.3f, "   ", KEPT },
      { THRESHOLD, 0.3f, "%", KEPT },
      { THRESHOLD, 0.3f, "40 dB", KEPT },
      { THRESHOLD, 0.3f, "40abc", KEPT },
      { THRESHOLD, 0.3f, "4O", KEPT },
      { THRESHOLD, 0.3f, "40,5", KEPT },
      { THRESHOLD, 0.3f, "+-5", KEPT },
      { THRESHOLD, 0.3f, "nan", KEPT },
      { THRESHOLD, 0.3f, "inf", KEPT },
      { SOLO, 0.f, "On", 1.f },
      { SOLO, 0.f, "on", 1.f },
      { SOLO, 0.f, "ON", 1.f },
      { SOLO, 0.f, " on ", 1.f },
      { SOLO, 0.f, "true", 1.f },
      { SOLO, 0.f, "TRUE", 1.f },
      { SOLO, 0.f, "yes", 1.f },
      { SOLO, 0.f, "Yes", 1.f },
      { SOLO, 0.f, "1", 1.f },
      { SOLO, 1.f, "Off", 0.f },
      { SOLO, 1.f, "off", 0.f },
      { SOLO, 1.f, "OFF", 0.f },
      { SOLO, 1.f, "false", 0.f },
      { SOLO, 1.f, "no", 0.f },
      { SOLO, 1.f, "0", 0.f },
      { SOLO, 0.f, "1.0", 1.f },
      { SOLO, 0.f, "1.000000", 1.f },
      { SOLO, 1.f, "0.0", 0.f },
      { SOLO, 1.f, " 0.000000 ", 0.f },
      { SOLO, 0.f, "0.5", KEPT },
      { SOLO, 0.f, "1.0x", KEPT },
      { SOLO, 0.f, "1,0", KEPT },
      { SOLO, 1.f, "maybe", KEPT },
      { SOLO, 1.f, "", KEPT },
      { SOLO, 0.f, "2", KEPT },
      { SOLO, 0.f, "onn", KEPT },
      { BYPASS, 0.f, "on", 1.f },
      { BYPASS, 1.f, "OFF", 0.f },
      { BYPASS, 0.f, "true", 1.f },
      { BYPASS, 1.f, "0", 0.f },
      { BYPASS, 0.f, "1.0", 1.f },
      { BYPASS, 1.f, "abc", KEPT },
   };
   for (const auto &row : rows)
   {
      SCOPED_TRACE (std::string ("parameter ") + std::to_string (row.parameter) + ", \"" + row.text + "\"");
      e->set_parameter (e, row.parameter, row.before);
      const float before = e->get_parameter (e, row.parameter);
      ASSERT_NEAR (before, row.before, 1e-6f);
      std::string text = row.text;
      const intptr_t answer = e->dispatcher (e, EFF_STRING_TO_PARAMETER, row.parameter, 0, text.data (), 0.f);
      if (row.after == KEPT)
      {
         EXPECT_EQ (answer, 0);
         EXPECT_EQ (e->get_parameter (e, row.parameter), before);
      }
      else
      {
         EXPECT_EQ (answer, 1);
         EXPECT_NEAR (e->get_parameter (e, row.parameter), row.after, 1e-6f);
      }
   }
   e->dispatcher (e, EFF_CLOSE, 0, 0, nullptr, 0.f);
}
