#pragma once

#include <juce_core/juce_core.h>

// Reads that stop at a size limit, for files and archive entries that come
// from outside: a planted device, pipe or endless stream must not make the
// editor or the engine read forever.

enum class Bounded_Read
{
   ok,
   missing,       // no such file, or a folder
   not_regular,   // a device, a pipe, a socket (or a link to one)
   too_large,     // more than the limit
   unreadable
};

// Opens a regular file (a link is followed to a regular file only) of at
// most max_size bytes for reading. The kind is checked before the file is
// opened, the open never blocks, and the descriptor is checked again, so
// that a pipe or a device swapped in meanwhile is refused too. On ok, fd is
// open (the caller closes it) and size is the file's size.
Bounded_Read _open_regular_file (const juce::File &file, juce::int64 max_size, int &fd, juce::int64 &size);

// The whole content of a regular file, opened as above, of at most
// max_size bytes.
Bounded_Read _read_file_bounded (const juce::File &file, juce::int64 max_size, juce::MemoryBlock &out);

// Everything the stream gives, up to max_size bytes; too_large as soon as
// it gives one byte more. The block is sized once from the length the
// stream announces (an archive entry's declared size), within the limit.
Bounded_Read _read_stream_bounded (juce::InputStream &in, juce::int64 max_size, juce::MemoryBlock &out);
