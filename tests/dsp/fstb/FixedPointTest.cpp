/*
 * Checks a fixed-point number made of a signed integer part and a 32-bit fraction that counts
 * upwards from it, first in conversion, then in arithmetic.
 */
#include "fstb/FixedPoint.h"

#include <gtest/gtest.h>

namespace
{

using fstb::FixedPoint;

TEST (FixedPoint, ConvertsFromDoubleByFloor)
{
   struct Case { double _x; int32_t _int; uint32_t _frac; };
   const Case case_arr [] =
   {
      {  0.0,        0, 0 },
      {  1.5,        1, 0x80000000u },
      { -0.25,      -1, 0xC0000000u },
      { -3.0,       -3, 0 },
      {  100.125,  100, 0x20000000u },
   };
   // Flooring keeps the fraction positive: -0.25 is -1 + 0.75, and 0.75 * 2^32 is 0xC0000000.
   for (const auto &c : case_arr)
   {
      const FixedPoint p (c._x);
      EXPECT_EQ (p.get_int_val (), c._int) << c._x;
      EXPECT_EQ (p.get_frac_val (), c._frac) << c._x;
      EXPECT_EQ (p.get_val_dbl (), c._x);
   }
}

TEST (FixedPoint, ArithmeticCarriesThroughTheFraction)
{
   FixedPoint p (2.75);
   p += FixedPoint (0.5);
   EXPECT_EQ (p.get_val_dbl (), 3.25);
   p -= FixedPoint (4.0);
   EXPECT_EQ (p.get_val_dbl (), -0.75);
   EXPECT_EQ ((FixedPoint (-0.75) * 4).get_val_dbl (), -3.0);

   // Masking the integer part keeps the fraction: a ring position wraps
   FixedPoint q (-0.75);
   // -0.75 is stored as -1 + 0.25; -1 & 127 gives 127, hence 127.25.
   q.and_int (127);
   EXPECT_EQ (q.get_val_dbl (), 127.25);

   FixedPoint r (-8.0);
   r.shift_right (2);
   EXPECT_EQ (r.get_val_dbl (), -2.0);
}

} // namespace
