/*
 * Parses a decimal 64-bit integer: skips leading characters by Unicode category, takes one
 * optional sign, then accumulates digits up to the first other character, which is not an error.
 */
#include "fstb/txt/utf8/ConvNum.h"

#include "fstb/txt/unicode/CharData.h"
#include "fstb/txt/utf8/Codec8.h"

#include <limits>

namespace fstb
{
namespace txt
{
namespace utf8
{

bool ConvNum::conv_str_to_int64 (int64_t &val, const char *txt_0) noexcept
{
   val = 0;

   // Blanks, line breaks and control characters before the number
   while (*txt_0 != '\0')
   {
      char32_t c   = 0;
      int      len = 0;
      // Undecodable bytes end the skipping and are then rejected by the digit test.
      if (Codec8::decode_char (c, len, txt_0) != Err_OK)
      {
         break;
      }
      const auto categ = unicode::CharData::get_categ_major (c);
      if (   categ != unicode::GenCategMajor_SEPARATOR
          && categ != unicode::GenCategMajor_OTHER)
      {
         break;
      }
      txt_0 += len;
   }

   bool neg_flag = false;
   if (*txt_0 == '+' || *txt_0 == '-')
   {
      neg_flag = (*txt_0 == '-');
      ++ txt_0;
   }

   if (*txt_0 < '0' || *txt_0 > '9')
   {
      return false;
   }

   // Negative numbers are accumulated downwards so that the lowest value is
   // reachable.
   constexpr int64_t max_val = std::numeric_limits <int64_t>::max ();
   constexpr int64_t min_val = std::numeric_limits <int64_t>::min ();
   int64_t acc = 0;
   while (*txt_0 >= '0' && *txt_0 <= '9')
   {
      const int digit = *txt_0 - '0';
      // Tested before the step because signed overflow is undefined. With acc at
      // 922337203685477580, digit 7 passes and gives the maximum, while digit 8 lowers the limit
      // to 922337203685477579 and is refused.
      const bool ovf_flag =
           neg_flag
         ? (acc < (min_val + digit) / 10)
         : (acc > (max_val - digit) / 10);
      if (ovf_flag)
      {
         val = neg_flag ? min_val : max_val;
         return false;
      }
      acc = neg_flag ? acc * 10 - digit : acc * 10 + digit;
      ++ txt_0;
   }
   val = acc;

   return true;
}

} // namespace utf8
} // namespace txt
} // namespace fstb
