#include "gui/surface/VELQ_Update_Query.h"

#include "core/files/VELQ_PATHS.h"

bool _get_VELQ_Is_an_Update ()
{
   juce::String path;
   _get_path_VELQ_CURRENT_PLUGIN_Updates (path);
   const juce::File folder (path);
   return folder.getNumberOfChildFiles (juce::File::findFiles, "*.txt") > 0;
}
