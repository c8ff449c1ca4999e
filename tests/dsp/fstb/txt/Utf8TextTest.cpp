/*
 * Checks the UTF-8 text helpers on byte strings written as escapes: bounded copy and
 * concatenation, case-insensitive search, integer parsing, character data lookup and formatted
 * printing. Most tests walk a table of inputs with the expected result, including malformed
 * sequences. Output variables start at a recognisable value such as 1234, which tells a result
 * that was written from one left alone.
 */
#include "fstb/snprintf4all.h"
#include "fstb/txt/unicode/CharData.h"
#include "fstb/txt/utf8/ConvNum.h"
#include "fstb/txt/utf8/fnc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace
{

using namespace fstb::txt;

// The size counts bytes and includes the final zero. Copying stops at the first character that is
// malformed or does not fit whole, and what was copied before it is kept.
TEST (Utf8Text, StrncpyCopiesWholeCharactersOnly)
{
   struct Case
   {
      const char * _src;
      size_t       _size;
      const char * _expected;
   };
   const Case cases [] =
   {
      { "\xC3\xA9" "abc", 4, "\xC3\xA9" "a" },   // "é" and "a", then the zero
      { "\xC3\xA9" "abc", 2, ""             },   // "é" does not fit with its zero
      { "\xC3\xA9" "abc", 3, "\xC3\xA9"     },
      { "abc",            1, ""             },
      { "abc",           10, "abc"          },
      { "ab\xFF" "cd",   10, "ab"           },   // Not a lead byte
      { "ab\xC1\x81",    10, "ab"           },   // Overlong lead byte
      { "a\xE2\x88",     10, "a"            },   // Sequence cut by the zero
      { "\xE2\x88\x9E" "x", 4, "\xE2\x88\x9E" }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (std::string (c._src) + " size " + std::to_string (c._size));
      char dst [16];
      // Filling with '#' makes a missing final zero visible, as the string would then run on into
      // the filler.
      std::memset (dst, '#', sizeof (dst));
      utf8::strncpy_0 (dst, c._src, c._size);
      EXPECT_STREQ (dst, c._expected);
      EXPECT_LT (std::strlen (dst), c._size);
   }

   char untouched [4] = "xyz";
   // With size 0 there is no room even for the zero, so nothing is written.
   utf8::strncpy_0 (untouched, "abc", 0);
   EXPECT_STREQ (untouched, "xyz");
}

TEST (Utf8Text, StrncatCountsTheWholeResult)
{
   char dst [16] = "ab";
   utf8::strncat_0 (dst, "\xC3\xA9", 4);          // 2 + 2 bytes leave no room for the zero
   EXPECT_STREQ (dst, "ab");
   // The size is that of the whole destination, unlike the count of the standard strncat: 2 + 2 +
   // 1 bytes and the zero make 6, so "d" is dropped.
   utf8::strncat_0 (dst, "\xC3\xA9" "cd", 6);
   EXPECT_STREQ (dst, "ab\xC3\xA9" "c");

   char full [8] = "abcd";
   utf8::strncat_0 (full, "xyz", 3);              // Already longer than the size
   EXPECT_STREQ (full, "abcd");
}

// Positions are byte offsets, not character counts: in the third case the two-byte "ï" puts the
// match at 7, where counting characters would give 6. A failed search sets the position to -1, and
// malformed bytes in either string are reported with their own error.
TEST (Utf8Text, StrstrCiSearchesByUpperCase)
{
   struct Case
   {
      const char * _txt;
      const char * _sub;
      utf8::Err    _ret;
      long         _pos;
   };
   const Case cases [] =
   {
      { "very soft",            "SOFT",         utf8::Err_OK,                  5 },
      { "\xC3\xA9",             "\xC3\x89",     utf8::Err_OK,                  0 },  // é / É
      { "na\xC3\xAFve \xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", utf8::Err_OK,   7 },
      { "ssoft",                "soft",         utf8::Err_OK,                  1 },
      { "abc",                  "d",            utf8::Err_NOT_FOUND,          -1 },
      { "ab",                   "abc",          utf8::Err_NOT_FOUND,          -1 },
      { "",                     "a",            utf8::Err_NOT_FOUND,          -1 },
      { "a\xFF",                "b",            utf8::Err_INVALID_LEAD_BYTE,  -1 },
      { "a\xC3",                "b",            utf8::Err_TRUNCATED_SEQUENCE, -1 },
      { "abc",                  "\x80",         utf8::Err_INVALID_LEAD_BYTE,  -1 }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (std::string (c._txt) + " / " + c._sub);
      long pos = 1234;
      EXPECT_EQ (utf8::strstr_ci (c._txt, c._sub, pos), c._ret);
      EXPECT_EQ (pos, c._pos);
   }

   // An empty substring succeeds without writing the position, so a caller has to initialise it.
   long pos = 1234;
   EXPECT_EQ (utf8::strstr_ci ("abc", "", pos), utf8::Err_OK);
   EXPECT_EQ (pos, 1234);
}

// Parsing skips leading blanks and control characters and stops at the first character after the
// digits. Overflow returns false but stores the nearest limit; text without a number returns false
// and stores 0.
TEST (Utf8Text, ConvStrToInt64)
{
   constexpr int64_t max_val = std::numeric_limits <int64_t>::max ();
   // The magnitude of this limit is one more than max_val, so it cannot be read as a positive
   // int64_t and then negated.
   constexpr int64_t min_val = std::numeric_limits <int64_t>::min ();
   struct Case
   {
      const char * _txt;
      bool         _ok;
      int64_t      _val;
   };
   const Case cases [] =
   {
      { "  -42x",                  true,   -42     },
      { "\t\r\n+7",                true,   7       },
      { "\xC2\xA0" "12",           true,   12      },   // No-break space
      { "\x01" "3",                true,   3       },   // Control character
      { "9223372036854775807",     true,   max_val },
      { "-9223372036854775808",    true,   min_val },
      { "9223372036854775808",     false,  max_val },
      { "-9223372036854775809",    false,  min_val },
      { "99999999999999999999",    false,  max_val },
      { "abc",                     false,  0       },
      { "- 5",                     false,  0       },
      { "",                        false,  0       },
      { "\xFF" "5",                false,  0       }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c._txt);
      int64_t val = 1234;
      EXPECT_EQ (utf8::ConvNum::conv_str_to_int64 (val, c._txt), c._ok);
      EXPECT_EQ (val, c._val);
   }
}

