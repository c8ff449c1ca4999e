#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Audio files built byte by byte, as recorders, editors and broken disks
// leave them: each chunk and form can be given a size that lies.
namespace wav_bytes
{

std::string le16 (std::uint16_t v);
std::string le32 (std::uint32_t v);
std::string le64 (std::uint64_t v);
std::string be16 (std::uint16_t v);
std::string be32 (std::uint32_t v);

// A chunk whose size field holds the body's length, or the given one; an
// odd-sized body is followed by its pad byte unless pad is false.
std::string chunk (const std::string &id, const std::string &body, bool pad = true);
std::string chunk_claiming (const std::string &id, std::uint32_t size, const std::string &body);

// A plain fmt chunk: the block align follows from the channels and bits.
std::string fmt (std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// WAVE_FORMAT_EXTENSIBLE with the given cbSize: 22 holds the extension
// naming integer PCM, 0 leaves it out.
std::string fmt_extensible (std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t cb_size);

// A fact chunk giving the file's frames.
std::string fact (std::uint32_t frames);

// IMA ADPCM: the fmt chunk with the frames a block holds (as its block align
// implies them, or as given), and blocks of coded audio.
std::uint16_t ima_frames_per_block (std::uint16_t channels, std::uint16_t block_align);
std::string fmt_ima_adpcm (std::uint16_t channels, std::uint32_t rate, std::uint16_t block_align, std::uint16_t frames_per_block);
std::string ima_adpcm_blocks (int channels, int block_align, int blocks);
// MS ADPCM with its seven standard predictors.
std::uint16_t ms_frames_per_block (std::uint16_t channels, std::uint16_t block_align);
std::string fmt_ms_adpcm (std::uint16_t channels, std::uint32_t rate, std::uint16_t block_align);
std::string ms_adpcm_blocks (int channels, int block_align, int blocks);

// Frames of a tone, different on every channel, as integers of the given
// bits (left-aligned in whole bytes, 8 bits unsigned) or, with is_float,
// as 32 or 64-bit floats.
std::string samples (int channels, int frames, int bits, bool is_float = false);

// The RIFF form around the chunks, its size field true or the given one.
std::string riff (const std::string &chunks);
std::string riff_claiming (std::uint32_t size, const std::string &chunks);
// An RF64 file: the ds64 chunk gives the data size, the data chunk's own
// size field holds 0xFFFFFFFF.
std::string rf64 (std::uint64_t data_size, const std::string &fmt_chunk, const std::string &data);

// The usual stereo 16-bit file.
std::string plain (int channels, int frames, std::uint32_t rate, int bits = 16);

// An AIFF file of 16-bit frames; the claiming form gives its COMM chunk's
// frames and its SSND chunk's size as given.
std::string aiff (int channels, int frames, std::uint32_t rate);
std::string aiff_claiming (std::uint32_t comm_frames, std::uint32_t ssnd_size, int channels, int frames, std::uint32_t rate);

// A Wave64 file: the fmt chunk's body is that of the RIFF chunk given; the
// claiming form gives its data chunk's size as given.
std::string w64 (const std::string &riff_fmt_chunk, const std::string &data);
std::string w64_claiming (const std::string &riff_fmt_chunk, std::uint64_t data_size, const std::string &data);

// An AU file of 16-bit frames; its data size field holds the data's length
// or the given value (0xFFFFFFFF: not known).
std::string au (int channels, int frames, std::uint32_t rate);
std::string au_claiming (std::uint32_t data_size, int channels, int frames, std::uint32_t rate);

// A NIST SPHERE file of 16-bit frames.
std::string nist (int channels, int frames, std::uint32_t rate);

// A FLAC file of 16-bit frames in blocks coded verbatim, so that where each
// block lies is known: flac_block_at gives the offset of block k.
std::string flac (int channels, int frames_per_block, int blocks, std::uint32_t rate);
size_t flac_block_at (int channels, int frames_per_block, int k);
// The same at a depth of 8, 12, 16, 20, 24 or 32 bits, which each block's
// header names, as libFLAC 1.4 writes and reads them all.
std::string flac_of_depth (int channels, int bits, int frames_per_block, int blocks, std::uint32_t rate);
// The same with blocks of the sizes given, numbered by their first frames
// as a stream of varying blocks numbers them.
std::string flac_varying (int channels, const std::vector<int> &sizes, std::uint32_t rate);

// A FLAC block's header alone, of a block of 4096 frames of 16-bit stereo
// numbered so (by its index, or by its first frame), as the bytes of a tag
// or a picture may happen to form one.
std::string flac_header_alone (std::uint64_t number, bool by_first_frame);

// Bytes made to cost a reader that decodes each block header it finds to
// the block's end: count runs of the header of a block of 65536 frames of
// 16-bit stereo numbered 2 (a later one than the second), a subframe of
// fixed order whose Rice codes of parameter 0 run on through the 199 zero
// bytes after it and the runs that follow, each code ended by a bit of 1.
std::string flac_look_alikes (int count);

// MPEG-1 layer III frames of silence, stereo at 44.1 kHz, 417 bytes each.
std::string mpeg_layer3 (int frames);
constexpr size_t MPEG_FRAME_BYTES = 417;

} // namespace wav_bytes
