#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The one gate for names that come from outside (archive entries, files a
// user or a stranger put into our folders, labels of a design): the
// framework's UTF-8 string code trusts its input and overflows or loops on
// malformed bytes, so no framework string is made from such a name before
// it passes here.

// Strict shortest-form UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no NUL, no control characters (C0, DEL, C1); not empty.
bool _is_valid_outside_name (const char *bytes, size_t size);

// Text content (a preset, a read-me, a design): strict shortest-form UTF-8
// as above, but line breaks, tabs and other control characters pass;
// no NUL. Empty text passes.
bool _is_valid_outside_text (const char *bytes, size_t size);
bool _outside_text_to_string (const char *bytes, size_t size, juce::String &out);

// A text kept in a fixed buffer (a label, a name) as a framework string:
// up to its first zero byte, at most capacity bytes, and only as far as
// it is strict UTF-8 text (a character cut by a full buffer, or a stray
// byte, ends it).
juce::String _outside_chars_to_string (const char *text, size_t capacity);

// The name as a framework string when it passes the gate.
bool _outside_name_to_string (const char *bytes, size_t size, juce::String &out);

// The file that a relative outside path ("Pads/Warm.txt", separators "/"
// or "\") names below the folder, joined as text: never through the
// framework's own path parsing. Refused: an empty path, a leading "~",
// an absolute or drive path, "." or ".." parts, a part that fails the
// gate or is longer than a file system allows, and any result that does
// not lie inside the folder.
bool _join_outside_name (const juce::File &folder, const std::string &relative, juce::File &out);

// The parts of a relative outside path, checked as _join_outside_name does.
bool _split_outside_name (const std::string &relative, juce::StringArray &parts);

enum class Outside_Listing
{
   files,     // regular files, or links to regular files
   folders    // folders, or links to folders
};

// The folder's entries of one kind whose names pass the gate, through the
// standard library (the framework's listing makes strings of raw names);
// names that fail are skipped. With a suffix, only names ending in it
// (compared exactly); hidden names (leading ".") only when asked.
juce::Array <juce::File> _list_outside_folder (const juce::File &folder, Outside_Listing kind,
                                               const char *suffix, bool with_hidden);
