#pragma once

#include <cstddef>
#include <cstdint>

// Reading the headers of audio files: whole reads at an offset, numbers of
// either byte order, and chunks as RIFF-like forms lay them out.
namespace header_bytes
{

// All n bytes at pos, or false.
bool read_at (int fd, std::int64_t pos, void *into, size_t n);

inline std::uint16_t le16 (const unsigned char *p) { return std::uint16_t (p [0] | (p [1] << 8)); }
inline std::uint32_t le32 (const unsigned char *p) { return std::uint32_t (le16 (p)) | (std::uint32_t (le16 (p + 2)) << 16); }
inline std::uint64_t le64 (const unsigned char *p) { return std::uint64_t (le32 (p)) | (std::uint64_t (le32 (p + 4)) << 32); }
inline std::uint16_t be16 (const unsigned char *p) { return std::uint16_t ((p [0] << 8) | p [1]); }
inline std::uint32_t be32 (const unsigned char *p) { return (std::uint32_t (be16 (p)) << 16) | std::uint32_t (be16 (p + 2)); }

// Four printable characters, as chunk names are.
bool is_chunk_id (const unsigned char *p);

// Whether the bytes from pos to end are chunks, each named and sized to
// fit, ending exactly at end: what a finished file has there, where audio
// bytes almost never are.
bool chunks_fill (int fd, std::int64_t pos, std::int64_t end, bool big_endian);

} // namespace header_bytes