// Characters without an upper-case form map to themselves. The tab belongs to the control
// characters, hence OTHER and not SEPARATOR.
TEST (Utf8Text, CharDataFromTheUnicodeDatabase)
{
   using unicode::CharData;
   EXPECT_EQ (CharData::to_upper (U'a'),    U'A');
   EXPECT_EQ (CharData::to_upper (U'\u00E9'), U'\u00C9');
   EXPECT_EQ (CharData::to_upper (U'\u03C9'), U'\u03A9');  // Greek omega
   EXPECT_EQ (CharData::to_upper (U'1'),    U'1');
   EXPECT_EQ (CharData::to_upper (U'A'),    U'A');

   EXPECT_EQ (CharData::get_categ_major (U' '),      unicode::GenCategMajor_SEPARATOR);
   EXPECT_EQ (CharData::get_categ_major (U'\t'),     unicode::GenCategMajor_OTHER);
   EXPECT_EQ (CharData::get_categ_major (U'A'),      unicode::GenCategMajor_LETTER);
   EXPECT_EQ (CharData::get_categ_major (U'7'),      unicode::GenCategMajor_NUMBER);
   EXPECT_EQ (CharData::get_categ_major (U'\u221E'), unicode::GenCategMajor_SYMBOL);
   EXPECT_EQ (CharData::get_categ_major (U'\u4E00'), unicode::GenCategMajor_LETTER);  // In a First/Last range
   EXPECT_EQ (CharData::get_categ_major (U'\uAC01'), unicode::GenCategMajor_LETTER);
   EXPECT_EQ (CharData::get_info (U'7')._digit,      7);
   EXPECT_EQ (CharData::get_info (U'\U0010FFFD')._categ, unicode::GenCateg_Co);
   EXPECT_EQ (CharData::get_info (U'\U000E0080')._categ, unicode::GenCateg_Cn);
   // One past the last code point: values beyond the Unicode range get the unassigned category
   // too.
   EXPECT_EQ (CharData::get_info (0x110000)._categ, unicode::GenCateg_Cn);
   EXPECT_EQ (CharData::get_info (0xFFFFFFFF)._upper, 0u);
}

TEST (Utf8Text, Snprintf4allIsBoundedAndTerminated)
{
   char buf [6];
   const int len = fstb::snprintf4all (buf, sizeof (buf), "%.3f", 1234.5);
   // The return value is the full length of "1234.500", as with the C99 snprintf, while the buffer
   // keeps five characters and the zero. A length not below the buffer size therefore means
   // truncation.
   EXPECT_EQ (len, 8);
   EXPECT_STREQ (buf, "1234.");
}

} // namespace
