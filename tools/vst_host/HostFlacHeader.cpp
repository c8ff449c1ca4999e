#include "HostAudioHeader.h"

#include "HostHeaderBytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace header_bytes;

Host_Audio_Header check_flac_header (int fd, std::int64_t file_size)
{
   Host_Audio_Header h;
   // Taggers put an ID3v2 tag before the stream: 10 bytes, its size in
   // 7-bit bytes, and a footer of 10 more where its flags say so.
   std::int64_t at = 0;
   unsigned char tag [10];
   if (read_at (fd, 0, tag, sizeof tag) && std::memcmp (tag, "ID3", 3) == 0)
      at = 10 + ((std::int64_t (tag [6] & 0x7F) << 21) | ((tag [7] & 0x7F) << 14) | ((tag [8] & 0x7F) << 7) | (tag [9] & 0x7F))
           + ((tag [5] & 0x10) != 0 ? 10 : 0);
   // The magic, then the STREAMINFO block first of the metadata blocks:
   // each a byte that marks the last and names the type, and 24 bits of
   // size.
   unsigned char info [4 + 4 + 34];
   if (at + std::int64_t (sizeof info) > file_size || ! read_at (fd, at, info, sizeof info) || std::memcmp (info, "fLaC", 4) != 0
       || (info [4] & 0x7F) != 0)
      return h;
   Host_Audio_Header::Flac_Blocks blocks;
   blocks.min_frames = be16 (info + 8);
   blocks.max_frames = be16 (info + 10);
   for (at += 4; at + 4 <= file_size;)
   {
      unsigned char head [4];
      if (! read_at (fd, at, head, sizeof head))
         return h;
      at += 4 + ((std::int64_t (head [1]) << 16) | (head [2] << 8) | head [3]);
      if ((head [0] & 0x80) != 0)
         break;
   }
   blocks.audio_at = at;
   h.flac = blocks;
   return h;
}

namespace
{

std::uint8_t crc8 (const unsigned char *p, size_t n)
{
   std::uint8_t crc = 0;
   for (size_t k = 0; k < n; ++k)
   {
      crc ^= p [k];
      for (int i = 0; i < 8; ++i)
         crc = std::uint8_t ((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
   }
   return crc;
}

// The most bytes a block's header takes.
constexpr size_t MAX_HEADER = 16;

// The first frame of the block whose header starts at p (n bytes there),
// or -1 where no whole header starts there: a sync code, fields of allowed
// values, a number coded as UTF-8 codes characters (a block's index where
// all are alike, else its first frame), and the header's CRC-8.
std::int64_t block_start (const unsigned char *p, size_t n, std::uint32_t block_frames)
{
   if (n < 6 || p [0] != 0xFF || (p [1] & 0xFE) != 0xF8)
      return -1;
   const int size_code = p [2] >> 4;
   const int rate_code = p [2] & 0x0F;
   if (size_code == 0 || rate_code == 15 || (p [3] >> 4) > 10 || ((p [3] >> 1) & 7) == 3 || (p [3] & 1) != 0)
      return -1;
   int ones = 0;
   while (ones < 8 && (p [4] & (0x80 >> ones)) != 0)
      ++ones;
   if (ones == 1 || ones == 8)
      return -1;
   const int extra = ones == 0 ? 0 : ones - 1;
   std::uint64_t number = p [4] & (0xFF >> (ones + 1));
   size_t at = 5;
   for (int i = 0; i < extra; ++i, ++at)
   {
      if (at >= n || (p [at] & 0xC0) != 0x80)
         return -1;
      number = (number << 6) | (p [at] & 0x3F);
   }
   at += size_code == 6 ? 1 : size_code == 7 ? 2 : 0;
   at += rate_code == 12 ? 1 : rate_code == 13 || rate_code == 14 ? 2 : 0;
   if (at >= n || crc8 (p, at) != p [at])
      return -1;
   // A stream of blocks of varying size numbers them by their first frame.
   const bool by_first_frame = (p [1] & 1) != 0;
   return std::int64_t (by_first_frame ? number : number * block_frames);
}

} // namespace

bool flac_holds_block_after (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks, std::uint64_t frame)
{
   // The last header in the file tells: the stream's headers are far apart,
   // and a block's bytes rarely look like one.
   constexpr std::int64_t WINDOW = 65536;
   std::vector<unsigned char> bytes (size_t (WINDOW) + MAX_HEADER);
   for (std::int64_t to = file_size; to > blocks.audio_at; to -= WINDOW)
   {
      const std::int64_t from = std::max (blocks.audio_at, to - WINDOW);
      const std::int64_t n = std::min (file_size, to + std::int64_t (MAX_HEADER)) - from;
      if (! read_at (fd, from, bytes.data (), size_t (n)))
         return false;
      for (std::int64_t i = to - from - 1; i >= 0; --i)
      {
         const std::int64_t start = block_start (bytes.data () + i, size_t (n - i), blocks.max_frames);
         if (start >= 0)
            return std::uint64_t (start) > frame;
      }
   }
   return false;
}
