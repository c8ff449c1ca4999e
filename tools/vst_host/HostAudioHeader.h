#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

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

// A FLAC block, as its header gives it.
struct Host_Flac_Block
{
   std::uint64_t first = 0;    // its first frame
   std::uint32_t frames = 0;
};

// FLAC: the last block whose header lies in the file, found from the
// file's end back; none where none does.
std::optional<Host_Flac_Block> flac_last_block (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks);

// FLAC, damaged at frame (the first of the block where its decoder flagged
// damage): whether a block after it starts in the file. If none does, the
// file may as well end inside that block.
bool flac_holds_block_after (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks, std::uint64_t frame);

// FLAC: where its blocks end, found by their headers in order from the
// first, each the one that starts where the last ends, as the decoder
// reaches them: its reads stop there, so that one flagged names its block,
// and the last block's read ends before the bytes after it. Blocks of any
// size, whatever STREAMINFO's least and largest.
class Host_Flac_Chain
{
public:
   Host_Flac_Chain (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks);

   // The end of the block that holds frame (the frames read so far, going
   // forward); none past the last block whose header follows in order, as
   // after the last block, or at a header that damage broke.
   std::optional<std::uint64_t> block_end (std::uint64_t frame);

private:
   bool next ();

   int           _fd;
   std::int64_t  _file_size;
   std::uint32_t _block_frames;   // a block's frames where all but the last are alike
   std::int64_t  _pos;            // where the next header is looked for
   std::vector<unsigned char> _window;   // the file's bytes from _window_at
   std::int64_t  _window_at = 0;
   std::uint64_t _start = 0;      // the block found last
   std::uint64_t _end = 0;
   bool          _broken = false;
};

// The walks of the formats above, each for a file known by its first bytes.
Host_Audio_Header check_wav_header (int fd, std::int64_t file_size);
Host_Audio_Header check_w64_header (int fd, std::int64_t file_size);
Host_Audio_Header check_aiff_header (int fd, std::int64_t file_size);
Host_Audio_Header check_au_header (int fd, std::int64_t file_size);
Host_Audio_Header check_nist_header (int fd, std::int64_t file_size);
Host_Audio_Header check_flac_header (int fd, std::int64_t file_size);
