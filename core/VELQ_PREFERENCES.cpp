#include "core/VELQ_PREFERENCES.h"

#include "core/files/AtomicFileWrite.h"
#include "core/files/VELQ_PATHS.h"

namespace
{

struct Preference
{
   const char *file_name;
   bool default_value;
};

const Preference preferences [VELQ_PREFERENCE_COUNT] =
{
   { "Allow_ESC_Key.txt", true },
   { "OpenGLFast.txt", true },
   { "use_MIDIINNOTE.txt", true },
   { "show_clicksforOBS.txt", false },
   { "use_MIDITHRU.txt", false },
   { "show_Animation.txt", true },
   { "show_Flux.txt", true },
   { "MouseWheel.txt", false },
   { "Latency.txt", true },
   { "Waveform.txt", true },
   { "MouseHide.txt", false },
};

} // namespace

bool _is_VELQ_Preference_index (int index)
{
   return unsigned (index) < unsigned (VELQ_PREFERENCE_COUNT);
}

juce::File _get_VELQ_Preference_file (int index)
{
   juce::String path;
   _get_path_VELQ_CURRENT_PLUGIN_Preferences (path);
   path << juce::translate (preferences [index].file_name);
   return juce::File (path);
}

bool _read_VELQ_Preference_file (int index)
{
   const juce::File file = _get_VELQ_Preference_file (index);
   if (! file.existsAsFile ())
      return preferences [index].default_value;
   return file.loadFileAsString () == juce::translate ("ON");
}

bool _write_VELQ_Preference_file (int index, bool on)
{
   const juce::String text = juce::translate (on ? "ON" : "OFF");
   return _write_file_atomically (
      _get_VELQ_Preference_file (index), text.toRawUTF8 (), text.getNumBytesAsUTF8 ());
}
