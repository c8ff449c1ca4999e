#pragma once

#include <cstdint>

namespace fstb
{
namespace txt
{
namespace unicode
{

// General category of a code point: major class in the high nibble,
// subclass in the low nibble.
enum GenCategMajor : uint8_t
{
   GenCategMajor_LETTER = 0,
   GenCategMajor_MARK,
   GenCategMajor_NUMBER,
   GenCategMajor_PUNCTUATION,
   GenCategMajor_SYMBOL,
   GenCategMajor_SEPARATOR,
   GenCategMajor_OTHER
};

enum GenCateg : uint8_t
{
   GenCateg_Lu = GenCategMajor_LETTER << 4,
   GenCateg_Ll,
   GenCateg_Lt,
   GenCateg_Lm,
   GenCateg_Lo,

   GenCateg_Mn = GenCategMajor_MARK << 4,
   GenCateg_Mc,
   GenCateg_Me,

   GenCateg_Nd = GenCategMajor_NUMBER << 4,
   GenCateg_Nl,
   GenCateg_No,

   GenCateg_Pc = GenCategMajor_PUNCTUATION << 4,
   GenCateg_Pd,
   GenCateg_Ps,
   GenCateg_Pe,
   GenCateg_Pi,
   GenCateg_Pf,
   GenCateg_Po,

   GenCateg_Sm = GenCategMajor_SYMBOL << 4,
   GenCateg_Sc,
   GenCateg_Sk,
   GenCateg_So,

   GenCateg_Zs = GenCategMajor_SEPARATOR << 4,
   GenCateg_Zl,
   GenCateg_Zp,

   GenCateg_Cc = GenCategMajor_OTHER << 4,
   GenCateg_Cf,
   GenCateg_Cs,
   GenCateg_Co,
   GenCateg_Cn
};

} // namespace unicode
} // namespace txt
} // namespace fstb
