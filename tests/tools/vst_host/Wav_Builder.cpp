/*
 * Composes small audio files in several container formats as strings, from integer fields up
 * through chunks to whole files, so that a caller can make a well-formed file or one whose size
 * fields disagree with its contents. The plain builders work out the true sizes and mostly pass
 * them to a claiming twin that writes whatever it is given. The uncompressed forms, and FLAC at 16
 * bits, draw their audio from one tone generator, so a decoded file can be compared with the
 * samples it was made from. Nothing keeps state between calls, and arguments are not checked.
 */
#include "Wav_Builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wav_bytes
{

std::string le16 (std::uint16_t v)
{
   // The braces build a string of exactly two characters, so zero bytes are kept: 0x0100 gives 00
   // 01.
   return { char (v & 0xFF), char (v >> 8) };
}

std::string le32 (std::uint32_t v)
{
   return le16 (std::uint16_t (v & 0xFFFF)) + le16 (std::uint16_t (v >> 16));
}

std::string le64 (std::uint64_t v)
{
   // The low half goes first here and in le32, so the byte order holds at every width; the
   // big-endian pair puts the high half first.
   return le32 (std::uint32_t (v & 0xFFFFFFFFu)) + le32 (std::uint32_t (v >> 32));
}

std::string be16 (std::uint16_t v)
{
   return { char (v >> 8), char (v & 0xFF) };
}

std::string be32 (std::uint32_t v)
{
   return be16 (std::uint16_t (v >> 16)) + be16 (std::uint16_t (v & 0xFFFF));
}

namespace
{

// Little-endian 16-bit samples turned big-endian.
std::string big_endian_16 (std::string little)
{
   // The bound i + 1 leaves the last byte of an odd length where it is instead of reading past the
   // end.
   for (size_t i = 0; i + 1 < little.size (); i += 2)
      std::swap (little [i], little [i + 1]);
   return little;
}

} // namespace

std::string chunk (const std::string &id, const std::string &body, bool pad)
{
   // The size counts the body alone, not the id, the size field or the pad. A body of 3 bytes
   // gives a size of 3 and, with its pad, 12 bytes in all.
   std::string c = id + le32 (std::uint32_t (body.size ())) + body;
   if (pad && body.size () % 2 != 0)
      c += '\0';
   return c;
}

std::string chunk_claiming (const std::string &id, std::uint32_t size, const std::string &body)
{
   // No pad byte is added here, even after an odd body; a caller that needs one must put it in the
   // body.
   return id + le32 (size) + body;
}

std::string fmt (std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
   // Bits are rounded up to whole bytes: 20 bits take 3 bytes, so a stereo frame takes 6.
   const std::uint16_t align = std::uint16_t (channels * ((bits + 7) / 8));
   return chunk ("fmt ", le16 (tag) + le16 (channels) + le32 (rate) + le32 (rate * align) + le16 (align) + le16 (bits));
}

std::string fmt_extensible (std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t cb_size)
{
   const std::uint16_t align = std::uint16_t (channels * ((bits + 7) / 8));
   // The cbSize is written as given, whatever follows it. The extension below is 22 bytes long: 2
   // of valid bits, 4 of channel mask and 16 of GUID.
   std::string body = le16 (0xFFFE) + le16 (channels) + le32 (rate) + le32 (rate * align) + le16 (align) + le16 (bits)
                      + le16 (cb_size);
   if (cb_size >= 22)
   {
      static const unsigned char pcm_guid [16] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
      // The mask is 4, front centre, for mono and 3, front left and right, for any other channel
      // count.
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
         // The channel number is added to the phase in radians, which makes the channels differ.
         // The pitch is reckoned at 48000 frames a second whatever rate the file's header names,
         // so the same frame numbers give the same values in every format.
         const double v = 0.5 * std::sin (2.0 * M_PI * 440.0 * i / 48000.0 + ch);
         // Floats are copied in the machine's own byte order. Any float width other than 64 is
         // written as 4 bytes.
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
            // The level becomes unsigned before the shift, so a negative one keeps its two's
            // complement bits. At 12 bits in 2 bytes the shift is 4 and a level of 1 becomes
            // 0x0010; at 16 or 24 bits the shift is 0.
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
   // The 4 is for the WAVE name; the RIFF name and the size field itself are not counted.
   return riff_claiming (std::uint32_t (4 + chunks.size ()), chunks);
}

std::string riff_claiming (std::uint32_t size, const std::string &chunks)
{
   return "RIFF" + le32 (size) + "WAVE" + chunks;
}

std::string rf64 (std::uint64_t data_size, const std::string &fmt_chunk, const std::string &data)
{
   // The block align lies 12 bytes into the fmt body, after the 8 bytes of chunk header, so at
   // offset 20. The chunk given must reach that far, and its align must not be zero, as the data
   // size is divided by it below.
   const std::uint16_t align = std::uint16_t (std::uint8_t (fmt_chunk [20]) | std::uint8_t (fmt_chunk [21]) << 8);
   // The 36 is the whole ds64 chunk: 8 bytes of header, three 64-bit numbers and a 32-bit table
   // length. This size follows the data really present, while data_size may claim another.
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
   // The SSND size includes 8 bytes for the offset and block size fields that precede the samples.
   return aiff_claiming (std::uint32_t (frames), std::uint32_t (8 + frames * channels * 2), channels, frames, rate);
}

std::string aiff_claiming (std::uint32_t comm_frames, std::uint32_t ssnd_size, int channels, int frames, std::uint32_t rate)
{
   // The rate as an 80-bit extended float: exponent, then a 64-bit mantissa
   // with its leading one.
   int exponent = 0;
   // Finds the place of the rate's highest set bit. For 48000 it is 15, so the stored exponent is
   // 16398 (0x400E), and the mantissa is 0xBB80 shifted up until its top bit is bit 63.
   while ((std::uint64_t (rate) >> (exponent + 1)) != 0)
      ++exponent;
   const std::uint64_t mantissa = std::uint64_t (rate) << (63 - exponent);
   std::string rate80 = be16 (std::uint16_t (16383 + exponent)) + be32 (std::uint32_t (mantissa >> 32))
                        + be32 (std::uint32_t (mantissa & 0xFFFFFFFFu));
   const std::string comm = be16 (std::uint16_t (channels)) + be32 (comm_frames) + be16 (16) + rate80;
   const std::string ssnd = be32 (0) + be32 (0) + big_endian_16 (samples (channels, frames, 16));
   const std::string body = "AIFF" + std::string ("COMM") + be32 (std::uint32_t (comm.size ())) + comm
                            + "SSND" + be32 (ssnd_size) + ssnd;
   // The outer size stays true to the bytes present, even where the COMM and SSND values given do
   // not.
   return "FORM" + be32 (std::uint32_t (body.size ())) + body;
}

std::string fact (std::uint32_t frames)
{
   return chunk ("fact", le32 (frames));
}

std::uint16_t ima_frames_per_block (std::uint16_t channels, std::uint16_t block_align)
{
   // Each channel spends 4 bytes of a block on its header, which holds one sample, and every other
   // byte holds two codes. Stereo blocks of 2048 bytes give 2 * 2040 / 2 + 1 = 2041 frames.
   return std::uint16_t (2 * (block_align - 4 * channels) / channels + 1);
}

std::string fmt_ima_adpcm (std::uint16_t channels, std::uint32_t rate, std::uint16_t block_align, std::uint16_t frames_per_block)
{
   // The product is taken in 64 bits, as rate times block align can pass 32. The frames per block
   // must not be zero.
   const std::uint32_t bytes_per_second = std::uint32_t (std::uint64_t (rate) * block_align / frames_per_block);
   return chunk ("fmt ", le16 (0x11) + le16 (channels) + le32 (rate) + le32 (bytes_per_second) + le16 (block_align) + le16 (4)
                          + le16 (2) + le16 (frames_per_block));
}

std::string ima_adpcm_blocks (int channels, int block_align, int blocks)
{
   std::string out;
   for (int b = 0; b < blocks; ++b)
   {
      // Each channel's first sample and step index, then its codes: a
      // pattern of small steps up and down.
      for (int ch = 0; ch < channels; ++ch)
         out += le16 (std::uint16_t (1000 * ch)) + char (10) + char (0);
      // Counting from the header's length makes the block come out at block_align bytes. The codes
      // 1 and 9 differ only in the sign bit, hence a step up and a step down.
      for (int i = 4 * channels; i < block_align; ++i)
         out += char (i % 3 == 0 ? 0x19 : 0x91);
   }
   return out;
}

std::uint16_t ms_frames_per_block (std::uint16_t channels, std::uint16_t block_align)
{
   // A channel's header takes 7 bytes and holds two samples. Stereo blocks of 1024 bytes give 2 +
   // 2 * 1010 / 2 = 1012 frames.
   return std::uint16_t (2 + 2 * (block_align - 7 * channels) / channels);
}

std::string fmt_ms_adpcm (std::uint16_t channels, std::uint32_t rate, std::uint16_t block_align)
{
   static const std::int16_t coefficients [7][2] = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 },
                                                     { 240, 0 }, { 460, -208 }, { 392, -232 } };
   const std::uint16_t frames_per_block = ms_frames_per_block (channels, block_align);
   // The extension comes to 32 bytes: the frames per block, the count of 7 pairs, and 28 bytes of
   // coefficients. Its length is written as cbSize below.
   std::string extra = le16 (frames_per_block) + le16 (7);
   for (const auto &c : coefficients)
      extra += le16 (std::uint16_t (c [0])) + le16 (std::uint16_t (c [1]));
   const std::uint32_t bytes_per_second = std::uint32_t (std::uint64_t (rate) * block_align / frames_per_block);
   return chunk ("fmt ", le16 (2) + le16 (channels) + le32 (rate) + le32 (bytes_per_second) + le16 (block_align) + le16 (4)
                          + le16 (std::uint16_t (extra.size ())) + extra);
}

