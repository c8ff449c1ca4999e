#include "support/ZipBuilders.h"

namespace velq_test
{

juce::MemoryBlock make_zip (const std::vector <Entry> &entries)
{
   juce::ZipFile::Builder builder;
   for (const Entry &e : entries)
      builder.addEntry (new juce::MemoryInputStream (e.bytes, false), 9, e.name, juce::Time (2024, 0, 1, 0, 0));
   juce::MemoryBlock zip;
   juce::MemoryOutputStream out (zip, false);
   builder.writeToStream (out, nullptr);
   return zip;
}

unsigned char *central_record (juce::MemoryBlock &zip)
{
   auto *b = static_cast <unsigned char *> (zip.getData ());
   for (size_t i = zip.getSize () - 4; i-- > 0;)
   {
      if (b [i] == 'P' && b [i + 1] == 'K' && b [i + 2] == 1 && b [i + 3] == 2)
         return b + i;
   }
   return nullptr;
}

void put32 (unsigned char *p, juce::uint32 v)
{
   for (int i = 0; i < 4; ++i)
      p [i] = juce::uint8 (v >> (8 * i));
}

void make_link_entry (juce::MemoryBlock &zip)
{
   put32 (central_record (zip) + 38, 0xA1FFu << 16);
}

} // namespace velq_test
