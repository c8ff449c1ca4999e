#pragma once

#include <juce_core/juce_core.h>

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

// The central directory record of the archive's last entry.
unsigned char *central_record (juce::MemoryBlock &zip);

// Little-endian 32-bit field.
void put32 (unsigned char *p, juce::uint32 v);

// Marks the last entry as a symbolic link.
void make_link_entry (juce::MemoryBlock &zip);

} // namespace velq_test
