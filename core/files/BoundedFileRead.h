#pragma once

#include <juce_core/juce_core.h>

// Reads a whole regular file (a link only when it leads to one) of at most
// max_size bytes into dest. A device, a FIFO, a folder, a missing file or a
// larger one gives false without blocking and dest is left empty.
bool _read_regular_file_bounded (const juce::File &file, juce::int64 max_size, juce::MemoryBlock &dest);
