#include "HostAudioHeader.h"

#include "HostHeaderBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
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
   // After the rate's 20 bits and the channels' 3: the bits per sample less 1, in 5.
   blocks.bits = 1 + (((info [8 + 12] & 1u) << 4) | (info [8 + 13] >> 4));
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

// The CRC-16 that ends every block (polynomial 0x8005, first bit first).
// It runs over the whole file: eight bytes at a time, through the tables
// of a byte followed by 0 to 7 others.
typedef std::array<std::array<std::uint16_t, 256>, 8> Crc16_Tables;

const Crc16_Tables &crc16_tables ()
{
   static const Crc16_Tables tables = [] {
      Crc16_Tables t {};
      for (unsigned b = 0; b < 256; ++b)
      {
         std::uint16_t crc = std::uint16_t (b << 8);
         for (int i = 0; i < 8; ++i)
            crc = std::uint16_t ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
         t [0] [b] = crc;
      }
      for (size_t k = 1; k < t.size (); ++k)
         for (unsigned b = 0; b < 256; ++b)
            t [k] [b] = std::uint16_t ((t [k - 1] [b] << 8) ^ t [0] [t [k - 1] [b] >> 8]);
      return t;
   } ();
   return tables;
}

std::uint16_t crc16 (std::uint16_t crc, const unsigned char *p, size_t n)
{
   const auto &t = crc16_tables ();
   for (; n >= 8; n -= 8, p += 8)
      crc = std::uint16_t (t [7] [p [0] ^ (crc >> 8)] ^ t [6] [p [1] ^ (crc & 0xFF)] ^ t [5] [p [2]] ^ t [4] [p [3]] ^ t [3] [p [4]]
                           ^ t [2] [p [5]] ^ t [1] [p [6]] ^ t [0] [p [7]]);
   for (size_t k = 0; k < n; ++k)
      crc = std::uint16_t ((crc << 8) ^ t [0] [((crc >> 8) ^ p [k]) & 0xFF]);
   return crc;
}

// The most bytes a block's header takes.
constexpr size_t MAX_HEADER = 16;
// The bytes read at a time where headers are looked for.
constexpr std::int64_t WINDOW = 65536;

// The bits of a stretch of the file, first bit first, read a window at a
// time and in order, each byte once: the CRC-16 of the bytes passed is
// taken as they go, so that a block decoded to its end is not read again
// for it. The first window is of the size given, each after it twice the
// one before, up to WINDOW: a decode that stops soon reads little past
// where it stopped.
class Bits
{
public:
   Bits (int fd, std::int64_t from, std::int64_t to, std::int64_t first_window)
   :  _fd (fd), _from (from), _to (to), _buf_at (from), _crc_at (from), _window (std::clamp<std::int64_t> (first_window, 1, WINDOW))
   {
   }

   // n bits (up to 32) as a number; false past the end.
   bool take (int n, std::uint32_t &value)
   {
      value = 0;
      for (int i = 0; i < n; ++i)
      {
         const int b = bit ();
         if (b < 0)
            return false;
         value = (value << 1) | std::uint32_t (b);
      }
      return true;
   }
   bool skip (std::uint64_t n)
   {
      _bit += n;
      return _bit <= std::uint64_t (_to - _from) * 8;
   }
   // The zeros before the next one, as a unary code counts: the rest of a
   // byte at a time.
   bool unary (std::uint64_t &zeros)
   {
      zeros = 0;
      for (;;)
      {
         const unsigned char *byte = next_byte ();
         if (byte == nullptr)
            return false;
         const int used = int (_bit % 8);
         const unsigned rest = (unsigned (*byte) << used) & 0xFFu;
         if (rest == 0)
         {
            zeros += std::uint64_t (8 - used);
            _bit += std::uint64_t (8 - used);
            continue;
         }
         const int before_one = __builtin_clz (rest) - 24;
         zeros += std::uint64_t (before_one);
         _bit += std::uint64_t (before_one + 1);
         return true;
      }
   }
   // Where the next whole byte starts.
   std::int64_t byte_after () const { return _from + std::int64_t ((_bit + 7) / 8); }
   // Where the bytes read end.
   std::int64_t read_end () const { return _buf_at + std::int64_t (_buf.size ()); }
   // The CRC-16 of the bytes from the stretch's start to end (at most its
   // end); none where they cannot be read.
   std::optional<std::uint16_t> crc_to (std::int64_t end)
   {
      if (! read_through (end - 1))
         return std::nullopt;
      take_crc (end);
      return _crc;
   }

private:
   // The byte that holds the next bit; none past the end.
   const unsigned char *next_byte ()
   {
      const std::int64_t at = _from + std::int64_t (_bit / 8);
      if (at >= _to || ! read_through (at))
         return nullptr;
      return _buf.data () + (at - _buf_at);
   }

