#pragma once

#include <cstdint>
#include <string>

// Audio files built byte by byte, as recorders, editors and broken disks
// leave them: each chunk and form can be given a size that lies.
namespace wav_bytes
{

std::string le16 (std::uint16_t v);
std::string le32 (std::uint32_t v);
std::string le64 (std::uint64_t v);

// A chunk whose size field holds the body's length, or the given one; an
// odd-sized body is followed by its pad byte unless pad is false.
std::string chunk (const std::string &id, const std::string &body, bool pad = true);
std::string chunk_claiming (const std::string &id, std::uint32_t size, const std::string &body);

// A plain fmt chunk: the block align follows from the channels and bits.
std::string fmt (std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// WAVE_FORMAT_EXTENSIBLE with the given cbSize: 22 holds the extension
// naming integer PCM, 0 leaves it out.
std::string fmt_extensible (std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t cb_size);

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

// An AIFF file of 16-bit frames.
std::string aiff (int channels, int frames, std::uint32_t rate);

} // namespace wav_bytes
