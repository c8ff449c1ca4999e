/*
 * Checks the operator functions as plain arithmetic on single numbers, without a generator or
 * node. Binary operators take the generator's output and a second value, mix operators also take a
 * mixer amount, and the remaining ones turn audio samples, a spread or a slope into a value from 0
 * to 1.
 */
#include "modulation/SG_Proc_Operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (SG_Proc_Operators, BinaryOperatorTable)
{
   struct Case { int P; float o; float x; float result; };
   // Rows are chosen to reach the clamp or an end of the second value. ADD gives 1.3, cut to 1;
   // ADD05 takes 0.5 off the sum, 1.3 - 0.5 = 0.8. MULT100 scales by 1 at x 0 and by 100 at x 1,
   // whereas MULT10 goes from 0 to 10. INVERT at 0.5 sits midway between 0.8 and 0.2.
   const Case cases [] =
   {
      { SG_PROC_ADD,      0.7f, 0.6f,  1.0f },
      { SG_PROC_ADD,      0.2f, 0.3f,  0.5f },
      { SG_PROC_ADD05,    0.7f, 0.6f,  0.8f },
      { SG_PROC_SUB,      0.2f, 0.3f,  0.0f },
      { SG_PROC_SUB05,    0.2f, 0.3f,  0.4f },
      { SG_PROC_MULT,     0.5f, 0.5f,  0.25f },
      { SG_PROC_MULTBI,   1.0f, 0.5f,  0.75f },
      { SG_PROC_MULTTOP,  0.0f, 0.5f,  0.5f },
      { SG_PROC_MIN,      0.3f, 0.6f,  0.3f },
      { SG_PROC_MAX,      0.3f, 0.6f,  0.6f },
      { SG_PROC_MULT100,  0.4f, 0.0f,  0.4f },
      { SG_PROC_MULT100,  0.004f, 1.0f, 0.4f },
      { SG_PROC_MULT10,   0.4f, 0.0f,  0.0f },
      { SG_PROC_MULT10,   0.04f, 1.0f, 0.4f },
      { SG_PROC_INVERT,   0.8f, 0.0f,  0.8f },
      { SG_PROC_INVERT,   0.8f, 1.0f,  0.2f },
      { SG_PROC_INVERT,   0.8f, 0.5f,  0.5f },
      { SG_PROC_DIV16,    0.8f, 1.0f,  0.05f },
      { SG_PROC_DIV16,    0.8f, 0.0f,  0.8f },
   };
   for (const Case &c : cases)
   {
      EXPECT_TRUE (_Proc_Is_Binary (c.P));
      EXPECT_NEAR (_Proc_Binary (c.P, c.o, c.x), c.result, 1e-6f) << "operator " << c.P;
   }
   for (int P : { 0, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 23, 25, 47 })
   {
      EXPECT_FALSE (_Proc_Is_Binary (P)) << P;
   }
}

TEST (SG_Proc_Operators, MixOperatorsBlendWithTheMixer)
{
   // The mixer weighs the second value: 0.2 + 0.5 * (0.8 - 0.2) would be 0.5, here with 0.5 as
   // second value it is 0.35. CRFDSQR at 0.25 already gives it a weight of 0.5.
   EXPECT_FLOAT_EQ (_Proc_Mix (SG_PROC_CROSSFADE, 0.2f, 0.5f, 0.5f), 0.35f);
   EXPECT_FLOAT_EQ (_Proc_Mix (SG_PROC_CROSSFADE, 0.2f, 0.8f, 1.0f), 0.8f);
   EXPECT_FLOAT_EQ (_Proc_Mix (SG_PROC_CRFDSQR, 0.0f, 1.0f, 0.25f), 0.5f);
   // "DryWet" at its centre adds both sides.
   EXPECT_FLOAT_EQ (_Proc_Mix (SG_PROC_DRYWET, 0.3f, 0.4f, 0.5f), 0.7f);
   EXPECT_FLOAT_EQ (_Proc_Mix (SG_PROC_DRYWET, 0.7f, 0.6f, 0.5f), 1.0f);
   EXPECT_FLOAT_EQ (_Proc_Mix (SG_PROC_DRYWET, 0.3f, 0.4f, 0.0f), 0.3f);
   EXPECT_FLOAT_EQ (_Proc_Mix (SG_PROC_DRYWET, 0.3f, 0.4f, 1.0f), 0.4f);
   for (int P : { 14, 15, 16 })
   {
      EXPECT_TRUE (_Proc_Is_Mix (P));
   }
}

TEST (SG_Proc_Operators, AudioAndNoiseOperators)
{
   EXPECT_FLOAT_EQ (_Proc_Input (0.0f, 0.0f), 0.5f);
   EXPECT_FLOAT_EQ (_Proc_Input (1.0f, 1.0f), 1.0f);
   EXPECT_FLOAT_EQ (_Proc_Input (-1.0f, -1.0f), 0.0f);
   // Opposite signs would cancel in a sum; the level is built from magnitudes, so -0.25 and 0.25
   // read as 0.25.
   EXPECT_FLOAT_EQ (_Proc_InLvl (-0.25f, 0.25f), 0.25f);
   EXPECT_FLOAT_EQ (_Proc_InLvl (-2.0f, 2.0f), 1.0f);
   EXPECT_EQ (_Proc_Input (std::numeric_limits <float>::quiet_NaN (), 0.0f), 0.0f);
   EXPECT_FLOAT_EQ (_Proc_Variz (0.75f, 1.0f), 0.75f);
   EXPECT_FLOAT_EQ (_Proc_Variz (0.75f, 0.0f), 0.5f);
}

TEST (SG_Proc_Operators, DeriveOfAConstantAndOfAStep)
{
   float prev = 0.3f;
   // Constant output: slope 0 reads as 0.5.
   EXPECT_FLOAT_EQ (_Proc_Derive (0.3f, prev, 0.4f), 0.5f * 0.4f + 0.6f * 0.3f);
   EXPECT_FLOAT_EQ (prev, 0.3f);
   // A rise of 0.01 in one value saturates the slope.
   EXPECT_FLOAT_EQ (_Proc_Derive (0.31f, prev, 1.0f), 1.0f);
   EXPECT_FLOAT_EQ (prev, 0.31f);
}

// The clamp's maximum-then-minimum form gives what its two tests give, bit
// for bit: a NaN and every zero or negative value become +0.
TEST (SG_Proc_Operators, ClampToTheUnitRange)
{
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   const float inf = std::numeric_limits <float>::infinity ();
   const float tiny = std::numeric_limits <float>::denorm_min ();
   const float cases [] [2] = {
      { nan, 0.f }, { -nan, 0.f }, { -0.f, 0.f }, { 0.f, 0.f }, { -1.f, 0.f }, { -inf, 0.f }, { tiny, tiny },
      { 0.5f, 0.5f }, { 1.f, 1.f }, { std::nextafter (1.f, 2.f), 1.f }, { inf, 1.f }
   };
   for (const auto &c : cases)
   {
      const float r = _SG_Clamp01 (c [0]);
      EXPECT_EQ (r, c [1]) << c [0];
      // The equality above treats -0 and +0 as the same, so the sign bit is checked separately.
      EXPECT_FALSE (std::signbit (r)) << c [0];
   }
}