   // The windows up to the one that holds the byte at (before the end),
   // each taken into the CRC as the next is read.
   bool read_through (std::int64_t at)
   {
      while (at >= _buf_at + std::int64_t (_buf.size ()))
      {
         const std::int64_t next = _buf_at + std::int64_t (_buf.size ());
         take_crc (next);
         _buf_at = next;
         _buf.resize (size_t (std::min (_to - next, _window)));
         _window = std::min (WINDOW, 2 * _window);
         if (! read_at (_fd, next, _buf.data (), _buf.size ()))
         {
            _buf.clear ();
            return false;
         }
      }
      return true;
   }

   // The CRC taken on to end, inside the window.
   void take_crc (std::int64_t end)
   {
      if (end > _crc_at)
      {
         _crc = crc16 (_crc, _buf.data () + (_crc_at - _buf_at), size_t (end - _crc_at));
         _crc_at = end;
      }
   }

   int bit ()
   {
      const unsigned char *byte = next_byte ();
      if (byte == nullptr)
         return -1;
      const int b = (*byte >> (7 - int (_bit % 8))) & 1;
      ++_bit;
      return b;
   }

   int _fd;
   std::int64_t _from;
   std::int64_t _to;
   std::uint64_t _bit = 0;
   std::vector<unsigned char> _buf;
   std::int64_t _buf_at;
   std::uint16_t _crc = 0;      // of the bytes from _from to _crc_at
   std::int64_t _crc_at;
   std::int64_t _window;        // the next window's size
};

// A subframe's residual: its coding, its partitions, each with its Rice
// parameter or raw bits, and the codes of its samples.
bool skip_residual (Bits &bits, std::uint32_t frames, std::uint32_t order)
{
   std::uint32_t method = 0;
   std::uint32_t partition_order = 0;
   if (! bits.take (2, method) || method > 1 || ! bits.take (4, partition_order))
      return false;
   const int parameter_bits = method == 0 ? 4 : 5;
   const std::uint32_t escape = method == 0 ? 15 : 31;
   const std::uint32_t partitions = 1u << partition_order;
   const std::uint32_t per_partition = frames >> partition_order;
   if (per_partition * partitions != frames || per_partition < order)
      return false;
   for (std::uint32_t p = 0; p < partitions; ++p)
   {
      const std::uint32_t samples = per_partition - (p == 0 ? order : 0);
      std::uint32_t parameter = 0;
      if (! bits.take (parameter_bits, parameter))
         return false;
      if (parameter == escape)
      {
         std::uint32_t raw = 0;
         if (! bits.take (5, raw) || ! bits.skip (std::uint64_t (samples) * raw))
            return false;
         continue;
      }
      for (std::uint32_t s = 0; s < samples; ++s)
      {
         std::uint64_t zeros = 0;
         if (! bits.unary (zeros) || ! bits.skip (parameter))
            return false;
      }
   }
   return true;
}

// A subframe of frames samples of sample_bits: its header, its wasted
// bits, and its samples as its type codes them.
bool skip_subframe (Bits &bits, std::uint32_t frames, std::uint32_t sample_bits)
{
   std::uint32_t head = 0;
   if (! bits.take (8, head) || (head & 0x80) != 0)
      return false;
   const std::uint32_t type = (head >> 1) & 0x3F;
   if ((head & 1) != 0)
   {
      std::uint64_t zeros = 0;
      if (! bits.unary (zeros) || zeros + 1 >= sample_bits)
         return false;
      sample_bits -= std::uint32_t (zeros + 1);
   }
   if (type == 0)
      return bits.skip (sample_bits);
   if (type == 1)
      return bits.skip (std::uint64_t (frames) * sample_bits);
   if (type >= 8 && type <= 12)
   {
      const std::uint32_t order = type - 8;
      return order <= frames && bits.skip (std::uint64_t (order) * sample_bits) && skip_residual (bits, frames, order);
   }
   if (type >= 32)
   {
      const std::uint32_t order = (type & 31) + 1;
      std::uint32_t precision = 0;
      if (order > frames || ! bits.skip (std::uint64_t (order) * sample_bits) || ! bits.take (4, precision) || precision == 15)
         return false;
      return bits.skip (5 + std::uint64_t (order) * (precision + 1)) && skip_residual (bits, frames, order);
   }
   return false;
}

} // namespace

