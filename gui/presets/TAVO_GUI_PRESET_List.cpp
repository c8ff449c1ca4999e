// The preset bar's list of presets and packs, and the favourite star.
#include "gui/presets/TAVO_GUI_PRESET.h"

#include "core/VELQ_Preset_File.h"
#include "core/files/AtomicFileWrite.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/OutsideName.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/Preset_Order.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"

#include <cstring>
#include <string_view>

namespace
{

const char PRESET_MARK [] = "_PRESET";

// The preset files directly in the folder and one folder below it; deeper
// files and hidden ones are not presets of the list.
void scan_presets (const juce::File &root, juce::Array <juce::File> &files)
{
   files.addArray (_list_outside_folder (root, Outside_Listing::files, ".txt", false));
   for (const juce::File &folder : _list_outside_folder (root, Outside_Listing::folders, nullptr, false))
      files.addArray (_list_outside_folder (folder, Outside_Listing::files, ".txt", false));
}

// Whether the file is a preset that the preset reader takes, as far as its
// line decides (the reader's own split: header, body, end mark), with its
// tag text: from the text's last "(" to its end when the text holds both
// "(" and ")". A tag that is no clean text is left out; the preset is
// still listed, since it loads.
bool read_preset_line (const juce::File &file, const juce::String &header, juce::String &tag)
{
   juce::MemoryBlock bytes;
   if (_read_file_bounded (file, VELQ_PRESET_MAX_TEXT, bytes) != Bounded_Read::ok)
      return false;
   const char *all = static_cast <const char *> (bytes.getData ());
   VELQ_Preset_Line line;
   if (_split_VELQ_Preset_Line (all, bytes.getSize (), header, line) != 0)
      return false;

   const std::string_view text (all + line.text, bytes.getSize () - line.text);
   const size_t open = text.rfind ('(');
   tag.clear ();
   if (open != std::string_view::npos && text.find (')') != std::string_view::npos)
      _outside_text_to_string (text.data () + open, text.size () - open, tag);
   return true;
}

} // namespace

void TAVO_GUI_PRESET::refresh_preset_list (char *name)
{
   const juce::String previous_path = juce::isPositiveAndBelow (browser->current_selection, preset_paths.size ())
                                         ? preset_paths [browser->current_selection] : juce::String ();
   const juce::String wanted = (name == nullptr) ? juce::String ()
      : juce::String::fromUTF8 (name, int (strnlen (name, PRESET_NAME_SIZE)));

   browser->selections.clear ();
   browser->selections.minimiseStorageOverheads ();
   preset_paths.clear ();

   juce::String presets_path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets_path);
   const juce::File root (presets_path);
   juce::Array <juce::File> files;
   scan_presets (root, files);

   juce::String init_path;
   juce::StringArray paths;
   for (const juce::File &file : files)
   {
      if (file.getFileNameWithoutExtension ().equalsIgnoreCase ("INIT"))
         init_path = file.getFullPathName ();
      else
         paths.add (file.getFullPathName ());
   }
   sort_in_preset_order (paths);
   if (init_path.isNotEmpty ())
      paths.insert (0, init_path);

   const juce::String header = juce::String::fromUTF8 (header_name, int (strnlen (header_name, HEADER_NAME_SIZE)))
                             + PRESET_MARK;
   const juce::String root_path = root.getFullPathName () + "/";
   int selected = -1;
   for (const juce::String &path : paths)
   {
      const juce::File file (path);
      juce::String tag;
      if (! read_preset_line (file, header, tag))
         continue;

      const juce::String file_name = file.getFileNameWithoutExtension ();
      const juce::String rel = path.substring (root_path.length ());
      juce::String folder_part;
      if (rel.containsChar ('/'))
      {
         const juce::String folder = rel.upToFirstOccurrenceOf ("/", false, false);
         const juce::String folder_path = root_path + folder + "/";
         bool taken = false;
         for (const auto &pack : browser->preset_packs)
            if ((taken = pack->blind_add_preset (folder, folder_path, file_name)))
               break;
         if (! taken)
         {
            auto pack = std::make_unique <PRESET_PACK> ();
            if (pack->blind_add_preset (folder, folder_path, file_name))
               browser->preset_packs.push_back (std::move (pack));
         }
         folder_part = folder + "/";
      }
      browser->add_selection (folder_part + file_name, tag);
      preset_paths.add (path);
      // "Lead" names the file directly in the folder, "Pads/Warm" the one in
      // the pack "Pads".
      if (wanted.isNotEmpty () && folder_part + file_name == wanted)
         selected = preset_paths.size () - 1;
   }

   if (selected >= 0)
   {
      browser->current_selection = selected;
      browser->name_entered = false;
   }
   else
      browser->current_selection = previous_path.isEmpty () ? -1 : preset_paths.indexOf (previous_path);
   browser->repaint ();
}

void TAVO_GUI_PRESET::toggle_favourite ()
{
   const int index = browser->current_selection;
   if (! juce::isPositiveAndBelow (index, browser->selections.size ()) || index >= preset_paths.size ())
      return;
   const bool v = ! favourite;
   const juce::String item = browser->selections [index];
   // The star's tag belongs to the item's own name: a pack called
   // "Pads (New)" keeps its folder part as it is.
   const juce::String folder_part = item.containsChar ('/') ? item.upToLastOccurrenceOf ("/", true, false) : juce::String ();
   const juce::String own = item.substring (folder_part.length ());
   const juce::String base = own.containsChar ('(') ? own.upToLastOccurrenceOf ("(", false, true) : own;

   juce::String new_own;
   if (own.containsChar ('(') && own.containsChar (')'))
   {
      const juce::String inner = own.fromLastOccurrenceOf ("(", false, true).upToLastOccurrenceOf (")", false, true);
      if (inner.length () != 3)
      {
         favourite = v;
         repaint ();
         return;
      }
      new_own = base + "(" + inner.substring (0, 2) + (v ? "1" : "0") + ")";
   }
   else
      new_own = base + (v ? "(A01)" : "(A00)");
   const juce::String new_item = folder_part + new_own;

   // Only a headed text with its end mark is rewritten, split by the
   // preset reader's own split: the tag goes into the stored name alone,
   // and every byte before it, a byte-order mark included, stays as it was.
   const juce::File file (preset_paths [index]);
   juce::MemoryBlock bytes;
   if (_read_file_bounded (file, VELQ_PRESET_MAX_TEXT, bytes) != Bounded_Read::ok)
      return;
   const char *text = static_cast <const char *> (bytes.getData ());
   const size_t size = bytes.getSize ();
   const juce::String header = juce::String::fromUTF8 (header_name, int (strnlen (header_name, HEADER_NAME_SIZE)))
                             + PRESET_MARK;
   VELQ_Preset_Line line;
   if (_split_VELQ_Preset_Line (text, size, header, line) != 0)
      return;

   const size_t kept = line.name;
   juce::String stored;
   if (! _outside_text_to_string (text + kept, size - kept, stored))
      return;
   stored = stored.replace (own, new_own, true);
   juce::MemoryBlock rewritten (text, kept);
   rewritten.append (stored.toRawUTF8 (), stored.getNumBytesAsUTF8 ());
   if (! _write_file_atomically (file, rewritten.getData (), rewritten.getSize ()))
      return;

   browser->selections.set (index, new_item);
   favourite = v;
   browser->repaint ();
   repaint ();
}
