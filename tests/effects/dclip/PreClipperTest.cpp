#include "effects/dclip/PreClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using mfx::pi::dclip::PreClipper;

namespace
{

// Amplitude of the component at f cycles per sample under a 4-term
// Blackman-Harris window: leakage of the strong harmonics stays below the
// aliases measured next to them.
double tone_mag (const std::vector <float> &x, double f)
{
   const int      n = int (x.size ());
   std::complex <double> sum = 0;
   double         w_sum = 0;
   for (int i = 0; i < n; ++i)
   {
      const double   t = 2 * M_PI * i / (n - 1);
      const double   w =
         0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
      sum   += double (x [size_t (i)]) * w * std::polar (1.0, -2 * M_PI * f * i);
      w_sum += w;
   }
   return 2 * std::abs (sum) / w_sum;
}

// Power in dB of the odd harmonics that fold back below half the rate,
// skipping those that land within 0.002 of a true harmonic
double alias_db (const std::vector <float> &x, double f)
{
   double         pwr = 0;
   for (int k = 1; k < 200; k += 2)
   {
      if (k * f < 0.5)
      {
         continue;
      }
      double         fk = k * f - std::floor (k * f);
      fk = std::min (fk, 1 - fk);
      bool           clear_flag = true;
      for (int j = 1; j * f < 0.5; j += 2)
      {
         clear_flag &= (std::fabs (fk - j * f) >= 0.002);
      }
      if (clear_flag)
      {
         const double   m = tone_mag (x, fk);
         pwr += m * m;
      }
   }
   return 10 * std::log10 (pwr);
}

} // namespace



TEST (PreClipper, passes_what_stays_below_the_threshold_three_samples_late)
{
   PreClipper     pc;
   pc.set_threshold (1);
   std::vector <float> x (1000);
   for (size_t i = 0; i < x.size (); ++i)
   {
      x [i] = 0.999f * std::sin (float (i) * 0.37f);
   }
   std::vector <float> y = x;
   pc.process_block (y.data (), int (y.size ()));
   EXPECT_EQ (std::vector <float> (y.begin () + 3, y.end ()), std::vector <float> (x.begin (), x.end () - 3));
   EXPECT_EQ (std::vector <float> (y.begin (), y.begin () + 3), std::vector <float> (3, 0.f));
}



// Clipping a sine at the threshold: the corrections of the slope breaks
// cut the folded-back harmonics by more than 15 dB against plain clipping,
// and leave the fundamental nearly as it is.
TEST (PreClipper, clips_with_far_less_aliasing_than_plain_clipping)
{
   const int      n = 16384;
   for (double f : { 0.0173, 0.0531 })
   {
      for (double amp : { 1.5, 4.0 })
      {
         SCOPED_TRACE (testing::Message () << "f " << f << ", amp " << amp);
         std::vector <float> x (n + 3);
         for (int i = 0; i < n + 3; ++i)
         {
            x [size_t (i)] = float (amp * std::sin (2 * M_PI * f * i + 0.3));
         }
         std::vector <float> plain (n);
         std::transform (x.begin (), x.begin () + n, plain.begin (), [] (float v) {
            return std::max (-1.f, std::min (v, 1.f));
         });
         PreClipper     pc;
         pc.set_threshold (1);
         std::vector <float> y = x;
         pc.process_block (y.data (), n + 3);
         const std::vector <float> blamp (y.begin () + 3, y.end ());

         EXPECT_LT (alias_db (blamp, f), alias_db (plain, f) - 15);
         EXPECT_NEAR (20 * std::log10 (tone_mag (blamp, f) / tone_mag (plain, f)), 0, 0.2);
      }
   }
}