std::string ms_adpcm_blocks (int channels, int block_align, int blocks)
{
   std::string out;
   for (int b = 0; b < blocks; ++b)
   {
      // Predictor, step, the two first samples, each for every channel in
      // turn, then the codes.
      for (int ch = 0; ch < channels; ++ch)
         out += char (ch % 7);
      for (int ch = 0; ch < channels; ++ch)
         out += le16 (40);
      for (int ch = 0; ch < channels; ++ch)
         out += le16 (std::uint16_t (500 * ch));
      for (int ch = 0; ch < channels; ++ch)
         out += le16 (std::uint16_t (400 * ch));
      // The nibbles 1 and F are +1 and -1 as signed 4-bit codes, so the signal stays near its
      // start.
      for (int i = 7 * channels; i < block_align; ++i)
         out += char (i % 3 == 0 ? 0x1F : 0xF1);
   }
   return out;
}

namespace
{

// Wave64 names its chunks by GUIDs: the RIFF form's own, and the rest a
// four-letter name followed by one shared tail.
const std::string W64_RIFF = std::string ("riff") + std::string ("\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00", 12);
// The length is given because the tail holds a zero byte, at which a string made from the bare
// literal would end.
const std::string W64_TAIL = std::string ("\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A", 12);

// A Wave64 chunk: its size counts its 24 bytes of header, and the next
// chunk starts on a multiple of 8.
std::string w64_chunk (const std::string &name, const std::string &body)
{
   std::string c = name + W64_TAIL + le64 (24 + body.size ()) + body;
   // The padding is left out of the size field. A body of 18 bytes gives a size of 42 and 6 bytes
   // of padding; the outer remainder adds none where the length is already a multiple of 8.
   c.append ((8 - c.size () % 8) % 8, '\0');
   return c;
}

} // namespace

