#include "HostAudioHeader.h"

#include "HostHeaderBytes.h"

#include <algorithm>
#include <cstring>
#include <optional>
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

struct Block_Head
{
   std::uint64_t first = 0;    // its first frame
   std::uint32_t frames = 0;
   size_t        bytes = 0;    // of the header
};

// The block whose header starts at p (n bytes there), or none where no
// whole header starts there: a sync code, fields of allowed values, a
// number coded as UTF-8 codes characters (a block's index where all are
// alike, else its first frame), its size, and the header's CRC-8.
std::optional<Block_Head> block_head (const unsigned char *p, size_t n, std::uint32_t block_frames)
{
   if (n < 6 || p [0] != 0xFF || (p [1] & 0xFE) != 0xF8)
      return std::nullopt;
   const int size_code = p [2] >> 4;
   const int rate_code = p [2] & 0x0F;
   if (size_code == 0 || rate_code == 15 || (p [3] >> 4) > 10 || ((p [3] >> 1) & 7) == 3 || (p [3] & 1) != 0)
      return std::nullopt;
   int ones = 0;
   while (ones < 8 && (p [4] & (0x80 >> ones)) != 0)
      ++ones;
   if (ones == 1 || ones == 8)
      return std::nullopt;
   const int extra = ones == 0 ? 0 : ones - 1;
   std::uint64_t number = p [4] & (0xFF >> (ones + 1));
   size_t at = 5;
   for (int i = 0; i < extra; ++i, ++at)
   {
      if (at >= n || (p [at] & 0xC0) != 0x80)
         return std::nullopt;
      number = (number << 6) | (p [at] & 0x3F);
   }
   Block_Head head;
   if (size_code == 1)
      head.frames = 192;
   else if (size_code <= 5)
      head.frames = 576u << (size_code - 2);
   else if (size_code >= 8)
      head.frames = 256u << (size_code - 8);
   else
   {
      const size_t width = size_code == 6 ? 1 : 2;
      if (at + width > n)
         return std::nullopt;
      head.frames = 1 + (width == 1 ? p [at] : (std::uint32_t (p [at]) << 8) | p [at + 1]);
      at += width;
   }
   at += rate_code == 12 ? 1 : rate_code == 13 || rate_code == 14 ? 2 : 0;
   if (at >= n || crc8 (p, at) != p [at])
      return std::nullopt;
   // A stream of blocks of varying size numbers them by their first frame.
   const bool by_first_frame = (p [1] & 1) != 0;
   head.first = by_first_frame ? number : number * block_frames;
   head.bytes = at + 1;
   return head;
}

// The bytes read at a time where headers are looked for.
constexpr std::int64_t WINDOW = 65536;

} // namespace

std::optional<Host_Flac_Block> flac_last_block (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks)
{
   // The last header in the file tells: the stream's headers are far apart,
   // and a block's bytes rarely look like one.
   std::vector<unsigned char> bytes (size_t (WINDOW) + MAX_HEADER);
   for (std::int64_t to = file_size; to > blocks.audio_at; to -= WINDOW)
   {
      const std::int64_t from = std::max (blocks.audio_at, to - WINDOW);
      const std::int64_t n = std::min (file_size, to + std::int64_t (MAX_HEADER)) - from;
      if (! read_at (fd, from, bytes.data (), size_t (n)))
         return std::nullopt;
      for (std::int64_t i = to - from - 1; i >= 0; --i)
         if (const auto head = block_head (bytes.data () + i, size_t (n - i), blocks.max_frames))
            return Host_Flac_Block { head->first, head->frames };
   }
   return std::nullopt;
}

bool flac_holds_block_after (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks, std::uint64_t frame)
{
   const auto last = flac_last_block (fd, file_size, blocks);
   return last && last->first > frame;
}

Host_Flac_Chain::Host_Flac_Chain (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks)
:  _fd (fd), _file_size (file_size), _block_frames (blocks.max_frames), _pos (blocks.audio_at)
{
}

std::optional<std::uint64_t> Host_Flac_Chain::block_end (std::uint64_t frame)
{
   while (! _broken && frame >= _end)
      _broken = ! next ();
   if (frame >= _start && frame < _end)
      return _end;
   return std::nullopt;
}

bool Host_Flac_Chain::next ()
{
   while (_pos < _file_size)
   {
      // The window holds the bytes from where the search stands, with room
      // for a whole header after each place looked at.
      const std::int64_t window_end = _window_at + std::int64_t (_window.size ());
      const bool to_the_end = window_end >= _file_size;
      const std::int64_t scan_end = to_the_end ? window_end : window_end - std::int64_t (MAX_HEADER);
      if (_pos < _window_at || _pos >= scan_end)
      {
         _window.resize (size_t (std::min (_file_size - _pos, WINDOW + std::int64_t (MAX_HEADER))));
         if (! read_at (_fd, _pos, _window.data (), _window.size ()))
            return false;
         _window_at = _pos;
         continue;
      }
      const unsigned char *base = _window.data ();
      const auto *found = static_cast<const unsigned char *> (std::memchr (base + (_pos - _window_at), 0xFF, size_t (scan_end - _pos)));
      if (found == nullptr)
      {
         _pos = scan_end;
         continue;
      }
      const std::int64_t at = _window_at + (found - base);
      const auto head = block_head (found, size_t (window_end - at), _block_frames);
      // Only the block that follows the last: a header that a block's bytes
      // happen to form names some other frame.
      if (head && head->first == _end)
      {
         _start = _end;
         _end = _start + head->frames;
         _pos = at + std::int64_t (head->bytes);
         return true;
      }
      _pos = at + 1;
   }
   return false;
}
