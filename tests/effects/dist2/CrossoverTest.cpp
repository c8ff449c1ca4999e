#include "effects/dist2/Crossover.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using mfx::pi::dist2::Crossover;

namespace
{

constexpr double  _fs = 44100;

struct Bands
{
   std::vector <float> lo;
   std::vector <float> hi;
};

Bands split (const std::vector <float> &in, float cutoff)
{
   Crossover      xover;
   xover.set_sample_freq (float (_fs));
   xover.set_cutoff (cutoff);
   xover.clear_buffers ();
   Bands          b { std::vector <float> (in.size ()), std::vector <float> (in.size ()) };
   xover.process_block (b.lo.data (), b.hi.data (), in.data (), int (in.size ()));
   return b;
}

// Level of a tone in dB, from the second half on
double level_db (const std::vector <float> &x, double freq)
{
   const int      beg = int (x.size ()) / 2;
   return velq_test::to_db (velq_test::goertzel (x.data () + beg, int (x.size ()) - beg, freq, _fs));
}

} // namespace



// The bands are the sum and the difference of two all-pass branches: they
// add up to an all-pass copy of the input, their powers add up to the
// input's, and they meet 3 dB down at the cutoff.
TEST (Crossover, bands_add_up_to_an_all_pass)
{
   const float    cutoff = 300;
   for (double f : { 20.0, 100.0, 300.0, 1000.0, 5000.0, 18000.0 })
   {
      SCOPED_TRACE (f);
      const auto     in = velq_test::make_sine (44100, f, _fs);
      const Bands    b = split (in, cutoff);
      std::vector <float> sum (in.size ());
      for (size_t i = 0; i < in.size (); ++i)
      {
         sum [i] = b.lo [i] + b.hi [i];
      }
      EXPECT_NEAR (level_db (sum, f), 0, 0.01);
      const double   p_lo = std::pow (10, level_db (b.lo, f) / 10);
      const double   p_hi = std::pow (10, level_db (b.hi, f) / 10);
      EXPECT_NEAR (p_lo + p_hi, 1, 0.002);
      if (f == cutoff)
      {
         EXPECT_NEAR (level_db (b.lo, f), -3.01, 0.05);
      }
   }
}



// A constant input ends up in the low band alone, at unity; a signal at
// Nyquist in the high band alone (to within the rounding that the
// recursions settle on, -90 dB).
TEST (Crossover, low_band_is_unity_at_dc_and_high_band_at_nyquist)
{
   const std::vector <float>  dc (44100, 0.5f);
   const Bands    b_dc = split (dc, 300);
   EXPECT_NEAR (b_dc.lo.back (), 0.5f, 1e-4f);
   EXPECT_NEAR (b_dc.hi.back (), 0, 1e-4f);

   std::vector <float> nyq (44100);
   for (size_t i = 0; i < nyq.size (); ++i)
   {
      nyq [i] = (i & 1) ? -0.5f : 0.5f;
   }
   const Bands    b_nyq = split (nyq, 300);
   EXPECT_NEAR (std::fabs (b_nyq.hi.back ()), 0.5f, 1e-4f);
   EXPECT_NEAR (b_nyq.lo.back (), 0, 1e-4f);
}



// Cutting a signal into blocks changes nothing; a clear starts afresh.
TEST (Crossover, blocks_and_clear)
{
   const auto     in = velq_test::make_noise (1000, 3u);
   const Bands    whole = split (in, 1000);

   Crossover      xover;
   xover.set_sample_freq (float (_fs));
   xover.set_cutoff (1000);
   std::vector <float> junk (100);
   xover.process_block (junk.data (), junk.data () + 50, in.data () + 500, 50);
   xover.clear_buffers ();
   Bands          parts { std::vector <float> (in.size ()), std::vector <float> (in.size ()) };
   for (int pos = 0; pos < 1000; pos += 37)
   {
      const int      len = std::min (37, 1000 - pos);
      xover.process_block (parts.lo.data () + pos, parts.hi.data () + pos, in.data () + pos, len);
   }
   EXPECT_EQ (parts.lo, whole.lo);
   EXPECT_EQ (parts.hi, whole.hi);
}
