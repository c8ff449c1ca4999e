#include "core/files/VELQ_PATHS.h"

#include "core/files/OutsideName.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

// Creates the folder when the path does not name one; returns whether it
// was there before.
bool ensure_folder (const juce::String &path)
{
   const juce::File folder (path);
   if (folder.isDirectory ())
      return true;
   folder.createDirectory ();
   return false;
}

bool sub_folder (juce::String &path, void (*parent) (juce::String &), const char *name)
{
   path.clear ();
   parent (path);
   path << juce::translate (name) << "/";
   return ensure_folder (path);
}

} // namespace

juce::File _get_user_application_data_folder ()
{
   // The framework reads only ~/.config/user-dirs.dirs on Linux; the XDG
   // variable itself takes precedence when it names an absolute path. It
   // comes from outside: the framework's strings overflow or loop on bytes
   // that are no text, and the system opens no longer path. Otherwise it
   // counts as unset.
   const char *xdg = std::getenv ("XDG_CONFIG_HOME");
   juce::String folder;
   if (xdg != nullptr && xdg [0] == '/' && ::strnlen (xdg, PATH_MAX) < PATH_MAX
       && _outside_name_to_string (xdg, std::strlen (xdg), folder))
      return juce::File (folder);
   return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

void _get_path_VELQ (juce::String &path)
{
   path = _get_user_application_data_folder ().getFullPathName ();
   path << juce::translate ("/Application Support") << "/" << juce::translate ("VELQ") << "/";
   ensure_folder (path);
}

void _get_path_VELQ_CURRENT_PLUGIN (juce::String &path)
{
   sub_folder (path, _get_path_VELQ, "VELQ Variz Vostane");
}

bool _get_path_VELQ_CURRENT_PLUGIN_Presets (juce::String &path)
{
   return sub_folder (path, _get_path_VELQ_CURRENT_PLUGIN, "Presets");
}

bool _get_path_VELQ_CURRENT_PLUGIN_Updates (juce::String &path)
{
   return sub_folder (path, _get_path_VELQ_CURRENT_PLUGIN, "Updates");
}

void _get_path_VELQ_CURRENT_PLUGIN_Preferences (juce::String &path)
{
   sub_folder (path, _get_path_VELQ_CURRENT_PLUGIN, "Preferences");
}

void _get_path_VELQ_SHAPES (juce::String &path)
{
   sub_folder (path, _get_path_VELQ, "Shapes");
}

void _get_path_VELQ_SHAPES_LFO (juce::String &path)
{
   sub_folder (path, _get_path_VELQ_SHAPES, "LFO");
}

void _get_path_VELQ_SHAPES_SEQ (juce::String &path)
{
   sub_folder (path, _get_path_VELQ_SHAPES, "SEQ");
}

void _get_path_VELQ_SHAPES_ENV (juce::String &path)
{
   sub_folder (path, _get_path_VELQ_SHAPES, "ENV");
}
