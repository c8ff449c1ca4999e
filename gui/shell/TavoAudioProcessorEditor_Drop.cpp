/*
 * Sorts files dragged onto the editor into preset packs and update archives by name alone, shows
 * the drag on the surface and acts on the drop. The hover test, the drag marks and the drop go
 * through the same two classifiers, which both rely on one check of the dropped path. A pack is
 * handed to the preset bar; an update is installed into the updates folder and its outcome shown
 * in a message box. The marks live in the surface, reached through gui_main, so each handler that
 * uses them checks those pointers first.
 */
#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/TAVO_Engine_Lifecycle.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/OutsideName.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/shell/VELQ_Update_Install.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include <string>

namespace
{

// The one dropped file's name, or the empty text when the drop is not
// exactly one existing file.
juce::String single_file_name (const juce::StringArray &files)
{
   if (files.size () != 1)
      return {};
   // The path is outside text: checked before any string work on it.
   const std::string raw (files [0].toRawUTF8 ());
   // A relative path is refused before the File is built, because juce::File expects an absolute
   // one.
   if (! _is_valid_outside_name (raw.data (), raw.size ()) || ! juce::File::isAbsolutePath (files [0]))
      return {};
   const juce::File file (files [0]);
   return file.existsAsFile () ? file.getFileName () : juce::String ();
}

} // namespace

juce::String TavoAudioProcessorEditor::is_VELQ_Preset_Pack (const juce::StringArray &files)
{
   const juce::String name = single_file_name (files);
   const juce::String prefix = juce::String (TAVO_Engine_Lifecycle::PRODUCT_NAME) + "_PACK_";
   if (! name.startsWith (prefix) || ! name.endsWith (".zip"))
      return {};
   // With P as the product name, "P_PACK_Warm.zip" gives "Warm". "P_PACK_.zip" gives the empty
   // text, the same answer as for no pack.
   return name.fromFirstOccurrenceOf (prefix, false, true).upToLastOccurrenceOf (".zip", false, true);
}

int TavoAudioProcessorEditor::is_VELQ_Update (const juce::StringArray &files)
{
   const juce::String name = single_file_name (files);
   if (! name.endsWith (".zip"))
      return -1;
   // Dropping four characters removes ".zip", since update_number_of takes the name without its
   // extension. A pack's name yields -1 here because it lacks the update prefix.
   return VELQ_Update_Install::update_number_of (name.dropLastCharacters (4));
}

bool TavoAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray &files)
{
   // Behind a box waiting for its answer the editor takes nothing.
   if (platform.dialogs.box_waiting ())
      return false;
   // A pack name needs at least two characters; filesDropped and fileDragEnter apply the same
   // limit.
   return is_VELQ_Update (files) != -1 || is_VELQ_Preset_Pack (files).length () >= 2;
}

void TavoAudioProcessorEditor::fileDragEnter (const juce::StringArray &files, int, int)
{
   if (gui_main == nullptr || gui_main->final_fx == nullptr)
      return;
   TAVO_OPENGL_FINAL_FX &surface = *gui_main->final_fx;
   const int update = is_VELQ_Update (files);
   if (update != -1)
   {
      surface.update_number = update;
      return;
   }
   const juce::String pack = is_VELQ_Preset_Pack (files);
   if (pack.length () >= 2)
   {
      surface.files_dragged_over = true;
      surface.dragged_pack_name = pack;
   }
}

void TavoAudioProcessorEditor::fileDragExit (const juce::StringArray &)
{
   // Resets all three marks, whichever of them fileDragEnter had set.
   if (gui_main == nullptr || gui_main->final_fx == nullptr)
      return;
   TAVO_OPENGL_FINAL_FX &surface = *gui_main->final_fx;
   surface.files_dragged_over = false;
   surface.dragged_pack_name = juce::String ();
   surface.update_number = -1;
}

void TavoAudioProcessorEditor::filesDropped (const juce::StringArray &files, int, int)
{
   // Clears the marks before anything else, so none stays on the surface when a later step returns
   // early.
   fileDragExit (files);
   const juce::String pack = is_VELQ_Preset_Pack (files);
   const int update = is_VELQ_Update (files);
   if (pack.length () < 2 && update == -1)
      return;
   if (update == -1)
   {
      // The preset bar checks, unpacks and reports the pack itself.
      if (gui_main != nullptr && gui_main->preset_bar != nullptr)
         gui_main->preset_bar->import_PRESET_Pack (files [0]);
      return;
   }

   juce::String path;
   _get_path_VELQ_CURRENT_PLUGIN_Updates (path);
   const juce::File updates = juce::File (path.trimCharactersAtEnd ("/"));
   const juce::File archive (files [0]);
   if (! archive.existsAsFile ())
      return;
   // Must match the read-me name that install builds from the archive's name: "X.zip" carries
   // "X_ReadMe.txt".
   const juce::File readme (updates.getFullPathName () + "/" + archive.getFileNameWithoutExtension () + "_ReadMe.txt");
   if (! VELQ_Update_Install::install (archive, updates))
   {
      platform.dialogs.message_box ("Couldn't Install update",
                                    "Update couldn't be Installed (could not write file), Please check your permissions.", {});
      return;
   }
   juce::String text;
   if (readme.existsAsFile ())
   {
      // A read-me that is no readable text shows as an empty one.
      juce::MemoryBlock bytes;
      juce::String readme_text;
      if (_read_file_bounded (readme, VELQ_Update_Install::MAX_README, bytes) != Bounded_Read::ok
          || ! _outside_text_to_string (static_cast <const char *> (bytes.getData ()), bytes.getSize (), readme_text))
         readme_text = {};
      text = readme_text + "\n\nPlease save and reload your project to apply changes.\n\n";
      // The read-me is needed only for this box, so it doesn't stay among the installed documents.
      readme.deleteFile ();
   }
   platform.dialogs.message_box ("New update Successfully installed", text, {});
}
