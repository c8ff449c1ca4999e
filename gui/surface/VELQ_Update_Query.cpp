#include "gui/surface/VELQ_Update_Query.h"

#include "core/files/OutsideName.h"
#include "core/files/VELQ_PATHS.h"

bool _get_VELQ_Is_an_Update ()
{
   juce::String path;
   _get_path_VELQ_CURRENT_PLUGIN_Updates (path);
   const juce::File folder (path);
   // Listed through the outside-name check: the framework's own listing
   // makes strings of whatever bytes a name holds.
   return ! _list_outside_folder (folder, Outside_Listing::files, ".txt", true).isEmpty ();
}
