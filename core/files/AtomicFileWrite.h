#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// How many temporary names a writer tries: another is taken only when a
// file of that name appeared in the meantime.
constexpr int ATOMIC_WRITE_NAME_ATTEMPTS = 64;

// The name of a temporary file beside a target named target_name, which no
// other writer of this process uses: the process and a counter of its own.
// A name left by a writer that died, or taken by another process, is
// skipped by creating the file exclusively.
juce::String _atomic_write_temporary_name (const juce::String &target_name);

// The process that made file_name, when it is a name that the function above
// gives for a target named target_name; 0 otherwise. Its files outlive it
// when it is killed beyond catching.
int _atomic_write_temporary_writer (const juce::String &file_name, const juce::String &target_name);

// Writes the bytes to a temporary file in the target's folder and renames it
// over the target, so that a failed write leaves the old file as it was.
// Returns whether the target now holds the bytes.
bool _write_file_atomically (const juce::File &target, const void *data, size_t size);

// What became of one write, when another writer may save the same target at
// the same time: each writes a temporary file of its own, and the last
// rename wins.
enum class Atomic_Write_Outcome
{
   written,      // the bytes are in place, whole
   overtaken,    // the bytes were put in place whole, but another writer's
                 // file has replaced them since
   failed        // nothing changed: the target is as it was
};

Atomic_Write_Outcome _write_file_atomically_outcome (const juce::File &target, const void *data, size_t size);
