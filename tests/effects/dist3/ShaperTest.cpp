/*
 * Checks a waveshaper type by type, through blocks processed in place on buffers aligned to 16
 * bytes and with lengths that are multiples of 4. Each test sets the sample rate, picks a type,
 * then feeds known samples and compares the results with listed figures, bit patterns or a simple
 * physical model. The shaper keeps internal state between calls for some types, so the order of
 * type changes, runs and clears is part of what those tests measure. Helpers deliver either the
 * first result of a short block or the last sample of a long constant run, which separates the
 * response from rest from the settled one.
 */
#include "effects/dist3/Shaper.h"

#include "fstb/AllocAlign.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using mfx::pi::dist3::Shaper;

namespace
{

typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

constexpr float   _fs4 = 4 * 44100.f;

// A block of four equal samples through the shaper; the first result
float shape (Shaper &s, float x)
{
   // Each call moves a stateful type on by four samples although only the first result is
   // returned, so a repeated call does not start from the same state.
   alignas (16) float buf [4] = { x, x, x, x };
   s.process_block (buf, buf, 4);
   return buf [0];
}

// A constant signal through the shaper in blocks of 256; the last sample
float run_const (Shaper &s, float x, int len)
{
   // The length is in effect rounded up to whole blocks of 256: a len of 300 runs 512 samples. A
   // len of 0 or less processes nothing and returns 0.
   BufAlign       buf (256);
   float          y = 0;
   for (int pos = 0; pos < len; pos += 256)
   {
      // The previous pass overwrote the buffer with its output, so the constant must be written
      // again or the shaper would be fed its own result.
      std::fill (buf.begin (), buf.end (), x);
      s.process_block (buf.data (), buf.data (), 256);
      y = buf [255];
   }
   return y;
}

// Lets a test tell -0 from +0, which compare equal as floats but differ in the sign bit.
uint32_t bits_of (float x)
{
   uint32_t       b;
   std::memcpy (&b, &x, sizeof (b));
   return b;
}

struct Case
{
   // Kept as int, so that a row can also hold numbers that are no valid type, such as -1 and 1000.
   int            type;
   float          x;
   float          y;
   // Largest absolute error accepted; 0 asks for an exact match.
   float          tol;
};

} // namespace



// The figures given for each type, the bag curves at points of their own
// table, and numbers outside the list copying the input
TEST (Shaper, types_give_their_listed_values)
{
   // Rows with tolerance 0 have results that floats hold exactly. "Sq Root" of 2 is expected to be
   // 1.5 and not 1.414, because the curve is only exact at even powers of two such as 0.25 and 4.
   // The Bitcrush rows sit on a grid of 0.25 and pin ties to the even step.
   const Case     case_arr [] =
   {
      { Shaper::Type_ARCSINH,    1.f,     0.523678f,  1e-4f },  // asinh (4) / 4
      { Shaper::Type_ASYM_1,     0.8f,    0.688889f,  1e-6f },
      { Shaper::Type_ASYM_1,     5.f,     0.688889f,  1e-6f },
      { Shaper::Type_ASYM_1,    -1.2f,   -0.7f,       1e-6f },
      { Shaper::Type_ASYM_1,    -5.f,    -0.7f,       1e-6f },
      { Shaper::Type_ASYM_1,     0.f,     0.f,        1e-7f },
      { Shaper::Type_PROG_1,     1.f,     0.445557f,  1e-4f },
      { Shaper::Type_PROG_2,     1.f,     0.298998f,  1e-4f },
      { Shaper::Type_PROG_3,     1.f,     0.5f,       1e-3f },
      { Shaper::Type_PROG_3,    -3.f,    -0.75f,      1e-3f },
      { Shaper::Type_SUDDEN,     0.4f,    0.4f,       1e-6f },
      { Shaper::Type_SUDDEN,     1.f,     0.75f,      1e-3f },
      { Shaper::Type_SUDDEN,    10.f,     0.975f,     1e-3f },
      { Shaper::Type_SUDDEN,   -10.f,    -0.975f,     1e-3f },
      { Shaper::Type_HARDCLIP,   3.7f,    1.f,        0     },
      { Shaper::Type_HARDCLIP,  -0.5f,   -0.5f,       0     },
      { Shaper::Type_PUNCHER_1, 20.f,    -1.f,        1e-4f },
      { Shaper::Type_PUNCHER_2, 20.f,     1.f,        1e-4f },
      { Shaper::Type_PUNCHER_3,  8.f,     1.f,        1e-4f },
      { Shaper::Type_OVERSHOOT,  1.f,     0.924234f,  1e-4f },
      { Shaper::Type_BITCRUSH,   3.7f,    1.f,        0     },
      { Shaper::Type_BITCRUSH,   0.3f,    0.25f,      0     },
      { Shaper::Type_BITCRUSH,   0.375f,  0.5f,       0     },  // 1.5 -> 2
      { Shaper::Type_BITCRUSH,   0.125f,  0.f,        0     },  // 0.5 -> 0
      { Shaper::Type_BITCRUSH,   0.625f,  0.5f,       0     },  // 2.5 -> 2
      { Shaper::Type_BITCRUSH,  -0.875f, -1.f,        0     },  // -3.5 -> -4
      { Shaper::Type_LOPSIDED,   2.f,     1.05632f,   1e-4f },
      { Shaper::Type_SMARTE_1,   1.f,     1.f,        1e-4f },
      { Shaper::Type_SMARTE_2,   2.f,     0.863636f,  1e-4f },
      { Shaper::Type_SQ_ROOT,    4.f,     2.f,        0     },
      { Shaper::Type_SQ_ROOT,    2.f,     1.5f,       0     },
      { Shaper::Type_SQ_ROOT,    0.25f,   0.5f,       0     },
      { Shaper::Type_SQ_ROOT,   -4.f,    -2.f,        0     },
      { Shaper::Type_BELT,       3.f,     1.5f,       0     },
      { Shaper::Type_BELT,       0.125f,  0.25f,      0     },
      { Shaper::Type_BELT,       1.f,     0.5f,       0     },
      { Shaper::Type_BELT,       8.f,     2.f,        0     },
      { Shaper::Type_BELT,      -3.f,    -1.5f,       0     },
      { Shaper::Type_BAD_MOOD,   1.f,    -0.5f,       0     },
      { Shaper::Type_BAD_MOOD,   4.f,    -1.f,        0     },
      { Shaper::Type_BAD_MOOD,   2.f,     1.f,        0     },
      { Shaper::Type_LIGHT_1,    1.5f,    1.25f,      0     },
      { Shaper::Type_LIGHT_3,    1.999f,  1.f,        0     },
      { Shaper::Type_LIGHT_3,   -0.3f,   -0.25f,      0     },
      { Shaper::Type_TANH,       2.f,     0.964028f,  1e-5f },
      { Shaper::Type_TANH_LIN,   0.5f,    0.5f,       1e-5f },
      { Shaper::Type_TANH_LIN,   1.f,     0.880797f,  1e-4f },
      { Shaper::Type_BREAK,      1.f,     0.907699f,  1e-4f },
      { Shaper::Type_ASYM_2,    -1.f,    -0.927278f,  1e-4f },
      { Shaper::Type_NBR_ELT,    0.3f,    0.3f,       0     },
      { Shaper::Type_NBR_ELT,   -5.f,    -5.f,        0     },
      { -1,                      0.3f,    0.3f,       0     },
      { 1000,                    7.f,     7.f,        0     },
   };
   // One shaper serves all rows without a clear in between, so a row also depends on set_type
   // switching over completely from the row before.
   Shaper         s;
   s.set_sample_freq (_fs4);
   for (const Case &c : case_arr)
   {
      SCOPED_TRACE (testing::Message () << "type " << c.type << ", x " << c.x);
      s.set_type (c.type);
      EXPECT_NEAR (shape (s, c.x), c.y, c.tol);
   }
}



