/*
 * Reads header bytes at given file offsets and tests whether a byte range is a clean run of
 * chunks, by hopping from head to head without reading the bodies.
 */
#include "HostHeaderBytes.h"

#include <algorithm>

#include <unistd.h>

namespace header_bytes
{

bool read_at (int fd, std::int64_t pos, void *into, size_t n)
{
   char *p = static_cast<char *> (into);
   // One pread may give fewer bytes than asked, so the rest is asked for again; end of file counts
   // as failure.
   while (n > 0)
   {
      const ssize_t got = ::pread (fd, p, n, off_t (pos));
      if (got <= 0)
         return false;
      p += got;
      pos += got;
      n -= size_t (got);
   }
   return true;
}

bool is_chunk_id (const unsigned char *p)
{
   return std::all_of (p, p + 4, [] (unsigned char c) { return c >= 32 && c < 127; });
}

bool chunks_fill (int fd, std::int64_t pos, std::int64_t end, bool big_endian)
{
   while (pos + 8 <= end)
   {
      unsigned char head [8];
      if (! read_at (fd, pos, head, sizeof head) || ! is_chunk_id (head))
         return false;
      const std::uint32_t size = big_endian ? be32 (head + 4) : le32 (head + 4);
      pos += 8 + std::int64_t (size);
      // The pad byte after an odd size, where the file has it.
      if (size % 2 != 0 && pos < end)
         ++pos;
   }
   // A last chunk sized past end, or one to seven bytes left over, misses end and fails; an empty
   // range passes.
   return pos == end;
}

} // namespace header_bytes
