#include "Wav_Builder.h"

#include <cmath>
#include <cstring>

namespace wav_bytes
{

std::string le16 (std::uint16_t v)
{
   return { char (v & 0xFF), char (v >> 8) };
}

std::string le32 (std::uint32_t v)
{
   return le16 (std::uint16_t (v & 0xFFFF)) + le16 (std::uint16_t (v >> 16));
}

std::string le64 (std::uint64_t v)
{
   return le32 (std::uint32_t (v & 0xFFFFFFFFu)) + le32 (std::uint32_t (v >> 32));
}

std::string chunk (const std::string &id, const std::string &body, bool pad)
{
   std::string c = id + le32 (std::uint32_t (body.size ())) + body;
   if (pad && body.size () % 2 != 0)
      c += '\0';
   return c;
}

std::string chunk_claiming (const std::string &id, std::uint32_t size, const std::string &body)
{
   return id + le32 (size) + body;
}

std::string fmt (std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
   const std::uint16_t align = std::uint16_t (channels * ((bits + 7) / 8));
   return chunk ("fmt ", le16 (tag) + le16 (channels) + le32 (rate) + le32 (rate * align) + le16 (align) + le16 (bits));
}

std::string fmt_extensible (std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t cb_size)
{
   const std::uint16_t align = std::uint16_t (channels * ((bits + 7) / 8));
   std::string body = le16 (0xFFFE) + le16 (channels) + le32 (rate) + le32 (rate * align) + le16 (align) + le16 (bits)
                      + le16 (cb_size);
   if (cb_size >= 22)
   {
      static const unsigned char pcm_guid [16] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
      body += le16 (bits) + le32 (channels == 1 ? 4 : 3) + std::string (reinterpret_cast<const char *> (pcm_guid), 16);
   }
   return chunk ("fmt ", body);
}

std::string samples (int channels, int frames, int bits, bool is_float)
{
   std::string out;
   const int bytes = (bits + 7) / 8;
   for (int i = 0; i < frames; ++i)
   {
      for (int ch = 0; ch < channels; ++ch)
      {
         const double v = 0.5 * std::sin (2.0 * M_PI * 440.0 * i / 48000.0 + ch);
         if (is_float && bits == 64)
         {
            char b [8];
            std::memcpy (b, &v, 8);
            out.append (b, 8);
         }
         else if (is_float)
         {
            const float f = float (v);
            char b [4];
            std::memcpy (b, &f, 4);
            out.append (b, 4);
         }
         else if (bits == 8)
            out += char (std::lround (v * 127.0) + 128);
         else
         {
            // Left-aligned in its bytes, as WAV keeps 12 or 20-bit samples.
            const std::int64_t level = std::llround (v * double ((std::int64_t (1) << (bits - 1)) - 1));
            const std::uint64_t word = std::uint64_t (level) << (bytes * 8 - bits);
            for (int k = 0; k < bytes; ++k)
               out += char ((word >> (8 * k)) & 0xFF);
         }
      }
   }
   return out;
}

std::string riff (const std::string &chunks)
{
   return riff_claiming (std::uint32_t (4 + chunks.size ()), chunks);
}

std::string riff_claiming (std::uint32_t size, const std::string &chunks)
{
   return "RIFF" + le32 (size) + "WAVE" + chunks;
}

std::string rf64 (std::uint64_t data_size, const std::string &fmt_chunk, const std::string &data)
{
   const std::uint16_t align = std::uint16_t (std::uint8_t (fmt_chunk [20]) | std::uint8_t (fmt_chunk [21]) << 8);
   const std::uint64_t riff_size = 4 + 36 + fmt_chunk.size () + 8 + data.size ();
   const std::string ds64 = chunk ("ds64", le64 (riff_size) + le64 (data_size) + le64 (data_size / align) + le32 (0));
   return "RF64" + le32 (0xFFFFFFFFu) + "WAVE" + ds64 + fmt_chunk + chunk_claiming ("data", 0xFFFFFFFFu, data);
}

std::string plain (int channels, int frames, std::uint32_t rate, int bits)
{
   return riff (fmt (1, std::uint16_t (channels), rate, std::uint16_t (bits)) + chunk ("data", samples (channels, frames, bits)));
}

std::string aiff (int channels, int frames, std::uint32_t rate)
{
   auto be16 = [] (std::uint16_t v) { return std::string { char (v >> 8), char (v & 0xFF) }; };
   auto be32 = [&] (std::uint32_t v) { return be16 (std::uint16_t (v >> 16)) + be16 (std::uint16_t (v & 0xFFFF)); };
   // The rate as an 80-bit extended float: exponent, then a 64-bit mantissa
   // with its leading one.
   int exponent = 0;
   while ((std::uint64_t (rate) >> (exponent + 1)) != 0)
      ++exponent;
   const std::uint64_t mantissa = std::uint64_t (rate) << (63 - exponent);
   std::string rate80 = be16 (std::uint16_t (16383 + exponent)) + be32 (std::uint32_t (mantissa >> 32))
                        + be32 (std::uint32_t (mantissa & 0xFFFFFFFFu));
   const std::string comm = be16 (std::uint16_t (channels)) + be32 (std::uint32_t (frames)) + be16 (16) + rate80;
   std::string little = samples (channels, frames, 16);
   for (size_t i = 0; i + 1 < little.size (); i += 2)
      std::swap (little [i], little [i + 1]);
   const std::string ssnd = be32 (0) + be32 (0) + little;
   const std::string body = "AIFF" + std::string ("COMM") + be32 (std::uint32_t (comm.size ())) + comm
                            + "SSND" + be32 (std::uint32_t (ssnd.size ())) + ssnd;
   return "FORM" + be32 (std::uint32_t (body.size ())) + body;
}

} // namespace wav_bytes
