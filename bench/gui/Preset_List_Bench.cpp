// Refreshing the preset list: every file below the presets folder is read
// to test its header and take its tag, on the message thread.

#include "gui/presets/TAVO_GUI_PRESET.h"

#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "support/gui/Fake_Platform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace
{

// 1000 presets of about 12 KB each: 600 single ones, 400 in four packs.
void BM_RefreshPresetList1000 (benchmark::State &state)
{
   const juce::TemporaryFile home;
   home.getFile ().createDirectory ();
   ::setenv ("XDG_CONFIG_HOME", home.getFile ().getFullPathName ().toRawUTF8 (), 1);
   juce::String path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
   const juce::File presets (path);
   const juce::String body = juce::String::repeatedString ("QUJDRA==", 1500);
   for (int i = 0; i < 1000; ++i)
   {
      const juce::String name = "Preset " + juce::String (i);
      const juce::String folder = (i < 600) ? juce::String () : "Pack " + juce::String (i % 4) + "/";
      const juce::File f = presets.getChildFile (folder + name + ".txt");
      f.getParentDirectory ().createDirectory ();
      f.replaceWithText ("VELQ Variz Vostane_PRESET:" + body + ":END" + name + "(A10)");
   }

   velq_test::Fake_Platform fake;
   TAVO_GUI_PRESET bar (fake.platform ());
   std::strcpy (bar.header_name, "VELQ Variz Vostane");
   for (auto _ : state)
   {
      bar.refresh_preset_list (nullptr);
      benchmark::DoNotOptimize (bar.browser->selections.size ());
   }
   state.counters ["items"] = double (bar.browser->selections.size ());
   home.getFile ().deleteRecursively ();
}

} // namespace

BENCHMARK (BM_RefreshPresetList1000)->Unit (benchmark::kMillisecond);
