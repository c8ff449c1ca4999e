#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Paths as the system reads them. The framework's File takes ".." away by
// the text ("link/../x" is x beside the link), where the system follows the
// link first and takes its target's parent: a file named so would be read
// or written in another folder than the shell's and every other program's.
//
// A relative path is taken from the folder the host was started in, as the
// shell that started it means it: loading a plug-in sets the process's
// working folder to the plug-in's for a while, and cannot set it back when
// the folder it was started in has gone.

// First in main, before anything can change the working folder: takes the
// folder the host was started in.
void host_take_working_folder ();

// The path as given, made absolute against that folder and not changed
// otherwise; an empty path is that folder. False, with the reason in
// error, for a relative path when that folder no longer exists.
bool host_absolute_path (const juce::String &path, std::string &absolute, juce::String &error);

// The file the path names, as the system reads it: its folder resolved, the
// last name kept as given, so that a link there stays one. False, with the
// reason, when its folder cannot be resolved.
bool host_resolve_path (const juce::String &path, std::string &resolved, juce::String &error);
