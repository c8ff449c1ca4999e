#include "HostAudioHeader.h"

#include "HostHeaderBytes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

using namespace header_bytes;

Host_Audio_Header check_audio_header (int fd, std::int64_t file_size)
{
   unsigned char magic [12] = {};
   if (file_size < 12 || ! read_at (fd, 0, magic, sizeof magic))
      return {};
   if (std::memcmp (magic + 8, "WAVE", 4) == 0)
      return check_wav_header (fd, file_size);
   if (std::memcmp (magic, "riff", 4) == 0)
      return check_w64_header (fd, file_size);
   if (std::memcmp (magic, "FORM", 4) == 0)
      return check_aiff_header (fd, file_size);
   if (std::memcmp (magic, ".snd", 4) == 0 || std::memcmp (magic, "dns.", 4) == 0)
      return check_au_header (fd, file_size);
   if (std::memcmp (magic, "NIST_1A\n", 8) == 0)
      return check_nist_header (fd, file_size);
   if (std::memcmp (magic, "fLaC", 4) == 0 || std::memcmp (magic, "ID3", 3) == 0)
      return check_flac_header (fd, file_size);
   return {};
}

namespace
{

// The AIFC compressions whose samples are integers or floats of the
// chunk's bits, one after the other: their frames follow from the bytes.
bool is_aifc_pcm (const unsigned char *type)
{
   static const char *const types [] = { "NONE", "twos", "sowt", "raw ", "in24", "42ni", "in32", "23ni", "fl32", "FL32", "fl64", "FL64" };
   return std::any_of (std::begin (types), std::end (types), [type] (const char *t) { return std::memcmp (type, t, 4) == 0; });
}

} // namespace

Host_Audio_Header check_aiff_header (int fd, std::int64_t file_size)
{
   Host_Audio_Header h;
   unsigned char form [12];
   if (! read_at (fd, 0, form, sizeof form) || std::memcmp (form, "FORM", 4) != 0)
      return h;
   const bool aifc = std::memcmp (form + 8, "AIFC", 4) == 0;
   if (! aifc && std::memcmp (form + 8, "AIFF", 4) != 0)
      return h;

   bool have_comm = false;
   bool pcm = ! aifc;
   std::uint32_t channels = 0;
   std::uint32_t comm_frames = 0;
   std::uint32_t bits = 0;
   bool have_ssnd = false;
   std::uint32_t ssnd_size = 0;
   std::uint32_t offset = 0;
   for (std::int64_t pos = 12; pos + 8 <= file_size;)
   {
      unsigned char head [8];
      if (! read_at (fd, pos, head, sizeof head))
         break;
      const std::uint32_t size = be32 (head + 4);
      const std::int64_t body = pos + 8;
      if (std::memcmp (head, "COMM", 4) == 0 && size >= 18)
      {
         unsigned char b [22] = {};
         if (! read_at (fd, body, b, size >= 22 && aifc ? 22 : 18))
            break;
         have_comm = true;
         channels = be16 (b);
         comm_frames = be32 (b + 2);
         bits = be16 (b + 6);
         if (aifc)
            pcm = size >= 22 && is_aifc_pcm (b + 18);
      }
      else if (std::memcmp (head, "SSND", 4) == 0 && size >= 8)
      {
         unsigned char b [4];
         if (! read_at (fd, body, b, sizeof b))
            break;
         have_ssnd = true;
         ssnd_size = size;
         offset = be32 (b);
         // A writer that never finished its header leaves room for no
         // audio before it, and the decoder reads none of it. A finished
         // file has chunks there, filling it to its end.
         const std::int64_t end = body + std::int64_t (size);
         const std::int64_t follow = file_size - end;
         if (std::uint64_t (size) <= 8 + std::uint64_t (offset) && follow > 0 && ! chunks_fill (fd, end + size % 2, file_size, true))
         {
            h.fault = "its SSND chunk gives room for no audio while " + juce::String (follow)
                      + " bytes follow it, as a writer that never finished its header leaves it";
            return h;
         }
         if (end > file_size)
            break;
      }
      pos = body + std::int64_t (size) + std::int64_t (size % 2);
   }
   if (! have_comm || ! have_ssnd || channels == 0)
      return h;
   // The sound data's size tells the frames of plain samples, as the
   // decoder reads them; compressed ones only the COMM chunk counts. A
   // size of 0 (a streaming writer's) states nothing.
   const std::uint64_t frame_bytes = std::uint64_t (channels) * ((bits + 7) / 8);
   if (pcm && frame_bytes > 0 && ssnd_size >= 8 + std::uint64_t (offset) && ssnd_size != 0xFFFFFFFFu)
   {
      h.states_length = true;
      h.claimed_frames = (ssnd_size - 8 - std::uint64_t (offset)) / frame_bytes;
   }
   else if (comm_frames > 0)
   {
      h.states_length = true;
      h.claimed_frames = comm_frames;
   }
   return h;
}

Host_Audio_Header check_au_header (int fd, std::int64_t file_size)
{
   Host_Audio_Header h;
   unsigned char b [24];
   if (file_size < 24 || ! read_at (fd, 0, b, sizeof b))
      return h;
   const bool big = std::memcmp (b, ".snd", 4) == 0;
   auto field = [&] (int at) { return big ? be32 (b + at) : le32 (b + at); };
   const std::uint32_t size = field (8);
   const std::uint32_t encoding = field (12);
   const std::uint32_t channels = field (20);
   // Bytes a sample of each encoding of fixed width: u-law, 8, 16, 24 and
   // 32-bit integers, 32 and 64-bit floats, A-law.
   std::uint32_t width = 0;
   switch (encoding)
   {
   case 1: case 2: case 27: width = 1; break;
   case 3: width = 2; break;
   case 4: width = 3; break;
   case 5: case 6: width = 4; break;
   case 7: width = 8; break;
   default: break;
   }
   // All ones: a length not known.
   if (size == 0xFFFFFFFFu || width == 0 || channels == 0)
      return h;
   h.states_length = true;
   h.claimed_frames = size / (std::uint64_t (width) * channels);
   return h;
}

Host_Audio_Header check_nist_header (int fd, std::int64_t file_size)
{
   Host_Audio_Header h;
   // The header is text of 1024 bytes: a line a field, as "sample_count -i
   // 4800", its frames.
   char text [1024] = {};
   if (file_size < std::int64_t (sizeof text) || ! read_at (fd, 0, text, sizeof text))
      return h;
   const std::string header (text, sizeof text);
   const std::string field = "\nsample_count -i ";
   const size_t at = header.find (field);
   if (at == std::string::npos)
      return h;
   const char *first = header.data () + at + field.size ();
   std::uint64_t frames = 0;
   const auto parsed = std::from_chars (first, header.data () + header.size (), frames);
   if (parsed.ec != std::errc () || parsed.ptr == first)
      return h;
   h.states_length = true;
   h.claimed_frames = frames;
   return h;
}
