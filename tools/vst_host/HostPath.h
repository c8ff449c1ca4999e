#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Paths as the system reads them. The framework's File takes ".." away by
// the text ("link/../x" is x beside the link), where the system follows the
// link first and takes its target's parent: a file named so would be read
// or written in another folder than the shell's and every other program's.

// The path as given, made absolute against the working folder and not
// changed otherwise.
std::string host_absolute_path (const juce::String &path);

// The file the path names, as the system reads it: its folder resolved, the
// last name kept as given, so that a link there stays one. False, with the
// system's reason, when its folder cannot be resolved.
bool host_resolve_path (const juce::String &path, std::string &resolved, juce::String &error);
