/*
 * Looks up code point properties through a page table, so that a page with uniform properties
 * needs no block of its own.
 */
#include "fstb/txt/unicode/CharData.h"

namespace fstb
{
namespace txt
{
namespace unicode
{

const CharInfo & CharData::get_info (char32_t c) noexcept
{
   if (c > _max_code_point)
   {
      return _info_list [0];
   }

   const int page = _page_index [c >> _page_size_l2];
   if (page < 0)
   {
      // Masking removes the sign bit: an entry of -32765 (0x8003) selects record 3.
      return _info_list [page & 0x7FFF];
   }

   const int pos = (page << _page_size_l2) + int (c & (_page_size - 1));

   return _info_list [_info_index [pos]];
}

char32_t CharData::to_upper (char32_t c) noexcept
{
   const char32_t u = get_info (c)._upper;

   return (u != 0) ? u : c;
}

GenCategMajor CharData::get_categ_major (char32_t c) noexcept
{
   return GenCategMajor (get_info (c)._categ >> 4);
}

} // namespace unicode
} // namespace txt
} // namespace fstb