// "Sq Root", "Belt" and "Bad mood" give +0 for zeros and for magnitudes
// below 2^-125.
TEST (Shaper, exponent_types_turn_tiny_inputs_into_positive_zero)
{
   // Covers both signs of zero, the smallest normal float 2^-126, 1.5 times that, which is still
   // below 2^-125, and subnormals down to 2^-149, the smallest of all.
   const float    tiny_arr [] =
   {
      0.f, -0.f, std::ldexp (1.f, -126), -std::ldexp (1.5f, -126),
      std::ldexp (1.f, -140), -std::ldexp (1.f, -149)
   };
   Shaper         s;
   s.set_sample_freq (_fs4);
   for (int type : { Shaper::Type_SQ_ROOT, Shaper::Type_BELT, Shaper::Type_BAD_MOOD })
   {
      s.set_type (type);
      for (float x : tiny_arr)
      {
         // Comparing bits is needed here: a result of -0 would pass a float comparison with 0.
         EXPECT_EQ (bits_of (shape (s, x)), 0u) << type << " " << x;
      }
      // The limit itself is outside the flushed range: 2^-125 must give something other than zero.
      EXPECT_NE (shape (s, std::ldexp (1.f, -125)), 0.f) << type;
   }
}



// "Light 2" bends every mantissa within its octave: sign and exponent
// never change.
TEST (Shaper, light_2_keeps_every_value_in_its_octave)
{
   Shaper         s;
   s.set_sample_freq (_fs4);
   s.set_type (Shaper::Type_LIGHT_2);
   const int      blk = 4096;
   BufAlign       buf (blk);
   int            nbr_bad = 0;
   // The bit patterns of 1 and -8: with all mantissas added they span 1 up to 2, and -8 down to
   // -16, the far ends excluded.
   for (uint32_t base : { 0x3F800000u, 0xC1000000u })
   {
      for (uint32_t m = 0; m < (1u << 23); m += blk)
      {
         for (int k = 0; k < blk; ++k)
         {
            // m is a multiple of 4096 and k stays below 4096, so the 2048 blocks visit each of the
            // 2^23 mantissas once per base.
            const uint32_t b = base | (m + uint32_t (k));
            std::memcpy (&buf [size_t (k)], &b, sizeof (b));
         }
         s.process_block (buf.data (), buf.data (), blk);
         for (int k = 0; k < blk; ++k)
         {
            // The mask keeps the sign and the eight exponent bits. Failures are counted rather
            // than checked one by one, as there are over 16 million samples.
            nbr_bad += ((bits_of (buf [size_t (k)]) & 0xFF800000u) != base);
         }
      }
   }
   EXPECT_EQ (nbr_bad, 0);
   // Within the octave f becomes about f - 6.72 f^2 (1 - f)^2.
   EXPECT_NEAR (shape (s, 1.5f), 1.5f - 6.72f * 0.0625f, 2e-3f);
}