std::string w64 (const std::string &riff_fmt_chunk, const std::string &data)
{
   return w64_claiming (riff_fmt_chunk, data.size (), data);
}

std::string w64_claiming (const std::string &riff_fmt_chunk, std::uint64_t data_size, const std::string &data)
{
   std::string data_chunk = w64_chunk ("data", data);
   // The size field follows the 16-byte GUID. It is overwritten after the chunk is built, so the
   // padding still fits the data really there.
   data_chunk.replace (16, 8, le64 (24 + data_size));
   // The wave mark is a bare GUID without a size, so only 16 bytes of that chunk are kept. The
   // RIFF chunk loses its 8-byte header, as Wave64 gives it another.
   const std::string chunks = w64_chunk ("wave", "").substr (0, 16) + w64_chunk ("fmt ", riff_fmt_chunk.substr (8)) + data_chunk;
   // Unlike RIFF's, this size counts the whole file, its own GUID and size field included.
   return W64_RIFF + le64 (24 + chunks.size ()) + chunks;
}

std::string au (int channels, int frames, std::uint32_t rate)
{
   return au_claiming (std::uint32_t (frames * channels * 2), channels, frames, rate);
}

std::string au_claiming (std::uint32_t data_size, int channels, int frames, std::uint32_t rate)
{
   // Magic, data offset, data size, encoding (3: 16-bit integers), rate,
   // channels; big-endian.
   return ".snd" + be32 (24) + be32 (data_size) + be32 (3) + be32 (rate) + be32 (std::uint32_t (channels))
          + big_endian_16 (samples (channels, frames, 16));
}

