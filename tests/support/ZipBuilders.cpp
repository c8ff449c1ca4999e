/*
 * Builds zip archives in memory, through the JUCE builder or field by field, and alters finished
 * ones. The field by field way writes the local entries first and notes their offsets and
 * checksums, because the central directory behind them repeats both; the end record then locates
 * that directory. The altering functions find their place by searching or counting from the end of
 * the block.
 */
#include "support/ZipBuilders.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

namespace velq_test
{

namespace
{

void put16 (juce::MemoryOutputStream &out, int v)
{
   out.writeShort (short (v));
}

} // namespace

std::string raw_bytes (std::initializer_list <int> list)
{
   std::string s;
   for (int b : list)
      s += char (b);
   return s;
}

juce::MemoryBlock make_zip_raw (const std::vector <Raw_Entry> &entries)
{
   juce::MemoryBlock zip;
   juce::MemoryOutputStream out (zip, false);
   std::vector <juce::uint32> offsets;
   std::vector <juce::uint32> crcs;
   for (const Raw_Entry &e : entries)
   {
      const juce::uint32 crc = juce::uint32 (::crc32 (0, reinterpret_cast <const Bytef *> (e.bytes.data ()), uInt (e.bytes.size ())));
      offsets.push_back (juce::uint32 (out.getPosition ()));
      crcs.push_back (crc);
      out.writeInt (0x04034b50);
      put16 (out, 20);
      put16 (out, 0x0800);   // names are UTF-8
      put16 (out, 0);        // stored
      put16 (out, 0);
      put16 (out, 0x5821);
      out.writeInt (int (crc));
      // Compressed and uncompressed size are equal, as the data is stored.
      out.writeInt (int (e.bytes.size ()));
      out.writeInt (int (e.bytes.size ()));
      put16 (out, int (e.name.size ()));
      put16 (out, 0);
      out.write (e.name.data (), e.name.size ());
      out.write (e.bytes.data (), e.bytes.size ());
   }
   const juce::uint32 directory = juce::uint32 (out.getPosition ());
   for (size_t i = 0; i < entries.size (); ++i)
   {
      const Raw_Entry &e = entries [i];
      out.writeInt (0x02014b50);
      put16 (out, (3 << 8) | 20);
      put16 (out, 20);
      put16 (out, 0x0800);
      put16 (out, 0);
      put16 (out, 0);
      put16 (out, 0x5821);
      out.writeInt (int (crcs [i]));
      out.writeInt (int (e.bytes.size ()));
      out.writeInt (int (e.bytes.size ()));
      put16 (out, int (e.name.size ()));
      put16 (out, 0);
      put16 (out, 0);
      put16 (out, 0);
      put16 (out, 0);
      // The upper half of this field holds the Unix mode, here a regular file with rw-r--r--;
      // make_link_entry overwrites the same field.
      out.writeInt (int (0100644u << 16));
      out.writeInt (int (offsets [i]));
      out.write (e.name.data (), e.name.size ());
   }
   const juce::uint32 end = juce::uint32 (out.getPosition ());
   out.writeInt (0x06054b50);
   put16 (out, 0);
   put16 (out, 0);
   put16 (out, int (entries.size ()));
   put16 (out, int (entries.size ()));
   out.writeInt (int (end - directory));
   out.writeInt (int (directory));
   // No archive comment, so the end record is exactly the 22 bytes that write_sparse_zip moves.
   put16 (out, 0);
   // Flushing trims the block to the bytes written, dropping what the stream had reserved beyond
   // them.
   out.flush ();
   return zip;
}

juce::MemoryBlock make_zip (const std::vector <Entry> &entries)
{
   juce::ZipFile::Builder builder;
   // The builder owns the stream, which reads e.bytes without copying them, so entries must stay
   // alive until writeToStream is done. The fixed time does not depend on when the test runs.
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
   // Searching backwards makes the first match the last record. The block must hold at least 4
   // bytes, or the unsigned start index wraps around.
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
   // Offset 38 of a central record is its external attributes, and 0xA1FF the mode of a symbolic
   // link with all permissions. The archive needs at least one entry for a record to be found.
   put32 (central_record (zip) + 38, 0xA1FFu << 16);
}

bool write_sparse_zip (const juce::File &file, const juce::MemoryBlock &zip, juce::int64 size)
{
   constexpr size_t end_record = 22;
   if (zip.getSize () < end_record || size < juce::int64 (zip.getSize ()))
      return false;
   const int fd = ::open (file.getFullPathName ().toRawUTF8 (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
   if (fd < 0)
      return false;
   const auto *bytes = static_cast <const char *> (zip.getData ());
   const size_t body = zip.getSize () - end_record;
   // The steps run in this order and stop at the first failure. With an archive of 122 bytes and a
   // size of 1000, 100 bytes go to the start, the file is extended to 1000, and the end record
   // lands at 978.
   const bool ok = ::write (fd, bytes, body) == ssize_t (body) && ::ftruncate (fd, off_t (size)) == 0
                && ::pwrite (fd, bytes + body, end_record, off_t (size) - off_t (end_record)) == ssize_t (end_record);
   ::close (fd);
   return ok;
}

} // namespace velq_test
