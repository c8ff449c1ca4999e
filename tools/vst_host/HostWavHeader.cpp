#include "HostAudioHeader.h"

#include "HostHeaderBytes.h"
#include "HostWaveFormat.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace header_bytes;

namespace
{

juce::String id_text (const unsigned char *p)
{
   return juce::String (reinterpret_cast<const char *> (p), 4).trimEnd ();
}

// Whether a LIST chunk holds a data chunk among its items: the decoder
// takes that for the file's audio, besides or instead of the real one.
bool list_holds_data (int fd, std::int64_t body, std::uint32_t size, std::int64_t file_size)
{
   const std::int64_t end = std::min (body + std::int64_t (size), file_size);
   for (std::int64_t pos = body + 4; pos + 8 <= end;)
   {
      unsigned char head [8];
      if (! read_at (fd, pos, head, sizeof head) || ! is_chunk_id (head))
         return false;
      if (std::memcmp (head, "data", 4) == 0)
         return true;
      const std::uint32_t item = le32 (head + 4);
      pos += 8 + std::int64_t (item) + std::int64_t (item % 2);
   }
   return false;
}

// Where the chunk after an odd-sized one starts: after its pad byte, unless
// the pad is left out, as it often is.
std::int64_t after_odd_chunk (int fd, std::int64_t next, std::int64_t file_size, bool &pad_missing)
{
   unsigned char at [5];
   pad_missing = next + 5 <= file_size && read_at (fd, next, at, sizeof at) && is_chunk_id (at) && ! is_chunk_id (at + 1);
   return pad_missing ? next : next + 1;
}

// A writer that never finished its header leaves a data size of 0, or one
// of less than a block, before its audio, and the decoder reads no frame
// of it: the refusal where a whole block follows the data's start.
juce::String unfinished_data_fault (std::uint64_t data_size, std::uint16_t block_align, std::int64_t follow)
{
   return "its data chunk gives a size of " + juce::String (juce::uint64 (data_size)) + " bytes"
          + (data_size > 0 ? ", less than one block of " + juce::String (block_align) + "," : juce::String ()) + " while "
          + juce::String (follow) + " bytes follow it, as a writer that never finished its header leaves it";
}

} // namespace

Host_Audio_Header check_wav_header (int fd, std::int64_t file_size)
{
   Host_Audio_Header h;
   unsigned char riff [12];
   if (file_size < 12 || ! read_at (fd, 0, riff, sizeof riff) || std::memcmp (riff + 8, "WAVE", 4) != 0)
      return h;
   const bool rf64 = std::memcmp (riff, "RF64", 4) == 0 || std::memcmp (riff, "BW64", 4) == 0;
   if (! rf64 && std::memcmp (riff, "RIFF", 4) != 0)
      return h;

   // The form's own size is not trusted to end the walk: streaming writers
   // leave 0 or 4 there. The chunks are walked to the file's real end.
   std::int64_t form_end = rf64 ? 0 : 8 + std::int64_t (le32 (riff + 4));
   Host_Wave_Format f;
   bool have_fmt = false;
   bool data_first = false;
   bool have_ds64 = false;
   std::uint64_t ds64_data = 0;
   std::optional<std::uint32_t> fact;
   bool have_data = false;
   std::uint64_t data_size = 0;
   std::uint64_t data_present = 0;
   std::int64_t pos = 12;
   while (pos + 8 <= file_size)
   {
      unsigned char head [8];
      if (! read_at (fd, pos, head, sizeof head))
         break;
      // Past the audio the decoder reads chunks while they are named as
      // chunks are; so does the walk.
      if (have_data && ! is_chunk_id (head))
         break;
      const std::uint32_t size = le32 (head + 4);
      const std::int64_t body = pos + 8;
      std::uint64_t body_size = size;
      if (std::memcmp (head, "ds64", 4) == 0 && rf64 && size >= 24)
      {
         unsigned char b [24];
         if (read_at (fd, body, b, sizeof b))
         {
            have_ds64 = true;
            form_end = std::int64_t (std::min<std::uint64_t> (le64 (b), std::uint64_t (INT64_MAX) - 8)) + 8;
            ds64_data = le64 (b + 8);
         }
      }
      else if (std::memcmp (head, "fmt ", 4) == 0)
      {
         if (have_fmt)
         {
            h.fault = "it has two fmt chunks: the file mode cannot tell which describes its audio";
            return h;
         }
         h.fault = f.read (fd, body, size);
         if (h.fault.isEmpty () && data_first)
            h.fault = "its fmt chunk comes after its data chunk (the file mode needs the format first)";
         if (h.fault.isNotEmpty ())
            return h;
         have_fmt = true;
      }
      else if (std::memcmp (head, "fact", 4) == 0)
      {
         // The decoder reads 4 bytes whatever the size and loses its way.
         unsigned char b [4];
         if (size < 4)
         {
            h.fault = "its fact chunk has " + juce::String (size) + " bytes, fewer than the 4 of a frame count";
            return h;
         }
         if (read_at (fd, body, b, sizeof b))
            fact = le32 (b);
      }
      else if (std::memcmp (head, "LIST", 4) == 0 && list_holds_data (fd, body, size, file_size))
      {
         h.fault = "its LIST chunk holds a data chunk, where only the list's items belong";
         return h;
      }
      else if (std::memcmp (head, "data", 4) == 0 && (have_data || data_first))
      {
         h.fault = "it has two data chunks: the file mode cannot tell which holds its audio";
         return h;
      }
      else if (std::memcmp (head, "data", 4) == 0 && ! have_fmt)
         data_first = true;
      else if (std::memcmp (head, "data", 4) == 0)
      {
         // Its ds64 chunk gives the sizes; a writer may leave 0 in the
         // 32-bit field instead of all ones.
         if (rf64 && (size == 0xFFFFFFFFu || (size == 0 && have_ds64 && ds64_data > 0)))
         {
            if (! have_ds64)
            {
               h.fault = "it is an RF64 file without the ds64 chunk that gives its data size";
               return h;
            }
            // A size the decoder would take as negative.
            if (ds64_data > std::uint64_t (INT64_MAX))
            {
               h.fault = "its ds64 chunk gives a data size of " + juce::String (juce::uint64 (ds64_data))
                         + " bytes, which no file has";
               return h;
            }
            body_size = ds64_data;
         }
         // A streaming writer that cannot go back leaves all ones in a plain
         // RIFF file too, with no ds64 chunk: the audio runs to the end.
         else if (size == 0xFFFFFFFFu)
            body_size = std::uint64_t (file_size - body);
         // A finished file whose data is less than a block has chunks
         // after the data chunk, filling the file or its form to the end.
         const std::int64_t follow = file_size - body;
         const std::int64_t end = body + std::int64_t (body_size);
         auto chunks_after = [&] (std::int64_t from) {
            return chunks_fill (fd, from, file_size, false) || (form_end > from && form_end <= file_size && chunks_fill (fd, from, form_end, false));
         };
         if (body_size < f.block_align && follow >= std::int64_t (f.block_align) && ! chunks_after (end)
             && ! (body_size % 2 != 0 && chunks_after (end + 1)))
         {
            h.fault = unfinished_data_fault (body_size, f.block_align, follow);
            return h;
         }
         have_data = true;
         data_size = body_size;
         data_present = std::min<std::uint64_t> (body_size, std::uint64_t (follow));
         // A file cut short has nothing after its audio.
         if (body_size > std::uint64_t (follow))
            break;
      }
      std::int64_t next = body + std::int64_t (body_size);
      if (body_size % 2 != 0)
      {
         // The decoder loses its way before the audio where a pad is missing.
         bool pad_missing = false;
         next = after_odd_chunk (fd, next, file_size, pad_missing);
         if (pad_missing && ! have_data)
         {
            h.fault = "its " + id_text (head) + " chunk has an odd size (" + juce::String (size)
                      + " bytes) and lacks the pad byte that must follow it";
            return h;
         }
      }
      pos = next;
   }
   if (! have_data)
   {
      h.fault = have_fmt ? "it has no data chunk" : "it has no fmt chunk";
      return h;
   }
   set_wave_length (f, data_size, data_present, fact, h);
   return h;
}

