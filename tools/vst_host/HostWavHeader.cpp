#include "HostWavHeader.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace
{

// The highest rate the plug-in processes; above it audio would pass
// unprocessed, which a file mode must not pass off as cleaned.
constexpr std::uint32_t MAX_RATE = 768000;

constexpr std::uint16_t TAG_PCM        = 1;
constexpr std::uint16_t TAG_FLOAT      = 3;
constexpr std::uint16_t TAG_EXTENSIBLE = 0xFFFE;

bool read_at (int fd, std::int64_t pos, void *into, size_t n)
{
   char *p = static_cast<char *> (into);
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

std::uint16_t le16 (const unsigned char *p) { return std::uint16_t (p [0] | (p [1] << 8)); }
std::uint32_t le32 (const unsigned char *p) { return std::uint32_t (le16 (p)) | (std::uint32_t (le16 (p + 2)) << 16); }
std::uint64_t le64 (const unsigned char *p) { return std::uint64_t (le32 (p)) | (std::uint64_t (le32 (p + 4)) << 32); }

bool is_chunk_id (const unsigned char *p)
{
   return std::all_of (p, p + 4, [] (unsigned char c) { return c >= 32 && c < 127; });
}

juce::String id_text (const unsigned char *p)
{
   return juce::String (reinterpret_cast<const char *> (p), 4).trimEnd ();
}

struct Format
{
   std::uint16_t tag         = 0;
   std::uint16_t channels    = 0;
   std::uint32_t rate        = 0;
   std::uint16_t block_align = 0;
   std::uint16_t bits        = 0;
};

// Why the file mode does not take this format, or empty.
juce::String format_fault (int fd, std::int64_t body, std::uint32_t size, Format &f)
{
   if (size < 16)
      return "its fmt chunk has " + juce::String (size) + " bytes, fewer than the 16 a format needs";
   unsigned char b [40] = {};
   if (! read_at (fd, body, b, std::min<size_t> (size, sizeof b)))
      return "its fmt chunk is cut off";
   f.tag         = le16 (b);
   f.channels    = le16 (b + 2);
   f.rate        = le32 (b + 4);
   f.block_align = le16 (b + 12);
   f.bits        = le16 (b + 14);
   if (f.channels == 0)
      return "it names no channels";
   if (f.channels > 2)
      return juce::String (f.channels) + " channels: the file mode takes mono and stereo files only";
   if (f.rate == 0)
      return "its sample rate is 0 Hz";
   if (f.rate > MAX_RATE)
      return "its sample rate of " + juce::String (juce::int64 (f.rate)) + " Hz is above "
             + juce::String (juce::int64 (MAX_RATE)) + " Hz, the highest the plug-in processes";
   if (f.tag == TAG_EXTENSIBLE)
   {
      const std::uint16_t extra = size >= 18 ? le16 (b + 16) : 0;
      if (size < 40 || extra < 22)
         return "its format is WAVE_FORMAT_EXTENSIBLE without the extension that names the sample format "
                "(cbSize " + juce::String (extra) + ", 22 needed)";
      f.tag = le16 (b + 24);
   }
   if (f.tag == TAG_FLOAT && f.bits != 32 && f.bits != 64)
      return "its samples are floating point of " + juce::String (f.bits) + " bits (32 and 64 are read)";
   if (f.tag == TAG_PCM && (f.bits == 0 || f.bits > 32))
      return "its samples are integers of " + juce::String (f.bits) + " bits (1 to 32 are read)";
   if ((f.tag == TAG_PCM || f.tag == TAG_FLOAT) && f.block_align != f.channels * ((f.bits + 7) / 8))
      return "its block align of " + juce::String (f.block_align) + " bytes does not fit "
             + juce::String (f.channels) + " channels of " + juce::String (f.bits) + " bits";
   if (f.block_align == 0)
      return "its block align is 0";
   return {};
}

} // namespace

Host_Wav_Header check_wav_header (int fd, std::int64_t file_size)
{
   Host_Wav_Header h;
   unsigned char riff [12];
   if (file_size < 12 || ! read_at (fd, 0, riff, sizeof riff) || std::memcmp (riff + 8, "WAVE", 4) != 0)
      return h;
   const bool rf64 = std::memcmp (riff, "RF64", 4) == 0 || std::memcmp (riff, "BW64", 4) == 0;
   if (! rf64 && std::memcmp (riff, "RIFF", 4) != 0)
      return h;
   h.is_wav = true;

   // The form's own size is not trusted: streaming writers leave 0 or 4
   // there. The chunks are walked to the file's real end.
   Format f;
   bool have_fmt = false;
   bool data_first = false;
   bool have_ds64 = false;
   std::uint64_t ds64_data = 0;
   std::int64_t pos = 12;
   while (pos + 8 <= file_size)
   {
      unsigned char head [8];
      if (! read_at (fd, pos, head, sizeof head))
         break;
      const std::uint32_t size = le32 (head + 4);
      const std::int64_t body = pos + 8;
      if (std::memcmp (head, "ds64", 4) == 0 && rf64 && size >= 24)
      {
         unsigned char b [24];
         if (read_at (fd, body, b, sizeof b))
         {
            have_ds64 = true;
            ds64_data = le64 (b + 8);
         }
      }
      else if (std::memcmp (head, "fmt ", 4) == 0)
      {
         h.fault = format_fault (fd, body, size, f);
         if (h.fault.isEmpty () && data_first)
            h.fault = "its fmt chunk comes after its data chunk (the file mode needs the format first)";
         if (h.fault.isNotEmpty ())
            return h;
         have_fmt = true;
      }
      else if (std::memcmp (head, "data", 4) == 0 && ! have_fmt)
         data_first = true;
      else if (std::memcmp (head, "data", 4) == 0)
      {
         std::uint64_t claimed = size;
         if (rf64 && size == 0xFFFFFFFFu)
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
            claimed = ds64_data;
         }
         // A writer that never finished its header leaves a size of 0 before
         // its audio; the decoder would read no frame of it.
         unsigned char after [4];
         if (claimed == 0 && file_size - body >= std::int64_t (f.block_align)
             && ! (read_at (fd, body, after, sizeof after) && is_chunk_id (after)))
         {
            h.fault = "its data chunk gives a size of 0 bytes while " + juce::String (file_size - body)
                      + " bytes follow it, as a writer that never finished its header leaves it";
            return h;
         }
         h.claimed_frames = claimed / f.block_align;
         return h;
      }
      std::int64_t next = body + std::int64_t (size);
      if (size % 2 != 0)
      {
         // The pad byte after an odd-sized chunk is often left out; the
         // decoder then loses its way.
         unsigned char at [5];
         if (next + 5 <= file_size && read_at (fd, next, at, sizeof at) && is_chunk_id (at) && ! is_chunk_id (at + 1))
         {
            h.fault = "its " + id_text (head) + " chunk has an odd size (" + juce::String (size)
                      + " bytes) and lacks the pad byte that must follow it";
            return h;
         }
         ++next;
      }
      pos = next;
   }
   h.fault = have_fmt ? "it has no data chunk" : "it has no fmt chunk";
   return h;
}
