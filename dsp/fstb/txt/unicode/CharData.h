#pragma once

#include "fstb/txt/unicode/GenCateg.h"

#include <cstdint>

namespace fstb
{
namespace txt
{
namespace unicode
{

// Properties of one code point, from the Unicode Character Database.
struct CharInfo
{
   char32_t _upper;    // Simple mappings, 0 for none
   char32_t _lower;
   char32_t _title;
   uint8_t  _digit;    // Decimal digit value, _no_digit for none
   uint8_t  _categ;    // GenCateg

   static constexpr uint8_t _no_digit = 0xFF;
};

// Character properties in three tables, generated at build time from the
// Unicode Character Database (see tools/unicode_tables).
class CharData
{
public:
   static constexpr char32_t _max_code_point = 0x10FFFF;
   static constexpr int      _page_size_l2   = 8;
   static constexpr int      _page_size      = 1 << _page_size_l2;
   static constexpr int      _nbr_pages      = (_max_code_point + 1) >> _page_size_l2;

   static const CharInfo &
                  get_info (char32_t c) noexcept;
   static char32_t
                  to_upper (char32_t c) noexcept;
   static GenCategMajor
                  get_categ_major (char32_t c) noexcept;

private:
   // One entry per page. A negative entry is the info index of the whole page
   // (masked with 0x7FFF), otherwise it is the page's block in _info_index.
   static const int16_t  _page_index [_nbr_pages];
   // Info index per code point, one block of _page_size entries per page kind
   static const uint16_t _info_index [];
   // Unique info records; record 0 is the one of unassigned code points.
   static const CharInfo _info_list [];
};

} // namespace unicode
} // namespace txt
} // namespace fstb
