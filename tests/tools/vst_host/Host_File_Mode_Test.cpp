// The headless host's file mode run as a user runs it: the built velq_host
// with the built plug-in, on files built here byte by byte.

#include "Host_Run.h"
#include "Memory_File.h"
#include "Wav_Builder.h"

#include "support/FolderSnapshot.h"
#include "support/FullDisk.h"
#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using namespace host_run;
using namespace wav_bytes;

constexpr int FRAMES = 4800;
constexpr std::uint32_t RATE = 48000;

enum class Input
{
   file,
   none,
   folder
};

struct File_Case
{
   const char                    *name;
   const char                    *input;     // its name in the work folder
   Input                          kind;
   std::function<std::string ()>  bytes;
   int                            exit_code;
   const char                    *message;   // on stderr; empty: no error and no warning
   long long                      frames;    // of the output; -1: no output written
   int                            channels;
   std::uint32_t                  rate;
};

void PrintTo (const File_Case &c, std::ostream *out)
{
   *out << c.name;
}

std::string stereo16 ()
{
   return samples (2, FRAMES, 16);
}

// A byte of a file flipped, as a bad sector or a bad copy leaves it.
std::string flipped (std::string bytes, size_t at)
{
   bytes [at] = char (bytes [at] ^ 0x04);
   return bytes;
}

constexpr int FLAC_BLOCK = 4096;
constexpr int FLAC_BLOCKS = 10;

std::string stereo_flac ()
{
   return flac (2, FLAC_BLOCK, FLAC_BLOCKS, RATE);
}

// The smallest block size that the STREAMINFO block gives, changed.
std::string with_smallest_block (std::string bytes, std::uint16_t frames)
{
   return bytes.replace (8, 2, be16 (frames));
}

// Ten IMA ADPCM blocks of 512 bytes hold 5050 frames; the fact chunk says
// 4800 are audio.
std::string ima_adpcm_4800 ()
{
   return riff (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)) + fact (FRAMES) + chunk ("data", ima_adpcm_blocks (2, 512, 10)));
}

// Three MS ADPCM blocks of 2048 bytes hold 6108 frames; 4800 are audio.
std::string ms_adpcm_4800 ()
{
   return riff (fmt_ms_adpcm (2, RATE, 2048) + fact (FRAMES) + chunk ("data", ms_adpcm_blocks (2, 2048, 3)));
}

// The total of frames that the STREAMINFO block gives, changed.
std::string with_total (std::string bytes, std::uint64_t total)
{
   // Its last 36 bits of the 64 at 18, after the rate, channels and bits.
   for (int i = 0; i < 5; ++i)
   {
      const std::uint8_t keep = i == 0 ? std::uint8_t (bytes [21]) & 0xF0 : 0;
      bytes [size_t (21 + i)] = char (keep | std::uint8_t (total >> (8 * (4 - i))));
   }
   return bytes;
}

// Blocks of varying sizes, numbered by their first frames: 16528 frames.
const std::vector<int> VARYING_BLOCKS { 4096, 1152, 4608, 576, 4096, 2000 };

// Where block k of those starts: after a file of the blocks before it.
size_t varying_block_at (size_t k)
{
   return flac_varying (2, std::vector<int> (VARYING_BLOCKS.begin (), VARYING_BLOCKS.begin () + std::ptrdiff_t (k)), RATE).size ();
}

// What taggers and some writers leave after a FLAC file's last frame: an
// ID3v1 tag, an APE tag, a few zero bytes.
std::string id3v1_tag ()
{
   std::string tag = "TAG" + std::string (125, '\0');
   tag.replace (3, 9, "velq test");
   return tag;
}

std::string ape_tag ()
{
   const std::string item = le32 (5) + le32 (0) + std::string ("Title\0velq!", 11);
   const auto head = [&item] (std::uint32_t flags) {
      return "APETAGEX" + le32 (2000) + le32 (std::uint32_t (item.size () + 32)) + le32 (1) + le32 (flags) + std::string (8, '\0');
   };
   // The header flagged as one, the footer not.
   return head (0xA0000000u) + item + head (0x80000000u);
}

// Bytes after a FLAC file's last frame, or in its tag, that read as the
// header of the block that would follow it: the fifth of 4096 frames, or
// the one from frame 20000.
std::string id3v1_tag_holding (const std::string &bytes)
{
   std::string tag = id3v1_tag ();
   return tag.replace (3, bytes.size (), bytes);
}

// An APE tag with a binary item (a picture, say) of the given bytes.
std::string ape_tag_with_binary (const std::string &value)
{
   const std::string item = le32 (std::uint32_t (value.size ())) + le32 (2) + std::string ("Cover Art (Front)\0", 18) + value;
   const auto head = [&item] (std::uint32_t flags) {
      return "APETAGEX" + le32 (2000) + le32 (std::uint32_t (item.size () + 32)) + le32 (1) + le32 (flags) + std::string (8, '\0');
   };
   return head (0xA0000000u) + item + head (0x80000000u);
}

std::string picture_bytes (size_t n)
{
   std::mt19937 rng (17u);
   std::string bytes (n, '\0');
   for (auto &b : bytes)
      b = char (rng () & 0xFF);
   return bytes;
}

// An RF64 file whose 32-bit sizes a writer left at 0: its ds64 chunk gives
// them.
std::string rf64_with_sizes_of_0 ()
{
   std::string bytes = rf64 (FRAMES * 4, fmt (1, 2, RATE, 16), stereo16 ());
   bytes.replace (4, 4, le32 (0));
   bytes.replace (bytes.find ("data") + 4, 4, le32 (0));
   return bytes;
}

// The ten IMA ADPCM blocks with the fact chunk's count as given.
std::string ima_adpcm_with_fact (std::uint32_t frames)
{
   return riff (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)) + fact (frames) + chunk ("data", ima_adpcm_blocks (2, 512, 10)));
}

// Six mono MS ADPCM blocks of 256 bytes hold 3000 frames.
std::string ms_adpcm_mono_with_fact (std::uint32_t frames)
{
   return riff (fmt_ms_adpcm (1, RATE, 256) + fact (frames) + chunk ("data", ms_adpcm_blocks (1, 256, 6)));
}

