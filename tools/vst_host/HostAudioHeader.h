#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <optional>

// What an audio file's header says, walked by the host itself before the
// audio is decoded: the decoder takes the stated lengths of most formats
// only as far as the file reaches, so that a file cut short reads as whole,
// and names no reason of ours for a header it cannot follow.
struct Host_Audio_Header
{
   juce::String  fault;                  // why the file mode does not take it; empty: it does
   bool          states_length  = false; // the header gives the file's length in frames
   std::uint64_t claimed_frames = 0;     // that length
   // The most frames that are audio: a block-coded file's last block is
   // padded past them, and a block cut short decodes past its bytes.
   std::uint64_t frame_limit    = std::numeric_limits<std::uint64_t>::max ();
   juce::String  warning;                // what the header says that the reading does not follow, or empty

   // FLAC: its decoder fills a damaged block in with made-up silence, and
   // flags the damage only as it decodes the block. The sizes of its blocks
   // as its STREAMINFO gives them, and where its first block starts.
   struct Flac_Blocks
   {
      std::uint32_t min_frames = 0;
      std::uint32_t max_frames = 0;
      std::int64_t  audio_at   = 0;
   };
   std::optional<Flac_Blocks> flac;
};

// Walks the header of the file open at fd (file_size bytes) where its
// format states a length: WAV, RF64, Wave64, AIFF, AU and NIST SPHERE; and
// FLAC's blocks. For other formats the decoder's own figures stand: nothing
// is set.
Host_Audio_Header check_audio_header (int fd, std::int64_t file_size);

// FLAC, damaged at frame (the first of the block where its decoder flagged
// damage): whether a block after it starts in the file, found from the
// file's end back. If none does, the file may as well end inside that block.
bool flac_holds_block_after (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks, std::uint64_t frame);

// The walks of the formats above, each for a file known by its first bytes.
Host_Audio_Header check_wav_header (int fd, std::int64_t file_size);
Host_Audio_Header check_w64_header (int fd, std::int64_t file_size);
Host_Audio_Header check_aiff_header (int fd, std::int64_t file_size);
Host_Audio_Header check_au_header (int fd, std::int64_t file_size);
Host_Audio_Header check_nist_header (int fd, std::int64_t file_size);
Host_Audio_Header check_flac_header (int fd, std::int64_t file_size);
