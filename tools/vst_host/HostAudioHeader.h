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
   // padded past them, a block cut short decodes past its bytes, and a
   // Wave64 file's data chunk is padded to 8 bytes.
   std::uint64_t frame_limit    = std::numeric_limits<std::uint64_t>::max ();
   juce::String  warning;                // what the header says that the reading does not follow, or empty

   // FLAC: its decoder fills a damaged block in with made-up silence, and
   // flags the damage only as it decodes the block. The sizes of its blocks
   // as its STREAMINFO gives them (the blocks' own headers rule), its bits
   // per sample, and where its first block starts.
   struct Flac_Blocks
   {
      std::uint32_t min_frames = 0;
      std::uint32_t max_frames = 0;
      std::uint32_t bits       = 0;
      std::int64_t  audio_at   = 0;
   };
   std::optional<Flac_Blocks> flac;
};

// Walks the header of the file open at fd (file_size bytes) where its
// format states a length: WAV, RF64, Wave64, AIFF, AU and NIST SPHERE; and
// FLAC's blocks. For other formats the decoder's own figures stand: nothing
// is set.
Host_Audio_Header check_audio_header (int fd, std::int64_t file_size);

// FLAC: its blocks found by their headers in order from the first, as the
// decoder reaches them, whatever STREAMINFO says of their sizes: a block is
// the one its header numbers next (by its index where all are alike, by its
// first frame where they vary), and the one before it ends where its header
// starts, as that block's CRC-16 shows. The decoder's reads stop at a
// block's end, so that one flagged names its block, and the last block's
// read ends before the bytes after it (a tag, padding).
class Host_Flac_Chain
{
public:
   Host_Flac_Chain (int fd, std::int64_t file_size, const Host_Audio_Header::Flac_Blocks &blocks);

   // The end of the block that holds frame (the frames read so far, going
   // forward); none past the last block whose header follows in order, as
   // after the last block, or at a header that damage broke.
   std::optional<std::uint64_t> block_end (std::uint64_t frame);

   // After the reading: the frames of the blocks that follow in order to
   // the file's end, the last one decoded far enough to check its CRC-16:
   // a run of bytes after the last frame, or in a tag, that reads as a
   // block's header is none.
   std::uint64_t frames_held ();
   // After the decoder flagged the block from frame: whether a whole block
   // after it starts in the file, also one whose bytes happen to hold
   // headers of blocks. If none does, the file may as well end inside the
   // flagged one.
   bool holds_block_after (std::uint64_t frame);
   // After the decoder stopped unflagged at frame: whether bytes of the file
   // follow the whole blocks, as where it was cut inside a block's header.
   bool goes_on_after (std::uint64_t frame);
   // The most frames the block from frame may hold: as its header gives
   // them where it was found; where it was not (its header broken or cut
   // short), as the largest block found gives them in a stream of blocks
   // alike, and else as STREAMINFO's largest, as a stream's last block may
   // be its largest where its blocks vary.
   std::uint32_t block_frames_from (std::uint64_t frame) const;

private:
   struct Head
   {
      std::uint64_t number = 0;          // its index, or its first frame
      bool          by_first_frame = false;
      std::uint32_t frames = 0;
      int           assignment = 0;      // of its channels
      int           bits_code = 0;       // 0: STREAMINFO's
      size_t        bytes = 0;           // of the header
   };
   static std::optional<Head> head_at (const unsigned char *p, size_t n);
   bool next ();
   bool follows (const Head &head) const;
   bool ends_before (std::int64_t at);
   // How far a block's decode reads first (it reads on in larger windows),
   // and where the bytes it read end.
   struct Reach
   {
      std::int64_t read_first = 0;
      std::int64_t reached = 0;
   };
   // Where the block whose header starts at at ends, decoded as far as its
   // samples' coding and checked by its CRC-16; none where it does not, or
   // not before limit.
   std::optional<std::int64_t> block_end_at (std::int64_t at, const Head &head, std::int64_t limit, Reach *reach = nullptr) const;

   int           _fd;
   std::int64_t  _file_size;
   std::uint32_t _stream_bits;
   std::uint32_t _stream_largest;
   std::int64_t  _audio_at;
   std::int64_t  _pos;            // where the next header is looked for
   std::vector<unsigned char> _window;   // the file's bytes from _window_at
   std::int64_t  _window_at = 0;
   std::uint64_t _start = 0;      // the block found last
   std::uint64_t _end = 0;
   std::int64_t  _at = -1;        // where its header starts
   Head          _head;
   std::uint64_t _count = 0;      // blocks found
   std::uint32_t _largest = 0;
   bool          _by_first_frame = false;   // the stream's numbering, as its first block gives it
   std::uint16_t _crc = 0;        // CRC-16 of the bytes from _at to _crc_at
   std::int64_t  _crc_at = 0;
   bool          _broken = false;
};

// The walks of the formats above, each for a file known by its first bytes.
Host_Audio_Header check_wav_header (int fd, std::int64_t file_size);
Host_Audio_Header check_w64_header (int fd, std::int64_t file_size);
Host_Audio_Header check_aiff_header (int fd, std::int64_t file_size);
Host_Audio_Header check_au_header (int fd, std::int64_t file_size);
Host_Audio_Header check_nist_header (int fd, std::int64_t file_size);
Host_Audio_Header check_flac_header (int fd, std::int64_t file_size);