Host_Flac_Chain::Host_Flac_Chain (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks)
:  _fd (fd), _file_size (file_size), _stream_bits (blocks.bits), _stream_largest (blocks.max_frames), _audio_at (blocks.audio_at),
   _pos (blocks.audio_at)
{
}

// The header that starts at p (n bytes there), or none where no whole
// header starts there: a sync code, fields of allowed values, a number
// coded as UTF-8 codes characters (a block's index where all are alike,
// else its first frame), its size, and the header's CRC-8.
std::optional<Host_Flac_Chain::Head> Host_Flac_Chain::head_at (const unsigned char *p, size_t n)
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
   Head head;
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
   head.number = number;
   head.by_first_frame = (p [1] & 1) != 0;
   head.assignment = p [3] >> 4;
   head.bits_code = (p [3] >> 1) & 7;
   head.bytes = at + 1;
   return head;
}

std::optional<std::int64_t> Host_Flac_Chain::block_end_at (std::int64_t at, const Head &head, std::int64_t limit, Reach *reach) const
{
   static const std::uint32_t BITS [8] = { 0, 8, 12, 0, 16, 20, 24, 32 };
   const std::uint32_t sample_bits = head.bits_code == 0 ? _stream_bits : BITS [head.bits_code];
   const int channels = head.assignment <= 7 ? head.assignment + 1 : 2;
   Bits bits (_fd, at, limit, reach != nullptr ? reach->read_first : WINDOW);
   bool coded = bits.skip (8 * std::uint64_t (head.bytes));
   for (int c = 0; c < channels && coded; ++c)
   {
      // The side channel of a pair takes a bit more.
      const bool side = (head.assignment == 8 && c == 1) || (head.assignment == 9 && c == 0) || (head.assignment == 10 && c == 1);
      coded = skip_subframe (bits, head.frames, sample_bits + (side ? 1 : 0));
   }
   const std::int64_t end = bits.byte_after () + 2;
   coded = coded && end <= limit;
   // The CRC-16 of the whole block with its own CRC is 0.
   const auto crc = coded ? bits.crc_to (end) : std::nullopt;
   if (reach != nullptr)
      reach->reached = bits.read_end ();
   if (crc != std::uint16_t (0))
      return std::nullopt;
   return end;
}

std::optional<std::uint64_t> Host_Flac_Chain::block_end (std::uint64_t frame)
{
   while (! _broken && frame >= _end)
      _broken = ! next ();
   if (frame >= _start && frame < _end)
      return _end;
   return std::nullopt;
}

bool Host_Flac_Chain::follows (const Head &head) const
{
   if (_count == 0)
      return head.number == 0;
   return head.by_first_frame == _by_first_frame && head.number == (_by_first_frame ? _end : _count);
}

bool Host_Flac_Chain::ends_before (std::int64_t at)
{
   // The header and at least a byte of the block's samples, then its CRC.
   if (at - 2 <= _at + std::int64_t (_head.bytes))
      return false;
   const unsigned char *base = _window.data ();
   _crc = crc16 (_crc, base + (_crc_at - _window_at), size_t (at - 2 - _crc_at));
   _crc_at = at - 2;
   return _crc == be16 (base + (at - 2 - _window_at));
}

