#pragma once

#include <cstdint>

namespace fstb
{
namespace txt
{
namespace utf8
{

class ConvNum
{
public:
   // Reads a decimal integer after blanks and control characters, with an
   // optional sign. Returns false when no digit follows, or on overflow (val
   // then holds the largest or lowest 64-bit value).
   static bool    conv_str_to_int64 (int64_t &val, const char *txt_0) noexcept;
};

} // namespace utf8
} // namespace txt
} // namespace fstb
