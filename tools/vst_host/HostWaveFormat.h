#pragma once

#include "HostAudioHeader.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// The format chunk of a WAV or Wave64 file: what its samples are, and how
// many frames a length of its data holds.
struct Host_Wave_Format
{
   std::uint16_t tag              = 0;   // the sample format; an EXTENSIBLE file's sub-format
   std::uint16_t channels         = 0;
   std::uint32_t rate             = 0;
   std::uint16_t block_align      = 0;
   std::uint16_t bits             = 0;
   std::uint16_t frames_per_block = 1;   // ADPCM: the frames one block codes

   // Reads the chunk's body of size bytes at body. Why the file mode does
   // not take the format, or empty.
   juce::String read (int fd, std::int64_t body, std::uint64_t size);

   // The frames whose bytes lie whole in that many bytes of data; none where
   // only the decoder knows.
   std::optional<std::uint64_t> frames_in (std::uint64_t bytes) const;

   // ADPCM: the last block is padded to its whole size, and the fact chunk
   // tells the frames that are audio.
   bool is_block_coded () const;

   // The first frame of the last block, whole or cut, that many bytes of
   // data hold; 0 where they hold none.
   std::uint64_t last_block_start (std::uint64_t bytes) const;
};

// Sets the length the file claims and the most frames its reader takes,
// never those of the padding after the data chunk: the frames of the data
// chunk's size (data_size), or the fact chunk's
// (fact) where it lies inside the last block, whose padding it tells off,
// with a warning where it lies elsewhere; at most those of the data present
// in the file (present bytes) for a block-coded file, whose decoder would
// decode a cut block past its bytes.
void set_wave_length (const Host_Wave_Format &format, std::uint64_t data_size, std::uint64_t present,
                      std::optional<std::uint32_t> fact, Host_Audio_Header &header);