bool Host_Flac_Chain::next ()
{
   while (_pos < _file_size)
   {
      // The window holds the bytes from where the search stands, with room
      // for a whole header after each place looked at, and the bytes of the
      // last block found that its CRC has not yet taken.
      const std::int64_t window_end = _window_at + std::int64_t (_window.size ());
      const bool to_the_end = window_end >= _file_size;
      const std::int64_t scan_end = to_the_end ? window_end : window_end - std::int64_t (MAX_HEADER);
      if (_pos < _window_at || _pos >= scan_end)
      {
         if (_at >= 0 && _pos - 2 > _crc_at)
         {
            _crc = crc16 (_crc, _window.data () + (_crc_at - _window_at), size_t (_pos - 2 - _crc_at));
            _crc_at = _pos - 2;
         }
         const std::int64_t from = _at >= 0 ? std::min (_crc_at, _pos) : _pos;
         _window.resize (size_t (std::min (_file_size - from, WINDOW + std::int64_t (MAX_HEADER))));
         if (! read_at (_fd, from, _window.data (), _window.size ()))
            return false;
         _window_at = from;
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
      const auto head = head_at (found, size_t (window_end - at));
      // Only the block that follows the last, where the last ends: a header
      // that a block's bytes happen to form names some other frame, or
      // breaks the CRC of the block it lies in.
      if (head && follows (*head) && (_at < 0 || ends_before (at)))
      {
         if (_count == 0)
            _by_first_frame = head->by_first_frame;
         ++_count;
         _largest = std::max (_largest, head->frames);
         _start = _end;
         _end = _start + head->frames;
         _at = at;
         _head = *head;
         _crc = 0;
         _crc_at = at;
         _pos = at + std::int64_t (head->bytes);
         return true;
      }
      _pos = at + 1;
   }
   return false;
}

std::uint64_t Host_Flac_Chain::frames_held ()
{
   while (! _broken)
      _broken = ! next ();
   if (_at < 0)
      return 0;
   return block_end_at (_at, _head, _file_size) ? _end : _start;
}

bool Host_Flac_Chain::holds_block_after (std::uint64_t frame)
{
   // The flagged block: found, it starts at frame; its header broken, it
   // would follow the last one found.
   const bool found = _at >= 0 && _start == frame && _end > frame;
   const std::uint64_t index = found ? _count - 1 : _count;
   // A header that could start a later block is decoded as far as the next
   // such header; but to its block's end where no other decode to a block's
   // end reads on past that next header. So a block whose bytes happen to
   // hold such headers, however many, is still found, unless a header
   // before it runs on across it; and headers made to follow one another,
   // each decoded as a block that runs on across the rest, cost at most
   // twice the file's bytes: each byte is read for the header waiting and
   // the one decoded to its end.
   std::optional<std::pair<std::int64_t, Head>> waiting;
   Reach whole;
   const auto block_before = [this, &waiting, &whole] (std::int64_t next) {
      const auto [at, head] = *waiting;
      waiting.reset ();
      if (next < whole.reached)
         return block_end_at (at, head, next).has_value ();
      // Its first window as the one it would have had up to the next.
      whole.read_first = next - at;
      return block_end_at (at, head, _file_size, &whole).has_value ();
   };
   std::vector<unsigned char> bytes;
   for (std::int64_t from = _at >= 0 ? _at + 1 : _audio_at; from < _file_size; from += WINDOW)
   {
      bytes.resize (size_t (std::min (_file_size - from, WINDOW + std::int64_t (MAX_HEADER))));
      if (! read_at (_fd, from, bytes.data (), bytes.size ()))
         return false;
      const size_t scan = size_t (std::min (WINDOW, _file_size - from));
      for (size_t i = 0; i < scan; ++i)
      {
         if (bytes [i] != 0xFF)
            continue;
         const auto head = head_at (bytes.data () + i, bytes.size () - i);
         if (! head || (_count > 0 && head->by_first_frame != _by_first_frame)
             || ! (head->by_first_frame ? head->number > frame : head->number > index))
            continue;
         const std::int64_t at = from + std::int64_t (i);
         if (waiting && block_before (at))
            return true;
         waiting.emplace (at, *head);
      }
   }
   return waiting && block_before (_file_size);
}

bool Host_Flac_Chain::goes_on_after (std::uint64_t frame)
{
   if (_at < 0)
      return _file_size > _audio_at;
   // The next block's header lies in the file.
   if (_start == frame && _end > frame)
      return true;
   if (_end != frame)
      return false;
   const auto end = block_end_at (_at, _head, _file_size);
   return end && *end < _file_size;
}

std::uint32_t Host_Flac_Chain::block_frames_from (std::uint64_t frame) const
{
   if (_at >= 0 && _start == frame && _end > frame)
      return std::uint32_t (_end - _start);
   if (_count > 0 && ! _by_first_frame)
      return _largest;
   return std::max (_largest, _stream_largest);
}
