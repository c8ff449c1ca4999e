#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Writes the bytes to a temporary file in the target's folder and renames it
// over the target, so that a failed write leaves the old file as it was.
// Returns whether the target now holds the bytes.
bool _write_file_atomically (const juce::File &target, const void *data, size_t size);
