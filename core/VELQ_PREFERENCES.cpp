#include "core/VELQ_PREFERENCES.h"

#include "core/files/AtomicFileWrite.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/VELQ_PATHS.h"

#include <cstring>

namespace
{

constexpr juce::int64 MAX_PREFERENCE_BYTES = 4096;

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

// Blanks and line ends.
bool is_blank (char c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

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
   // A preference file is a couple of bytes: a pipe, a device or anything
   // large reads as unreadable, so opening the editor never stalls on one.
   juce::MemoryBlock bytes;
   const Bounded_Read read = _read_file_bounded (_get_VELQ_Preference_file (index), MAX_PREFERENCE_BYTES, bytes);
   if (read == Bounded_Read::missing)
      return preferences [index].default_value;
   if (read != Bounded_Read::ok)
      return false;
   // A file written by hand ends in a line end, or holds a blank: those
   // around the word count for nothing.
   const char *text = static_cast <const char *> (bytes.getData ());
   size_t begin = 0;
   size_t end = bytes.getSize ();
   while (begin < end && is_blank (text [begin]))
      ++begin;
   while (end > begin && is_blank (text [end - 1]))
      --end;
   const juce::String on = juce::translate ("ON");
   const size_t n = std::strlen (on.toRawUTF8 ());
   return end - begin == n && std::memcmp (text + begin, on.toRawUTF8 (), n) == 0;
}

bool _write_VELQ_Preference_file (int index, bool on)
{
   const juce::String text = juce::translate (on ? "ON" : "OFF");
   return _write_file_atomically (
      _get_VELQ_Preference_file (index), text.toRawUTF8 (), text.getNumBytesAsUTF8 ());
}
