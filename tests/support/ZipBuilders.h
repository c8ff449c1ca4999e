#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace velq_test
{

// Builders of zip archives, damaged ones included.
struct Entry
{
   juce::String name;
   juce::MemoryBlock bytes;
};

juce::MemoryBlock make_zip (const std::vector <Entry> &entries);

// An entry whose name is any bytes at all, stored uncompressed.
struct Raw_Entry
{
   std::string name;
   std::string bytes;
};

// A string of the given byte values, for names that are no valid text.
std::string raw_bytes (std::initializer_list <int> list);

// An archive of stored entries with their names exactly as given (the
// framework's writer would make valid text of them).
juce::MemoryBlock make_zip_raw (const std::vector <Raw_Entry> &entries);

// The central directory record of the archive's last entry.
unsigned char *central_record (juce::MemoryBlock &zip);

// Little-endian 32-bit field.
void put32 (unsigned char *p, juce::uint32 v);

// Marks the last entry as a symbolic link.
void make_link_entry (juce::MemoryBlock &zip);

// Writes the archive (without a comment) into a file of the given size,
// its end record moved to the very end: the gap is a hole, which takes no
// room on disk, and the central directory, as the end record places it,
// reaches from near the start over the whole file.
bool write_sparse_zip (const juce::File &file, const juce::MemoryBlock &zip, juce::int64 size);

} // namespace velq_test
