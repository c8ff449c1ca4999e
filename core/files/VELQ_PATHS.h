#pragma once

#include <juce_core/juce_core.h>

// The user's folders. Each function replaces the text with the folder's full
// path, ending in "/", and creates the folder (and any missing parent) when
// it does not exist, on every call. A folder that cannot be created is not
// reported: the path is given all the same.

// The maker's folder: "VELQ" in "Application Support" under the user's
// application-data folder.
void _get_path_VELQ (juce::String &path);
// The product's folder inside the maker's folder.
void _get_path_VELQ_CURRENT_PLUGIN (juce::String &path);
// These two return whether the folder existed before the call.
bool _get_path_VELQ_CURRENT_PLUGIN_Presets (juce::String &path);
bool _get_path_VELQ_CURRENT_PLUGIN_Updates (juce::String &path);
void _get_path_VELQ_CURRENT_PLUGIN_Preferences (juce::String &path);
// The shape library, in the maker's folder, with a subfolder per mode.
void _get_path_VELQ_SHAPES (juce::String &path);
void _get_path_VELQ_SHAPES_LFO (juce::String &path);
void _get_path_VELQ_SHAPES_SEQ (juce::String &path);
void _get_path_VELQ_SHAPES_ENV (juce::String &path);

// The per-user application-data folder under which everything above lies.
juce::File _get_user_application_data_folder ();
