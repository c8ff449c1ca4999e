#pragma once

#include "HostOptions.h"
#include "HostPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Before the framework touches the display: Xlib made safe for the
// plug-in's render and message threads, and an error handler that logs
// (a bare display reports harmless errors, which Xlib's own handler turns
// into an exit).
void host_prepare_display ();

// Whether the editor can be shown: a display is there. False, with the
// reason in error.
bool host_display_ready (juce::String &error);

// Runs the input in real time on an audio thread, looping it, while this
// (the message) thread plays opt.script into the plug-in's editor or, with
// no script, opens the editor in a window and closes it again,
// opt.editor_cycles times for opt.editor_seconds each, then saves the
// screenshot and prints the threads' processor use during the last
// opening. Returns the program's exit code.
int host_run_editor (juce::AudioPluginInstance &plugin, const juce::AudioBuffer<float> &input, double sample_rate,
                     HostPlayHead &play_head, const HostOptions &opt);
