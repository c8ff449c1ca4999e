#include "HostWaveFormat.h"

#include "HostHeaderBytes.h"
#include "HostReadReport.h"

#include <algorithm>

using namespace header_bytes;

namespace
{

// The highest rate the plug-in processes; above it audio would pass
// unprocessed, which a file mode must not pass off as cleaned.
constexpr std::uint32_t MAX_RATE = 768000;

constexpr std::uint16_t TAG_PCM        = 1;
constexpr std::uint16_t TAG_MS_ADPCM   = 2;
constexpr std::uint16_t TAG_FLOAT      = 3;
constexpr std::uint16_t TAG_A_LAW      = 6;
constexpr std::uint16_t TAG_U_LAW      = 7;
constexpr std::uint16_t TAG_IMA_ADPCM  = 0x11;
constexpr std::uint16_t TAG_EXTENSIBLE = 0xFFFE;

juce::String number (std::int64_t n)
{
   return juce::String (n);
}

// The frames a block of block_align bytes codes, as the decoder requires
// them: a header of header_bytes a channel, which codes the first frames,
// then two frames a byte.
std::int64_t adpcm_frames (std::uint16_t channels, std::uint16_t block_align, int header_bytes, int header_frames)
{
   return header_frames + 2 * (std::int64_t (block_align) - header_bytes * channels) / channels;
}

} // namespace

juce::String Host_Wave_Format::read (int fd, std::int64_t body, std::uint64_t size)
{
   if (size < 16)
      return "its fmt chunk has " + number (std::int64_t (size)) + " bytes, fewer than the 16 a format needs";
   unsigned char b [40] = {};
   if (! read_at (fd, body, b, size_t (std::min<std::uint64_t> (size, sizeof b))))
      return "its fmt chunk is cut off";
   tag         = le16 (b);
   channels    = le16 (b + 2);
   rate        = le32 (b + 4);
   block_align = le16 (b + 12);
   bits        = le16 (b + 14);
   if (channels == 0)
      return "it names no channels";
   if (channels > 2)
      return number (channels) + " channels: only mono and stereo files are read, as the plug-in takes two channels";
   if (rate == 0)
      return "its sample rate is 0 Hz";
   if (rate > MAX_RATE)
      return "its sample rate of " + number (rate) + " Hz is above " + number (MAX_RATE) + " Hz, the highest the plug-in processes";
   if (tag == TAG_EXTENSIBLE)
   {
      const std::uint16_t extra = size >= 18 ? le16 (b + 16) : 0;
      if (size < 40 || extra < 22)
         return "its format is WAVE_FORMAT_EXTENSIBLE without the extension that names the sample format "
                "(cbSize " + number (extra) + ", 22 needed)";
      tag = le16 (b + 24);
   }
   if (tag == TAG_FLOAT && bits != 32 && bits != 64)
      return "its samples are floating point of " + number (bits) + " bits (32 and 64 are read)";
   if (tag == TAG_PCM && (bits == 0 || bits > 32))
      return "its samples are integers of " + number (bits) + " bits (1 to 32 are read)";
   if ((tag == TAG_PCM || tag == TAG_FLOAT) && block_align != channels * ((bits + 7) / 8))
      return "its block align of " + number (block_align) + " bytes does not fit " + number (channels) + " channels of "
             + number (bits) + " bits";
   // The decoder reads these as bytes whatever the chunk says: a wider
   // sample would come out as twice the frames of noise.
   if ((tag == TAG_U_LAW || tag == TAG_A_LAW) && (bits != 8 || block_align != channels))
   {
      const juce::String law = tag == TAG_U_LAW ? "u-law" : "A-law";
      return "its samples are " + law + " of " + number (bits) + " bits in blocks of " + number (block_align) + " bytes: " + law
             + " has 8 bits, " + number (channels) + (channels == 1 ? " byte a block for 1 channel" : " bytes a block for 2 channels");
   }
   if (block_align == 0)
      return "its block align is 0";
   if (tag == TAG_IMA_ADPCM || tag == TAG_MS_ADPCM)
   {
      const juce::String name = tag == TAG_IMA_ADPCM ? "IMA ADPCM" : "MS ADPCM";
      if (size < 20)
         return "its fmt chunk of " + name + " lacks the frames a block holds";
      frames_per_block = le16 (b + 18);
      const int header = tag == TAG_IMA_ADPCM ? 4 : 7;
      if (block_align <= header * channels)
         return "its " + name + " blocks of " + number (block_align) + " bytes have no room for the "
                + number (header * channels) + " bytes that start each";
      const std::int64_t holds = adpcm_frames (channels, block_align, header, tag == TAG_IMA_ADPCM ? 1 : 2);
      if (holds != frames_per_block)
         return "its " + name + " blocks of " + number (block_align) + " bytes hold " + number (holds) + " frames, not the "
                + number (frames_per_block) + " its fmt chunk gives";
   }
   return {};
}

std::optional<std::uint64_t> Host_Wave_Format::frames_in (std::uint64_t bytes) const
{
   if (tag == TAG_PCM || tag == TAG_FLOAT || tag == TAG_U_LAW || tag == TAG_A_LAW)
      return bytes / block_align;
   if (tag == TAG_MS_ADPCM)
      // The decoder decodes whole blocks only.
      return bytes / block_align * frames_per_block;
   if (tag == TAG_IMA_ADPCM)
   {
      // A cut block's frames up to its last whole word of every channel:
      // the first frame in its header, then 8 frames a word of 4 bytes.
      const std::uint64_t rest = bytes % block_align;
      const std::uint64_t word = 4u * channels;
      return bytes / block_align * frames_per_block + (rest < word ? 0 : 1 + 8 * ((rest - word) / word));
   }
   return std::nullopt;
}

bool Host_Wave_Format::is_block_coded () const
{
   return tag == TAG_IMA_ADPCM || tag == TAG_MS_ADPCM;
}

std::uint64_t Host_Wave_Format::last_block_start (std::uint64_t bytes) const
{
   const std::uint64_t whole = bytes / block_align;
   const std::uint64_t before_cut = whole * frames_per_block;
   if (frames_in (bytes).value_or (0) > before_cut)
      return before_cut;
   return whole > 0 ? before_cut - frames_per_block : 0;
}

void set_wave_length (const Host_Wave_Format &format, std::uint64_t data_size, std::uint64_t present,
                      std::optional<std::uint32_t> fact, Host_Audio_Header &header)
{
   const auto stated = format.frames_in (data_size);
   if (! stated)
      return;
   header.states_length = true;
   header.claimed_frames = *stated;
   if (! format.is_block_coded ())
   {
      // No frame past the data chunk's size: the decoder reads a Wave64
      // file's padding to 8 bytes after it as frames.
      header.frame_limit = *stated;
      return;
   }
   // A true count only tells off the padding of the last block. Writers
   // leave others: 0 in a header never finished, and the decoder's own
   // library half the frames of its stereo files.
   if (fact && *fact != *stated)
   {
      if (*fact > format.last_block_start (data_size) && *fact < *stated)
         header.claimed_frames = *fact;
      else
         header.warning = "its fact chunk gives " + frames_text (*fact) + ", its blocks hold " + frames_text (*stated)
                          + ": the blocks' frames are read";
   }
   header.frame_limit = std::min (header.claimed_frames, *format.frames_in (std::min (data_size, present)));
}
