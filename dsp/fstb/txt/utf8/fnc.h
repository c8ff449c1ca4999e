#pragma once

#include "fstb/txt/utf8/Codec8.h"

#include <cstddef>

namespace fstb
{
namespace txt
{
namespace utf8
{

// Copies whole characters while they fit in size - 1 bytes, then a
// terminating zero. Stops at invalid UTF-8. Nothing is written for size 0.
void           strncpy_0 (char *dst_ptr, const char *src_ptr, size_t size) noexcept;

// The same, appended to the text already in dst_ptr; size counts the whole
// result.
void           strncat_0 (char *dst_ptr, const char *src_ptr, size_t size) noexcept;

// Case-insensitive search (simple upper-case mapping). On success pos
// receives the byte position of the first match. An empty sub_ptr gives
// Err_OK and leaves pos unchanged; on failure pos is -1.
Err            strstr_ci (const char *txt_ptr, const char *sub_ptr, long &pos) noexcept;

} // namespace utf8
} // namespace txt
} // namespace fstb