TEST (Shaper, porridge_limits_the_level_and_leaves_quiet_signals_alone)
{
   Shaper         s;
   s.set_sample_freq (_fs4);
   s.set_type (Shaper::Type_PORRIDGE);
   EXPECT_EQ (run_const (s, 0.5f, 8192), 0.5f);
   // Without this the run at 2 would start from the level left by the run at 0.5.
   s.clear_buffers ();
   EXPECT_NEAR (run_const (s, 2.f, 8192), 1.f, 1e-3f);
   // Follows the run at 2 with no clear, so the limiter has to move from one loud level to
   // another.
   EXPECT_NEAR (run_const (s, -3.f, 8192), -1.f, 1e-3f);
}



TEST (Shaper, bounce_on_silence_stays_at_zero)
{
   Shaper         s;
   s.set_sample_freq (_fs4);
   s.set_type (Shaper::Type_BOUNCE);
   BufAlign       buf (256, 0.f);
   int            nbr_loud = 0;
   for (int blk = 0; blk < 100; ++blk)
   {
      // Restores true silence, so a stray non-zero output cannot become the next input.
      std::fill (buf.begin (), buf.end (), 0.f);
      s.process_block (buf.data (), buf.data (), 256);
      nbr_loud += int (std::count_if (buf.begin (), buf.end (), [] (float y) {
         return y != 0;
      }));
   }
   EXPECT_EQ (nbr_loud, 0);
}



// The ball is lifted by the signal at once, then falls back at about
// 2.5e6 units per s^2: after a step down from 1 to 0 it stays above the
// floor for about sqrt (2 / 2.5e6) s, and tanh shapes its height.
TEST (Shaper, bounce_follows_a_rise_and_falls_back)
{
   Shaper         s;
   s.set_sample_freq (_fs4);
   s.set_type (Shaper::Type_BOUNCE);
   // The long hold brings the ball to rest at height 1, the starting point of the fall measured
   // below.
   EXPECT_NEAR (run_const (s, 1.f, 4096), std::tanh (1.f), 1e-4f);

   const int      len = 1024;
   BufAlign       buf (len, 0.f);
   s.process_block (buf.data (), buf.data (), len);
   // If the output never reached exactly 0, the search would give 1024 and the check would fail.
   const auto     it = std::find (buf.begin (), buf.end (), 0.f);
   // From h = g t^2 / 2 with h = 1: about 0.000894 s, or 158 samples at 176400 Hz. The 5 % margin
   // is then about 8 samples, and 1024 leaves ample room.
   const double   t_fall = std::sqrt (2 / 2.5e6) * _fs4;
   EXPECT_NEAR (double (it - buf.begin ()), t_fall, 0.05 * t_fall);
}



// Mean square, follower and ball positions survive a type change and come
// back with their type; a clear starts them from rest.
TEST (Shaper, stateful_types_keep_their_state_until_a_clear)
{
   Shaper         s;
   s.set_sample_freq (_fs4);
   s.set_type (Shaper::Type_PORRIDGE);
   run_const (s, 2.f, 8192);
   s.set_type (Shaper::Type_HARDCLIP);
   EXPECT_EQ (shape (s, 2.f), 1.f);
   s.set_type (Shaper::Type_PORRIDGE);
   // The first sample already comes out near 1, which shows that the mean square built up before
   // the change is still there; from rest it would be 2.
   EXPECT_NEAR (shape (s, 2.f), 1.f, 1e-3f);

   s.clear_buffers ();
   // The mean square starts from 0: the first samples pass unchanged.
   EXPECT_EQ (shape (s, 2.f), 2.f);
}



TEST (Shaper, processing_allocates_nothing)
{
   Shaper         s;
   s.set_sample_freq (_fs4);
   BufAlign       buf (1024);
   // Created after the buffer and the sample rate setup, so that the count concerns type changes
   // and processing.
   velq_test::AllocationCounter counter;
   // Both ends are deliberately outside the list, so the plain copy is covered as well.
   for (int type = -1; type <= Shaper::Type_NBR_ELT; ++type)
   {
      s.set_type (type);
      for (size_t k = 0; k < buf.size (); ++k)
      {
         // Refilled for each type, since the last one overwrote it. The amplitude of 3 over about
         // 1.6 periods drives both signs well past 1.
         buf [k] = 3 * std::sin (float (k) * 0.01f);
      }
      s.process_block (buf.data (), buf.data (), int (buf.size ()));
   }
   EXPECT_EQ (counter.count (), 0u);
}
