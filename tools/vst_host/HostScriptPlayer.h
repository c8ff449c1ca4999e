#pragma once

#include "HostAudioControl.h"
#include "HostAudioWatch.h"
#include "HostScript.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Opens the plug-in's editor and plays the script into its window while
// audio runs, printing what each step shows (screenshots, states, the
// parameter changes and gestures the plug-in reports, measures). The
// block's length states the audio thread's budget; the control switches the
// plug-in off and on around its audio. The files a step names lie in the
// folder. Returns the program's exit code: 1 when a step cannot be done.
int play_host_script (juce::AudioPluginInstance &plugin, const std::vector<Host_Script_Step> &steps,
                      Host_Audio_Watch &watch, Host_Audio_Control &control, const juce::File &folder);