const File_Case CASES [] = {
   // Read as written: their length, channels and rate.
   { "Pcm8", "in.wav", Input::file, [] { return plain (2, FRAMES, RATE, 8); }, 0, "", FRAMES, 2, RATE },
   { "Pcm16", "in.wav", Input::file, [] { return plain (2, FRAMES, RATE, 16); }, 0, "", FRAMES, 2, RATE },
   { "Pcm24", "in.wav", Input::file, [] { return plain (2, FRAMES, RATE, 24); }, 0, "", FRAMES, 2, RATE },
   { "Pcm32", "in.wav", Input::file, [] { return plain (2, FRAMES, RATE, 32); }, 0, "", FRAMES, 2, RATE },
   { "Float32", "in.wav", Input::file,
     [] { return riff (fmt (3, 2, RATE, 32) + chunk ("data", samples (2, FRAMES, 32, true))); }, 0, "", FRAMES, 2, RATE },
   { "Float64", "in.wav", Input::file,
     [] { return riff (fmt (3, 2, RATE, 64) + chunk ("data", samples (2, FRAMES, 64, true))); }, 0, "", FRAMES, 2, RATE },
   { "Extensible", "in.wav", Input::file,
     [] { return riff (fmt_extensible (2, RATE, 24, 22) + chunk ("data", samples (2, FRAMES, 24))); }, 0, "", FRAMES, 2, RATE },
   { "Pcm12", "in.wav", Input::file,
     [] { return riff (fmt (1, 2, RATE, 12) + chunk ("data", samples (2, FRAMES, 12))); }, 0, "", FRAMES, 2, RATE },
   { "Rf64", "in.wav", Input::file, [] { return rf64 (FRAMES * 4, fmt (1, 2, RATE, 16), stereo16 ()); }, 0, "", FRAMES, 2, RATE },
   { "Rf64WithSizesOf0", "in.wav", Input::file, rf64_with_sizes_of_0, 0, "", FRAMES, 2, RATE },
   { "ChunksAroundTheData", "in.wav", Input::file,
     [] {
        return riff (chunk ("LIST", "INFOISFT" + le32 (5) + std::string ("velq\0", 5)) + fmt (1, 2, RATE, 16)
                     + chunk ("bext", std::string (100, 'x')) + chunk ("data", stereo16 ()) + chunk ("id3 ", std::string (33, 'y')));
     },
     0, "", FRAMES, 2, RATE },
   { "OddChunkWithItsPad", "in.wav", Input::file,
     [] { return riff (fmt (1, 2, RATE, 16) + chunk ("JUNK", "abc") + chunk ("data", stereo16 ())); }, 0, "", FRAMES, 2, RATE },
   { "RiffSize0", "in.wav", Input::file,
     [] { return riff_claiming (0, fmt (1, 2, RATE, 16) + chunk ("data", stereo16 ())); }, 0, "", FRAMES, 2, RATE },
   { "RiffSize4", "in.wav", Input::file,
     [] { return riff_claiming (4, fmt (1, 2, RATE, 16) + chunk ("data", stereo16 ())); }, 0, "", FRAMES, 2, RATE },
   { "RiffSizeTooBig", "in.wav", Input::file,
     [] { return riff_claiming (0x7FFFFFF0u, fmt (1, 2, RATE, 16) + chunk ("data", stereo16 ())); }, 0, "", FRAMES, 2, RATE },
   { "NoWavSuffix", "recording", Input::file, [] { return plain (2, FRAMES, RATE); }, 0, "", FRAMES, 2, RATE },
   { "AiffNamedWav", "in.wav", Input::file, [] { return aiff (2, FRAMES, RATE); }, 0, "", FRAMES, 2, RATE },
   { "ShorterThanTheLatency", "in.wav", Input::file, [] { return plain (2, 100, RATE); }, 0, "", 100, 2, RATE },
   { "Rate7Hz", "in.wav", Input::file, [] { return plain (2, 20, 7); }, 0, "", 20, 2, 7 },
   { "Rate768kHz", "in.wav", Input::file, [] { return plain (2, FRAMES, 768000); }, 0, "", FRAMES, 2, 768000 },
   { "MonoComesOutMono", "in.wav", Input::file, [] { return plain (1, FRAMES, RATE); }, 0, "", FRAMES, 1, RATE },
   { "W64", "in.w64", Input::file, [] { return w64 (fmt (1, 2, RATE, 16), stereo16 ()); }, 0, "", FRAMES, 2, RATE },
   { "Au", "in.au", Input::file, [] { return au (2, FRAMES, RATE); }, 0, "", FRAMES, 2, RATE },
   { "Nist", "in.sph", Input::file, [] { return nist (2, FRAMES, RATE); }, 0, "", FRAMES, 2, RATE },
   { "Flac", "in.flac", Input::file, stereo_flac, 0, "", FLAC_BLOCK * FLAC_BLOCKS, 2, RATE },
   { "FlacOfVaryingBlocks", "in.flac", Input::file, [] { return flac_varying (2, VARYING_BLOCKS, RATE); }, 0, "", 16528, 2, RATE },
   { "FlacOfVaryingBlocksWithATag", "in.flac", Input::file, [] { return flac_varying (2, VARYING_BLOCKS, RATE) + id3v1_tag (); },
     0, "", 16528, 2, RATE },
   { "FlacOf8Bits", "in.flac", Input::file, [] { return flac_of_depth (2, 8, FLAC_BLOCK, 2, RATE); }, 0, "", 2 * FLAC_BLOCK, 2, RATE },
   { "FlacOf24Bits", "in.flac", Input::file, [] { return flac_of_depth (2, 24, FLAC_BLOCK, 2, RATE); }, 0, "", 2 * FLAC_BLOCK, 2, RATE },
   // An empty recording: STREAMINFO's 0 frames and no block.
   { "FlacOfNoFrames", "in.flac", Input::file, [] { return flac (2, FLAC_BLOCK, 0, RATE); }, 0, "", 0, 2, RATE },
   // The decoder reads no further than STREAMINFO's count.
   { "FlacOfMoreFramesThanItsTotal", "in.flac", Input::file, [] { return with_total (stereo_flac (), 10000); },
     0, "warning: in.flac: its header states 10000 frames, its blocks hold 40960 frames: the decoder reads the 10000 stated", 10000,
     2, RATE },
   { "Mpeg", "in.mp3", Input::file, [] { return mpeg_layer3 (20); }, 0, "", 20 * 1152, 2, 44100 },
   { "ULaw", "in.wav", Input::file, [] { return riff (fmt (7, 2, RATE, 8) + chunk ("data", std::string (FRAMES * 2, '\x55'))); },
     0, "", FRAMES, 2, RATE },
   // A block-coded file's last block is padded: the fact chunk tells the
   // frames that are audio.
   { "ImaAdpcmKeepsTheFramesItsFactGives", "in.wav", Input::file, ima_adpcm_4800, 0, "", FRAMES, 2, RATE },
   { "MsAdpcmKeepsTheFramesItsFactGives", "in.wav", Input::file, ms_adpcm_4800, 0, "", FRAMES, 2, RATE },
   { "ImaAdpcmFactInItsLastBlock", "in.wav", Input::file, [] { return ima_adpcm_with_fact (4546); }, 0, "", 4546, 2, RATE },
   { "ImaAdpcmFactOfAllItsFrames", "in.wav", Input::file, [] { return ima_adpcm_with_fact (5050); }, 0, "", 5050, 2, RATE },
   // A count that cuts into the blocks before the last is no padding: the
   // blocks' frames, and the count named.
   { "ImaAdpcmOfTheDecodersOwnWriter", "in.wav", Input::file,
     [] { return encoded (SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 8000, int (RATE)); },
     0, "warning: in.wav: its fact chunk gives 4082 frames, its blocks hold 8164 frames: the blocks' frames are read", 8164, 2, RATE },
   { "ImaAdpcmFactOf1", "in.wav", Input::file, [] { return ima_adpcm_with_fact (1); },
     0, "warning: in.wav: its fact chunk gives 1 frame, its blocks hold 5050 frames: the blocks' frames are read", 5050, 2, RATE },
   { "ImaAdpcmFactAtItsLastBlocksStart", "in.wav", Input::file, [] { return ima_adpcm_with_fact (4545); },
     0, "warning: in.wav: its fact chunk gives 4545 frames, its blocks hold 5050 frames: the blocks' frames are read", 5050, 2, RATE },
   { "ImaAdpcmFactOf0", "in.wav", Input::file, [] { return ima_adpcm_with_fact (0); },
     0, "warning: in.wav: its fact chunk gives 0 frames, its blocks hold 5050 frames: the blocks' frames are read", 5050, 2, RATE },
   { "ImaAdpcmFactAboveItsBlocks", "in.wav", Input::file, [] { return ima_adpcm_with_fact (5051); },
     0, "warning: in.wav: its fact chunk gives 5051 frames, its blocks hold 5050 frames: the blocks' frames are read", 5050, 2, RATE },
   { "MsAdpcmMonoFactOf100", "in.wav", Input::file, [] { return ms_adpcm_mono_with_fact (100); },
     0, "warning: in.wav: its fact chunk gives 100 frames, its blocks hold 3000 frames: the blocks' frames are read", 3000, 1, RATE },
   { "MsAdpcmMonoFactInItsLastBlock", "in.wav", Input::file, [] { return ms_adpcm_mono_with_fact (2900); }, 0, "", 2900, 1, RATE },
   { "ImaAdpcmWithoutFact", "in.wav", Input::file,
     [] { return riff (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)) + chunk ("data", ima_adpcm_blocks (2, 512, 10))); },
     0, "", 5050, 2, RATE },
   // An empty recording: a data chunk of 0 bytes, the last or with chunks
   // after it.
   { "DataSize0", "in.wav", Input::file, [] { return riff (fmt (1, 2, RATE, 16) + chunk ("data", "")); }, 0, "", 0, 2, RATE },
   { "DataSize0AndChunksAfterIt", "in.wav", Input::file,
     [] { return riff (fmt (1, 2, RATE, 8) + chunk ("data", "") + chunk ("LIST", "INFOISFT" + le32 (5) + std::string ("velq\0", 5))); },
     0, "", 0, 2, RATE },

   // A header that claims more than the file holds: the frames present and
   // a warning.
   { "DataCutAtHalf", "in.wav", Input::file, [] { return plain (2, FRAMES, RATE).substr (0, 44 + FRAMES * 2); },
     0, "warning: in.wav: its header claims 4800 frames, the file holds 2400 frames", FRAMES / 2, 2, RATE },
   { "Rf64CutAtHalf", "in.wav", Input::file, [] { return rf64 (FRAMES * 4, fmt (1, 2, RATE, 16), stereo16 ().substr (0, FRAMES * 2)); },
     0, "warning: in.wav: its header claims 4800 frames, the file holds 2400 frames", FRAMES / 2, 2, RATE },
   { "AiffCutAtHalf", "in.aiff", Input::file, [] { return aiff (2, FRAMES, RATE).substr (0, 54 + FRAMES * 2); },
     0, "warning: in.aiff: its header claims 4800 frames, the file holds 2400 frames: the frames present are read", FRAMES / 2, 2, RATE },
   { "W64CutAtHalf", "in.w64", Input::file, [] { return w64 (fmt (1, 2, RATE, 16), stereo16 ()).substr (0, 104 + FRAMES * 2); },
     0, "warning: in.w64: its header claims 4800 frames, the file holds 2400 frames: the frames present are read", FRAMES / 2, 2, RATE },
   { "AuCutAtHalf", "in.au", Input::file, [] { return au (2, FRAMES, RATE).substr (0, 24 + FRAMES * 2); },
     0, "warning: in.au: its header claims 4800 frames, the file holds 2400 frames: the frames present are read", FRAMES / 2, 2, RATE },
   { "NistCutAtHalf", "in.sph", Input::file, [] { return nist (2, FRAMES, RATE).substr (0, 1024 + FRAMES * 2); },
     0, "warning: in.sph: its header claims 4800 frames, the file holds 2400 frames: the frames present are read", FRAMES / 2, 2, RATE },
   { "FlacCutInItsSixthBlock", "in.flac", Input::file, [] { return stereo_flac ().substr (0, flac_block_at (2, FLAC_BLOCK, 5) + 1000); },
     0, "warning: in.flac: its header claims 40960 frames, the file holds 20480 frames: the frames present are read", 5 * FLAC_BLOCK, 2, RATE },
   { "FlacCutInItsFirstBlock", "in.flac", Input::file, [] { return stereo_flac ().substr (0, flac_block_at (2, FLAC_BLOCK, 0) + 1000); },
     0, "warning: in.flac: its header claims 40960 frames, the file holds 0 frames: the frames present are read", 0, 2, RATE },
   { "MsAdpcmCutAtHalf", "in.wav", Input::file, [] { return ms_adpcm_4800 ().substr (0, 90 + 3072); },
     0, "warning: in.wav: its header claims 4800 frames, the file holds 2036 frames: the frames present are read", 2036, 2, RATE },
   // The bytes of 4 blocks and 59 of the fifth's 63 groups of 8 frames.
   { "ImaAdpcmCutInABlock", "in.wav", Input::file, [] { return ima_adpcm_4800 ().substr (0, 60 + 4 * 512 + 482); },
     0, "warning: in.wav: its header claims 4800 frames, the file holds 2493 frames: the frames present are read", 2493, 2, RATE },
   // A length not known is no claim.
   { "AuOfUnknownSizeCutAtHalf", "in.au", Input::file, [] { return au_claiming (0xFFFFFFFFu, 2, FRAMES, RATE).substr (0, 24 + FRAMES * 2); },
     0, "", FRAMES / 2, 2, RATE },

   // Damaged in the middle: the frames before the damage, and where it is.
   { "FlacDamagedInItsSixthBlock", "in.flac", Input::file, [] { return flipped (stereo_flac (), flac_block_at (2, FLAC_BLOCK, 5) + 1000); },
     0, "warning: in.flac: it is damaged at frame 20480 of 40960: the frames before the damage are read", 5 * FLAC_BLOCK, 2, RATE },
   // Blocks whose sizes STREAMINFO lets vary are read a frame at a time.
   { "FlacOfVaryingBlocksDamagedInItsSixthBlock", "in.flac", Input::file,
     [] { return flipped (with_smallest_block (stereo_flac (), 16), flac_block_at (2, FLAC_BLOCK, 5) + 1000); },
     0, "warning: in.flac: it is damaged at frame 20480 of 40960: the frames before the damage are read", 5 * FLAC_BLOCK, 2, RATE },
   { "FlacDamagedInItsLastBlock", "in.flac", Input::file, [] { return flipped (stereo_flac (), flac_block_at (2, FLAC_BLOCK, 9) + 1000); },
     0, "warning: in.flac: it is damaged at frame 36864 of 40960: the frames before the damage are read", 9 * FLAC_BLOCK, 2, RATE },
   { "FlacDamagedInItsLastBlockBeforeATag", "in.flac", Input::file,
     [] { return flipped (stereo_flac (), flac_block_at (2, FLAC_BLOCK, 9) + 1000) + id3v1_tag (); },
     0, "warning: in.flac: it is damaged at frame 36864 of 40960: the frames before the damage are read", 9 * FLAC_BLOCK, 2, RATE },
   { "FlacOfVaryingBlocksDamagedInItsFourth", "in.flac", Input::file,
     [] { return flipped (flac_varying (2, VARYING_BLOCKS, RATE), varying_block_at (3) + 300); },
     0, "warning: in.flac: it is damaged at frame 9856 of 16528: the frames before the damage are read", 9856, 2, RATE },
   { "FlacOfVaryingBlocksDamagedInItsLast", "in.flac", Input::file,
     [] { return flipped (flac_varying (2, VARYING_BLOCKS, RATE), varying_block_at (5) + 300) + ape_tag (); },
     0, "warning: in.flac: it is damaged at frame 14528 of 16528: the frames before the damage are read", 14528, 2, RATE },

   // All ones, as a streaming writer leaves a plain RIFF file's data size
   // (and RF64's): the audio runs to the file's end.
   { "DataSizeAllOnes", "in.wav", Input::file, [] { return riff (fmt (1, 2, RATE, 16) + chunk_claiming ("data", 0xFFFFFFFFu, stereo16 ())); },
     0, "", FRAMES, 2, RATE },
   { "DataSizeAllOnesIn44Bytes", "in.wav", Input::file,
     [] { return riff (fmt (1, 2, RATE, 16) + chunk_claiming ("data", 0xFFFFFFFFu, "")); }, 0, "", 0, 2, RATE },
   { "ImaAdpcmDataSizeAllOnes", "in.wav", Input::file,
     [] {
        return riff (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)) + fact (FRAMES)
                     + chunk_claiming ("data", 0xFFFFFFFFu, ima_adpcm_blocks (2, 512, 10)));
     },
     0, "", FRAMES, 2, RATE },

   // What the host does not take: a reason, exit 1, nothing written.
   { "OddJunkWithoutPad", "in.wav", Input::file,
     [] { return riff (fmt (1, 2, RATE, 16) + chunk ("JUNK", "abc", false) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: its JUNK chunk has an odd size (3 bytes) and lacks the pad byte", -1, 0, 0 },
   { "FmtAfterData", "in.wav", Input::file, [] { return riff (chunk ("data", stereo16 ()) + fmt (1, 2, RATE, 16)); },
     1, "cannot read in.wav: its fmt chunk comes after its data chunk", -1, 0, 0 },
   { "NoDataChunk", "in.wav", Input::file, [] { return riff (fmt (1, 2, RATE, 16)); },
     1, "cannot read in.wav: it has no data chunk", -1, 0, 0 },
   { "Channels65535", "in.wav", Input::file,
     [] { return riff (fmt (1, 65535, RATE, 16) + chunk ("data", std::string (65535 * 2 * 4, '\0'))); },
     1, "cannot read in.wav: 65535 channels: only mono and stereo files are read, as the plug-in takes two channels", -1, 0, 0 },
   { "DataSize0BeforeItsAudio", "in.wav", Input::file,
     [] { return riff_claiming (0, fmt (1, 2, RATE, 16) + chunk_claiming ("data", 0, stereo16 ())); },
     1, "cannot read in.wav: its data chunk gives a size of 0 bytes while 19200 bytes follow it", -1, 0, 0 },
   { "DataSize0Before8BitAudio", "in.wav", Input::file,
     [] { return riff_claiming (0, fmt (1, 2, RATE, 8) + chunk_claiming ("data", 0, "z|~}" + samples (2, FRAMES, 8).substr (4))); },
     1, "cannot read in.wav: its data chunk gives a size of 0 bytes while 9600 bytes follow it", -1, 0, 0 },
   { "ImaAdpcmDataOfLessThanABlockBeforeItsBlocks", "in.wav", Input::file,
     [] {
        return riff (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)) + fact (FRAMES)
                     + chunk_claiming ("data", 100, ima_adpcm_blocks (2, 512, 10)));
     },
     1, "cannot read in.wav: its data chunk gives a size of 100 bytes, less than one block of 512, while 5120 bytes follow it", -1, 0, 0 },
   { "ImaAdpcmOfOneBlockWithDataOfLessThanIt", "in.wav", Input::file,
     [] { return riff (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)) + chunk_claiming ("data", 100, ima_adpcm_blocks (2, 512, 1))); },
     1, "cannot read in.wav: its data chunk gives a size of 100 bytes, less than one block of 512, while 512 bytes follow it", -1, 0, 0 },
   { "W64ImaAdpcmDataSize0BeforeItsBlocks", "in.w64", Input::file,
     [] { return w64_claiming (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)), 0, ima_adpcm_blocks (2, 512, 10)); },
     1, "cannot read in.w64: its data chunk gives a size of 0 bytes while 5120 bytes follow it", -1, 0, 0 },
   { "W64ImaAdpcmDataOfLessThanABlockBeforeItsBlocks", "in.w64", Input::file,
     [] { return w64_claiming (fmt_ima_adpcm (2, RATE, 512, ima_frames_per_block (2, 512)), 7, ima_adpcm_blocks (2, 512, 10)); },
     1, "cannot read in.w64: its data chunk gives a size of 7 bytes, less than one block of 512, while 5120 bytes follow it", -1, 0, 0 },
   { "MsAdpcmDataOfLessThanABlockBeforeItsBlocks", "in.wav", Input::file,
     [] { return riff (fmt_ms_adpcm (1, RATE, 256) + fact (100) + chunk_claiming ("data", 7, ms_adpcm_blocks (1, 256, 6))); },
     1, "cannot read in.wav: its data chunk gives a size of 7 bytes, less than one block of 256, while 1536 bytes follow it", -1, 0, 0 },
   { "DataOfLessThanAFrameBeforeItsAudio", "in.wav", Input::file,
     [] { return riff (fmt (1, 2, RATE, 16) + chunk_claiming ("data", 2, stereo16 ())); },
     1, "cannot read in.wav: its data chunk gives a size of 2 bytes, less than one block of 4, while 19200 bytes follow it", -1, 0, 0 },
   { "AiffSsndWithRoomForNoAudio", "in.aiff", Input::file, [] { return aiff_claiming (0, 8, 2, FRAMES, RATE); },
     1, "cannot read in.aiff: its SSND chunk gives room for no audio while 19200 bytes follow it", -1, 0, 0 },
   { "TwoDataChunks", "in.wav", Input::file, [] { return riff (fmt (1, 2, RATE, 16) + chunk ("data", stereo16 ()) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: it has two data chunks", -1, 0, 0 },
   { "DataInsideList", "in.wav", Input::file,
     [] { return riff (fmt (1, 2, RATE, 16) + chunk ("LIST", "INFO" + chunk ("data", stereo16 ())) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: its LIST chunk holds a data chunk", -1, 0, 0 },
   { "TwoFmtChunks", "in.wav", Input::file, [] { return riff (fmt (1, 2, RATE, 16) + fmt (1, 2, RATE, 16) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: it has two fmt chunks", -1, 0, 0 },
   { "FactOf2Bytes", "in.wav", Input::file, [] { return riff (fmt (1, 2, RATE, 16) + chunk ("fact", std::string (2, '\0')) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: its fact chunk has 2 bytes, fewer than the 4 of a frame count", -1, 0, 0 },
   { "ImaAdpcmBlockAlign65535", "in.wav", Input::file,
     [] { return riff (fmt_ima_adpcm (2, RATE, 65535, 505) + fact (FRAMES) + chunk ("data", ima_adpcm_blocks (2, 512, 10))); },
     1, "cannot read in.wav: its IMA ADPCM blocks of 65535 bytes hold 65528 frames, not the 505 its fmt chunk gives", -1, 0, 0 },
   { "ULawOf16Bits", "in.wav", Input::file, [] { return riff (fmt (7, 2, RATE, 16) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: its samples are u-law of 16 bits in blocks of 4 bytes: u-law has 8 bits, 2 bytes a block for 2 channels", -1, 0, 0 },
   { "ALawOf16Bits", "in.wav", Input::file, [] { return riff (fmt (6, 2, RATE, 16) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: its samples are A-law of 16 bits in blocks of 4 bytes: A-law has 8 bits, 2 bytes a block for 2 channels", -1, 0, 0 },
   // Valid, of depths the decoder does not read: named, not called damaged.
   { "FlacOf32Bits", "in.flac", Input::file, [] { return flac_of_depth (2, 32, FLAC_BLOCK, 2, RATE); },
     1, "cannot read in.flac: its sample depth of 32 bits is not read: the decoder reads FLAC of 8, 16 or 24 bits", -1, 0, 0 },
   { "FlacOf20Bits", "in.flac", Input::file, [] { return flac_of_depth (1, 20, FLAC_BLOCK, 2, RATE); },
     1, "cannot read in.flac: its sample depth of 20 bits is not read: the decoder reads FLAC of 8, 16 or 24 bits", -1, 0, 0 },
   { "MpegCutInItsFirstFrame", "in.mp3", Input::file, [] { return mpeg_layer3 (1).substr (0, 300); },
     1, "cannot read in.mp3: the decoder cannot follow it: it is damaged, or cut short near its start", -1, 0, 0 },
   { "SixChannels", "in.wav", Input::file, [] { return plain (6, FRAMES, RATE); },
     1, "cannot read in.wav: 6 channels: only mono and stereo files are read, as the plug-in takes two channels", -1, 0, 0 },
   { "Rf64DataSizeBeyondAnyFile", "in.wav", Input::file,
     [] { return rf64 (~std::uint64_t (0) - 3, fmt (1, 2, RATE, 16), stereo16 ()); },
     1, "cannot read in.wav: its ds64 chunk gives a data size of 18446744073709551612 bytes", -1, 0, 0 },
   { "FloatTagWith16Bits", "in.wav", Input::file, [] { return riff (fmt (3, 2, RATE, 16) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: its samples are floating point of 16 bits", -1, 0, 0 },
   { "Rate0", "in.wav", Input::file, [] { return plain (2, FRAMES, 0); },
     1, "cannot read in.wav: its sample rate is 0 Hz", -1, 0, 0 },
   { "Rate2To31", "in.wav", Input::file, [] { return plain (2, FRAMES, 0x80000000u); },
     1, "cannot read in.wav: its sample rate of 2147483648 Hz is above 768000 Hz", -1, 0, 0 },
   { "RateAbove768kHz", "in.wav", Input::file, [] { return plain (2, FRAMES, 800000); },
     1, "cannot read in.wav: its sample rate of 800000 Hz is above 768000 Hz", -1, 0, 0 },
   { "ExtensibleWithCbSize0", "in.wav", Input::file,
     [] { return riff (fmt_extensible (2, RATE, 16, 0) + chunk ("data", stereo16 ())); },
     1, "cannot read in.wav: its format is WAVE_FORMAT_EXTENSIBLE without the extension", -1, 0, 0 },
   { "Text", "in.wav", Input::file, [] { return std::string ("these are not the samples you are looking for\n"); },
     1, "cannot read in.wav: not an audio file the decoder knows", -1, 0, 0 },
   { "Empty", "in.wav", Input::file, [] { return std::string (); }, 1, "cannot read in.wav: the file is empty", -1, 0, 0 },
   { "Missing", "in.wav", Input::none, nullptr, 1, "cannot read in.wav: No such file or directory", -1, 0, 0 },
   { "FolderAsInput", "in.wav", Input::folder, nullptr, 1, "cannot read in.wav: it is a folder", -1, 0, 0 },
};

class Host_File_Mode : public ::testing::TestWithParam<File_Case>
{
};

TEST_P (Host_File_Mode, ReadsWhatTheFileHoldsOrSaysWhyNot)
{
   const File_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   if (c.kind == Input::file)
      write_bytes (folder.file (c.input), c.bytes ());
   else if (c.kind == Input::folder)
   {
      ASSERT_TRUE (folder.file (c.input).createDirectory ());
   }

   const auto run = run_host (folder, c.input, "out.wav");
   ASSERT_TRUE (run.exited) << "signal " << run.signal << (run.killed ? " (killed by the watchdog)" : "") << "\n" << run.err;
   EXPECT_EQ (run.exit_code, c.exit_code) << run.err;
   if (*c.message != '\0')
   {
      EXPECT_NE (run.err.find (c.message), std::string::npos) << run.err;
   }
   else
   {
      EXPECT_EQ (run.err.find ("error"), std::string::npos) << run.err;
      EXPECT_EQ (run.err.find ("warning"), std::string::npos) << run.err;
   }
   if (c.exit_code != 0)
   {
      EXPECT_NE (run.err.find ("error: cannot read"), std::string::npos) << run.err;
   }
   // Nothing of the framework's own notes: a batch reads stderr.
   EXPECT_TRUE (only_warnings_and_errors (run.err)) << run.err;

   const Output_Facts out = output_facts (folder.file ("out.wav"));
   if (c.frames < 0)
   {
      EXPECT_FALSE (out.exists);
      return;
   }
   ASSERT_TRUE (out.exists);
   EXPECT_EQ (out.frames, c.frames);
   EXPECT_EQ (out.channels, c.channels);
   EXPECT_EQ (out.rate, c.rate);
   EXPECT_EQ (out.bits, 32);
   // The header a float WAV calls for: the extension that names the float
   // samples, and the frames in a fact chunk.
   EXPECT_TRUE (out.riff_whole);
   EXPECT_EQ (out.tag, 0xFFFE);
   EXPECT_EQ (out.cb_size, 22);
   EXPECT_EQ (out.sub_tag, 3);
   EXPECT_EQ (out.fact_frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P (Files, Host_File_Mode, ::testing::ValuesIn (CASES),
                          [] (const ::testing::TestParamInfo<File_Case> &info) { return std::string (info.param.name); });

// A format whose header states no length (Ogg learns it from the last page)
// claims nothing when cut short: the frames present, and no warning that
// puts a number on what the header never said.
TEST (Host_File_Mode_Length, ACutFileOfNoStatedLengthGivesItsFramesWithoutAClaim)
{
   velq_test::ScratchFolder folder;
   // Long enough that its half holds audio pages past the codec's set-up.
   const int frames = 10 * int (RATE);
   const std::string ogg = encoded (SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, frames, int (RATE));
   ASSERT_GT (ogg.size (), 20000u);
   write_bytes (folder.file ("in.ogg"), ogg.substr (0, ogg.size () / 2));
   const auto run = run_host (folder, "in.ogg", "out.wav");
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err.find ("warning"), std::string::npos) << run.err;
   const Output_Facts out = output_facts (folder.file ("out.wav"));
   EXPECT_GT (out.frames, 0);
   EXPECT_LT (out.frames, frames);
}

// Damage in the middle block of three in a FLAC file as the decoder's own
// library writes it (blocks of 4096, 4096 and 1808 frames): where a flipped
// bit breaks the block's CRC, the decoder makes up silence for it, as much as
// the reads ask; where it breaks the block's coding or header, it gives no
// more. Either way the file holds all its bytes: it is damaged, not cut.
enum class Flac_Damage
{
   made_up_silence,
   lost_block,
   header
};

struct Flac_Damage_Case
{
   const char               *name;
   Flac_Damage               damage;
   std::vector<std::string>  blocks;   // the host's block options
   bool                      tagged;   // an ID3v1 tag after the last frame
};

void PrintTo (const Flac_Damage_Case &c, std::ostream *out)
{
   *out << c.name;
}

constexpr int FLAC_FILE_FRAMES = 10000;

std::string flipped_bit (std::string bytes, size_t at)
{
   bytes [at] = char (bytes [at] ^ 0x04);
   return bytes;
}

// The file with one bit of its second block flipped as the damage asks, or
// empty where no bit does it.
std::string damaged_flac (Flac_Damage damage)
{
   const std::string whole = encoded (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, FLAC_FILE_FRAMES, int (RATE));
   // Blocks of the same size start with the same four bytes: the sync code,
   // the size, the rate and the channels.
   const size_t first = whole.find ("\xFF\xF8");
   if (first == std::string::npos)
      return {};
   const std::string head = whole.substr (first, 4);
   const size_t second = whole.find (head, first + 4);
   const size_t third = whole.find ("\xFF\xF8", second + 4);
   if (second == std::string::npos || third == std::string::npos)
      return {};
   if (damage == Flac_Damage::header)
      return flipped_bit (whole, second + 2);
   for (size_t at = second + 16; at < third; ++at)
   {
      const std::string bytes = flipped_bit (whole, at);
      const long long frames = decoded_frames (bytes, 512);
      if ((damage == Flac_Damage::made_up_silence && frames > 4096) || (damage == Flac_Damage::lost_block && frames == 4096))
         return bytes;
   }
   return {};
}

const Flac_Damage_Case FLAC_DAMAGE_CASES [] = {
   { "MadeUpSilence", Flac_Damage::made_up_silence, { "--block", "512" }, false },
   { "MadeUpSilenceInBlocksOf4096", Flac_Damage::made_up_silence, { "--block", "4096" }, false },
   { "MadeUpSilenceInRandomBlocks", Flac_Damage::made_up_silence, { "--block", "3000", "--random-blocks", "7" }, false },
   { "LostBlock", Flac_Damage::lost_block, { "--block", "512" }, false },
   { "LostBlockInBlocksOf7", Flac_Damage::lost_block, { "--block", "7" }, false },
   { "Header", Flac_Damage::header, { "--block", "512" }, false },
   // A tag after the last frame changes nothing of it.
   { "MadeUpSilenceBeforeATagInBlocksOf37", Flac_Damage::made_up_silence, { "--block", "37" }, true },
   { "LostBlockBeforeATagInBlocksOf65536", Flac_Damage::lost_block, { "--block", "65536" }, true },
   { "HeaderBeforeATag", Flac_Damage::header, { "--block", "1" }, true },
};

class Host_File_Mode_Flac_Damage : public ::testing::TestWithParam<Flac_Damage_Case>
{
};

TEST_P (Host_File_Mode_Flac_Damage, StopsAtTheDamageAndNamesItsFrame)
{
   const Flac_Damage_Case &c = GetParam ();
   const std::string bytes = damaged_flac (c.damage);
   ASSERT_FALSE (bytes.empty ()) << "no flipped bit damages the block so";
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.flac"), bytes + (c.tagged ? id3v1_tag () : std::string ()));
   const auto run = run_host (folder, "in.flac", "out.wav", c.blocks);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_NE (run.err.find ("warning: in.flac: it is damaged at frame 4096 of 10000: the frames before the damage are read"), std::string::npos)
      << run.err;
   EXPECT_EQ (run.err.find ("claims"), std::string::npos) << run.err;
   EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, 4096);
}

INSTANTIATE_TEST_SUITE_P (Damage, Host_File_Mode_Flac_Damage, ::testing::ValuesIn (FLAC_DAMAGE_CASES),
                          [] (const ::testing::TestParamInfo<Flac_Damage_Case> &info) { return std::string (info.param.name); });

// A complete FLAC file with bytes after its last frame, as taggers and some
// writers leave them, is read to its last frame at every block size, with
// no word: the read that returned the last block's frames also flagged the
// bytes after it, and was dropped whole (16384 of 20000 frames at blocks of
// 4096, 19968 at 512).
struct Flac_Tail_Case
{
   const char  *name;
   std::string (*tail) ();
};

void PrintTo (const Flac_Tail_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Flac_Tail_Case FLAC_TAILS [] = {
   { "Id3v1", id3v1_tag },
   { "Ape", ape_tag },
   { "ThreeZeros", [] { return std::string (3, '\0'); } },
   // Bytes that read as the header of a block after the last are none:
   // they were counted as blocks the file holds past its total.
   { "HeaderAfterTheLastFrame", [] { return flac_header_alone (5, false) + std::string (40, '\0') + id3v1_tag (); } },
   { "HeaderByFirstFrameAfterTheLastFrame", [] { return flac_header_alone (20000, true) + std::string (40, '\0') + id3v1_tag (); } },
   { "HeaderInAnId3v1Title", [] { return id3v1_tag_holding (flac_header_alone (5, false)); } },
   { "ApeWithABinaryItem",
     [] { return ape_tag_with_binary (std::string (10, '\0') + flac_header_alone (5, false) + std::string (200, 'x') + flac_header_alone (6, false)); } },
   { "HeaderBeforeCoverArt", [] { return flac_header_alone (5, false) + ape_tag_with_binary (picture_bytes (200000)); } },
};

class Host_File_Mode_Flac_Tail : public ::testing::TestWithParam<std::tuple<Flac_Tail_Case, int>>
{
};

TEST_P (Host_File_Mode_Flac_Tail, IsNoDamage)
{
   const auto &[tail, block] = GetParam ();
   // As the decoder's own library writes it: blocks of 4096 frames, the
   // last of 3616.
   constexpr int frames = 20000;
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.flac"), encoded (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, frames, int (RATE)) + tail.tail ());
   const auto run = run_host (folder, "in.flac", "out.wav", { "--block", std::to_string (block) });
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, "");
   EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, frames);
}

INSTANTIATE_TEST_SUITE_P (Tails, Host_File_Mode_Flac_Tail,
                          ::testing::Combine (::testing::ValuesIn (FLAC_TAILS), ::testing::Values (1, 37, 512, 4096, 65536)),
                          [] (const ::testing::TestParamInfo<std::tuple<Flac_Tail_Case, int>> &info) {
                             return std::string (std::get<0> (info.param).name) + "InBlocksOf" + std::to_string (std::get<1> (info.param));
                          });

// A FLAC file whose STREAMINFO gives block sizes its blocks do not have
// (blocks of 4096 frames, the last of 3616), with an ID3v1 or APE tag after
// its last frame: read to its last frame, as the decoder's library reads it, at
// every block size. The blocks' own headers rule: 16384 frames were read
// at blocks of 4096, 19968 at 512, and at blocks of 1 the header of the
// fifth block counted 4 times 65535 frames before it.
struct Flac_Sizes_Case
{
   const char   *name;
   std::uint16_t least;
   std::uint16_t largest;
};

void PrintTo (const Flac_Sizes_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Flac_Sizes_Case FLAC_SIZES [] = {
   { "Unknown", 0, 0 },
   { "OneLess", 4095, 4095 },
   { "OneMore", 4097, 4097 },
   { "LargestOf65535", 4096, 65535 },
   { "LeastAboveLargest", 4097, 4095 },
};

class Host_File_Mode_Flac_Sizes : public ::testing::TestWithParam<Flac_Sizes_Case>
{
};

TEST_P (Host_File_Mode_Flac_Sizes, ReadToTheLastFrameAtEveryBlockSize)
{
   const Flac_Sizes_Case &sizes = GetParam ();
   constexpr int frames = 20000;
   std::string stream = encoded (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, frames, int (RATE));
   stream.replace (8, 4, be16 (sizes.least) + be16 (sizes.largest));
   for (const auto &tag : { id3v1_tag (), ape_tag () })
   {
      const std::string bytes = stream + tag;
      ASSERT_EQ (decoded_frames (bytes, 512), frames);
      velq_test::ScratchFolder folder;
      write_bytes (folder.file ("in.flac"), bytes);
      for (const int block : { 1, 512, 4096 })
      {
         const auto run = run_host (folder, "in.flac", "out.wav", { "--block", std::to_string (block) });
         ASSERT_TRUE (run.exited) << run.err;
         EXPECT_EQ (run.exit_code, 0) << run.err;
         EXPECT_EQ (run.err, "") << "in blocks of " << block << " before " << tag.substr (0, 3);
         EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, frames) << "in blocks of " << block << " before " << tag.substr (0, 3);
      }
   }
}

INSTANTIATE_TEST_SUITE_P (Sizes, Host_File_Mode_Flac_Sizes, ::testing::ValuesIn (FLAC_SIZES),
                          [] (const ::testing::TestParamInfo<Flac_Sizes_Case> &info) { return std::string (info.param.name); });

// A FLAC file cut 1 to 7 bytes into its last block, inside the block's
// header, is damaged there, as one cut further into the block is (it was
// said to hold fewer frames than it claims, as one cut between blocks); so
// too where that block, its header cut, is the largest of blocks that vary
// (said to claim 3000 frames and hold 22).
struct Flac_Cut_Case
{
   const char  *name;
   std::string (*whole) ();
   size_t      (*last_block_at) ();
   const char  *warning;
   long long    frames;
};

void PrintTo (const Flac_Cut_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Flac_Cut_Case FLAC_CUTS [] = {
   { "BlocksAlike", stereo_flac, [] { return flac_block_at (2, FLAC_BLOCK, FLAC_BLOCKS - 1); },
     "warning: in.flac: it is damaged at frame 36864 of 40960: the frames before the damage are read\n", 9 * FLAC_BLOCK },
   { "LastOfVaryingBlocksTheLargest", [] { return flac_varying (2, { 22, 2978 }, RATE); },
     [] { return flac_varying (2, { 22 }, RATE).size (); },
     "warning: in.flac: it is damaged at frame 22 of 3000: the frames before the damage are read\n", 22 },
};

class Host_File_Mode_Flac_Cut : public ::testing::TestWithParam<std::tuple<Flac_Cut_Case, int>>
{
};

TEST_P (Host_File_Mode_Flac_Cut, InsideItsLastBlocksHeaderIsDamage)
{
   const auto &[cut, bytes_in] = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.flac"), cut.whole ().substr (0, cut.last_block_at () + size_t (bytes_in)));
   const auto run = run_host (folder, "in.flac", "out.wav");
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, cut.warning);
   EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, cut.frames);
}

INSTANTIATE_TEST_SUITE_P (Bytes, Host_File_Mode_Flac_Cut, ::testing::Combine (::testing::ValuesIn (FLAC_CUTS), ::testing::Range (1, 8)),
                          [] (const ::testing::TestParamInfo<std::tuple<Flac_Cut_Case, int>> &info) {
                             return std::string (std::get<0> (info.param).name) + std::to_string (std::get<1> (info.param)) + "BytesIn";
                          });

// A FLAC file damaged in its second block, then 10000 runs of bytes that
// each read as the header of a later block, whose Rice codes run on across
// the runs after it (2.1 MB): each such header was decoded across thousands
// of the others, and the file took minutes to read. The bytes the host reads
// of the file, counted by a library preloaded into it, weigh its work
// against a clean file of about its size, whatever the machine's speed.
struct Read_Work
{
   velq_test::Program_Result run;
   double                    bytes_read = 0.0;
   double                    seconds = 0.0;
};

struct Read_Work_Case
{
   const char *name;
   bool        measure;   // --measure, else the file mode
};

void PrintTo (const Read_Work_Case &c, std::ostream *out)
{
   *out << c.name;
}

Read_Work read_work (const velq_test::ScratchFolder &folder, const std::string &in, bool measure)
{
   const char *asan = std::getenv ("ASAN_OPTIONS");
   // The preloaded library comes before the sanitizer's runtime.
   const std::string asan_options = std::string (asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
   const std::string count = folder.file ("reads").getFullPathName ().toStdString ();
   std::vector<std::string> args { "LD_PRELOAD=" HOST_COUNT_READS, "VELQ_COUNT_READS=" + count, "ASAN_OPTIONS=" + asan_options, VELQ_HOST };
   if (measure)
      args.insert (args.end (), { "--measure", in });
   else
      args.insert (args.end (), { VELQ_PLUGIN_SO, "--in", in, "--out", "out.wav" });
   velq_test::Program_Options options;
   options.max_megabytes = MAX_HEAP_MB;
   Read_Work work;
   const auto start = std::chrono::steady_clock::now ();
   work.run = velq_test::run_program ("/usr/bin/env", args, folder.file ("").getFullPathName ().toStdString (), options);
   work.seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
   work.bytes_read = std::atof (read_bytes (folder.file ("reads")).c_str ());
   return work;
}

class Host_File_Mode_Flac_Look_Alikes : public ::testing::TestWithParam<Read_Work_Case>
{
};

TEST_P (Host_File_Mode_Flac_Look_Alikes, CostNoMoreThanAFewReadingsOfTheFile)
{
   const bool measure = GetParam ().measure;
   const std::string crafted = flipped (flac (2, FLAC_BLOCK, 2, RATE), flac_block_at (2, FLAC_BLOCK, 1) + 1000) + flac_look_alikes (10000);
   const std::string clean = flac (2, FLAC_BLOCK, 127, RATE);
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("crafted.flac"), crafted);
   write_bytes (folder.file ("clean.flac"), clean);

   const Read_Work clean_work = read_work (folder, "clean.flac", measure);
   ASSERT_TRUE (clean_work.run.exited) << clean_work.run.err;
   EXPECT_EQ (clean_work.run.err.find ("warning"), std::string::npos) << clean_work.run.err;
   // Its blocks are walked once, header to header.
   ASSERT_GE (clean_work.bytes_read, double (clean.size ()));
   const Read_Work work = read_work (folder, "crafted.flac", measure);
   ASSERT_TRUE (work.run.exited) << "signal " << work.run.signal << (work.run.killed ? " (killed by the watchdog)" : "") << "\n"
                                 << work.run.err;
   EXPECT_NE (work.run.err.find ("warning: crafted.flac: it is damaged at frame 4096 of 8192: the frames before the damage are read"),
              std::string::npos)
      << work.run.err;
   if (! measure)
   {
      EXPECT_EQ (work.run.exit_code, 0) << work.run.err;
      EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, FLAC_BLOCK);
   }

   const double clean_per_byte = clean_work.bytes_read / double (clean.size ());
   const double per_byte = work.bytes_read / double (crafted.size ());
   std::cout << "[   INFO   ] bytes read per byte of the file: clean " << clean_per_byte << " (" << clean.size () << " bytes, "
             << clean_work.seconds << " s), crafted " << per_byte << " (" << crafted.size () << " bytes, " << work.seconds << " s)\n";
   EXPECT_LE (per_byte, 4.0 * clean_per_byte);
}

const Read_Work_Case READ_WORK_CASES [] = {
   { "FileMode", false },
   { "Measure", true },
};

INSTANTIATE_TEST_SUITE_P (Modes, Host_File_Mode_Flac_Look_Alikes, ::testing::ValuesIn (READ_WORK_CASES),
                          [] (const ::testing::TestParamInfo<Read_Work_Case> &info) { return std::string (info.param.name); });

// A header claiming four gigabytes in a file of 44 bytes costs no more
// memory than a file of a second does.
TEST (Host_File_Mode_Memory, AHugeClaimedLengthTakesNoMoreThanAShortFile)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("claims.wav"), riff (fmt (1, 2, RATE, 16) + chunk_claiming ("data", 0xFFFFFFFFu, "")));
   write_bytes (folder.file ("second.wav"), plain (2, int (RATE), RATE));
   const auto claims = run_host (folder, "claims.wav", "claims_out.wav");
   const auto second = run_host (folder, "second.wav", "second_out.wav");
   ASSERT_TRUE (claims.exited && second.exited) << claims.err << second.err;
   EXPECT_EQ (claims.exit_code, 0) << claims.err;
   EXPECT_LT (claims.peak_rss_kb, second.peak_rss_kb + 64 * 1024);
}

// The file is streamed: a minute of audio takes no more memory than a
// second does (held whole, its input, output and encoded file took some
// 70 MB more).
TEST (Host_File_Mode_Memory, AMinuteTakesNoMoreThanASecond)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("minute.wav"), plain (2, int (60 * RATE), RATE));
   write_bytes (folder.file ("second.wav"), plain (2, int (RATE), RATE));
   const auto minute = run_host (folder, "minute.wav", "minute_out.wav");
   const auto second = run_host (folder, "second.wav", "second_out.wav");
   ASSERT_TRUE (minute.exited && second.exited) << minute.err << second.err;
   EXPECT_EQ (minute.exit_code, 0) << minute.err;
   EXPECT_EQ (output_facts (folder.file ("minute_out.wav")).frames, 60 * RATE);
   EXPECT_LT (minute.peak_rss_kb, second.peak_rss_kb + 16 * 1024);
}

// A sample that is no number, or beyond what any recording holds, is passed
// to the plug-in as it is (the plug-in takes it out itself, and its result
// stays finite), and a warning at the end says how many there were and
// where, in the words of the measure's: the file mode said nothing of them.
// Counted in the file's channels alone (a mono file plays as two), across
// the blocks the file is read in, and none at the bound itself.
struct Spoilt_Sample
{
   int   frame;
   int   channel;
   float value;
};

struct Spoilt_Case
{
   const char                *name;
   int                        channels;
   int                        frames;
   std::vector<Spoilt_Sample> spoilt;
   const char                *err;
};

void PrintTo (const Spoilt_Case &c, std::ostream *out)
{
   *out << c.name;
}

const float NAN_SAMPLE = std::numeric_limits<float>::quiet_NaN ();
const float INFINITE_SAMPLE = std::numeric_limits<float>::infinity ();

const Spoilt_Case SPOILT_CASES [] = {
   { "NanAndHuge", 2, FRAMES, { { 2400, 0, NAN_SAMPLE }, { 4000, 1, 1e30f } },
     "warning: in.wav: 2 samples are not a finite number or beyond 96 dB over full scale (65536), from 0.050 s to 0.083 s: "
     "passed to the plug-in as they are\n" },
   { "MonoInfinity", 1, FRAMES, { { 480, 0, -INFINITE_SAMPLE } },
     "warning: in.wav: 1 sample is not a finite number or beyond 96 dB over full scale (65536), at 0.010 s: "
     "passed to the plug-in as it is\n" },
   { "FirstAndLastFrames", 2, 100000, { { 0, 1, NAN_SAMPLE }, { 40000, 0, 65537.0f }, { 99999, 0, -1e38f } },
     "warning: in.wav: 3 samples are not a finite number or beyond 96 dB over full scale (65536), from 0.000 s to 2.083 s: "
     "passed to the plug-in as they are\n" },
   { "AtTheBound", 2, FRAMES, { { 100, 0, 65536.0f }, { 200, 1, -65536.0f } }, "" },
};

class Host_File_Mode_Spoilt : public ::testing::TestWithParam<Spoilt_Case>
{
};

TEST_P (Host_File_Mode_Spoilt, SamplesArePassedOnAndWarnedOf)
{
   const Spoilt_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   std::string data = samples (c.channels, c.frames, 32, true);
   for (const auto &s : c.spoilt)
      std::memcpy (&data [size_t (s.frame * c.channels + s.channel) * 4], &s.value, 4);
   write_bytes (folder.file ("in.wav"), riff (fmt (3, std::uint16_t (c.channels), RATE, 32) + chunk ("data", data)));
   const auto run = run_host (folder, "in.wav", "out.wav", { "--write-input", "fed.wav" });
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, c.err);
   EXPECT_NE (run.out.find ("\nnonfinite: 0\n"), std::string::npos) << run.out;
   const auto out = output_samples (folder.file ("out.wav"));
   EXPECT_EQ (out.size (), size_t (c.frames * c.channels));
   EXPECT_TRUE (std::all_of (out.begin (), out.end (), [] (float x) { return std::isfinite (x); }));
   // The copy of what was fed holds them, in both channels of a mono file.
   const auto fed = output_samples (folder.file ("fed.wav"));
   ASSERT_EQ (fed.size (), size_t (c.frames * 2));
   for (const auto &s : c.spoilt)
      for (int ch = 0; ch < 2; ++ch)
         if (c.channels == 1 || ch == s.channel)
         {
            const float x = fed [size_t (s.frame * 2 + ch)];
            EXPECT_TRUE (std::isnan (s.value) ? std::isnan (x) : x == s.value) << s.frame << " " << ch << ": " << x;
         }
}

INSTANTIATE_TEST_SUITE_P (Files, Host_File_Mode_Spoilt, ::testing::ValuesIn (SPOILT_CASES),
                          [] (const ::testing::TestParamInfo<Spoilt_Case> &info) { return std::string (info.param.name); });

// The output is written whole or not at all: on a disk that runs out of
// room, the file it was to replace stays as it was, and nothing is left
// beside it.
class Host_File_Mode_Full_Disk : public ::testing::TestWithParam<velq_test::FullDisk::Way>
{
};

INSTANTIATE_TEST_SUITE_P (Ways, Host_File_Mode_Full_Disk, velq_test::full_disk_ways (), velq_test::full_disk_way_name);

TEST_P (Host_File_Mode_Full_Disk, AFailedWriteLeavesTheFileItWasToReplace)
{
   velq_test::FullDisk disk (GetParam (), 1024);
   if (! disk.ready ())
      GTEST_SKIP () << "no right to mount a file system";
   const std::string input = plain (2, int (RATE), RATE);
   const juce::File in = juce::File (juce::String (disk.path ())).getChildFile ("in.wav");
   const juce::File old = juce::File (juce::String (disk.path ())).getChildFile ("old.wav");
   write_bytes (in, input);
   write_bytes (old, input);
   // The float output takes twice the 16-bit input; room for half the input
   // is left, so that it cannot fit even where the old file has made way.
   disk.fill (input.size () / 2);
   const auto before = velq_test::snapshot_folder (disk.path ());
   const auto run = velq_test::run_program (VELQ_HOST, { VELQ_PLUGIN_SO, "--in", "in.wav", "--out", "old.wav" }, disk.path (),
                                            MAX_SECONDS, MAX_HEAP_MB);
   const auto after = velq_test::snapshot_folder (disk.path ());
   disk.make_room ();
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1);
   const std::string why = GetParam () == velq_test::FullDisk::Way::small_disk ? "No space left on device" : "File too large";
   EXPECT_NE (run.err.find ("error: cannot write old.wav: " + why + "; nothing was changed"), std::string::npos) << run.err;
   EXPECT_TRUE (read_bytes (old) == input);
   EXPECT_TRUE (after == before);
}

// A write that fails half way through the stream (the copy of the input
// fills its small disk) ends the run: the output's temporary file goes too,
// and the file there before stays.
TEST (Host_File_Mode_Full_Disk, AFailureHalfWayLeavesNoOutput)
{
   velq_test::FullDisk disk (velq_test::FullDisk::Way::small_disk, 1024);
   if (! disk.ready ())
      GTEST_SKIP () << "no right to mount a file system";
   velq_test::ScratchFolder folder;
   // Ten seconds: the copy, in floats, takes four times the disk.
   write_bytes (folder.file ("in.wav"), plain (2, int (10 * RATE), RATE));
   write_bytes (folder.file ("out.wav"), "the file that was there");
   const auto before = velq_test::snapshot_folder (folder.file ("").getFullPathName ().toStdString ());
   const std::string copy = disk.path () + "copy.wav";
   const auto run = run_host (folder, "in.wav", "out.wav", { "--write-input", copy });
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1);
   EXPECT_NE (run.err.find ("error: cannot write " + copy + ": No space left on device; nothing was changed"), std::string::npos)
      << run.err;
   EXPECT_TRUE (velq_test::snapshot_folder (folder.file ("").getFullPathName ().toStdString ()) == before);
   EXPECT_TRUE (velq_test::snapshot_folder (disk.path ()).empty ());
}

// A number of the command line that breaks the one rule (C notation, the
// whole text a number, in its range), and a parameter setting that is not a
// normalised value for an index, are refused with the reason before any
// audio: taken as the framework reads numbers, "0=30" set the band to
// 100 %, "0=0,2" and "LOW=0.2" set parameter 0 to 0, "--block 1e3" made
// blocks of 1 and "--midi-note nan" played note 0.
struct Parameter_Case
{
   const char               *name;
   std::vector<std::string>  args;
   const char               *message;   // on stderr after "error: "; empty: accepted
};

void PrintTo (const Parameter_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Parameter_Case PARAMETER_CASES [] = {
   { "ValueInRange", { "--param", "0=0.3", "--param", "2=1", "--param", "4=0", "--set-at", "0.05:6=0.25" }, "" },
   { "ValueWithExponent", { "--param", "0=3e-1" }, "" },
   { "TimeAtTheStart", { "--set-at", "0:0=0.5" }, "" },
   { "ValueAsPercent", { "--param", "0=30" },
     "--param 0=30: the value 30 lies outside 0 to 1: values are 0 to 1, for 30 % write 0.3" },
   { "ValueBelowZero", { "--param", "0=-0.5" }, "--param 0=-0.5: the value -0.5 lies outside 0 to 1" },
   { "ValueNotANumber", { "--param", "0=abc" }, "--param 0=abc: the value abc is not a number: values are 0 to 1, such as 0.3" },
   { "ValueWithDecimalComma", { "--param", "0=0,2" }, "--param 0=0,2: the value 0,2 is not a number: write its decimal point as a point, 0.2" },
   { "ValueWithJunkAfterIt", { "--param", "0=0.2x" }, "--param 0=0.2x: the value 0.2x is not a number" },
   { "ValueEmpty", { "--param", "0=" }, "--param 0=: it gives no value" },
   { "ValueNotFinite", { "--param", "0=nan" }, "--param 0=nan: the value nan is not a number" },
   { "ValueInfinite", { "--param", "0=inf" }, "--param 0=inf: the value inf lies outside 0 to 1" },
   { "NameForIndex", { "--param", "LOW=0.2" },
     "--param LOW=0.2: LOW is not a parameter index: parameters are given by number (velq_host PLUGIN --info lists them)" },
   { "IndexWithJunk", { "--param", "2b=0.2" }, "--param 2b=0.2: 2b is not a parameter index" },
   { "IndexNegative", { "--param", "-1=0.2" }, "--param -1=0.2: -1 is not a parameter index" },
   { "IndexEmpty", { "--param", "=0.2" }, "--param =0.2: it gives no parameter index" },
   { "IndexBeyondThePlugIn", { "--param", "99=0.2" }, "no parameter 99" },
   { "NoEqualsSign", { "--param", "0" }, "bad --param, expected I=V: 0" },
   { "TimedValueAsPercent", { "--set-at", "1:0=30" }, "--set-at 1:0=30: the value 30 lies outside 0 to 1" },
   { "TimedNameForIndex", { "--set-at", "1:LOW=0.3" }, "--set-at 1:LOW=0.3: LOW is not a parameter index" },
   { "TimeNegative", { "--set-at", "-1:0=0.3" }, "--set-at -1:0=0.3: the time -1 is not a number of seconds from 0 on" },
   { "TimeNotANumber", { "--set-at", "soon:0=0.3" }, "--set-at soon:0=0.3: the time soon is not a number of seconds from 0 on" },
   { "TimeInfinite", { "--set-at", "inf:0=0.3" }, "--set-at inf:0=0.3: the time inf is not a number of seconds from 0 on" },
   { "TimeWithDecimalComma", { "--set-at", "0,5:0=0.3" }, "--set-at 0,5:0=0.3: the time 0,5 is not a number of seconds from 0 on" },
   // One rule for every number: as small as a double holds and smaller are
   // read alike, a sign in front is taken wherever a number goes.
   { "ValueTooSmallToHold", { "--param", "0=1e-400", "--param", "2=1e-300" }, "" },
   { "TimeTooSmallToHold", { "--set-at", "1e-400:0=0.5", "--set-at", "1e-300:2=0.5" }, "" },
   { "SignInFront", { "--param", "+0=+0.3", "--set-at", "+0.05:+2=0.5" }, "" },
   // The hint says what was written, not a double's rounding of it.
   { "ValueJustAboveOne", { "--param", "0=1.0000001" },
     "--param 0=1.0000001: the value 1.0000001 lies outside 0 to 1: values are 0 to 1, for 1.0000001 % write 0.010000001\n" },
   { "ValueAsPercentWithExponent", { "--param", "0=5e1" }, "--param 0=5e1: the value 5e1 lies outside 0 to 1: values are 0 to 1, for 5e1 % write 0.5\n" },
   // Which of two settings would hold is a guess.
   { "ParameterTwice", { "--param", "0=0.2", "--param", "0=0.3" }, "--param 0=0.3: parameter 0 is set twice" },
   { "TimedParameterTwiceAtOnce", { "--set-at", "0.05:0=0.2", "--set-at", "5e-2:0=0.3" },
     "--set-at 5e-2:0=0.3: parameter 0 is set twice at 5e-2 seconds" },
   { "TimedParameterAtTwoTimes", { "--param", "0=0.1", "--set-at", "0.02:0=0.2", "--set-at", "0.05:0=0.3" }, "" },
   // Every other number by the same rule, and in its range.
   { "NumbersInTheirRanges", { "--block", "+256", "--random-blocks", "3", "--tempo", "97.5", "--timesig", "7/8", "--position", "-4",
                               "--midi-note", "0", "--cycles", "1" }, "" },
   { "BlockWithExponent", { "--block", "1e3" }, "--block 1e3: 1e3 is not a whole number in digits: write 1000\n" },
   { "BlockWithJunk", { "--block", "12abc" }, "--block 12abc: 12abc is not a whole number\n" },
   { "BlockOf0", { "--block", "0" }, "--block 0: the block size must lie between 1 and 65536\n" },
   { "SeedInHexadecimal", { "--random-blocks", "0x10" }, "--random-blocks 0x10: 0x10 is not a whole number\n" },
   { "NoteNotANumber", { "--midi-note", "nan" }, "--midi-note nan: nan is not a whole number\n" },
   { "NoteWithExponent", { "--midi-note", "1e2" }, "--midi-note 1e2: 1e2 is not a whole number in digits: write 100\n" },
   { "NoteNegative", { "--midi-note", "-1" }, "--midi-note -1: the MIDI note must lie between 0 and 127\n" },
   { "TempoNotANumber", { "--tempo", "nan" }, "--tempo nan: nan is not a number\n" },
   { "TempoNegative", { "--tempo", "-120" }, "--tempo -120: the tempo must lie between 1 and 1000 BPM\n" },
   { "TimeSignatureWithoutDenominator", { "--timesig", "7" }, "--timesig 7: expected N/D, such as 4/4\n" },
   { "TimeSignatureWithJunk", { "--timesig", "7/8x" }, "--timesig 7/8x: 8x is not a whole number\n" },
   { "PositionInfinite", { "--position", "inf" },
     "--position inf: the position must lie between -1000000000 and 1000000000 quarter notes\n" },
   { "SecondsWithDecimalComma", { "--seconds", "0,5" }, "--seconds 0,5: 0,5 is not a number: write its decimal point as a point, 0.5\n" },
   { "RateNotWhole", { "--rate", "44100.5" }, "--rate 44100.5: 44100.5 is not a whole number\n" },
   { "CyclesTooLargeToHold", { "--cycles", "1e400" }, "--cycles 1e400: the number of cycles must lie between 0 and 100000\n" },
   { "EditorForNoTime", { "--editor", "0" }, "--editor 0: the editor's time must be more than 0 and at most 3600 seconds\n" },
   { "EditorCyclesWithJunk", { "--editor-cycles", "2x" }, "--editor-cycles 2x: 2x is not a whole number\n" },
   { "MeasureFromNegative", { "--measure-from", "-1" }, "--measure-from -1: the time must lie between 0 and 3600 seconds\n" },
   { "UnknownSignal", { "--generate", "sinus" },
     "--generate sinus: no such signal; the kinds are sine, noise, impulse, ramp, noisy, silence\n" },
};

class Host_Parameters : public ::testing::TestWithParam<Parameter_Case>
{
};

TEST_P (Host_Parameters, AreTakenAsGivenOrRefusedBeforeAnyAudio)
{
   const Parameter_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto run = run_host (folder, "in.wav", "out.wav", c.args);
   ASSERT_TRUE (run.exited) << run.err;
   if (*c.message == '\0')
   {
      EXPECT_EQ (run.exit_code, 0) << run.err;
      EXPECT_EQ (run.err.find ("error"), std::string::npos) << run.err;
      EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, FRAMES);
      return;
   }
   EXPECT_EQ (run.exit_code, 1);
   EXPECT_NE (run.err.find (std::string ("error: ") + c.message), std::string::npos) << run.err;
   EXPECT_EQ (run.out.find ("processed:"), std::string::npos) << run.out;
   EXPECT_FALSE (folder.file ("out.wav").exists ());
}

INSTANTIATE_TEST_SUITE_P (Settings, Host_Parameters, ::testing::ValuesIn (PARAMETER_CASES),
                          [] (const ::testing::TestParamInfo<Parameter_Case> &info) { return std::string (info.param.name); });

// A --set-at whose time no block reaches (past the audio's end, or inside
// its last block) is taken, and said at the end never to have been made;
// one that a block reaches is not.
struct Late_Case
{
   const char               *name;
   std::vector<std::string>  args;       // after the plug-in
   const char               *warning;    // on stderr; empty: none
};

void PrintTo (const Late_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Late_Case LATE_CASES [] = {
   { "FileInside", { "--in", "in.wav", "--out", "out.wav", "--set-at", "0.05:0=0.5" }, "" },
   // The latency's silence after the file is no longer its audio: a change
   // there was made on the output's last frames, without a word.
   { "FileInItsLatencyTail", { "--in", "in.wav", "--out", "out.wav", "--set-at", "0.101:0=0.5" },
     "warning: --set-at 0.101:0=0.5: the audio ends at 0.100 s, before that time: the change was never made\n" },
   // 838 frames at 44.1 kHz end at 0.0190023 seconds: said to the
   // millisecond.
   { "GeneratedEndingBetweenMilliseconds", { "--generate", "silence", "--seconds", "0.019", "--rate", "44100", "--set-at", "0.5:0=0.5" },
     "warning: --set-at 0.5:0=0.5: the audio ends at 0.019 s, before that time: the change was never made\n" },
   { "FilePastItsEnd", { "--in", "in.wav", "--out", "out.wav", "--set-at", "0.05:0=0.5", "--set-at", "9:2=0.5" },
     "warning: --set-at 9:2=0.5: the audio ends at 0.100 s, before that time: the change was never made\n" },
   { "GeneratedPastItsEnd", { "--generate", "silence", "--seconds", "0.5", "--rate", "48000", "--set-at", "0.6:0=0.5" },
     "warning: --set-at 0.6:0=0.5: the audio ends at 0.500 s, before that time: the change was never made\n" },
   // Blocks of 512 start at 0.49067 s last: no block reaches 0.495 s.
   { "GeneratedInsideItsLastBlock", { "--generate", "silence", "--seconds", "0.5", "--rate", "48000", "--block", "512",
                                      "--set-at", "0.495:0=0.5" },
     "warning: --set-at 0.495:0=0.5: no block starts at that time or after it before the audio ends at 0.500 s: "
     "the change was never made\n" },
   { "GeneratedAtItsLastBlock", { "--generate", "silence", "--seconds", "0.5", "--rate", "48000", "--block", "512",
                                  "--set-at", "0.49:0=0.5" }, "" },
};

class Host_Parameters_Late : public ::testing::TestWithParam<Late_Case>
{
};

TEST_P (Host_Parameters_Late, ATimeTheAudioNeverReachesIsWarnedOf)
{
   const Late_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto run = run_host_with (folder, c.args);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, c.warning);
}

INSTANTIATE_TEST_SUITE_P (Times, Host_Parameters_Late, ::testing::ValuesIn (LATE_CASES),
                          [] (const ::testing::TestParamInfo<Late_Case> &info) { return std::string (info.param.name); });

// The changes of one parameter take effect in the order of their times,
// whatever the line's order, also two that one host block reaches: the
// later in time holds (in the line's order the later was lost without a
// word). A time in the plug-in's latency after the file is past its audio:
// warned of, and nothing changed (it was made on the output's last
// frames). The plug-in's state at the end tells.
struct Order_Case
{
   const char               *name;
   std::vector<std::string>  args;     // after the input and output
   const char               *value;    // as --info shows it
   const char               *err;
};

void PrintTo (const Order_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Order_Case ORDER_CASES [] = {
   { "LaterGivenFirst", { "--set-at", "0.050001:0=0.5", "--set-at", "0.05:0=0.1" }, "param[0]: SUB Thr = 50.00\n", "" },
   // A block of 65536 frames, from 1.365 seconds, reaches both.
   { "TwoInOneHostBlock", { "--block", "65536", "--set-at", "1:17=1", "--set-at", "0.5:17=0" }, "param[17]: BYPASS = On\n", "" },
   { "InTheLatencyAfterTheFile", { "--set-at", "2.01:17=1" }, "param[17]: BYPASS = Off\n",
     "warning: --set-at 2.01:17=1: the audio ends at 2.000 s, before that time: the change was never made\n" },
};

class Host_Parameters_Order : public ::testing::TestWithParam<Order_Case>
{
};

TEST_P (Host_Parameters_Order, IsTheOrderOfTheTimes)
{
   const Order_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, int (2 * RATE), RATE));
   std::vector<std::string> args = c.args;
   args.insert (args.end (), { "--save-state", "state.bin" });
   const auto run = run_host (folder, "in.wav", "out.wav", args);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, c.err);
   const auto info = run_host_with (folder, { "--info", "--load-state", "state.bin" });
   ASSERT_TRUE (info.exited) << info.err;
   EXPECT_NE (info.out.find (c.value), std::string::npos) << info.out;
}

INSTANTIATE_TEST_SUITE_P (Changes, Host_Parameters_Order, ::testing::ValuesIn (ORDER_CASES),
                          [] (const ::testing::TestParamInfo<Order_Case> &info) { return std::string (info.param.name); });

// An option's value that is empty (a script's variable left unset) or
// missing (the option last) is refused before any audio: taken as absent,
// "--in" processed the test signal into the output, and "--out" processed
// the file and wrote nothing, both with exit code 0.
struct Empty_Case
{
   const char               *name;
   std::vector<std::string>  args;       // after the plug-in
   const char               *message;    // on stderr after "error: "
};

void PrintTo (const Empty_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Empty_Case EMPTY_CASES [] = {
   { "Input", { "--in", "", "--out", "out.wav" }, "--in is given an empty value\n" },
   { "Output", { "--in", "in.wav", "--out", "" }, "--out is given an empty value\n" },
   { "OutputLast", { "--in", "in.wav", "--out" }, "--out needs a value after it\n" },
   { "InputLast", { "--out", "out.wav", "--in" }, "--in needs a value after it\n" },
   { "CopyOfTheInput", { "--in", "in.wav", "--out", "out.wav", "--write-input", "" }, "--write-input is given an empty value\n" },
   { "BlockSize", { "--in", "in.wav", "--out", "out.wav", "--block", "" }, "--block is given an empty value\n" },
   { "Parameter", { "--in", "in.wav", "--out", "out.wav", "--param", "" }, "--param is given an empty value\n" },
   { "TimedParameterLast", { "--in", "in.wav", "--out", "out.wav", "--set-at" }, "--set-at needs a value after it\n" },
   { "State", { "--in", "in.wav", "--out", "out.wav", "--save-state", "" }, "--save-state is given an empty value\n" },
};

class Host_Empty_Value : public ::testing::TestWithParam<Empty_Case>
{
};

TEST_P (Host_Empty_Value, IsRefusedBeforeAnyAudio)
{
   const Empty_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto run = run_host_with (folder, c.args);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1) << run.err;
   EXPECT_EQ (run.err.rfind (std::string ("error: ") + c.message, 0), 0u) << run.err;
   EXPECT_EQ (run.out.find ("processed:"), std::string::npos) << run.out;
   EXPECT_FALSE (folder.file ("out.wav").exists ());
}

INSTANTIATE_TEST_SUITE_P (Options, Host_Empty_Value, ::testing::ValuesIn (EMPTY_CASES),
                          [] (const ::testing::TestParamInfo<Empty_Case> &info) { return std::string (info.param.name); });

// A generated signal is made whole before it plays: an hour at 768 kHz
// overflowed its frame count and ended the host on a failed allocation.
TEST (Host_Generated_Signal, LongerThanItsLimitIsRefusedBeforeAnyAudio)
{
   velq_test::ScratchFolder folder;
   const auto run = velq_test::run_program (VELQ_HOST, { VELQ_PLUGIN_SO, "--generate", "silence", "--seconds", "3600", "--rate", "768000" },
                                            folder.file ("").getFullPathName ().toStdString (), host_run::MAX_SECONDS,
                                            host_run::MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1);
   EXPECT_NE (run.err.find ("error: a generated signal is made whole in memory: at most an hour at 48000 Hz"), std::string::npos)
      << run.err;
}

// The editor asks the display for its monitor's area as it is made:
// without a display the host ended on SIGSEGV, without a word.
TEST (Host_Editor, WithoutADisplayIsRefusedWithTheReason)
{
   const std::pair<std::vector<std::string>, std::string> displays [] = {
      { { "-u", "DISPLAY" }, "error: the editor needs a display, and DISPLAY is not set" },
      { { "DISPLAY=:4093" }, "error: the editor needs a display, and the display :4093 cannot be opened" },
   };
   for (const auto &[environment, message] : displays)
   {
      velq_test::ScratchFolder folder;
      std::vector<std::string> args = environment;
      args.insert (args.end (), { VELQ_HOST, VELQ_PLUGIN_SO, "--generate", "silence", "--seconds", "1", "--editor", "1" });
      const auto run = velq_test::run_program ("/usr/bin/env", args, folder.file ("").getFullPathName ().toStdString (),
                                               host_run::MAX_SECONDS, host_run::MAX_HEAP_MB);
      ASSERT_TRUE (run.exited) << "signal " << run.signal << "\n" << run.err;
      EXPECT_EQ (run.exit_code, 1) << run.err;
      EXPECT_EQ (run.err.rfind (message, 0), 0u) << run.err;
      EXPECT_EQ (run.out.find ("audio_blocks:"), std::string::npos) << run.out;
   }
}

TEST (Host_File_Mode_Write, AnOutputNamingAFolderIsRefusedAndTheFolderLeft)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   ASSERT_TRUE (folder.file ("out.wav").createDirectory ());
   const auto run = run_host (folder, "in.wav", "out.wav");
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1);
   EXPECT_NE (run.err.find ("error: cannot write out.wav: it is a folder"), std::string::npos) << run.err;
   EXPECT_TRUE (folder.file ("out.wav").isDirectory ());
}

TEST (Host_File_Mode_Write, AnOutputInAMissingFolderIsRefused)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto run = run_host (folder, "in.wav", "missing/out.wav");
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1);
   EXPECT_NE (run.err.find ("error: cannot write missing/out.wav: its folder does not exist"), std::string::npos) << run.err;
   EXPECT_FALSE (folder.file ("missing").exists ());
}

} // namespace
