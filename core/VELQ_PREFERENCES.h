#pragma once

#include <juce_core/juce_core.h>

// The eleven on/off preferences, one text file each in the "Preferences"
// folder. Nothing is cached: every read goes to the file.
enum VELQ_PREFERENCE_INDEX : int
{
   VELQ_PREFERENCE_Allow_ESC_Key = 0,
   VELQ_PREFERENCE_OpenGLFast,
   VELQ_PREFERENCE_use_MIDIINNOTE,
   VELQ_PREFERENCE_show_clicksforOBS,
   VELQ_PREFERENCE_use_MIDITHRU,
   VELQ_PREFERENCE_show_Animation,
   VELQ_PREFERENCE_show_Flux,
   VELQ_PREFERENCE_MouseWheel,
   VELQ_PREFERENCE_Latency,
   VELQ_PREFERENCE_Waveform,
   VELQ_PREFERENCE_MouseHide,

   VELQ_PREFERENCE_COUNT
};

// Compared as unsigned, so negative indexes are refused too.
bool _is_VELQ_Preference_index (int index);

// The preference's file; the Preferences folder is created when missing.
// The index must be valid.
juce::File _get_VELQ_Preference_file (int index);

// On only when the file reads "ON", blanks and line ends around it aside;
// no file, or a folder in its place, gives the preference's default; a file
// that cannot be read gives off.
// The index must be valid.
bool _read_VELQ_Preference_file (int index);

// Writes exactly "ON" or "OFF" through a temporary file, so that a failed
// write keeps the previous file. Returns whether the file now holds the value.
// The index must be valid.
bool _write_VELQ_Preference_file (int index, bool on);