std::string nist (int channels, int frames, std::uint32_t rate)
{
   std::string header = "NIST_1A\n   1024\nchannel_count -i " + std::to_string (channels) + "\nsample_count -i "
                        + std::to_string (frames) + "\nsample_rate -i " + std::to_string (rate)
                        + "\nsample_n_bytes -i 2\nsample_byte_format -s2 01\nsample_coding -s3 pcm\nend_head\n";
   // The samples must start at byte 1024, the header length that the second line of the text
   // declares.
   header.resize (1024, ' ');
   return header + samples (channels, frames, 16);
}

namespace
{

std::uint8_t crc8 (const std::string &bytes)
{
   std::uint8_t crc = 0;
   for (const char c : bytes)
   {
      crc ^= std::uint8_t (c);
      for (int i = 0; i < 8; ++i)
         crc = std::uint8_t ((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
   }
   return crc;
}

std::uint16_t crc16 (const std::string &bytes)
{
   std::uint16_t crc = 0;
   for (const char c : bytes)
   {
      crc ^= std::uint16_t (std::uint8_t (c) << 8);
      for (int i = 0; i < 8; ++i)
         crc = std::uint16_t ((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
   }
   return crc;
}

// The marker, the metadata block's header and the STREAMINFO body: 42 bytes before the first
// block.
constexpr size_t FLAC_HEAD = 4 + 4 + 34;

} // namespace

namespace
{

// The STREAMINFO block, the only metadata: block sizes, frame sizes not
// known, then rate, channels, bits and total frames packed in 64 bits, and
// no checksum.
std::string flac_head (int channels, int least, int largest, std::uint64_t total, std::uint32_t rate, int bits = 16)
{
   // From the top: 20 bits of rate, 3 of channels less one, 5 of bits less one and 36 of total
   // frames. A value too large for its field would spill into the one above.
   const std::uint64_t packed = (std::uint64_t (rate) << 44) | (std::uint64_t (channels - 1) << 41) | (std::uint64_t (bits - 1) << 36) | total;
   const std::string info = be16 (std::uint16_t (least)) + be16 (std::uint16_t (largest)) + std::string (6, '\0')
                            + be32 (std::uint32_t (packed >> 32)) + be32 (std::uint32_t (packed & 0xFFFFFFFFu)) + std::string (16, '\0');
   // The byte 0x80 marks the last metadata block, of type 0. The length has 24 bits, so the top
   // byte of the 32-bit form is dropped.
   return "fLaC" + std::string (1, char (0x80)) + be32 (std::uint32_t (info.size ())).substr (1) + info;
}

// A block after its header's first bytes: the header's CRC, independent
// channels coded verbatim, the block's CRC.
std::string flac_frame (std::string frame, const std::string &pcm, int channels, int first, int frames)
{
   // The header must be complete when it comes in, since this checksum covers all of it. The
   // block's checksum at the end covers this byte too, so it has to be added last.
   frame += char (crc8 (frame));
   for (int ch = 0; ch < channels; ++ch)
   {
      frame += char (0x02);
      for (int i = 0; i < frames; ++i)
      {
         // The samples come interleaved and little-endian, but a subframe holds one channel, high
         // byte first. For frame 1 of the second channel in stereo, the offset is (1 * 2 + 1) * 2
         // = 6.
         const size_t at = (size_t (first + i) * size_t (channels) + size_t (ch)) * 2;
         frame += pcm [at + 1];
         frame += pcm [at];
      }
   }
   return frame + be16 (crc16 (frame));
}

// A number as the headers code it, as UTF-8 codes a character.
std::string flac_number (std::uint64_t n)
{
   if (n < 0x80)
      return std::string (1, char (n));
   int extra = 1;
   // With extra following bytes, the code holds 5 * extra + 6 bits: 11, 16, 21 and so on up to 36.
   // The number 4096 needs 13, so it takes two following bytes and becomes E1 80 80.
   while (extra < 6 && n >= (std::uint64_t (1) << (6 * extra + 6 - extra)))
      ++extra;
   std::string out (1, char ((0xFF00 >> (extra + 1)) | (n >> (6 * extra))));
   for (int i = extra - 1; i >= 0; --i)
      out += char (0x80 | ((n >> (6 * i)) & 0x3F));
   return out;
}

} // namespace

std::string flac_varying (int channels, const std::vector<int> &sizes, std::uint32_t rate)
{
   int total = 0;
   for (const int n : sizes)
      total += n;
   // One tone is made for the whole stream and cut into blocks, so it runs on across their
   // borders. The list of sizes must not be empty, as its least and largest are read next.
   const std::string pcm = samples (channels, total, 16);
   std::string out = flac_head (channels, *std::min_element (sizes.begin (), sizes.end ()),
                                *std::max_element (sizes.begin (), sizes.end ()), std::uint64_t (total), rate);
   int first = 0;
   for (const int n : sizes)
   {
      // Varying block sizes, each with its size in 16 bits and the rate
      // from the stream information, 16-bit channels, numbered by its
      // first frame.
      const std::string head = std::string { char (0xFF), char (0xF9), char (0x70), char (((channels - 1) << 4) | (4 << 1)) }
                               + flac_number (std::uint64_t (first)) + be16 (std::uint16_t (n - 1));
      out += flac_frame (head, pcm, channels, first, n);
      first += n;
   }
   return out;
}

std::string flac (int channels, int frames_per_block, int blocks, std::uint32_t rate)
{
   std::string out = flac_head (channels, frames_per_block, frames_per_block, std::uint64_t (frames_per_block) * std::uint64_t (blocks), rate);
   const std::string pcm = samples (channels, frames_per_block * blocks, 16);
   // The block's number is written as one byte, which is its coded form only below 128, so blocks
   // may be 128 at most. This also keeps all headers the same length, as flac_block_at needs.
   for (int k = 0; k < blocks; ++k)
   {
      // Fixed block size, its size and the rate from the stream
      // information, independent channels of 16 bits, the block's number.
      const std::string head = std::string { char (0xFF), char (0xF8), char (0x70), char (((channels - 1) << 4) | (4 << 1)), char (k) }
                               + be16 (std::uint16_t (frames_per_block - 1));
      out += flac_frame (head, pcm, channels, k * frames_per_block, frames_per_block);
   }
   return out;
}

std::string flac_of_depth (int channels, int bits, int frames_per_block, int blocks, std::uint32_t rate)
{
   // The header's code of each depth.
   const int code = bits == 8 ? 1 : bits == 12 ? 2 : bits == 16 ? 4 : bits == 20 ? 5 : bits == 24 ? 6 : 7;
   std::string out = flac_head (channels, frames_per_block, frames_per_block, std::uint64_t (frames_per_block) * std::uint64_t (blocks), rate, bits);
   for (int k = 0; k < blocks; ++k)
   {
      std::string frame = std::string { char (0xFF), char (0xF8), char (0x70), char (((channels - 1) << 4) | (code << 1)), char (k) }
                          + be16 (std::uint16_t (frames_per_block - 1));
      frame += char (crc8 (frame));
      // Each channel verbatim: its samples of bits bits, first bit first;
      // the frame's last byte filled out with zeros.
      std::uint64_t held = 0;
      int held_bits = 0;
      const auto put = [&] (std::uint64_t value, int n) {
         // The mask cuts a negative sample to its n two's complement bits. Fewer than 8 bits wait
         // between calls, so even a 32-bit sample fits; bits already written simply move up and
         // are not read again.
         held = (held << n) | (value & ((std::uint64_t (1) << n) - 1));
         held_bits += n;
         // Whole bytes leave from the top. A 20-bit sample put on an empty store writes 2 bytes
         // and leaves 4 bits, and the next one makes 24 and writes 3.
         for (; held_bits >= 8; held_bits -= 8)
            frame += char ((held >> (held_bits - 8)) & 0xFF);
      };
      for (int ch = 0; ch < channels; ++ch)
      {
         // The subframe header goes through the same packing, since a channel can start inside a
         // byte, as after an odd number of 12-bit samples.
         put (0x02, 8);
         for (int i = 0; i < frames_per_block; ++i)
         {
            const double v = 0.5 * std::sin (2.0 * M_PI * 440.0 * (k * frames_per_block + i) / 48000.0 + ch);
            put (std::uint64_t (std::llround (v * double ((std::int64_t (1) << (bits - 1)) - 1))), bits);
         }
      }
      // The last byte is filled before the checksum is taken, which runs over whole bytes.
      if (held_bits > 0)
         put (0, 8 - held_bits);
      out += frame + be16 (crc16 (frame));
   }
   return out;
}

std::string flac_header_alone (std::uint64_t number, bool by_first_frame)
{
   // The size code in 0xC0 stands for 4096 frames by itself, so no size bytes follow the number.
   std::string head = std::string { char (0xFF), char (by_first_frame ? 0xF9 : 0xF8), char (0xC0), char ((1 << 4) | (4 << 1)) }
                      + flac_number (number);
   return head + char (crc8 (head));
}

std::string flac_look_alikes (int count)
{
   // A size of 65536 frames in 16 bits after the number.
   std::string head = std::string { char (0xFF), char (0xF8), char (0x70), char ((1 << 4) | (4 << 1)), char (2) } + be16 (0xFFFF);
   // The checksum is a true one, so the header passes a reader's check of it. Each run is then 8
   // bytes of header, 1 of subframe header and 199 zeros, 208 in all.
   head += char (crc8 (head));
   // Fixed order 0; the residual's coding, partition order and Rice
   // parameter are the zeros that follow.
   const std::string run = head + char (0x10) + std::string (199, '\0');
   std::string out;
   for (int i = 0; i < count; ++i)
      out += run;
   return out;
}

size_t flac_block_at (int channels, int frames_per_block, int k)
{
   // A block has 8 bytes of header, a type byte and 2 bytes a frame for each channel, and 2 of
   // checksum. For stereo blocks of 4096 frames that is 16396 bytes, so block 1 starts at 16438.
   // This holds for the files flac makes, not for other depths or varying sizes.
   return FLAC_HEAD + size_t (k) * (8 + size_t (channels) * (1 + 2 * size_t (frames_per_block)) + 2);
}

std::string mpeg_layer3 (int frames)
{
   // 128 kbit/s, 44.1 kHz, joint stereo; side information and main data of
   // zeros: silence.
   std::string frame = std::string ("\xFF\xFB\x90\x64", 4) + std::string (MPEG_FRAME_BYTES - 4, '\0');
   // Each frame is 417 bytes because 144 * 128000 / 44100 is 417.96, cut to a whole number, and
   // the header's padding bit is not set.
   std::string out;
   for (int i = 0; i < frames; ++i)
      out += frame;
   return out;
}

} // namespace wav_bytes