namespace
{

// Wave64 names its chunks by GUIDs: a four-letter name and a shared tail,
// but for the form's own.
const unsigned char W64_RIFF [16] = { 'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00 };
const unsigned char W64_TAIL [12] = { 0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A };

bool is_w64 (const unsigned char *guid, const char *name)
{
   return std::memcmp (guid, name, 4) == 0 && std::memcmp (guid + 4, W64_TAIL, sizeof W64_TAIL) == 0;
}

// Whether the bytes from pos to the file's end are Wave64 chunks, each on a
// multiple of 8, named and sized to fit: what a finished file has there.
bool w64_chunks_fill (int fd, std::int64_t pos, std::int64_t file_size)
{
   for (pos = (pos + 7) / 8 * 8; pos + 24 <= file_size;)
   {
      unsigned char head [24];
      if (! read_at (fd, pos, head, sizeof head) || ! is_chunk_id (head) || std::memcmp (head + 4, W64_TAIL, sizeof W64_TAIL) != 0)
         return false;
      const std::uint64_t size = le64 (head + 16);
      if (size < 24 || size > std::uint64_t (file_size - pos))
         return false;
      pos += std::int64_t ((size + 7) / 8 * 8);
   }
   return pos >= file_size;
}

} // namespace

Host_Audio_Header check_w64_header (int fd, std::int64_t file_size)
{
   Host_Audio_Header h;
   unsigned char form [40];
   if (file_size < 40 || ! read_at (fd, 0, form, sizeof form) || std::memcmp (form, W64_RIFF, 16) != 0 || ! is_w64 (form + 24, "wave"))
      return h;
   Host_Wave_Format f;
   bool have_fmt = false;
   // Each chunk's size counts its own 24 bytes of GUID and size; chunks
   // start on multiples of 8.
   for (std::int64_t pos = 40; pos + 24 <= file_size;)
   {
      unsigned char head [24];
      if (! read_at (fd, pos, head, sizeof head))
         break;
      const std::uint64_t size = le64 (head + 16);
      if (size < 24 || size > std::uint64_t (INT64_MAX))
         break;
      const std::int64_t body = pos + 24;
      if (is_w64 (head, "fmt "))
      {
         h.fault = f.read (fd, body, size - 24);
         if (h.fault.isNotEmpty ())
            return h;
         have_fmt = true;
      }
      else if (is_w64 (head, "data") && have_fmt)
      {
         const std::uint64_t data_size = size - 24;
         const std::int64_t follow = file_size - body;
         if (data_size < f.block_align && follow >= std::int64_t (f.block_align)
             && ! w64_chunks_fill (fd, body + std::int64_t (data_size), file_size))
         {
            h.fault = unfinished_data_fault (data_size, f.block_align, follow);
            return h;
         }
         set_wave_length (f, data_size, std::uint64_t (follow), std::nullopt, h);
         return h;
      }
      if (size > std::uint64_t (file_size - pos))
         break;
      pos += std::int64_t ((size + 7) / 8 * 8);
   }
   return h;
}
