#pragma once

namespace fstb
{
namespace txt
{
namespace utf8
{

// Result codes of the UTF-8 functions
enum Err : int
{
   Err_OK                 = 0,
   Err_NOT_FOUND          = -9998,
   Err_INVALID_LEAD_BYTE  = -9996,
   Err_TRUNCATED_SEQUENCE = -9993
};

// Decoding of single UTF-8 characters. Decoding stops at the first byte that
// does not fit, so it never reads past a terminating zero.
class Codec8
{
public:
   // Length in bytes of the character that starts with this byte, 0 when the
   // byte cannot start one (0x80-0xC1, 0xF5-0xFF).
   static int     get_char_seq_len (unsigned char lead) noexcept;

   // Decodes the character at seq_ptr; len receives its length in bytes.
   static Err     decode_char (char32_t &c, int &len, const char *seq_ptr) noexcept;
};

} // namespace utf8
} // namespace txt
} // namespace fstb
